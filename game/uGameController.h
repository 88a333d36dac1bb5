// The turn flow of one game, whoever drives it (the window, the tools, the
// tests): a person's clicks, the computer's turns, the step that completes
// each of them, undo and redo, the end of the game, the positions the
// computer remembers and the record of the turns played.
#pragma once

#include "uAI.h"
#include "uComputerPlayer.h"
#include "uDrawRules.h"
#include "uEngine.h"
#include "uNotation.h"

#include <cstdint>
#include <functional>
#include <vector>

enum class TStepKind : std::uint8_t {
  None,     // nothing happened
  Select,   // a piece was selected or the selection changed
  Deselect, // the selection was dropped
  Place,    // a placement was applied; the step completes with CompleteTurnStep
  Move,     // a move or flight was applied; likewise
  Remove,   // a removal was applied; the step completes with CompleteTurnStep at once
};

struct TStepResult {
  TStepKind Kind = TStepKind::None;
  TPieceColor Side = pcEmpty;        // who made the step
  std::int32_t FromPos = -1;         // where the piece came from, -1 from the hand
  std::int32_t ToPos = -1;           // where it went, or the point emptied by a removal
  std::int32_t PendingRemove = -1;   // the computer's removal, due when the step completes
};

// The states of the turn flow, tested in this order.
enum class TTurnState : std::uint8_t {
  GameOver,
  StepRunning, // a placement or move waits for CompleteTurnStep
  ComputerTurn,
  HumanRemoving,
  HumanPlacing,
  HumanMoving,
};

// Why a hint cannot be given now.
enum class THintRefusal : std::uint8_t { None, GameOver, StepRunning, MustRemove, ComputerTurn };

class TGameController {
public:
  // Tells whether a side is played by the computer, asked afresh each time
  // (the window's settings may change between two questions).
  using TIsComputer = std::function<bool(TPieceColor APlayer)>;

  // Both sides may share one computer player.
  TGameController(TMillEngine &AEngine, TComputerPlayer &AWhiteAI, TComputerPlayer &ABlackAI,
                  TIsComputer AIsComputer);

  const TMillEngine &Engine() const { return FEngine; }
  bool IsComputer(TPieceColor APlayer) const { return FIsComputer(APlayer); }

  TTurnState State() const;
  // Over: won, or drawn by the draw rules or by agreement.
  bool GameOver() const { return FEngine.GameOver() || FDraw != TDrawReason::None; }
  TDrawReason DrawReason() const { return FDraw; }
  // The draw rules (off: the classic rules, no draw but by agreement). The
  // counts are kept either way; switching only decides from the next turn on.
  bool DrawRules() const { return FDrawRules; }
  void SetDrawRules(bool AValue) { FDrawRules = AValue; }
  const TDrawRules &DrawCounts() const { return FDrawCounts; }
  // Turns left before the no-removal draw in its last turns; 0 otherwise.
  std::int32_t DrawCountdown() const;
  // Ends a game in progress drawn by agreement; false when it is over or a
  // step runs. Not reported through CompleteTurnStep: the caller tells it.
  bool AgreeDraw();
  bool IsHumanTurn() const;
  bool StepRunning() const { return FStepRunning; }
  std::int32_t PendingRemove() const { return FPendingRemove; }
  std::int32_t SelectedPos() const { return FSelectedPos; }
  // A game in which a piece has left a hand and that has not ended.
  bool IsGameInProgress() const;

  // A person's click on point APos (HandleBoardClick's rules).
  TStepResult HandleBoardClick(std::int32_t APos);
  void ClearSelection() { FSelectedPos = -1; }

  // The computer's turn for the side to move: checked against the rules
  // first, so an illegal or stale turn changes nothing (Kind None). When the
  // side owes a removal (it was handed to the computer at that moment), the
  // first removable piece is taken and the step completes at once.
  TStepResult PlayComputerTurn(const TAIMove &ATurn);
  bool ComputerOwesRemoval() const;
  TStepResult TakeOwedRemoval();

  // Completes a placement or move: applies the computer's pending removal,
  // remembers the position, extends the record. True when this step ended
  // the game (reported once per game).
  bool CompleteTurnStep();
  // Drops a running step's pending removal without completing it (the game
  // is about to be reset or taken back).
  void AbandonStep();

  THintRefusal HintRefusal() const;

  void NewGame();
  bool CanUndo() const;
  // Takes back one step of the person to move: a turn and, while the
  // computer would be to move, the turns before it.
  bool Undo();
  bool CanRedo() const;
  // Plays again the turns Undo took back, in the same steps.
  bool Redo();
  // Goes back or forward to the position after turn ATurnCount of the record.
  bool GoToTurn(std::int32_t ATurnCount);

  // The record of the game up to the current position (with its result once
  // the game is over there), and with the turns that Redo can play again.
  TGameRecord Record() const;
  TGameRecord FullRecord() const;
  // Record() as it will be once the running step completes: what is kept
  // when the window closes while a piece glides or fades.
  TGameRecord RecordWithRunningStep() const;
  // Turns of the record played so far (a turn still gliding or whose
  // removal is still due does not count yet).
  std::int32_t TurnCount() const;
  // Replaces the game by a record read elsewhere; nothing changes when a
  // turn of it cannot be played. A draw result reads as a game drawn by
  // the rule that ends it, else by agreement.
  bool LoadRecord(const TGameRecord &ARecord);

  // The turn last played or being played, as far as it went (a person's
  // mill whose removal is still due has no removal yet; the computer's
  // removal shows from the start of its step); ToPos -1 when there is
  // nothing to show.
  TAIMove LastMove() const { return FLastMove; }

private:
  TComputerPlayer &AIFor(TPieceColor APlayer) const;
  void RecordPosition();
  void ClearHistory();
  void FinishTurn(const TAIMove &ATurn);
  bool StepBack();
  bool StepForward();
  // The draw counts replayed from the record up to the current position, and
  // the draw they decide there.
  void RebuildDraws();

  TMillEngine &FEngine;
  TComputerPlayer &FWhiteAI;
  TComputerPlayer &FBlackAI;
  TIsComputer FIsComputer;
  std::int32_t FSelectedPos = -1;
  bool FStepRunning = false;
  std::int32_t FPendingRemove = -1;
  TAIMove FRunningTurn{-1, -1, -1};
  bool FEndReported = false;
  std::string FStart;
  std::vector<TAIMove> FTurns;
  TAIMove FLastMove{-1, -1, -1};
  bool FDrawRules = false;
  TDrawRules FDrawCounts;
  TDrawReason FDraw = TDrawReason::None;
};
