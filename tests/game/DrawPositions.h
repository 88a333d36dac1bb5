// Positions the draw-offer tests start from, shared by the match's and the
// window's tests.
#pragma once

#include "RandomBoard.h"
#include "uEndgameTables.h"
#include "uEngine.h"
#include "uNotation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

// Three against three, White to move, of the value AValue for White in ATables.
inline std::string TablePosition(const TEndgameTables &ATables, TTableValue AValue) {
  std::mt19937 Rng(11);
  for (int Tries = 0; Tries < 100000; ++Tries) {
    const std::string S = RandomBoard(Rng, 3, 3);
    TMillEngine E;
    if (!E.SetPosition(S + " w 0 0") || E.GameOver() || E.MustRemove()) continue;
    if (ATables.Probe(E).Value == AValue) return E.PositionText();
  }
  ADD_FAILURE() << "no position found";
  return {};
}

// Eight against three, White to move: beyond any tables, so the Master searches.
inline std::string FarAhead(bool AWhiteAhead) {
  std::string S(PointCount, '.');
  for (const char *P : {"a7", "d7", "g7", "a4", "g4", "a1", "d1", "g1"})
    S[static_cast<std::size_t>(PointOfName(P))] = AWhiteAhead ? 'W' : 'B';
  for (const char *P : {"c5", "e3", "b6"})
    S[static_cast<std::size_t>(PointOfName(P))] = AWhiteAhead ? 'B' : 'W';
  return S + " w 0 0";
}
