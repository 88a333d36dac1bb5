#include "uMatch.h"

#include "uEndgameTables.h"
#include "uLog.h"
#include "uSearchTask.h"

#include <algorithm>

#if defined(QT_CORE_LIB)
#error "the match must stay free of Qt"
#endif

namespace {

constexpr std::int32_t DonationMilestones[6] = {50, 100, 200, 500, 1000, 2000};
// The pause before the computer's turn starts, so that a person sees the
// position the turn answers.
constexpr std::uint32_t ComputerTurnDelayMs = 200;
// A search shows its progress only once it has taken this long, so that
// quick turns do not flash a bar.
constexpr std::uint32_t ThinkingBarDelayMs = 300;

} // namespace

TMatch::TMatch(TMatchListener &AListener, TIsComputer AIsComputer, std::int32_t &AGamesPlayed)
    : FListener(AListener), FIsComputer(std::move(AIsComputer)), FGamesPlayed(AGamesPlayed),
      FAI(std::make_unique<TMillAI>()), FMaster(std::make_unique<TMasterAI>()),
      FComputer(std::make_unique<TComputer>(*FAI, *FMaster)), FTickSource(SearchTickCount) {
  FGame = std::make_unique<TGameController>(FEngine, *FComputer, *FComputer,
                                            [this](TPieceColor P) { return FIsComputer(P); });
  // On the search's thread: the result is applied on the match's own.
  FSearchTask = std::make_unique<TSearchTask>(
      *FComputer,
      [this](std::uint64_t T, const TAIMove &M) {
        FListener.Post([this, T, M] { SearchFinished(T, M, false); });
      },
      [this](std::uint64_t T, const TFailure &) {
        // The task has logged the reason.
        FListener.Post([this, T] { SearchFinished(T, NoAIMove, true); });
      });
}

TMatch::~TMatch() {
  // The search thread goes first: it may still be reporting.
  FSearchTask.reset();
}

TMatchStatus TMatch::Status() const {
  const TMillEngine &E = FEngine;
  const TPieceColor Side = E.CurrentPlayer();
  const std::int32_t InHand = Side == pcWhite ? E.WhiteInHand() : E.BlackInHand();
  const TPieceColor By = FPlayed.ToPos >= 0 ? FPlayedBy : pcEmpty;
  if (E.GameOver()) return {TStatusKind::Winner, E.Winner(), 0, FPlayed, By};
  if (FGame->GameOver())
    return {TStatusKind::Drawn, Side, 0, FPlayed, By, FGame->DrawReason()};
  const std::int32_t Left = FGame->DrawCountdown();
  if (IsComputer(Side))
    return {FSearchFailed ? TStatusKind::NoComputerMove : TStatusKind::Thinking, Side, 0,
            NoAIMove, pcEmpty, TDrawReason::None, Left};
  if (E.MustRemove())
    return {TStatusKind::MustRemove, Side, 0, FPlayed, By, TDrawReason::None, Left};
  if (InHand > 0) return {TStatusKind::Place, Side, InHand, FPlayed, By, TDrawReason::None, Left};
  return {TStatusKind::Move, Side, 0, FPlayed, By, TDrawReason::None, Left};
}

bool TMatch::CanUndo() const {
  // A failed search leaves the computer to move: the person can still take back.
  return (FGame->IsHumanTurn() || FSearchFailed) && FGame->CanUndo();
}

bool TMatch::CanRedo() const { return FGame->IsHumanTurn() && FGame->CanRedo(); }

bool TMatch::CanHint() const {
  return FGame->IsHumanTurn() && !FEngine.MustRemove() && FSearchKind != TSearchKind::Offer;
}

std::optional<double> TMatch::ThinkingShare() const {
  if (!Searching() || FTickSource() - FSearchStartTick < ThinkingBarDelayMs) return std::nullopt;
  // Completed iterations, plus the share of root turns done in the running one.
  const TSearchProgress P = FComputer->Progress();
  double Done = P.CompletedDepth;
  if (P.RootCount > 0) Done += static_cast<double>(P.RootsDone) / P.RootCount;
  return P.PlannedDepth > 0 ? std::min(1.0, Done / P.PlannedDepth) : 0.0;
}

bool TMatch::IsDonationMilestone(std::int32_t ACount) {
  return std::find(std::begin(DonationMilestones), std::end(DonationMilestones), ACount) !=
         std::end(DonationMilestones);
}

void TMatch::HandleBoardClick(std::int32_t APos) {
  // Assistive technology can press a point past a modal box; a box belongs to the user.
  if (!FGame->IsHumanTurn() || FListener.BoxOpen()) return;
  // The rings go even when the click itself is ignored.
  if (FHintShown) SetHint(false);
  const TStepResult Step = FGame->HandleBoardClick(APos);
  if (Step.Kind != TStepKind::None) FPlayed = NoAIMove;
  switch (Step.Kind) {
  case TStepKind::None: return;
  case TStepKind::Select:
  case TStepKind::Deselect: FListener.MarksChanged(); return;
  case TStepKind::Place:
  case TStepKind::Move:
  case TStepKind::Remove:
    // A hint or an offer's answer still being searched belongs to the position just left.
    if (FSearchKind == TSearchKind::Hint || FSearchKind == TSearchKind::Offer) CancelSearch();
    if (Step.Kind == TStepKind::Remove)
      CompleteTurnStep();
    else
      StartGlide(Step);
    return;
  }
}

bool TMatch::ClearSelection() {
  if (FGame->SelectedPos() < 0) return false;
  FGame->ClearSelection();
  FListener.MarksChanged();
  return true;
}

void TMatch::ScheduleComputerMove() {
  if (!FGame->GameOver() && !Gliding() && IsComputer(FEngine.CurrentPlayer()))
    FListener.ScheduleComputerTurn(ComputerTurnDelayMs);
}

void TMatch::PlayComputerMove() {
  const TMillEngine &E = FEngine;
  if (FGame->GameOver() || !IsComputer(E.CurrentPlayer()) || Gliding() || Searching()) return;
  if (FGame->ComputerOwesRemoval()) {
    // A search may start under a box; a piece may not be taken under one.
    if (FListener.BoxOpen()) {
      FTurnDeferred = true;
      FListener.WaitForBoxes();
      return;
    }
    FGame->TakeOwedRemoval();
    CompleteTurnStep();
    return;
  }
  StartSearch(TSearchKind::Computer);
}

void TMatch::ApplyComputerMove(const TAIMove &AMove) {
  // Checked by the turn flow: a turn that does not fit the game changes nothing.
  const TPieceColor Side = FEngine.CurrentPlayer();
  const TStepResult Step =
      AMove.ToPos < 0 ? TStepResult{} : FGame->PlayComputerTurn(AMove);
  if (Step.Kind != TStepKind::None) {
    FPlayed = AMove;
    FPlayedBy = Side;
    return StartGlide(Step);
  }
  Log(TLogCategory::AI, TLogLevel::Warning, "the computer found no turn in ",
      FEngine.PositionText(), " (", TurnText(AMove), ")");
  ComputerTurnFailed();
}

void TMatch::ComputerTurnFailed() {
  // The game stands and stays playable: Undo and New game still work.
  FSearchFailed = true;
  FListener.StatusChanged();
}

void TMatch::StartGlide(const TStepResult &AStep) {
  FListener.StatusChanged();
  FListener.GlideStep(AStep);
}

void TMatch::GlideFinished() {
  if (!Gliding()) return;
  if (FListener.BoxOpen()) {
    // The piece rests on its point; the turn goes on once the box is closed.
    FFinishDeferred = true;
    FListener.WaitForBoxes();
    return;
  }
  FFinishDeferred = false;
  CompleteTurnStep();
}

void TMatch::CompleteTurnStep() {
  FHintShown = false;
  const bool Ended = FGame->CompleteTurnStep();
  FListener.GameMoved();
  if (Ended && FGame->GameOver()) ReportEnd();
  ScheduleComputerMove();
}

void TMatch::ReportEnd() {
  if (!FEngine.GameOver()) {
    // A draw is told like a win but counted only where games are counted by result.
    FListener.GameEnded({pcEmpty, FGamesPlayed, false, FGame->DrawReason()});
    return;
  }
  ++FGamesPlayed;
  FListener.GameEnded({FEngine.Winner(), FGamesPlayed, IsDonationMilestone(FGamesPlayed)});
}

// The tables' view of the position a person offers a draw in.
std::optional<bool> TMatch::TablesSayCannotWin() const {
  if (const TEndgameTables *Tables = FMaster->Tables()) {
    const TTableProbe Probe = Tables->Probe(FEngine);
    // The value is the person's, who is to move.
    if (Probe.Value == TTableValue::Win || Probe.Value == TTableValue::Draw) return true;
    if (Probe.Value == TTableValue::Loss) return false;
  }
  return std::nullopt;
}

void TMatch::SetDrawRules(bool AValue) {
  FGame->SetDrawRules(AValue);
  RememberGameForMaster();
}

void TMatch::PrepareMaster() {
  FMaster->SetDrawRules(FGame->DrawRules());
  FMaster->SetNoRemovalLeft(
      FGame->DrawRules() ? std::max(TDrawRules::NoRemovalLimit - FGame->DrawCounts().QuietTurns(), 0)
                         : 0);
}

// Undo, redo and a loaded game leave the computer without the game's
// positions; with the draw rules a repetition is a real draw, so the Master
// is told those that can come again (since the last removal or placement).
void TMatch::RememberGameForMaster() {
  if (!FGame->DrawRules()) return;
  const TGameRecord Record = FGame->Record();
  TMillEngine Replay;
  if (!Record.Start.empty()) Replay.SetPosition(Record.Start);
  std::vector<TEngineSnapshot> Since;
  const auto Keep = [&] {
    Since.push_back({Replay.Board(), Replay.CurrentPlayer(), 0, 0, 0, 0, false, false, pcEmpty});
  };
  Keep();
  for (const TAIMove &Turn : Record.Turns) {
    if (!Replay.PlayTurn(Turn)) break;
    if (Turn.RemovePos >= 0 || Turn.FromPos < 0) Since.clear();
    Keep();
  }
  FMaster->ClearHistory();
  for (const TEngineSnapshot &P : Since) FMaster->RecordPosition(P.Board, P.CurrentPlayer);
}

TDrawOfferAnswer TMatch::JudgeDrawOffer() {
  if (!CanOfferDraw()) return TDrawOfferAnswer::NotNow;
  const TPieceColor Other = FEngine.CurrentPlayer() == pcWhite ? pcBlack : pcWhite;
  if (!IsComputer(Other)) return TDrawOfferAnswer::AskOpponent;
  if (const std::optional<bool> CannotWin = TablesSayCannotWin())
    return *CannotWin ? TDrawOfferAnswer::Accepted : TDrawOfferAnswer::Refused;
  // Not ahead by the Master's search: the person's side scores at least even.
  StartSearch(TSearchKind::Offer);
  return TDrawOfferAnswer::Thinking;
}

void TMatch::OfferAnswered(bool AAccepted) {
  if (AAccepted && AgreeDraw()) return FListener.DrawOfferAnswered(TDrawOfferAnswer::Accepted);
  FListener.DrawOfferAnswered(TDrawOfferAnswer::Refused);
}

TDrawOfferAnswer TMatch::OfferDraw() {
  const TDrawOfferAnswer Answer = JudgeDrawOffer();
  if (Answer == TDrawOfferAnswer::Accepted) AgreeDraw();
  return Answer;
}

bool TMatch::AgreeDraw() {
  if (Gliding() || !FGame->AgreeDraw()) return false;
  StopTurnFlow();
  FListener.GameMoved();
  ReportEnd();
  return true;
}

void TMatch::StartSearch(TSearchKind AKind) {
  CancelSearch();
  const bool WasFailed = FSearchFailed;
  FSearchFailed = false;
  FSearchKind = AKind;
  FSearchStartTick = FTickSource();
  PrepareMaster();
  if (AKind == TSearchKind::Offer) {
    // The Master judges within its own budget for offers, then plays as before.
    FSavedMasterBudget = FMaster->TimeBudgetMs();
    FMaster->SetTimeBudgetMs(OfferBudgetMs);
    FComputer->SetMasterJudges(true);
  }
  FSearchTicket = FSearchTask->Start(FEngine, FEngine.CurrentPlayer());
  FListener.SearchStateChanged(true);
  if (WasFailed) FListener.StatusChanged();
}

void TMatch::CancelSearch() {
  if (FSearchKind == TSearchKind::None) return;
  FSearchTask->Cancel();
  EndSearch();
}

void TMatch::EndSearch() {
  if (FSearchKind == TSearchKind::Offer) {
    FComputer->SetMasterJudges(false);
    FMaster->SetTimeBudgetMs(FSavedMasterBudget);
  }
  FSearchKind = TSearchKind::None;
  FSearchTicket = 0;
  FResultDeferred = false;
  FListener.SearchStateChanged(false);
}

void TMatch::SearchFinished(std::uint64_t ATicket, const TAIMove &AMove, bool AFailed) {
  if (FSearchKind == TSearchKind::None || ATicket != FSearchTicket) return; // cancelled
  if (FListener.BoxOpen()) {
    FResultDeferred = true;
    FDeferredTicket = ATicket;
    FDeferredMove = AMove;
    FDeferredFailed = AFailed;
    FListener.WaitForBoxes();
    return;
  }
  const TSearchKind Kind = FSearchKind;
  const char *What = Kind == TSearchKind::Computer ? "turn"
                     : Kind == TSearchKind::Hint   ? "hint"
                                                   : "draw offer";
  // Read before EndSearch gives the level back its turn.
  const std::int32_t Score = FComputer->LastScore();
  Log(TLogCategory::AI, TLogLevel::Debug, What, " for ",
      FEngine.CurrentPlayer() == pcWhite ? "white" : "black", ": depth ", FComputer->LastDepth(),
      ", score ", FComputer->LastScore(), ", nodes ", FComputer->NodesEvaluated(), ", ",
      FTickSource() - FSearchStartTick, " ms, ", FComputer->Threads(), " threads, ", TurnText(AMove));
  EndSearch();
  if (Kind == TSearchKind::Computer) return AFailed ? ComputerTurnFailed() : ApplyComputerMove(AMove);
  // A failed search cannot vouch for a draw.
  if (Kind == TSearchKind::Offer) return OfferAnswered(!AFailed && Score >= 0);
  if (AFailed || AMove.ToPos < 0) return FListener.Notice(TMatchNotice::HintNoMove);
  SetHint(true, AMove.FromPos, AMove.ToPos);
}

void TMatch::SetHint(bool AShown, std::int32_t AFrom, std::int32_t ATo) {
  FHintShown = AShown;
  FHintFrom = AFrom;
  FHintTo = ATo;
  FListener.MarksChanged();
}

void TMatch::ButtonHintClick() {
  switch (FGame->HintRefusal()) {
  case THintRefusal::GameOver: return FListener.Notice(TMatchNotice::HintGameOver);
  case THintRefusal::StepRunning: return;
  case THintRefusal::MustRemove: return FListener.Notice(TMatchNotice::HintMustRemove);
  case THintRefusal::ComputerTurn: return FListener.Notice(TMatchNotice::HintComputerTurn);
  case THintRefusal::None: break;
  }
  // Already thinking about it, or about a draw offer.
  if (FSearchKind == TSearchKind::Hint || FSearchKind == TSearchKind::Offer) return;
  StartSearch(TSearchKind::Hint);
}

void TMatch::ResumeAfterModal() {
  if (FListener.BoxOpen()) {
    if (FFinishDeferred || FResultDeferred || FTurnDeferred) FListener.WaitForBoxes();
    return;
  }
  if (FFinishDeferred) GlideFinished();
  if (FResultDeferred && !FListener.BoxOpen()) {
    FResultDeferred = false;
    SearchFinished(FDeferredTicket, FDeferredMove, FDeferredFailed);
  }
  if (FTurnDeferred && !FListener.BoxOpen()) {
    FTurnDeferred = false;
    PlayComputerMove();
  }
}

// Before the game is reset, taken back or replaced: no search, waiting turn,
// glide, owed removal or hint is left over.
void TMatch::StopTurnFlow() {
  CancelSearch();
  FListener.CancelComputerTurn();
  FListener.StopGlide();
  FFinishDeferred = false;
  FTurnDeferred = false;
  FGame->AbandonStep(); // a computer's removal still due is dropped
  FHintShown = false;
  FSearchFailed = false;
  FPlayed = NoAIMove;
}

// The one road after the game moved by a command.
void TMatch::Moved() {
  FListener.GameMoved();
  ScheduleComputerMove();
}

void TMatch::NewGame() {
  StopTurnFlow();
  FGame->NewGame();
  Moved();
}

bool TMatch::Undo() {
  if (Gliding() || !FGame->CanUndo()) return false;
  StopTurnFlow();
  FGame->Undo();
  RememberGameForMaster();
  Moved();
  return true;
}

bool TMatch::Redo() {
  if (!FGame->IsHumanTurn() || !FGame->CanRedo()) return false;
  StopTurnFlow();
  FGame->Redo();
  RememberGameForMaster();
  Moved();
  return true;
}

bool TMatch::GoToTurn(std::int32_t ATurnCount) {
  if (!FGame->IsHumanTurn()) return false;
  StopTurnFlow();
  if (!FGame->GoToTurn(ATurnCount)) return false;
  RememberGameForMaster();
  Moved();
  return true;
}

bool TMatch::LoadRecord(const TGameRecord &ARecord) {
  StopTurnFlow();
  // A record read through the rules already can only fail here if it was
  // not, and then the game stays as it stands.
  const bool Loaded = FGame->LoadRecord(ARecord);
  if (!Loaded) Log(TLogCategory::UI, TLogLevel::Warning, "a game record that does not play was refused");
  RememberGameForMaster();
  Moved();
  return Loaded;
}

bool TMatch::Resume(const TGameRecord &ARecord) {
  if (!FGame->LoadRecord(ARecord)) return false;
  if (FGame->GameOver()) FGame->NewGame();
  RememberGameForMaster();
  return true;
}

void TMatch::PlayersChanged(bool ACancelSearch) {
  if (ACancelSearch) CancelSearch();
  FListener.StatusChanged();
  ScheduleComputerMove();
}

void TMatch::Stop() {
  CancelSearch();
  FListener.CancelComputerTurn();
  FListener.StopGlide();
}
