/*
 * Keeps one exact key per position since Start, with a parallel count of turns without a removal,
 * and derives from them the repetition draw, the no-removal draw and its countdown. Start must
 * come first; each TurnPlayed then appends one entry to both vectors.
 */
#include "uDrawRules.h"

#include <algorithm>

#if defined(QT_CORE_LIB)
#error "the draw rules must stay free of Qt"
#endif

// Exact, not hashed: 24 + 24 bits of pieces, the side to move, 4 bits per hand.
std::uint64_t TDrawRules::KeyOf(const TMillEngine &AEngine) {
  // Bits 0 to 23 hold white pieces and 24 to 47 black ones. Bit 48 is set when black is to move.
  // The masks keep only the low four bits of each hand.
  std::uint64_t Key = 0;
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (AEngine.Board()[I] == pcWhite) Key |= std::uint64_t{1} << I;
    if (AEngine.Board()[I] == pcBlack) Key |= std::uint64_t{1} << (PointCount + I);
  }
  Key |= std::uint64_t{AEngine.CurrentPlayer() == pcBlack} << 48;
  Key |= std::uint64_t(AEngine.WhiteInHand() & 15) << 49;
  Key |= std::uint64_t(AEngine.BlackInHand() & 15) << 53;
  return Key;
}

void TDrawRules::Start(const TMillEngine &AEngine) {
  FKeys.assign(1, KeyOf(AEngine));
  FQuiet.assign(1, 0);
}

void TDrawRules::TurnPlayed(const TMillEngine &AEngine, const TAIMove &ATurn) {
  std::int32_t Quiet = QuietTurns();
  // Read after the turn: true only once both hands are empty.
  const bool Placed = AEngine.WhiteInHand() == 0 && AEngine.BlackInHand() == 0;
  // A removal resets the count. A move after placement adds one. A placement leaves the count as
  // it stood.
  if (ATurn.RemovePos >= 0)
    Quiet = 0;
  else if (ATurn.FromPos >= 0 && Placed) // placements are not counted
    ++Quiet;
  FKeys.push_back(KeyOf(AEngine));
  FQuiet.push_back(Quiet);
}

std::int32_t TDrawRules::Occurrences() const {
  if (FKeys.empty()) return 0;
  return static_cast<std::int32_t>(std::count(FKeys.begin(), FKeys.end(), FKeys.back()));
}

TDrawReason TDrawRules::Reason() const {
  if (Occurrences() >= 3) return TDrawReason::Repetition;
  if (QuietTurns() >= NoRemovalLimit) return TDrawReason::NoRemoval;
  return TDrawReason::None;
}

std::int32_t TDrawRules::CountdownLeft() const {
  const std::int32_t Left = NoRemovalLimit - QuietTurns();
  // With limit 100 and 10 countdown turns, 93 quiet turns give 7 left. At 85 turns the 15 left are
  // too many to show, and at 100 turns nothing is left, so both give 0.
  return Left > 0 && Left <= CountdownTurns ? Left : 0;
}
