// Levels, the position ring, the evaluation and move generation.
#include "AITestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using A = TMillAITestAccess;

namespace {

struct TLevelRow {
  int Level, MaxDepth;
  double Blunder;
  int Mid, End;
};

// Checks every difficulty from 1 to 10 against its expected depth, blunder chance and boosts; the
// blunder chance is compared with exact double equality, so each level must store the literal
// value shown in its row.
TEST(MillAIConfig, LevelTable) {
  const TLevelRow Rows[] = {
      {1, 1, 0.5, 0, 0},  {2, 1, 0.35, 0, 1}, {3, 2, 0.28, 0, 1}, {4, 2, 0.18, 0, 1},
      {5, 3, 0.12, 0, 2}, {6, 3, 0.06, 1, 2}, {7, 4, 0.03, 1, 2}, {8, 4, 0, 1, 2},
      {9, 4, 0, 1, 3},    {10, 4, 0, 1, 3},
  };
  // One instance serves every row, so each SetDifficulty call must overwrite all settings left by
  // the previous level rather than only some of them.
  TMillAI AI;
  for (const TLevelRow &R : Rows) {
    SCOPED_TRACE(R.Level);
    AI.SetDifficulty(R.Level);
    EXPECT_EQ(AI.Difficulty(), R.Level);
    EXPECT_EQ(AI.MaxDepth(), R.MaxDepth);
    EXPECT_EQ(A::BlunderChance(AI), R.Blunder);
    EXPECT_EQ(A::MidgameBoost(AI), R.Mid);
    EXPECT_EQ(A::EndgameBoost(AI), R.End);
  }
}

TEST(MillAIConfig, LevelIsClamped) {
  // Levels below 1 clamp to 1 and levels above 10 clamp to 10, including the extreme int values;
  // the expected MaxDepth then follows the level table, with 1 for level 1 and 4 for level 10.
  const std::pair<int, int> Cases[] = {{0, 1}, {-3, 1}, {INT_MIN, 1}, {25, 10}, {INT_MAX, 10}};
  TMillAI AI;
  for (const auto &[Given, Expected] : Cases) {
    // Level 5 is set first, so a SetDifficulty that ignored an out-of-range value would leave 5 in
    // place and fail the check.
    AI.SetDifficulty(5);
    AI.SetDifficulty(Given);
    EXPECT_EQ(AI.Difficulty(), Expected) << Given;
    EXPECT_EQ(AI.MaxDepth(), Expected == 1 ? 1 : 4) << Given;
  }
}

TEST(MillAIConfig, ConstructorDefaults) {
  TMillAI AI;
  EXPECT_EQ(AI.Difficulty(), 10);
  EXPECT_EQ(AI.MaxDepth(), 4);
  EXPECT_EQ(AI.WeightMaterial(), 60);
  EXPECT_EQ(AI.WeightMaterialHand(), 15);
  EXPECT_EQ(AI.WeightMobility(), 6);
  EXPECT_EQ(AI.WeightMill(), 12);
  EXPECT_EQ(AI.WeightOpenMill(), 20);
  EXPECT_EQ(AI.RepetitionPenalty(), 250);
  EXPECT_EQ(AI.TimeBudgetMs(), 3000);
  EXPECT_FALSE(AI.NoDeadline());
  EXPECT_EQ(A::HistoryNext(AI), 0);
  // The repetition ring has ten slots, and a new AI starts with every slot unused and its write
  // index at 0.
  for (int K = 0; K < 10; ++K) EXPECT_FALSE(A::HistorySlot(AI, K).Used);
}

// The setters keep whatever they are given, including negative weights, a zero budget and depth 9,
// which is beyond the level table's maximum of 4.
TEST(MillAIConfig, SettersStoreUnvalidated) {
  TMillAI AI;
  AI.SetMaxDepth(9);
  AI.SetWeightMaterial(-5);
  AI.SetWeightMaterialHand(1000);
  AI.SetWeightMobility(0);
  AI.SetWeightMill(41);
  AI.SetWeightOpenMill(51);
  AI.SetRepetitionPenalty(-1);
  AI.SetTimeBudgetMs(0);
  EXPECT_EQ(AI.MaxDepth(), 9);
  EXPECT_EQ(AI.WeightMaterial(), -5);
  EXPECT_EQ(AI.WeightMaterialHand(), 1000);
  EXPECT_EQ(AI.WeightMobility(), 0);
  EXPECT_EQ(AI.WeightMill(), 41);
  EXPECT_EQ(AI.WeightOpenMill(), 51);
  EXPECT_EQ(AI.RepetitionPenalty(), -1);
  EXPECT_EQ(AI.TimeBudgetMs(), 0);
}

// Two generators given the same seed must produce identical streams, with RandomInt(n) in [0, n)
// and RandomReal in [0, 1).
TEST(MillAIConfig, RandomNumbersAreInRangeAndRepeatable) {
  TMillAI X, Y;
  X.Seed(42);
  Y.Seed(42);
  int Counts[7]{};
  for (int K = 0; K < 7000; ++K) {
    const int V = A::RandomInt(X, 7);
    ASSERT_EQ(V, A::RandomInt(Y, 7));
    ASSERT_GE(V, 0);
    ASSERT_LT(V, 7);
    ++Counts[V];
    const double R = A::RandomReal(X);
    ASSERT_EQ(R, A::RandomReal(Y));
    ASSERT_GE(R, 0.0);
    ASSERT_LT(R, 1.0);
  }
  // 7000 draws over seven buckets give an expected 1000 per bucket, and a tolerance of 150 allows
  // for ordinary sampling spread.
  for (int C : Counts) EXPECT_NEAR(C, 1000, 150);
}

// ---------------------------------------------------------------------------

class MillAIRing : public ::testing::Test {
protected:
  // Puts white on AIndex mod 24 and black five points further on, so each AIndex from 0 to 23
  // gives a different board.
  static TBoardArray Board(int AIndex) {
    TBoardArray B{};
    B[AIndex % 24] = pcWhite;
    B[(AIndex + 5) % 24] = pcBlack;
    return B;
  }
  TMillAI AI;
};

// With ten slots, the eleventh record goes into slot 0 and replaces Board(0), and the write index
// wraps around to 1.
TEST_F(MillAIRing, EleventhRecordOverwritesTheOldest) {
  for (int K = 0; K < 11; ++K) AI.RecordPosition(Board(K), pcWhite);
  EXPECT_FALSE(A::IsRepeated(AI, Board(0), pcWhite));
  for (int K = 1; K < 11; ++K) EXPECT_TRUE(A::IsRepeated(AI, Board(K), pcWhite)) << K;
  EXPECT_EQ(A::HistoryNext(AI), 1);
}

// A stored record matches only when both the board and the side to move are the same.
TEST_F(MillAIRing, SideToMoveIsPartOfThePosition) {
  AI.RecordPosition(Board(3), pcWhite);
  EXPECT_TRUE(A::IsRepeated(AI, Board(3), pcWhite));
  EXPECT_FALSE(A::IsRepeated(AI, Board(3), pcBlack));
  EXPECT_FALSE(A::IsRepeated(AI, Board(4), pcWhite));
}

// ClearHistory resets the write index and marks the slots unused without wiping their boards, and
// IsRepeated skips unused slots.
TEST_F(MillAIRing, ClearForgetsStoredBoards) {
  for (int K = 0; K < 4; ++K) AI.RecordPosition(Board(K), pcBlack);
  AI.ClearHistory();
  for (int K = 0; K < 4; ++K) EXPECT_FALSE(A::IsRepeated(AI, Board(K), pcBlack));
  EXPECT_EQ(A::HistoryNext(AI), 0);
  EXPECT_EQ(A::HistorySlot(AI, 0).Board, Board(0)); // kept, but no longer counted
}

// A duplicate takes a slot of its own. Eleven records put the first copy in slot 0, which the
// eleventh record overwrites, and the second copy in slot 1, which lasts until the twelfth record.
TEST_F(MillAIRing, SamePositionTwiceFillsTwoSlots) {
  AI.RecordPosition(Board(1), pcWhite);
  AI.RecordPosition(Board(1), pcWhite);
  for (int K = 2; K < 11; ++K) AI.RecordPosition(Board(K), pcWhite);
  // The first copy was overwritten, the second is still there.
  EXPECT_TRUE(A::IsRepeated(AI, Board(1), pcWhite));
  AI.RecordPosition(Board(11), pcWhite);
  EXPECT_FALSE(A::IsRepeated(AI, Board(1), pcWhite));
}

// ---------------------------------------------------------------------------

struct TEvalCase {
  const char *Name;
  const char *Board;
  // Counts in hand and on board for white and black, passed to Evaluate in that order.
  int Wih, Bih, Wob, Bob;
  int White; // score for white; black's is its negative unless decided
  // Expected score with black to move.
  int Black;
};

TEST(MillAIEvaluate, Examples) {
  const TEvalCase Cases[] = {
      {"start", "........................", 9, 9, 0, 0, 0, 0},
      {"weighted sum", "WW.......B..............", 7, 8, 2, 1, 65, -65},
      {"black reduced to two", "WWW.WW...BB.............", 0, 0, 5, 2, 100000, -100000},
      {"white reduced to two", "WW.......BBB.B..........", 0, 0, 2, 4, -100000, 100000},
      // White mobility: 18 empty points; black: 2 + 0 + 3 + 4 pairs.
      {"two on board, one in hand", "WW.......BBB.B..........", 1, 0, 2, 4,
       60 * (2 - 4) + 15 * (1 - 0) + 6 * (18 - 9) + 12 * (0 - 0) + 20 * (1 - 2),
       -(60 * (2 - 4) + 15 * (1 - 0) + 6 * (18 - 9) + 12 * (0 - 0) + 20 * (1 - 2))},
      // The opponent's loss is tested first, so each side sees itself winning.
      {"both reduced to two", "WWB.B...................", 0, 0, 2, 2, 100000, 100000},
      // A line of two white and one black is open for neither side.
      {"blocked line", "WWB.....................", 7, 8, 2, 1, 60 - 15, -(60 - 15)},
  };
  TMillAI AI;
  for (const TEvalCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const TBoardArray B = BoardFrom(C.Board);
    EXPECT_EQ(A::Evaluate(AI, B, C.Wih, C.Bih, C.Wob, C.Bob, pcWhite), C.White);
    EXPECT_EQ(A::Evaluate(AI, B, C.Wih, C.Bih, C.Wob, C.Bob, pcBlack), C.Black);
  }
}

TEST(MillAIEvaluate, MobilityThreeOrFewerCountsEveryEmptyPoint) {
  // White: 0, 1, 9 and 4; empty neighbours: 7 | 2 | 8, 10, 17 | 3, 5.
  const TBoardArray B = BoardFrom("WW..W....W..............");
  // With four pieces only adjacent moves count (1 + 1 + 3 + 2 = 7). With three or fewer, or even
  // zero, every empty point counts: 24 − 4 = 20.
  EXPECT_EQ(Reference::CountMobility(B, pcWhite, 4), 1 + 1 + 3 + 2);
  EXPECT_EQ(Reference::CountMobility(B, pcWhite, 3), 20);
  EXPECT_EQ(Reference::CountMobility(B, pcBlack, 0), 20);
  // An empty point next to two pieces counts twice.
  const TBoardArray C = BoardFrom("W.W.WW..................");
  // White on 0, 2, 4 and 5: point 1 is counted once for 0 and once for 2, giving 2 + 2 + 1 + 2.
  EXPECT_EQ(Reference::CountMobility(C, pcWhite, 4), 2 + 2 + 1 + 2);
}

TEST(MillAIEvaluate, OpenMillsAndPiecesInMills) {
  // White on 0, 1, 3, 4, 8, 10, 16: open are 0-1-2, 2-3-4 and 8-9-10; 4-5-6
  // holds black on 6.
  const TBoardArray B = BoardFrom("WW.WW.B.W.W.....W.......");
  // An open mill is a line holding two of the side's pieces with its third point empty.
  EXPECT_EQ(Reference::CountOpenMills(B, pcWhite), 3);
  EXPECT_EQ(Reference::CountOpenMills(B, pcBlack), 0);
  const TBoardArray M = BoardFrom("WWWW.W.W.W.....W.W.....W");
  // Mills 0-1-2, 7-15-23 (through 7) and 1-9-17; piece 1 in two mills counts once.
  EXPECT_TRUE(Reference::PieceInMill(M, 1, pcWhite));
  EXPECT_TRUE(Reference::PieceInMill(M, 23, pcWhite));
  EXPECT_FALSE(Reference::PieceInMill(M, 3, pcWhite));
  EXPECT_FALSE(Reference::PieceInMill(M, 5, pcWhite));
  EXPECT_FALSE(Reference::PieceInMill(M, 4, pcWhite));
  // Point 4 is empty and point 24 is off the board, so both report no mill rather than failing.
  EXPECT_FALSE(Reference::PieceInMill(M, 24, pcWhite));
}

// The search scores leaves with bit masks; they must agree with the plain
// board-array routines on every kind of position.
TEST(MillAIEvaluate, MatchesTheWeightedSumOfTheBoardRoutines) {
  TMillAI AI;
  // Each term gets a different weight (7, 11, 13, 17, 19), so swapping or dropping a term would
  // change the total.
  AI.SetWeightMaterial(7);
  AI.SetWeightMaterialHand(11);
  AI.SetWeightMobility(13);
  AI.SetWeightMill(17);
  AI.SetWeightOpenMill(19);
  for (const std::string &Text : RandomGamePositions(5, 25)) {
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Text));
    const TBoardArray &B = E.Board();
    for (TPieceColor P : {pcWhite, pcBlack}) {
      const TPieceColor O = P == pcWhite ? pcBlack : pcWhite;
      const int PIn = P == pcWhite ? E.WhiteInHand() : E.BlackInHand();
      const int OIn = P == pcWhite ? E.BlackInHand() : E.WhiteInHand();
      const int POn = P == pcWhite ? E.WhiteOnBoard() : E.BlackOnBoard();
      const int OOn = P == pcWhite ? E.BlackOnBoard() : E.WhiteOnBoard();
      int Expected;
      // This mirrors Evaluate's order: the opponent's loss is tested before the side's own, as the
      // "both reduced to two" example shows.
      if (OIn == 0 && OOn < 3)
        Expected = 100000;
      else if (PIn == 0 && POn < 3)
        Expected = -100000;
      else {
        int MillP = 0, MillO = 0;
        for (int I = 0; I < 24; ++I) {
          // Each bool adds 0 or 1, so a piece counts once however many mills it sits in.
          MillP += B[I] == P && Reference::PieceInMill(B, I, P);
          MillO += B[I] == O && Reference::PieceInMill(B, I, O);
        }
        Expected = 7 * (POn - OOn) + 11 * (PIn - OIn) +
                   13 * (Reference::CountMobility(B, P, POn) - Reference::CountMobility(B, O, OOn)) +
                   17 * (MillP - MillO) + 19 * (Reference::CountOpenMills(B, P) - Reference::CountOpenMills(B, O));
      }
      // Evaluate always takes white's counts first, whichever side P is.
      ASSERT_EQ(A::Evaluate(AI, B, E.WhiteInHand(), E.BlackInHand(), E.WhiteOnBoard(),
                            E.BlackOnBoard(), P),
                Expected)
          << Text << (P == pcWhite ? " for white" : " for black");
    }
  }
}

TEST(MillAIEvaluate, HugeWeightsSaturateInsteadOfOverflowing) {
  TMillAI AI;
  for (int W : {INT_MAX, INT_MIN}) {
    AI.SetWeightMaterial(W);
    AI.SetWeightMaterialHand(W);
    AI.SetWeightMobility(W);
    AI.SetWeightMill(W);
    AI.SetWeightOpenMill(W);
    const TBoardArray B = BoardFrom("WWW.W.W.W...B...........");
    // The weighted differences add up to 5 - 5 - 8 + 3 + 3 = -2 weights.
    const int White = A::Evaluate(AI, B, 3, 8, 6, 1, pcWhite);
    // The sum is −2 weights. Its magnitude is capped at INT_MAX rather than INT_MIN, so negating
    // it for black cannot overflow.
    EXPECT_EQ(White, W > 0 ? -2147483647 : 2147483647);
    EXPECT_EQ(A::Evaluate(AI, B, 3, 8, 6, 1, pcBlack), -White);
  }
  // A full search with such weights stays well defined as well.
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("WW.......B.B............ w 7 7"));
  // The extreme repetition penalty and a recorded position put the repetition path under the same
  // extreme values.
  AI.SetRepetitionPenalty(INT_MIN);
  AI.RecordPosition(BoardFrom("WWW.......B............."), pcBlack);
  AI.SetNoDeadline(true);
  AI.SetDifficulty(3);
  AI.SetDifficulty(8);
  const TAIMove M = AI.GetBestMove(E, pcWhite);
  // A non-negative target point shows that a real move came back.
  EXPECT_GE(M.ToPos, 0);
}

// ---------------------------------------------------------------------------

std::vector<TAIMove> Placements(std::initializer_list<int> ATargets) {
  // Plain placements, with no source point and no removal.
  std::vector<TAIMove> R;
  for (int T : ATargets) R.push_back({-1, T, -1});
  return R;
}

TEST(MillAIGenerate, PlacementInPointOrderWithRemovalsExpanded) {
  // White closes 0-1-2 by placing on 2; black 8-9-10 is a mill, 20 and 23 are not.
  const TBoardArray B = BoardFrom("WW......BBB.........B..B");
  // The arguments are the side, its pieces in hand and its pieces on board. Black's 8, 9 and 10
  // form a mill, so only 20 and 23 may be taken.
  const auto Moves = A::GenerateMoves(B, pcWhite, 5, 2);
  std::vector<TAIMove> Expected = {{-1, 2, 20}, {-1, 2, 23}};
  for (int T = 3; T < 24; ++T)
    if (B[T] == pcEmpty) Expected.push_back({-1, T, -1});
  // Placement lists keep plain point order: the removing turns sit at point 2.
  EXPECT_EQ(Moves, Expected);
}

TEST(MillAIGenerate, EveryOpposingPieceInAMillMayBeTaken) {
  const TBoardArray B = BoardFrom("WW......BBB.............");
  // When every black piece is in a mill, each of them may be taken.
  const auto Moves = A::GenerateMoves(B, pcWhite, 5, 2);
  ASSERT_GE(Moves.size(), 3u);
  EXPECT_EQ(Moves[0], (TAIMove{-1, 2, 8}));
  EXPECT_EQ(Moves[1], (TAIMove{-1, 2, 9}));
  EXPECT_EQ(Moves[2], (TAIMove{-1, 2, 10}));
  EXPECT_EQ(Moves[3], (TAIMove{-1, 3, -1}));
}

TEST(MillAIGenerate, MillWithNothingToTakeIsOneTurn) {
  const TBoardArray B = BoardFrom("WW......................");
  // With no opposing piece on the board, closing 0-1-2 on point 2 gives one turn with removal −1.
  const auto Moves = A::GenerateMoves(B, pcWhite, 7, 2);
  EXPECT_EQ(Moves, Placements({2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                               13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
}

TEST(MillAIGenerate, MovementFollowsAdjacencyAndPutsRemovalsFirst) {
  // White 0, 2, 9, 12, 17; black 5, 6. A piece arriving on 1 closes 1-9-17
  // (from 0 or 2) or 0-1-2 (from 9).
  const TBoardArray B = BoardFrom("W.W..BB..W..W....W......");
  // No pieces in hand and five on board means moves follow adjacency.
  const auto Moves = A::GenerateMoves(B, pcWhite, 0, 5);
  // Generated: (0,1,5) (0,1,6) (0,7) (2,1,5) (2,1,6) (2,3) (9,8) (9,10) (9,1,5)
  // (9,1,6) (12,11) (12,13) (17,16) (17,18); the swaps then give:
  const std::vector<TAIMove> Expected = {
      {0, 1, 5},   {0, 1, 6},  {2, 1, 5},  {2, 1, 6},    {9, 1, 5},    {9, 1, 6},    {9, 8, -1},
      {9, 10, -1}, {0, 7, -1}, {2, 3, -1}, {12, 11, -1}, {12, 13, -1}, {17, 16, -1}, {17, 18, -1},
  };
  EXPECT_EQ(Moves, Expected);
}

TEST(MillAIGenerate, FlyingVisitsEveryEmptyPoint) {
  // White 0, 7, 20 flies; 20 -> 6 closes 6-7-0 and may take 11, 13 or 16.
  const TBoardArray B = BoardFrom("W......W...B.B..B...W...");
  const auto Moves = A::GenerateMoves(B, pcWhite, 0, 3);
  // Three pieces times 18 empty points is 54 turns, and the one closing turn's three removal
  // choices add two more entries.
  ASSERT_EQ(Moves.size(), 3u * 18u + 2u);
  EXPECT_EQ(Moves[0], (TAIMove{20, 6, 11}));
  EXPECT_EQ(Moves[1], (TAIMove{20, 6, 13}));
  EXPECT_EQ(Moves[2], (TAIMove{20, 6, 16}));
  EXPECT_EQ(Moves[3], (TAIMove{0, 4, -1}));  // the first three were swapped out
  // The removals at 20→6 come last in generation, at 41 to 43, and trade places with entries 0 to
  // 2: (0,1), (0,2) and (0,3).
  EXPECT_EQ(Moves[41], (TAIMove{0, 1, -1})); // ... to where the removals were
  EXPECT_EQ(Moves[43], (TAIMove{0, 3, -1}));
  EXPECT_EQ(Moves[55], (TAIMove{20, 23, -1}));
  // With a piece in hand the same side only places, in point order.
  const auto Placing = A::GenerateMoves(B, pcWhite, 1, 3);
  ASSERT_EQ(Placing.size(), 18u + 2u);
  EXPECT_EQ(Placing[0], (TAIMove{-1, 1, -1}));
  // Point 6 is the sixth empty point, so its three removal choices fill indices 5 to 7.
  EXPECT_EQ(Placing[5], (TAIMove{-1, 6, 11})); // placements are not reordered
  EXPECT_EQ(Placing[7], (TAIMove{-1, 6, 16}));
  EXPECT_EQ(Placing[8], (TAIMove{-1, 8, -1}));
}

TEST(MillAIGenerate, BlockedSideHasNoTurn) {
  const TBoardArray B = BoardFrom("WBW.B.....B.............");
  EXPECT_FALSE(A::GenerateMoves(B, pcBlack, 0, 4).empty());
  // White on the four outer corners, walled in by black.
  const TBoardArray C = BoardFrom("WBWBWBWB................");
  EXPECT_TRUE(A::GenerateMoves(C, pcWhite, 0, 4).empty());
  // The on-board count passed in decides flying, not the board itself: three claimed pieces let
  // all four white pieces fly to the 16 empty points.
  EXPECT_EQ(A::GenerateMoves(C, pcWhite, 0, 3).size(), 4u * 16u); // flying is never blocked
}

TEST(MillAIGenerate, OrderMovesSwapsRemovingTurnsToTheFront) {
  const TAIMove MA{0, 1, -1}, MB{2, 3, -1}, MC{4, 5, 9}, MD{6, 7, -1}, ME{8, 9, 10};
  // Each removing turn trades places with the first slot not yet holding a removing turn. MC swaps
  // with MA, giving MC MB MA MD ME, and then ME swaps with MB, giving MC ME MA MD MB, so
  // non-removing turns lose their order.
  EXPECT_EQ(A::OrderMoves({MA, MB, MC, MD, ME}), (std::vector<TAIMove>{MC, ME, MA, MD, MB}));
  EXPECT_EQ(A::OrderMoves({MC, ME, MA}), (std::vector<TAIMove>{MC, ME, MA}));
  EXPECT_EQ(A::OrderMoves({MA, MB}), (std::vector<TAIMove>{MA, MB}));
}

TEST(MillAIGenerate, ListStopsAtTwoHundredEntries) {
  // Each closing turn would append nine removal candidates (points 8 to 16).
  const std::uint32_t Nine = 0x1FF00u;
  // Thirty closing turns would give 270 entries, but the list stops at 200. Since 200 is not a
  // multiple of nine, the cap falls inside one turn's run of removals, and the last entry still
  // carries a removal.
  const auto Moves = A::AppendClosingRepeatedly(Nine, -1, 2, 30);
  ASSERT_EQ(Moves.size(), 200u);
  EXPECT_EQ(Moves[0], (TAIMove{-1, 2, 8}));
  EXPECT_EQ(Moves[199].ToPos, 2);
  EXPECT_GE(Moves[199].RemovePos, 8); // never a turn without its removal
  // With nothing to take, one turn without a removal.
  EXPECT_EQ(A::AppendClosingRepeatedly(0, 5, 6, 1), (std::vector<TAIMove>{{5, 6, -1}}));
}

} // namespace
