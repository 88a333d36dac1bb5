// What the turn flow and the background search need of a computer player,
// whichever it is: the ten levels (TMillAI) or the Master (TMasterAI).
#pragma once

#include "uBoardFacts.h"
#include "uEngine.h"

#include <cstdint>

// How far a running search has come; safe to read from any thread.
struct TSearchProgress {
  std::int32_t PlannedDepth = 0;   // depth the search aims for, 0 when idle
  std::int32_t CompletedDepth = 0; // last iteration that completed
  std::int32_t RootsDone = 0;      // root turns finished in the running iteration
  std::int32_t RootCount = 0;      // root turns of the position
};

class TComputerPlayer {
public:
  virtual ~TComputerPlayer() = default;

  virtual TAIMove GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) = 0;
  // The game's positions, which the player may use against repetition.
  virtual void RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) = 0;
  virtual void ClearHistory() = 0;
  // From any thread: a running search returns within a moment, and later
  // ones at once, until ClearStop (between searches only).
  virtual void RequestStop() = 0;
  virtual void ClearStop() = 0;
  virtual TSearchProgress Progress() const = 0;

  // What the last search found, for the log.
  virtual std::int32_t LastDepth() const = 0;
  virtual std::int32_t LastScore() const = 0;
  virtual std::int64_t NodesEvaluated() const = 0;
  virtual std::int32_t Threads() const = 0;
};
