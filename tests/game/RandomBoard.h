// Random boards after placement, for tests that look for a position of some kind.
#pragma once

#include "uBoardFacts.h"

#include <cstddef>
#include <random>
#include <string>

// AWhite white then ABlack black pieces on distinct points drawn from ARng,
// as the 24 characters of a position's board.
inline std::string RandomBoard(std::mt19937 &ARng, int AWhite, int ABlack) {
  std::string S(PointCount, '.');
  for (int I = 0; I < AWhite + ABlack; ++I) {
    std::size_t P;
    do P = ARng() % PointCount;
    while (S[P] != '.');
    S[P] = I < AWhite ? 'W' : 'B';
  }
  return S;
}
