// The statistics window: a tool window beside the main window with the games
// won, lost and drawn against each opponent with each colour, their shares
// and the longest winning streak, and a button that resets them.
#pragma once

#include "uToolWindow.h"
#include "uLocalization.h"
#include "uStatistics.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmStatistics : public TToolWindow {
public:
  // AOwner is the main window: the window stays above it and closes with it.
  explicit TfrmStatistics(QWidget *AOwner);

  void ShowStatistics(const TStatistics &AStatistics, const TUIStrings &AUI);

  // The reset button: the owner asks and resets.
  std::function<void()> OnReset;
  std::function<void(bool AVisible)> OnVisibleChanged;

  // A count with its share of the games, "3 (60 %)"; the share is rounded
  // half to even, and left out when no game was played.
  static QString CountWithShare(std::int32_t ACount, std::int64_t AGames, const TUIStrings &AUI);
  // The table's rows: each opponent with White, then Black; games between
  // two people have White's row only.
  static constexpr int RowCount = 2 * OpponentCount - 1;

  QTableWidget *Table() const { return FTable; }
  QPushButton *ResetButton() const { return FReset; }

protected:
  void showEvent(QShowEvent *AEvent) override;
  void hideEvent(QHideEvent *AEvent) override;

private:
  QTableWidget *FTable = nullptr;
  QLabel *FNote = nullptr;
  QPushButton *FReset = nullptr;
  bool FPlaced = false;
};
