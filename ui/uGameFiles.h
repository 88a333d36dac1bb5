// The game as text: copy and paste, game files, and the unfinished game kept
// in the store for the next start. The window lends its boxes.
#pragma once

#include "uLocalization.h"
#include "uMatch.h"

#include <QString>

#include <functional>
#include <string>

class QDialog;
class QFileDialog;
class QWidget;

class TBoxHost {
public:
  virtual ~TBoxHost() = default;
  virtual int RunModal(QDialog &ADialog) = 0;
  virtual void RunModal(const std::function<void()> &AShow) = 0;
  virtual void ShowMessage(const QString &AText) = 0;
  // Asks before a game in progress is left; true to go on.
  virtual bool ConfirmLeavingGame() = 0;
};

class TGameFiles {
public:
  TGameFiles(QWidget &AWindow, TBoxHost &ABoxes, TMatch &AMatch, const TUIStrings &ATexts);
  ~TGameFiles();

  void CopyClick();
  void PasteClick();
  void SaveClick();
  void OpenClick();
  bool SaveGameTo(const QString &AFile);
  void OpenGameFrom(const QString &AFile);
  // Empty when AFile holds a game, else the message that says why not.
  QString ReadGameFile(const QString &AFile, TGameRecord &ARecord) const;
  // The game file named on the command line: no question, and a file that
  // does not read leaves the opening with the kept game still in the store.
  void OpenFileAtStart(const QString &AFile);
  // Replaces the game by one read from text (pasted or opened): a text that
  // is not a game is reported with its first bad item and changes nothing.
  void LoadGameText(const std::string &AText);

  // Keeps the game as it stands for the next start, on the writer's thread.
  void StoreGame();
  // Hands the game to the writer even when it did not change (what a turn costs).
  void StoreGameAnew() {
    FStoredGame.clear();
    StoreGame();
  }
  // The game kept by the last run, before anyone listens: false when there
  // is none to go on with.
  bool RestoreStoredGame();

private:
  // On the window's thread, after the kept game was written (AError empty) or not.
  void GameKeptResult(const std::string &ARecord, const std::string &AError);
  QString GameFolder() const;
  void PrepareFileDialog(QFileDialog &ADialog) const;

  QWidget &FWindow;
  TBoxHost &FBoxes;
  TMatch &FMatch;
  const TUIStrings &FUI;
  // The game file last saved or opened.
  QString FLastFile;
  std::string FStoredGame;
  bool FGameNotKeptTold = false;
};
