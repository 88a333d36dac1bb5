// The computer player's hot loops: evaluation, move generation and the
// alpha-beta search, on bit masks (bit i stands for point i).
//
// They are compiled twice, for plain x86-64 and for processors with POPCNT,
// and the version for the running processor is chosen once; both give the
// same results.
#pragma once

#include "uAITuning.h"

#include <atomic>
#include <cstdint>

inline constexpr std::int32_t SearchMaxMoves = 200;
inline constexpr std::int32_t SearchScoreWin = 100000;
inline constexpr std::int32_t SearchScoreLoss = -100000;
inline constexpr std::int32_t SearchScoreInfinity = 2147483647;

// Sums done wide are brought back into the score range.
constexpr std::int32_t SearchSaturate(std::int64_t AValue) {
  return AValue > SearchScoreInfinity    ? SearchScoreInfinity
         : AValue < -SearchScoreInfinity ? -SearchScoreInfinity
                                         : static_cast<std::int32_t>(AValue);
}

// Side indices: 0 white, 1 black.
struct TSearchPosition {
  std::uint32_t Pieces[2];
  std::int32_t InHand[2];
  std::int32_t OnBoard[2];
};

struct TSearchMove {
  std::int8_t FromPos;
  std::int8_t ToPos;
  std::int8_t RemovePos;
};

struct TSearchMoveList {
  std::int32_t Count;
  TSearchMove Moves[SearchMaxMoves];
};

// One searching thread's own counters, on a cache line of its own.
struct alignas(64) TSearchContext {
  std::int64_t Nodes = 0;
  bool Aborted = false;
};

// What the threads of one iteration share. The root turns are handed out one
// at a time through NextRoot; each score lands at its turn's index.
struct TSearchIteration {
  TAITuning Weights{};
  const TSearchPosition *Root = nullptr;
  const TSearchMoveList *RootList = nullptr;
  std::int32_t Side = 0;
  std::int32_t Depth = 0;
  std::uint32_t Deadline = 0;
  bool NoDeadline = false;
  // Set by the first thread that sees the deadline, or by a stop request.
  std::atomic<bool> Aborted{false};
  const std::atomic<bool> *StopRequested = nullptr;
  std::atomic<std::int32_t> NextRoot{0};
  std::atomic<std::int32_t> RootsDone{0};
  std::int32_t Scores[SearchMaxMoves]{};
};

struct TSearchFunctions {
  std::int32_t (*Evaluate)(const TAITuning &AWeights, const TSearchPosition &APos,
                           std::int32_t APlayer);
  void (*GenerateMoves)(const TSearchPosition &APos, std::int32_t AColor, TSearchMoveList &AList);
  // Searches root turns of the iteration until none is left or it is aborted.
  void (*SearchRoots)(TSearchIteration &AIteration, TSearchContext &AContext);
  std::int32_t (*AlphaBeta)(TSearchIteration &AIteration, TSearchContext &AContext,
                            const TSearchPosition &APos, std::int32_t AToMove, std::int32_t ADepth,
                            std::int32_t AAlpha, std::int32_t ABeta);
  const char *Name;
};

// The version for this processor.
const TSearchFunctions &SearchFunctions();
// The plain version, whatever the processor (benchmarks and tests).
const TSearchFunctions &BaselineSearchFunctions();

// Steps of the generation, for tests: appends (from, to) once per piece of
// the removable mask, or once without a removal when the mask is empty, never
// beyond the list's limit; and the reordering that puts removing turns first.
void AppendClosingTurn(TSearchMoveList &AList, std::uint32_t ARemovable, std::int32_t AFrom,
                       std::int32_t ATo);
void OrderMoves(TSearchMoveList &AList);
void ApplyMove(TSearchPosition &APos, std::int32_t ASide, TSearchMove AMove);
// Monotonic milliseconds.
std::uint32_t SearchTickCount();
