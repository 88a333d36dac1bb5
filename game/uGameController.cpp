/*
 * Turns a person's clicks and the computer's turns into steps on a shared engine; each step sets
 * FStepRunning until CompleteTurnStep applies any pending removal, tells the computer players the
 * position and, once no removal is owed, appends the turn to FTurns and the draw counts. FTurns
 * holds the line played plus the turns Redo can replay, and TurnCount marks the current place in
 * it. Undo, Redo, GoToTurn and LoadRecord move the engine, then rebuild the draw counts from
 * FStart and FTurns and clear the computer's remembered positions.
 */
#include "uGameController.h"

#include <algorithm>

#if defined(QT_CORE_LIB)
#error "the turn controller must stay free of Qt"
#endif

namespace {
// All fields -1; a ToPos of -1 means there is nothing to show as last move.
constexpr TAIMove NoTurn{-1, -1, -1};

std::int32_t InHandOf(const TMillEngine &AEngine, TPieceColor ASide) {
  return ASide == pcWhite ? AEngine.WhiteInHand() : AEngine.BlackInHand();
}
} // namespace

TGameController::TGameController(TMillEngine &AEngine, TComputerPlayer &AWhiteAI,
                                 TComputerPlayer &ABlackAI, TIsComputer AIsComputer)
    : FEngine(AEngine), FWhiteAI(AWhiteAI), FBlackAI(ABlackAI),
      FIsComputer(std::move(AIsComputer)) {
  // FStart and FTurns are still empty here, so the counts start at a fresh engine's position.
  RebuildDraws();
}

TComputerPlayer &TGameController::AIFor(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FWhiteAI : FBlackAI;
}

// The order decides overlaps: a computer side that owes a removal reads as ComputerTurn, not
// HumanRemoving.
TTurnState TGameController::State() const {
  if (GameOver()) return TTurnState::GameOver;
  if (FStepRunning) return TTurnState::StepRunning;
  const TPieceColor Side = FEngine.CurrentPlayer();
  if (IsComputer(Side)) return TTurnState::ComputerTurn;
  if (FEngine.MustRemove()) return TTurnState::HumanRemoving;
  if (InHandOf(FEngine, Side) > 0) return TTurnState::HumanPlacing;
  return TTurnState::HumanMoving;
}

bool TGameController::IsHumanTurn() const {
  return !GameOver() && !FStepRunning && !IsComputer(FEngine.CurrentPlayer());
}

bool TGameController::IsGameInProgress() const {
  const TMillEngine &E = FEngine;
  return !GameOver() && (E.WhiteOnBoard() > 0 || E.BlackOnBoard() > 0 ||
                           E.WhiteInHand() < PiecesPerSide || E.BlackInHand() < PiecesPerSide);
}

TStepResult TGameController::HandleBoardClick(std::int32_t APos) {
  TMillEngine &E = FEngine;
  if (GameOver() || IsComputer(E.CurrentPlayer()) || FStepRunning) return {};
  if (!IsPoint(APos)) return {};
  const TPieceColor Side = E.CurrentPlayer();

  // The removal ends a turn whose placement or move already filled FRunningTurn, so only RemovePos
  // is added.
  if (E.MustRemove()) {
    if (!E.CanRemove(APos)) return {};
    E.RemovePiece(APos);
    FRunningTurn.RemovePos = APos;
    FLastMove = FRunningTurn;
    FStepRunning = true;
    return {TStepKind::Remove, Side, -1, APos, -1};
  }

  if (InHandOf(E, Side) > 0) {
    if (!E.CanPlace(APos)) return {};
    E.PlacePiece(APos);
    FRunningTurn = {-1, APos, -1};
    FLastMove = FRunningTurn;
    FStepRunning = true;
    return {TStepKind::Place, Side, -1, APos, -1};
  }

  // A click on an empty or opposing point with nothing selected still returns Select, with ToPos
  // -1.
  if (FSelectedPos < 0) {
    if (E.Board()[APos] == Side) FSelectedPos = APos;
    return {TStepKind::Select, Side, -1, FSelectedPos, -1};
  }
  if (APos == FSelectedPos) {
    FSelectedPos = -1;
    return {TStepKind::Deselect, Side, -1, APos, -1};
  }
  // An illegal target holding the side's own piece moves the selection there. Any other illegal
  // target is ignored and the old selection stays.
  if (!E.CanMove(FSelectedPos, APos)) {
    if (E.Board()[APos] != Side) return {};
    FSelectedPos = APos;
    return {TStepKind::Select, Side, -1, APos, -1};
  }
  const std::int32_t From = FSelectedPos;
  E.MovePiece(From, APos);
  FSelectedPos = -1;
  FRunningTurn = {From, APos, -1};
  FLastMove = FRunningTurn;
  FStepRunning = true;
  return {TStepKind::Move, Side, From, APos, -1};
}

bool TGameController::ComputerOwesRemoval() const {
  return !GameOver() && !FStepRunning && FEngine.MustRemove() &&
         IsComputer(FEngine.CurrentPlayer());
}

TStepResult TGameController::TakeOwedRemoval() {
  if (!ComputerOwesRemoval()) return {};
  // The search plans whole turns only, so the first piece the rules allow goes.
  for (std::int32_t R = 0; R < PointCount; ++R) {
    if (!FEngine.CanRemove(R)) continue;
    const TPieceColor Side = FEngine.CurrentPlayer();
    FEngine.RemovePiece(R);
    FRunningTurn.RemovePos = R;
    FLastMove = FRunningTurn;
    FStepRunning = true;
    return {TStepKind::Remove, Side, -1, R, -1};
  }
  return {};
}

TStepResult TGameController::PlayComputerTurn(const TAIMove &ATurn) {
  TMillEngine &E = FEngine;
  // A removal owed at this moment goes through TakeOwedRemoval instead.
  if (GameOver() || FStepRunning || E.MustRemove() || !IsComputer(E.CurrentPlayer())) return {};
  const TPieceColor Side = E.CurrentPlayer();
  if (!E.IsLegalTurn(ATurn)) return {};
  // The removal itself waits for the end of the step.
  if (ATurn.FromPos < 0)
    E.PlacePiece(ATurn.ToPos);
  else
    E.MovePiece(ATurn.FromPos, ATurn.ToPos);
  FRunningTurn = {ATurn.FromPos, ATurn.ToPos, -1};
  // ATurn's removal is kept only if the placement or move actually closed a mill.
  FPendingRemove = E.MustRemove() ? ATurn.RemovePos : -1;
  // The point whose piece is about to go is marked with the turn at once.
  FLastMove = {ATurn.FromPos, ATurn.ToPos, FPendingRemove};
  FStepRunning = true;
  return {ATurn.FromPos < 0 ? TStepKind::Place : TStepKind::Move, Side, ATurn.FromPos, ATurn.ToPos,
          FPendingRemove};
}

bool TGameController::CompleteTurnStep() {
  if (!FStepRunning) return false;
  FStepRunning = false;
  // The pending removal must be applied before the position is recorded, so the computer players
  // see the board after the whole turn.
  if (FPendingRemove >= 0) {
    FEngine.RemovePiece(FPendingRemove);
    FRunningTurn.RemovePos = FPendingRemove;
    FPendingRemove = -1;
  }
  RecordPosition();
  FLastMove = FRunningTurn;
  // While a person's mill still owes its removal, the turn is not finished; the Remove step that
  // follows completes it.
  if (!FEngine.MustRemove()) {
    FinishTurn(FRunningTurn);
    FDrawCounts.TurnPlayed(FEngine, FRunningTurn);
    // FDraw is never cleared here, so once a draw is set the game stays over.
    if (FDrawRules && !FEngine.GameOver()) FDraw = FDrawCounts.Reason();
  }
  // Returns true only on the first completion after the game ended, until NewGame, Undo, Redo,
  // GoToTurn or LoadRecord set the flag again.
  if (GameOver() && !FEndReported) {
    FEndReported = true;
    return true;
  }
  return false;
}

void TGameController::AbandonStep() {
  // The engine keeps whatever the step already applied; only the step and its pending removal are
  // dropped.
  FStepRunning = false;
  FPendingRemove = -1;
}

void TGameController::FinishTurn(const TAIMove &ATurn) {
  // Called after the step completes, so TurnCount already includes this turn and Index is its
  // place in FTurns.
  const std::size_t Index = static_cast<std::size_t>(TurnCount()) - 1;
  // Playing the turn Redo would have played keeps the rest of the line.
  if (Index < FTurns.size() && FTurns[Index] == ATurn) return;
  // A different turn drops the redo tail. With 5 turns recorded, undoing to 3 and then playing a
  // new fourth turn leaves 4.
  FTurns.resize(Index);
  FTurns.push_back(ATurn);
}

// A turn counts once it is complete: not while it glides, nor while its
// removal is due.
std::int32_t TGameController::TurnCount() const {
  // The engine's history already holds the unfinished turn, so it is not counted.
  return FEngine.HistoryCount() - (FEngine.MustRemove() || FStepRunning ? 1 : 0);
}

THintRefusal TGameController::HintRefusal() const {
  if (GameOver()) return THintRefusal::GameOver;
  if (FStepRunning) return THintRefusal::StepRunning;
  if (FEngine.MustRemove()) return THintRefusal::MustRemove;
  if (IsComputer(FEngine.CurrentPlayer())) return THintRefusal::ComputerTurn;
  return THintRefusal::None;
}

void TGameController::RecordPosition() {
  FWhiteAI.RecordPosition(FEngine.Board(), FEngine.CurrentPlayer());
  // When both sides share one player, it is told only once.
  if (&FBlackAI != &FWhiteAI) FBlackAI.RecordPosition(FEngine.Board(), FEngine.CurrentPlayer());
}

void TGameController::ClearHistory() {
  FWhiteAI.ClearHistory();
  if (&FBlackAI != &FWhiteAI) FBlackAI.ClearHistory();
}

void TGameController::NewGame() {
  FEngine.NewGame();
  FStart.clear();
  FTurns.clear();
  FStepRunning = false;
  FPendingRemove = -1;
  FSelectedPos = -1;
  FRunningTurn = NoTurn;
  FLastMove = NoTurn;
  FEndReported = false;
  ClearHistory();
  RebuildDraws();
}

bool TGameController::CanUndo() const { return !FStepRunning && FEngine.CanUndo(); }

// One engine step back: a turn of the record, or a turn still owing its removal.
bool TGameController::StepBack() {
  // Undoes one engine history entry without touching FTurns, so the turns stay available for
  // StepForward.
  if (!FEngine.CanUndo()) return false;
  FEngine.Undo();
  return true;
}

bool TGameController::StepForward() {
  const std::int32_t Count = TurnCount();
  // Refused while a removal is owed or when no recorded turn lies beyond the current one.
  if (FEngine.MustRemove() || Count >= static_cast<std::int32_t>(FTurns.size())) return false;
  return FEngine.PlayTurn(FTurns[static_cast<std::size_t>(Count)]);
}

bool TGameController::Undo() {
  if (!CanUndo()) return false;
  StepBack();
  while (FEngine.CanUndo() && IsComputer(FEngine.CurrentPlayer())) StepBack();
  FSelectedPos = -1;
  FRunningTurn = NoTurn;
  FLastMove = NoTurn;
  RebuildDraws();
  // A position that is still over after the take-back counts as already reported.
  FEndReported = GameOver();
  ClearHistory();
  return true;
}

bool TGameController::CanRedo() const {
  return !FStepRunning && !GameOver() && !FEngine.MustRemove() &&
         TurnCount() < static_cast<std::int32_t>(FTurns.size());
}

bool TGameController::Redo() {
  if (!CanRedo()) return false;
  StepForward();
  // The draw is recomputed after each turn, so the loop's GameOver check stops at a drawn
  // position.
  RebuildDraws();
  while (!GameOver() && IsComputer(FEngine.CurrentPlayer()) && StepForward()) RebuildDraws();
  FSelectedPos = -1;
  FRunningTurn = NoTurn;
  FLastMove = FTurns[static_cast<std::size_t>(TurnCount()) - 1];
  FEndReported = GameOver();
  ClearHistory();
  return true;
}

bool TGameController::GoToTurn(std::int32_t ATurnCount) {
  if (FStepRunning || FEngine.MustRemove() || ATurnCount < 0 ||
      ATurnCount > static_cast<std::int32_t>(FTurns.size()) || ATurnCount == TurnCount())
    return false;
  const bool Forward = ATurnCount > TurnCount();
  // Each loop also stops as soon as a step fails.
  while (TurnCount() > ATurnCount && StepBack()) {
  }
  while (TurnCount() < ATurnCount && StepForward()) {
  }
  FSelectedPos = -1;
  FRunningTurn = NoTurn;
  // Going back shows no last move; going forward shows the turn just reached.
  FLastMove = Forward ? FTurns[static_cast<std::size_t>(TurnCount()) - 1] : NoTurn;
  RebuildDraws();
  FEndReported = GameOver();
  ClearHistory();
  return true;
}

TGameRecord TGameController::Record() const {
  TGameRecord R{FStart, FTurns};
  // Drops the redo tail; FullRecord keeps it.
  R.Turns.resize(static_cast<std::size_t>(TurnCount()));
  if (FEngine.GameOver())
    R.Result = FEngine.Winner() == pcWhite ? TGameResult::WhiteWins : TGameResult::BlackWins;
  else if (FDraw != TDrawReason::None)
    R.Result = TGameResult::Draw;
  return R;
}

TGameRecord TGameController::FullRecord() const { return {FStart, FTurns}; }

TGameRecord TGameController::RecordWithRunningStep() const {
  TGameRecord R = Record();
  if (!FStepRunning) return R;
  TAIMove Turn = FRunningTurn;
  // A computer's pending removal belongs to its turn and is added now.
  if (FPendingRemove >= 0) Turn.RemovePos = FPendingRemove;
  // A person's mill is a turn only once its piece is taken.
  else if (FEngine.MustRemove())
    return R;
  R.Turns.push_back(Turn);
  return R;
}

bool TGameController::LoadRecord(const TGameRecord &ARecord) {
  TMillEngine Replay;
  // The record is replayed on a separate engine first, so a start position that owes a removal, or
  // any unplayable turn, leaves the game as it was.
  if (!ARecord.Start.empty() && (!Replay.SetPosition(ARecord.Start) || Replay.MustRemove()))
    return false;
  for (const TAIMove &Turn : ARecord.Turns)
    if (!Replay.PlayTurn(Turn)) return false;
  FEngine = Replay;
  FStart = ARecord.Start;
  FTurns = ARecord.Turns;
  FStepRunning = false;
  FPendingRemove = -1;
  FSelectedPos = -1;
  FRunningTurn = NoTurn;
  FLastMove = FTurns.empty() ? NoTurn : FTurns.back();
  RebuildDraws();
  // A stored draw that no rule explains here reads as an agreed draw.
  if (ARecord.Result == TGameResult::Draw && FDraw == TDrawReason::None && !FEngine.GameOver())
    FDraw = TDrawReason::Agreement;
  // A game that arrives finished was not played here and is not counted.
  FEndReported = GameOver();
  ClearHistory();
  return true;
}

void TGameController::RebuildDraws() {
  TMillEngine Replay;
  if (!FStart.empty()) Replay.SetPosition(FStart);
  FDrawCounts.Start(Replay);
  // The max keeps the count from going below zero.
  const auto Count = static_cast<std::size_t>(std::max(TurnCount(), 0));
  for (std::size_t K = 0; K < Count && K < FTurns.size(); ++K) {
    // Replay stops at the first turn that cannot be played.
    if (!Replay.PlayTurn(FTurns[K])) break;
    FDrawCounts.TurnPlayed(Replay, FTurns[K]);
  }
  // With the rules off, or when the game is won, no rule draw is recorded, although the counts are
  // kept.
  FDraw = FDrawRules && !FEngine.GameOver() ? FDrawCounts.Reason() : TDrawReason::None;
}

std::int32_t TGameController::DrawCountdown() const {
  return FDrawRules && !GameOver() ? FDrawCounts.CountdownLeft() : 0;
}

bool TGameController::AgreeDraw() {
  if (GameOver() || FStepRunning) return false;
  FDraw = TDrawReason::Agreement;
  // The end is marked as reported, so a later CompleteTurnStep does not report it again.
  FEndReported = true;
  return true;
}
