// The optional draw rules: a position (pieces, side to move, pieces in hand)
// standing for the third time, or 100 turns in a row without a removal once
// both sides have placed all their pieces. Kept beside the game, never read
// by the search: the computer's turns do not depend on it.
#pragma once

#include "uEngine.h"

#include <cstdint>
#include <vector>

enum class TDrawReason : std::uint8_t { None, Repetition, NoRemoval, Agreement };

class TDrawRules {
public:
  // Turns in a row without a removal after placement that end the game.
  static constexpr std::int32_t NoRemovalLimit = 100;
  // The status line counts down this many last turns of NoRemovalLimit.
  static constexpr std::int32_t CountdownTurns = 10;

  // Starts over at AEngine's position (no turn played yet).
  void Start(const TMillEngine &AEngine);
  // After a whole turn ATurn brought AEngine where it stands.
  void TurnPlayed(const TMillEngine &AEngine, const TAIMove &ATurn);

  // The rule that ends the game at the current position; None when none does.
  TDrawReason Reason() const;
  // How often the current position has stood, this time included.
  std::int32_t Occurrences() const;
  // Turns without a removal counted so far.
  std::int32_t QuietTurns() const { return FQuiet.empty() ? 0 : FQuiet.back(); }
  // Turns left before the no-removal draw while the countdown shows; 0 otherwise.
  std::int32_t CountdownLeft() const;

private:
  static std::uint64_t KeyOf(const TMillEngine &AEngine);
  // One entry per position since the start.
  std::vector<std::uint64_t> FKeys;
  std::vector<std::int32_t> FQuiet;
};
