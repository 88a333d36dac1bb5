// TfrmMain: the analysis window, the board's value marks and the move list's
// verdicts.
#include "uMain.h"

#include "uAnalysisWindow.h"
#include "uMoveList.h"

#include <QAction>

// Toggles the analysis window. On first use it is created with the open tables and its callbacks.
// If it is visible it is closed; otherwise it is pointed at the current engine, shown, and paused
// while the computer searches.
void TfrmMain::AnalysisClick() {
  if (FAnalysis == nullptr) {
    FAnalysis = new TfrmAnalysis(this);
    FAnalysis->Analysis().SetTables(OpenTables());
    FAnalysis->OnVisibleChanged = [this](bool AVisible) {
      FActions[cmAnalysis]->setChecked(AVisible);
      UpdateValueMarks();
      PaintBox1->update();
    };
    FAnalysis->OnResultChanged = [this] {
      UpdateValueMarks();
      PaintBox1->update();
      UpdateMoveList();
    };
  }
  if (FAnalysis->isVisible()) {
    FAnalysis->close();
    return;
  }
  FAnalysis->Follow(FMatch->Engine(), FUI);
  FAnalysis->show();
  // The computer's search, if one runs, keeps the cores.
  FAnalysis->SetPaused(FMatch->Searching());
}

bool TfrmMain::AnalysisVisible() const { return FAnalysis != nullptr && FAnalysis->isVisible(); }

// Tables count as open only when they cover at least one piece count; otherwise the analysis and
// the verdicts get null.
const TEndgameTables *TfrmMain::OpenTables() const {
  return FTables.MaxPieces() > 0 ? &FTables : nullptr;
}

void TfrmMain::FollowAnalysis() {
  if (FAnalysis == nullptr) return;
  // Tables made after the window opened are taken up here.
  FAnalysis->Analysis().SetTables(OpenTables());
  FAnalysis->Follow(FMatch->Engine(), FUI);
  UpdateValueMarks();
}

void TfrmMain::PauseAnalysis(bool APaused) {
  if (FAnalysis != nullptr) FAnalysis->SetPaused(APaused);
}

void TfrmMain::UpdateValueMarks() {
  TValueMarks Marks;
  Marks.fill(TValueMark::None);
  const TMillEngine &E = FMatch->Engine();
  const TGameController &Game = FMatch->Game();
  // Marks appear only on a person's turn that is not a removal and not after the game's end; in
  // every other case all marks stay None.
  if (AnalysisVisible() && Game.IsHumanTurn() && !E.MustRemove() && !E.GameOver()) {
    // A side with pieces in hand is placing, so the marks cover every target (-1). When moving,
    // marks appear only once a piece is selected.
    const bool Placing = (E.CurrentPlayer() == pcWhite ? E.WhiteInHand() : E.BlackInHand()) > 0;
    if (Placing)
      Marks = FAnalysis->Marks(-1);
    else if (Game.SelectedPos() >= 0)
      Marks = FAnalysis->Marks(Game.SelectedPos());
  }
  PaintBox1->SetValueMarks(Marks, AnalysisVisible());
}

std::vector<TTurnVerdict> TfrmMain::Verdicts() const {
  TGameRecord Record = FMatch->Game().FullRecord();
  const TAnalysis *Known = FAnalysis != nullptr ? &FAnalysis->Analysis() : nullptr;
  const std::uint64_t Learnt = Known != nullptr ? Known->Learnt() : 0;
  TVerdictCache &C = FVerdictCache;
  // Cached verdicts are reused while both the record and the analysis's learnt count are
  // unchanged; a change to either replays the whole record.
  if (C.Valid && C.Learnt == Learnt && C.Record == Record) return C.Verdicts;
  std::vector<TTurnVerdict> Out;
  Out.reserve(Record.Turns.size());
  TMillEngine E;
  // An empty start replays from the engine's default position; a start the engine refuses yields
  // no verdicts at all.
  if (Record.Start.empty() || E.SetPosition(Record.Start)) {
    for (const TAIMove &T : Record.Turns) {
      Out.push_back(JudgeTurn(E, T, OpenTables(), Known));
      // Replay stops at the first turn the engine refuses, so later turns get no verdict.
      if (!E.PlayTurn(T)) break;
    }
  }
  C = {std::move(Record), Learnt, true, Out};
  return Out;
}
