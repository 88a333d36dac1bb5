/*
 * Checks Perft against fixed counts: each case loads a position, counts at a depth and compares
 * the result. Afterwards the engine must show the same position text and hold nothing to undo, so
 * Perft has to take back every turn it plays.
 */
#include "uEngine.h"
#include "uPerft.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// On the empty board no mill can form within four plies, so the counts follow from placement
// alone: 24 at depth 1, 24×23 = 552, 24×23×22 = 12144 and 24×23×22×21 = 255024.
struct PerftCase {
  const char *Position;
  int Depth;
  std::uint64_t Count;
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsMatch) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition(GetParam().Position));
  const std::string Before = E.PositionText();
  EXPECT_EQ(Perft(E, GetParam().Depth), GetParam().Count);
  EXPECT_EQ(E.PositionText(), Before);
  EXPECT_FALSE(E.CanUndo());
}

// Counts cross-checked with an independent implementation of the rules; they
// cover the opening, placement with mills, movement and flying.
INSTANTIATE_TEST_SUITE_P(Phases, PerftTest,
                         ::testing::Values(PerftCase{"........................ w 9 9", 1, 24},
                                           PerftCase{"........................ w 9 9", 2, 552},
                                           PerftCase{"........................ w 9 9", 3, 12144},
                                           PerftCase{"........................ w 9 9", 4, 255024},
                                           PerftCase{"WW.......B.B............ w 7 7", 3, 8014},
                                           PerftCase{"W.WW.W.WBB.BBB.B........ w 0 0", 4, 18660},
                                           PerftCase{"W.W....B..B...W..B.....B w 0 0", 3, 37263}));

} // namespace
