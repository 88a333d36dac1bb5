// The measured strength of the computer's players: ratings on the Elo scale,
// level 1 at 0, from the tournament of tools/level_tournament.py
// (tools/level-results.csv) fitted by tools/level_ratings.py. A test checks
// these numbers against the table, so rerun both scripts after changing a
// level's search.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr std::int32_t LevelRatings[10] = {0, 150, 300, 450, 720, 910, 1000, 1060, 1050, 1060};
inline constexpr std::int32_t MasterRating = 1450;

// The rating of level ALevel (1 to 10); none for a number outside them.
inline std::optional<std::int32_t> LevelRating(std::int32_t ALevel) {
  if (ALevel < 1 || ALevel > 10) return std::nullopt;
  return LevelRatings[ALevel - 1];
}
