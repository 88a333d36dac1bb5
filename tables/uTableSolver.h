// Retrograde solution of one pair of sub-spaces: (A, B) and (B, A) pieces
// for the side to move and the other side, which turns without a removal
// lead into each other; turns with a removal lead into the solved sub-space
// (B - 1, A) or (A - 1, B), or win at once when the other side drops to 2.
#pragma once

#include "uTableIndex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TableSolver {

// One byte per slot: the distance in turns to the end with best play (even:
// the side to move loses, odd: it wins), or DrawValue.
inline constexpr std::uint8_t DrawValue = 0xFF;
inline constexpr std::uint8_t MaxDistance = 253;

// A solved sub-space as the solver reads it.
struct TSolvedView {
  const TableIndex::TSubspace *Space = nullptr;
  const std::uint8_t *Values = nullptr;
};

// Lower[m][o]: the solved sub-space with m pieces for the side to move and o
// for the other (only the ones with m + o = A + B - 1 are read).
using TLowerTables = std::function<TSolvedView(std::int32_t, std::int32_t)>;

struct TSolveControl {
  std::int32_t Threads = 1;
  // Called from the calling thread now and then with the share of this
  // pair's work done (0..1); false stops the solution.
  std::function<bool(double)> Progress;
};

// Fills AValuesAB (and AValuesBA when A != B) with the solution. False when
// stopped or when a distance does not fit in a byte (AError says which).
bool SolvePair(const TableIndex::TSubspace &AB, const TableIndex::TSubspace &BA,
               const TLowerTables &ALower, const TSolveControl &AControl,
               std::vector<std::uint8_t> &AValuesAB, std::vector<std::uint8_t> &AValuesBA,
               std::string *AError);

} // namespace TableSolver
