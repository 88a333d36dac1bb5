// Perft through the engine's own operations: counts every turn sequence, with
// one turn per legal removal after a mill, and walks back with Undo.
#include "uEngine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::uint64_t Perft(TMillEngine &E, int ADepth) {
  if (ADepth == 0) return 1;
  if (E.GameOver()) return 0;
  std::uint64_t Total = 0;
  for (int From = -1; From < 24; ++From) {
    for (int To = 0; To < 24; ++To) {
      const bool Legal = From < 0 ? E.CanPlace(To) : E.CanMove(From, To);
      if (!Legal) continue;
      auto Apply = [&] { From < 0 ? E.PlacePiece(To) : E.MovePiece(From, To); };
      const std::string Before = E.PositionText();
      Apply();
      if (!E.MustRemove()) {
        Total += Perft(E, ADepth - 1);
        E.Undo();
      } else {
        int Removable[24], Count = 0;
        for (int R = 0; R < 24; ++R)
          if (E.CanRemove(R)) Removable[Count++] = R;
        E.Undo();
        for (int K = 0; K < Count; ++K) {
          Apply();
          E.RemovePiece(Removable[K]);
          Total += Perft(E, ADepth - 1);
          E.Undo();
        }
      }
      EXPECT_EQ(E.PositionText(), Before);
    }
  }
  return Total;
}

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
                                           PerftCase{"WW.......B.............. w 7 8", 3, 8438},
                                           PerftCase{"W.WW.W.WBB.BBB.B........ w 0 0", 4, 18660},
                                           PerftCase{"W.W....B..B...W..B.....B w 0 0", 3, 37263}));

} // namespace
