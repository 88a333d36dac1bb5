// Perft through the engine's own operations: counts the turn sequences of a
// given length, a mill-closing placement or move once per legal removal, and
// walks back with Undo (so it exercises undo too).
#pragma once

#include "uEngine.h"

#include <cstdint>

inline std::uint64_t Perft(TMillEngine &AEngine, int ADepth) {
  if (ADepth == 0) return 1;
  if (AEngine.GameOver()) return 0;
  std::uint64_t Total = 0;
  auto Recurse = [&](auto &&AApply) {
    AApply();
    if (!AEngine.MustRemove()) {
      Total += Perft(AEngine, ADepth - 1);
      AEngine.Undo();
      return;
    }
    std::int32_t Removable[PointCount];
    int Count = 0;
    for (std::int32_t R = 0; R < PointCount; ++R)
      if (AEngine.CanRemove(R)) Removable[Count++] = R;
    if (Count == 0) { // nothing to take: the turn ends the line
      Total += ADepth == 1 ? 1 : 0;
      AEngine.Undo();
      return;
    }
    for (int K = 0; K < Count; ++K) {
      if (K > 0) AApply();
      AEngine.RemovePiece(Removable[K]);
      Total += Perft(AEngine, ADepth - 1);
      AEngine.Undo();
    }
  };
  for (std::int32_t From = -1; From < PointCount; ++From) {
    for (std::int32_t To = 0; To < PointCount; ++To) {
      if (From < 0) {
        if (AEngine.CanPlace(To)) Recurse([&] { AEngine.PlacePiece(To); });
      } else if (AEngine.CanMove(From, To)) {
        Recurse([&] { AEngine.MovePiece(From, To); });
      }
    }
  }
  return Total;
}
