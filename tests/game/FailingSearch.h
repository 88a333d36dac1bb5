// The search's hot loops with move generation that fails as an exhausted
// machine would: for the tests of a search that throws.
#pragma once

#include "uSearchCore.h"

#include <stdexcept>

inline const TSearchFunctions &FailingSearch() {
  static const TSearchFunctions Failing = [] {
    TSearchFunctions F = SearchFunctions();
    F.GenerateMoves = [](const TSearchPosition &, std::int32_t, TSearchMoveList &) {
      throw std::runtime_error("no room for the turns");
    };
    return F;
  }();
  return Failing;
}
