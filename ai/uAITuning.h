// The computer player's tuning: the evaluation's weights, the penalty for a
// repeated position and the time one search may take. The settings hand it to
// the player whole, so a new weight is a field here (with its default), a row
// of the settings table and its texts.
#pragma once

#include <cstdint>

struct TAITuning {
  std::int32_t Material = 60;     // pieces on the board
  std::int32_t MaterialHand = 15; // pieces still in hand
  std::int32_t Mobility = 6;      // available moves
  std::int32_t Mill = 12;         // own pieces standing in a complete mill
  std::int32_t OpenMill = 20;     // open mills (threats)
  std::int32_t RepetitionPenalty = 250;
  std::int32_t TimeBudgetMs = 3000;

  friend bool operator==(const TAITuning &, const TAITuning &) = default;
};
