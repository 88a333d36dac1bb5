// Modal boxes belong to the user: the window's boxes are counted, so that
// what the match must not apply under a box waits until the last one closes.
#pragma once

#include "uGameFiles.h"
#include "uLocalization.h"
#include "uMatch.h"

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

class TModalBoxes : public TBoxHost {
public:
  // AResume: called once the last box is closed and the handler that opened
  // it is done, or when a box of another kind was watched to its close.
  TModalBoxes(QWidget &AWindow, const TMatch &AMatch, const TUIStrings &ATexts,
              std::function<void()> AResume);
  // The widget that has the keys once the last box is closed.
  void SetBoard(QWidget *ABoard) { FBoard = ABoard; }

  int RunModal(QDialog &ADialog) override;
  void RunModal(const std::function<void()> &AShow) override;
  void ShowMessage(const QString &AText) override;
  bool ConfirmLeavingGame() override;
  // Ours, and any other modal window (the error box of an escaping
  // exception, a dialog of the toolkit's).
  bool Open() const;
  // Our own boxes resume when they close; another kind is watched.
  void WaitForClose();

private:
  // After a box: the keyboard is the board's again.
  void FocusBoard();

  QWidget &FWindow;
  const TMatch &FMatch;
  const TUIStrings &FUI;
  std::function<void()> FResume;
  QPointer<QWidget> FBoard;
  int FDepth = 0;
};
