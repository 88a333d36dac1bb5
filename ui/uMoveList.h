// The move list: a tool window beside the main window that shows the game's
// record as numbered pairs of turns and lets the player go back or forward
// to any position of it.
#pragma once

#include "uToolWindow.h"
#include "uAnalysis.h"
#include "uLocalization.h"
#include "uNotation.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QModelIndex;
class QTableView;
class TMoveListModel;

class TfrmMoveList : public TToolWindow {
public:
  // AOwner is the main window: the list stays above it and closes with it.
  explicit TfrmMoveList(QWidget *AOwner);
  ~TfrmMoveList() override;

  // AFull holds the turns played and those Redo could play again; the first
  // ACurrentTurnCount of them are played. While ANavigable is false (not a
  // person's turn) double-clicks and Enter do nothing. AVerdicts: one per
  // turn of AFull where known ("?", "??", "(?)" and "(??)" for estimates),
  // counted per side in the footer.
  void ShowGame(const TGameRecord &AFull, int ACurrentTurnCount, bool ANavigable,
                const TUIStrings &AUI, const std::vector<TTurnVerdict> &AVerdicts = {});
  // "?", "??", "(?)", "(??)" or nothing.
  static QString VerdictText(const TTurnVerdict &AVerdict);
  QLabel *Footer() const { return FFooter; }

  // Called with the number of turns after which the chosen position stands:
  // index + 1 for a turn, 0 for the starting position.
  std::function<void(int ATurnCount)> OnGoToTurn;
  // Called when the window is shown or closed (by its close box, Escape or
  // the main window closing), so that a checkable command can follow it.
  std::function<void(bool AVisible)> OnVisibleChanged;

  // The turn count a cell stands for, -1 for none. Row 0 is the starting
  // position; the number column stands for the row's last turn; the empty
  // White cell of a game that began with Black stands for the start.
  int TurnCountAt(const QModelIndex &AIndex) const;
  // The cell of a turn count (0: the starting position's row).
  QModelIndex IndexOfTurnCount(int ATurnCount) const;

  QTableView *Table() const { return FTable; }
  QAbstractItemModel *Model() const;
  bool Navigable() const { return FNavigable; }
  int CurrentTurnCount() const { return FCurrentTurnCount; }

protected:
  void showEvent(QShowEvent *AEvent) override;
  void hideEvent(QHideEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void GoTo(const QModelIndex &AIndex);
  void PlaceBesideOwner();

  QTableView *FTable = nullptr;
  QLabel *FFooter = nullptr;
  TMoveListModel *FModel = nullptr;
  int FCurrentTurnCount = 0;
  bool FNavigable = false;
  bool FPlaced = false;
};
