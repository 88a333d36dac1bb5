/*
 * Checks the rules of TMillEngine on a board of 24 points: the fixed adjacency, mill and
 * coordinate tables, piece placement, movement, flying, mills and removals, the end of a game, the
 * undo history and the position text. A position text has 24 characters of '.', 'W' or 'B' in
 * point order, then the side to move, then white's and black's pieces in hand, and optionally 'r'
 * when a removal is pending. A step that closes a mill leaves MustRemove set and the same player
 * to move until RemovePiece succeeds. Whole turns, given as TAIMove, are checked against a
 * reference that plays the same steps one at a time.
 */
#include "uEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

// On a refused text this records a non-fatal failure with the parser's message and still returns
// the engine, so the test goes on to its own checks.
TMillEngine At(const char *APosition) {
  TMillEngine E;
  std::string Error;
  EXPECT_TRUE(E.SetPosition(APosition, &Error)) << APosition << ": " << Error;
  return E;
}

// Move generation visits neighbours and mills in table order, so the order of
// every row is pinned here, written out the way the board is drawn.
TEST(Tables, RowsAndEntryOrder) {
  // Each row lists up to four neighbours, with -1 filling the end. For example, point 9 lies
  // beside 8 and 10 on its ring and links across to 1 and 17.
  const int Adj[24][4] = {{1, 7, -1, -1},   {0, 2, 9, -1},    {1, 3, -1, -1},   {2, 4, 11, -1},
                          {3, 5, -1, -1},   {4, 6, 13, -1},   {5, 7, -1, -1},   {6, 0, 15, -1},
                          {9, 15, -1, -1},  {8, 10, 1, 17},   {9, 11, -1, -1},  {10, 12, 3, 19},
                          {11, 13, -1, -1}, {12, 14, 5, 21},  {13, 15, -1, -1}, {14, 8, 7, 23},
                          {17, 23, -1, -1}, {16, 18, 9, -1},  {17, 19, -1, -1}, {18, 20, 11, -1},
                          {19, 21, -1, -1}, {20, 22, 13, -1}, {21, 23, -1, -1}, {22, 16, 15, -1}};
  // The first twelve rows are the sides of the three rings (0-7, 8-15 and 16-23), and each side
  // shares its corner with the next side. The last four are the crossing lines through the
  // midpoints, such as 1, 9 and 17.
  const int Mil[16][3] = {{0, 1, 2},    {2, 3, 4},    {4, 5, 6},    {6, 7, 0},
                          {8, 9, 10},   {10, 11, 12}, {12, 13, 14}, {14, 15, 8},
                          {16, 17, 18}, {18, 19, 20}, {20, 21, 22}, {22, 23, 16},
                          {1, 9, 17},   {3, 11, 19},  {5, 13, 21},  {7, 15, 23}};
  // Column and row on a 7 by 7 grid: the outer ring uses 0 and 6, the middle ring 1 and 5, the
  // inner ring 2 and 4, and the midpoints 3.
  const int Coord[24][2] = {{0, 0}, {3, 0}, {6, 0}, {6, 3}, {6, 6}, {3, 6}, {0, 6}, {0, 3},
                            {1, 1}, {3, 1}, {5, 1}, {5, 3}, {5, 5}, {3, 5}, {1, 5}, {1, 3},
                            {2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3}};
  for (int P = 0; P < 24; ++P) {
    for (int K = 0; K < 4; ++K) EXPECT_EQ(Adjacency[P][K], Adj[P][K]) << P << "," << K;
    EXPECT_EQ(PointCoords[P][0], Coord[P][0]) << P;
    EXPECT_EQ(PointCoords[P][1], Coord[P][1]) << P;
  }
  for (int R = 0; R < 16; ++R)
    for (int K = 0; K < 3; ++K) EXPECT_EQ(Mills[R][K], Mil[R][K]) << R << "," << K;
}

// Every listed neighbour must list the point back, as 9 lists 1 and 1 lists 9. A -1 may only
// follow the real entries, so a loop that stops at the first -1 still sees every neighbour.
TEST(Tables, AdjacencyIsSymmetricWithFillerLast) {
  for (int P = 0; P < 24; ++P) {
    bool SeenFiller = false;
    for (int N : Adjacency[P]) {
      if (N < 0) {
        SeenFiller = true;
        continue;
      }
      EXPECT_FALSE(SeenFiller) << "real neighbour after -1 at point " << P;
      bool Back = false;
      for (int M : Adjacency[N]) Back |= M == P;
      EXPECT_TRUE(Back) << P << "-" << N;
    }
  }
}

// A line counts as straight when its three points share a y or an x coordinate in PointCoords.
// Each point must be counted in exactly two rows.
TEST(Tables, EveryPointLiesOnExactlyTwoMillsAndMillsAreStraight) {
  int Count[24] = {};
  for (const auto &Row : Mills) {
    for (int P : Row) ++Count[P];
    const bool SameRow = PointCoords[Row[0]][1] == PointCoords[Row[1]][1] &&
                         PointCoords[Row[1]][1] == PointCoords[Row[2]][1];
    const bool SameCol = PointCoords[Row[0]][0] == PointCoords[Row[1]][0] &&
                         PointCoords[Row[1]][0] == PointCoords[Row[2]][0];
    EXPECT_TRUE(SameRow || SameCol);
  }
  for (int C : Count) EXPECT_EQ(C, 2);
}

TEST(State, FreshEngineIsTheOpeningPosition) {
  TMillEngine E;
  EXPECT_EQ(E.PositionText(), "........................ w 9 9");
  EXPECT_EQ(E.PhaseOf(pcWhite), gpPlacement);
  EXPECT_EQ(E.PhaseOf(pcBlack), gpPlacement);
  EXPECT_FALSE(E.GameOver());
  EXPECT_EQ(E.Winner(), pcEmpty);
  EXPECT_FALSE(E.CanUndo());
  for (int P = 0; P < 24; ++P) {
    EXPECT_FALSE(E.IsPartOfMill(P, pcWhite));
    EXPECT_FALSE(E.IsPartOfMill(P, pcBlack));
  }
}

// With nothing in hand, three pieces on the board fly and four move. With anything in hand the
// phase is placement, whether three pieces or one are on the board.
TEST(State, PhaseDependsOnHandThenOnBoardCount) {
  struct Case {
    const char *Position;
    TGamePhase White;
  } Cases[] = {
      {"WWW.....BB.............. b 0 1", gpFlying},
      {"WWW.W...BB.............. b 0 1", gpMovement},
      {"WWW.....B............... w 1 1", gpPlacement},
      {"W.......B............... w 1 1", gpPlacement},
  };
  for (const auto &C : Cases) EXPECT_EQ(At(C.Position).PhaseOf(pcWhite), C.White) << C.Position;
}

TEST(State, IsPartOfMillFollowsCompleteLines) {
  TMillEngine E = At("WWW.....B............... b 6 7");
  EXPECT_TRUE(E.IsPartOfMill(1, pcWhite));
  EXPECT_FALSE(E.IsPartOfMill(9, pcWhite));
  EXPECT_FALSE(E.IsPartOfMill(1, pcBlack));
  // Points 1, 9 and 17 form a crossing mill. Indexes -1 and 24 answer false instead of reading off
  // the board.
  TMillEngine Cross = At(".W.......W.......W....B. b 6 7");
  EXPECT_TRUE(Cross.IsPartOfMill(9, pcWhite));
  EXPECT_FALSE(Cross.IsPartOfMill(-1, pcWhite));
  EXPECT_FALSE(Cross.IsPartOfMill(24, pcWhite));
}

// In the flying rows white holds 0, 2 and 7, so it may go to 20. Black holds five pieces, so 10 to
// 20 is refused while the adjacent 11 is allowed.
TEST(Legality, PlacementMoveAndRemovalTable) {
  struct Case {
    const char *Position;
    int From, To; // From -1: placement; To -1 with From >= 0: removal of From
    bool Legal;
  } Cases[] = {
      {"........................ w 9 9", -1, 0, true},
      {"........................ w 9 9", -1, 23, true},
      {"........................ w 9 9", -1, 24, false},
      {"........................ w 9 9", -1, -5, false},
      {"W....................... b 8 9", -1, 0, false}, // occupied
      {"W.WW.W.WBB.BBB.B........ w 0 0", -1, 1, false}, // nothing in hand
      // moving along a line, not across, not while pieces are in hand
      {"W.WW.W.WBB.BBB.B........ w 0 0", 0, 1, true},
      {"W.WW.W.WBB.BBB.B........ w 0 0", 0, 16, false},
      {"W.WW.W.WBB.BBB.B........ w 1 1", 0, 1, false},
      {"W.WW.W.WBB.BBB.B........ w 0 0", 8, 10, false}, // opponent's piece
      {"W.WW.W.WBB.BBB.B........ w 0 0", 1, 4, false},  // empty source
      {"W.WW.W.WBB.BBB.B........ w 0 0", 0, 0, false},
      // three pieces fly anywhere, four do not
      {"W.W....W..B...B..B.....B w 0 0", 0, 20, true},
      {"W.W....W..B...B..BB....B w 0 0", 7, 20, true},
      {"W.W....W..B...B..BB....B b 0 0", 10, 20, false},
      {"W.W....W..B...B..BB....B b 0 0", 10, 11, true},
  };
  for (const auto &C : Cases) {
    TMillEngine E = At(C.Position);
    const bool Got = C.From < 0 ? E.CanPlace(C.To) : E.CanMove(C.From, C.To);
    EXPECT_EQ(Got, C.Legal) << C.Position << " " << C.From << "->" << C.To;
  }
}

// Each call is illegal: placing with an empty hand, moving across the board, a negative source, a
// target past the board, and removing with no mill pending. Neither the text nor the history may
// change.
TEST(Legality, RefusedRequestsChangeNothing) {
  TMillEngine E = At("W.WW.W.WBB.BBB.B........ w 0 0");
  const std::string Before = E.PositionText();
  E.PlacePiece(1);
  E.MovePiece(0, 16);
  E.MovePiece(-1, 1);
  E.MovePiece(0, 99);
  E.RemovePiece(8);
  EXPECT_EQ(E.PositionText(), Before);
  EXPECT_FALSE(E.CanUndo());
}

class MillFixture : public ::testing::Test {
protected:
  // White 0, 1 placed; black 8, 9, 10 (a mill) and 20; white to place on 2.
  void SetUp() override { ASSERT_TRUE(E.SetPosition("WW......BBB.........B... w 5 5")); }
  // Reset by SetUp for every test.
  TMillEngine E;
};

// Placing on 2 closes 0-1-2. White stays to move and black's counts stay at 4 on the board and 5
// in hand until a removal. Placing while the removal is pending is refused and leaves point 3
// empty.
TEST_F(MillFixture, ClosingAMillKeepsTheMoverAndBlocksOtherSteps) {
  E.PlacePiece(2);
  EXPECT_TRUE(E.MustRemove());
  EXPECT_EQ(E.CurrentPlayer(), pcWhite);
  EXPECT_EQ(E.BlackOnBoard(), 4);
  EXPECT_EQ(E.BlackInHand(), 5);
  EXPECT_FALSE(E.CanPlace(3));
  E.PlacePiece(3);
  EXPECT_EQ(E.Board()[3], pcEmpty);
}

// Black's 8-9-10 mill is protected while 20 stands outside a mill. A refused removal keeps
// MustRemove set. Only removing 20 passes the turn, and black drops from 4 to 3 on the board.
TEST_F(MillFixture, PiecesInAMillAreProtectedWhileOthersRemain) {
  E.PlacePiece(2);
  EXPECT_FALSE(E.CanRemove(9));
  EXPECT_FALSE(E.CanRemove(8));
  EXPECT_TRUE(E.CanRemove(20));
  EXPECT_FALSE(E.CanRemove(3));  // empty
  EXPECT_FALSE(E.CanRemove(0));  // own piece
  EXPECT_FALSE(E.CanRemove(24)); // off the board
  E.RemovePiece(9);
  EXPECT_TRUE(E.MustRemove());
  E.RemovePiece(20);
  EXPECT_FALSE(E.MustRemove());
  EXPECT_EQ(E.CurrentPlayer(), pcBlack);
  EXPECT_EQ(E.BlackOnBoard(), 3);
}

// With 'r' pending and every black piece inside a mill, any of them may be taken; white's own
// piece may not.
TEST(Removal, EveryPieceInAMillMayBeTakenWhenAllAre) {
  TMillEngine E = At("WWW.....BBB............. w 5 6 r");
  for (int P : {8, 9, 10}) EXPECT_TRUE(E.CanRemove(P)) << P;
  EXPECT_FALSE(E.CanRemove(0));
}

// The same white mill without 'r' allows no removal at all.
TEST(Removal, NotPendingMeansNoRemoval) {
  TMillEngine E = At("WWW.....BBB.B........... w 5 5");
  EXPECT_FALSE(E.CanRemove(0));
  EXPECT_FALSE(E.CanRemove(12));
}

// After 3 to 2 and the removal of 8, black has two on the board and none in hand, so white wins
// and every further step is refused. In the second position black keeps 2 in hand, so after losing
// 9 it plays on with two on the board.
TEST(GameEnd, ReducedToTwoLosesOnlyWithAnEmptyHand) {
  // White closes 0-1-2 by moving 3 -> 2; black has three pieces and none in hand.
  TMillEngine E = At("WW.WW...B.B......B...... w 0 0");
  E.MovePiece(3, 2);
  ASSERT_TRUE(E.MustRemove());
  E.RemovePiece(8);
  EXPECT_TRUE(E.GameOver());
  EXPECT_EQ(E.Winner(), pcWhite);
  EXPECT_FALSE(E.CanPlace(5));
  EXPECT_FALSE(E.CanMove(2, 3));

  // The same capture while black still has a piece to place does not end the game.
  TMillEngine P = At("WW.......B.B.........B.. w 2 2");
  P.PlacePiece(2);
  P.RemovePiece(9);
  EXPECT_FALSE(P.GameOver());
  EXPECT_EQ(P.CurrentPlayer(), pcBlack);
  EXPECT_EQ(P.BlackOnBoard(), 2);
}

// Builds a position text from the points of each colour.
std::string Pos(std::initializer_list<int> AWhite, std::initializer_list<int> ABlack,
                const char *ARest) {
  // A point named in both lists ends up 'B', since black is written second. ARest supplies the
  // side to move and the hands.
  std::string S(24, '.');
  for (int P : AWhite) S[P] = 'W';
  for (int P : ABlack) S[P] = 'B';
  return S + " " + ARest;
}

// Black's corners 0, 2, 4 and 6 have the neighbours 1, 3, 5 and 7. Moving 15 to 7 fills the last
// free one, and black, with four pieces, cannot fly. In the second game black's last placement on
// 7 blocks white's four corners in the same way.
TEST(GameEnd, BlockedSideLosesWhenTheTurnPassesToIt) {
  // Black holds the four outer corners; white seals the last gap by a move...
  TMillEngine E = At(Pos({1, 3, 5, 15}, {0, 2, 4, 6}, "w 0 0").c_str());
  ASSERT_TRUE(E.HasAnyValidMove(pcBlack));
  E.MovePiece(15, 7);
  EXPECT_TRUE(E.GameOver());
  EXPECT_EQ(E.Winner(), pcWhite);
  // ...or by the last placement of the game.
  TMillEngine P = At(Pos({0, 2, 4, 6}, {1, 3, 5}, "b 0 1").c_str());
  P.PlacePiece(7);
  EXPECT_TRUE(P.GameOver());
  EXPECT_EQ(P.Winner(), pcBlack);
}

// The same sealing move leaves black with three pieces, so it flies and 0 to 20 stays open.
TEST(GameEnd, FlyingSideIsNeverBlocked) {
  // Three black pieces with every neighbour taken still fly.
  TMillEngine E = At(Pos({1, 3, 5, 15}, {0, 2, 4}, "w 0 0").c_str());
  E.MovePiece(15, 7);
  EXPECT_EQ(E.PhaseOf(pcBlack), gpFlying);
  EXPECT_FALSE(E.GameOver());
  EXPECT_TRUE(E.CanMove(0, 20));
}

// One Undo takes back both the removal of 21 and the placement that closed the mill, returning to
// the position before the mill with an empty history.
TEST(Undo, TakesBackAMillTogetherWithItsRemoval) {
  TMillEngine E = At("WW.......B.B.........B.. w 3 3");
  const std::string Before = E.PositionText();
  E.PlacePiece(2);
  E.RemovePiece(21);
  ASSERT_EQ(E.CurrentPlayer(), pcBlack);
  E.Undo();
  EXPECT_EQ(E.PositionText(), Before);
  EXPECT_FALSE(E.CanUndo());
}

// Undo while the removal is pending takes back the placement alone.
TEST(Undo, WhileRemovalPendingTakesBackTheClosingStep) {
  TMillEngine E = At("WW.......B.B.........B.. w 3 3");
  E.PlacePiece(2);
  ASSERT_TRUE(E.MustRemove());
  E.Undo();
  EXPECT_EQ(E.PositionText(), "WW.......B.B.........B.. w 3 3");
}

// Undo after the end clears GameOver and returns Winner to empty.
TEST(Undo, AfterTheEndRestoresALiveGame) {
  TMillEngine E = At("WW.WW...B.B......B...... w 0 0");
  E.MovePiece(3, 2);
  E.RemovePiece(8);
  ASSERT_TRUE(E.GameOver());
  E.Undo();
  EXPECT_FALSE(E.GameOver());
  EXPECT_EQ(E.Winner(), pcEmpty);
  EXPECT_EQ(E.PositionText(), "WW.WW...B.B......B...... w 0 0");
}

// History capacity grows in steps of 32. The 18 placements fit in 32, and the 33rd entry grows it
// to 64. A move that closes a mill is undone at once, so each round adds exactly one entry: 18 +
// 15 = 33.
TEST(Undo, StackGrowsBy32AndNewGameReleasesIt) {
  TMillEngine E;
  // 18 placements then 15 moves shuffling a piece back and forth.
  const int Order[18] = {0, 8, 1, 9, 3, 11, 5, 13, 16, 18, 20, 22, 4, 12, 7, 15, 19, 23};
  for (int P : Order) {
    E.PlacePiece(P);
    ASSERT_FALSE(E.MustRemove()) << P;
  }
  ASSERT_EQ(E.HistoryCount(), 18);
  EXPECT_EQ(E.HistoryCapacity(), 32u);
  // Fifteen moves: each side plays its first legal move that closes no mill.
  for (int Moves = 0; Moves < 15; ++Moves) {
    bool Played = false;
    for (int From = 0; From < 24 && !Played; ++From) {
      for (int To = 0; To < 24 && !Played; ++To) {
        if (!E.CanMove(From, To)) continue;
        E.MovePiece(From, To);
        if (E.MustRemove())
          E.Undo();
        else
          Played = true;
      }
    }
    ASSERT_TRUE(Played) << E.PositionText();
    ASSERT_FALSE(E.GameOver());
  }
  EXPECT_EQ(E.HistoryCount(), 33);
  EXPECT_EQ(E.HistoryCapacity(), 64u);
  // Thirty-three undos reach the opening. Undo does not shrink the capacity, and a further Undo on
  // an empty history changes nothing.
  for (int I = 0; I < 33; ++I) E.Undo();
  EXPECT_EQ(E.PositionText(), "........................ w 9 9");
  EXPECT_EQ(E.HistoryCapacity(), 64u);
  E.Undo();
  EXPECT_EQ(E.PositionText(), "........................ w 9 9");
  E.NewGame();
  EXPECT_EQ(E.HistoryCapacity(), 0u);
}

// Accepted texts must print back unchanged, including the 'r' suffix and black to move.
TEST(PositionText, RoundTripsAndRefusesBadText) {
  const char *Good[] = {"........................ w 9 9", "WW.......B.B............ w 7 7",
                        "WWW.....BB.............. w 6 7 r", "W.W....B..B...W..B.....B b 0 0"};
  for (const char *P : Good) EXPECT_EQ(At(P).PositionText(), P);

  // Refused texts include wrong field counts, 23 or 25 board characters, unknown letters, hands
  // outside 0 to 9, an unknown suffix, extra spaces or words, and hands and board counts that no
  // alternating order of placements can produce.
  const char *Bad[] = {
      "",
      "........................ w 9",
      "....................... w 9 9",
      "......................... w 9 9",
      "X....................... w 9 9",
      "........................ x 9 9",
      "........................ w 10 9",
      "........................ w -1 9",
      "........................ w 9 9 q",
      "WW...................... w 8 9",   // 2 on board + 8 in hand > 9
      "WW.......B.B............ w 7 7 r", // no mill explains the removal
      "WWW..................... w 5 6 r", // nothing to remove
      "WW.......B.............. w 7 8",   // white placed twice in a row
      "W....................... w 8 9",   // the hands say black places next
      "........................ b 9 9",
      "....W.W................. w 6 1",  // white placed three, black eight
      "........................  w 9 9",
      "........................ w 9 9 r extra",
  };
  // The engine already holds a valid position, so each refusal can be shown to leave it untouched
  // and to give a non-empty error.
  TMillEngine E = At("WW.......B.B............ w 7 7");
  for (const char *P : Bad) {
    std::string Error;
    EXPECT_FALSE(E.SetPosition(P, &Error)) << "accepted: '" << P << "'";
    EXPECT_FALSE(Error.empty());
    EXPECT_EQ(E.PositionText(), "WW.......B.B............ w 7 7");
  }
}

// With nothing of the opponent's on the board a mill takes nothing, and the
// turn passes instead of waiting for a removal no one can make.
TEST(Removal, MillWithNothingToTakePassesTheTurn) {
  TMillEngine E = At("WW...................... w 7 7");
  E.PlacePiece(2);
  EXPECT_FALSE(E.MustRemove());
  EXPECT_EQ(E.CurrentPlayer(), pcBlack);
  EXPECT_FALSE(E.GameOver());
  EXPECT_TRUE(E.CanPlace(10));
  TMillEngine Copy;
  // The position after such a mill has no 'r', and the parser must accept it.
  EXPECT_TRUE(Copy.SetPosition(E.PositionText())) << E.PositionText();
  E.Undo();
  EXPECT_EQ(E.PositionText(), "WW...................... w 7 7");
}

// Black must move with two on the board and none in hand, so the loaded position is already over,
// with white the winner. Loaded positions start with no history.
TEST(PositionText, LoadedPositionSettlesTheEndForTheSideToMove) {
  TMillEngine E = At("WWW......BB............. b 0 0");
  EXPECT_TRUE(E.GameOver());
  EXPECT_EQ(E.Winner(), pcWhite);
  EXPECT_FALSE(E.CanUndo());
}

// Whole turns, one fault of each kind.
TEST(WholeTurn, FaultOfEachKind) {
  struct TCase {
    const char *Position;
    TAIMove Turn;
    TTurnFault Fault;
  };
  // Turns are {from, to, remove}, with -1 for placement or no removal. In the first position
  // placing on 2 closes 0-1-2, and black's 8 stands in no mill, so it may be taken. Point 3 is
  // empty, so removing it is forbidden.
  const TCase Cases[] = {
      {"WW......BB.B............ w 6 6", {-1, 2, 8}, TTurnFault::None},
      {"WW......BB.B............ w 6 6", {-1, 3, -1}, TTurnFault::None},
      {"WW......BB.B............ w 6 6", {-1, 8, -1}, TTurnFault::IllegalStep},
      {"WW......BB.B............ w 6 6", {0, 7, -1}, TTurnFault::IllegalStep},
      {"WW......BB.B............ w 6 6", {-1, 2, -1}, TTurnFault::MissingRemoval},
      {"WW......BB.B............ w 6 6", {-1, 2, 3}, TTurnFault::ForbiddenRemoval},
      {"WW......BB.B............ w 6 6", {-1, 3, 8}, TTurnFault::UnexpectedRemoval},
      // b6 stands outside a mill while f6 is in one: only b6 may go.
      {"W.WW.W....BBB..B........ w 3 3", {-1, 1, 11}, TTurnFault::ForbiddenRemoval},
      {"W.WW.W....BBB..B........ w 3 3", {-1, 1, 15}, TTurnFault::None},
      // A mill with nothing to take ends the turn without a removal.
      {"WW...................... w 7 7", {-1, 2, -1}, TTurnFault::None},
      {"WW...................... w 7 7", {-1, 2, 8}, TTurnFault::UnexpectedRemoval},
      {"WWW.....BB.B............ w 5 6 r", {-1, 3, -1}, TTurnFault::IllegalStep},
      {"WWW......BB............. b 0 0", {9, 8, -1}, TTurnFault::GameOver},
      // Flying: any empty point; the moving piece leaves its mill.
      {"WWW.....BBB..B.......... w 0 0", {0, 20, 13}, TTurnFault::UnexpectedRemoval},
      {"WW.W....BBB..B.......... w 0 0", {3, 2, 13}, TTurnFault::None},
      {"WW.W....BBB..B.......... w 0 0", {3, 2, 8}, TTurnFault::ForbiddenRemoval},
  };
  // IsLegalTurn must answer exactly where TurnFault reports no fault.
  for (const TCase &C : Cases) {
    const TMillEngine E = At(C.Position);
    EXPECT_EQ(E.TurnFault(C.Turn), C.Fault)
        << C.Position << " " << C.Turn.FromPos << "," << C.Turn.ToPos << "," << C.Turn.RemovePos;
    EXPECT_EQ(E.IsLegalTurn(C.Turn), C.Fault == TTurnFault::None) << C.Position;
  }
}

// The fault found by playing the steps one by one, as a reference.
TTurnFault StepByStep(TMillEngine AEngine, const TAIMove &ATurn) {
  // The engine is taken by value, so the caller's copy is untouched. The checks run in fault
  // order: a finished game first, then a pending removal, then the step itself, then the removal.
  if (AEngine.GameOver()) return TTurnFault::GameOver;
  if (AEngine.MustRemove()) return TTurnFault::IllegalStep;
  if (ATurn.FromPos < 0 ? !AEngine.CanPlace(ATurn.ToPos)
                        : !AEngine.CanMove(ATurn.FromPos, ATurn.ToPos))
    return TTurnFault::IllegalStep;
  if (ATurn.FromPos < 0)
    AEngine.PlacePiece(ATurn.ToPos);
  else
    AEngine.MovePiece(ATurn.FromPos, ATurn.ToPos);
  if (!AEngine.MustRemove())
    return ATurn.RemovePos >= 0 ? TTurnFault::UnexpectedRemoval : TTurnFault::None;
  if (ATurn.RemovePos < 0) return TTurnFault::MissingRemoval;
  return AEngine.CanRemove(ATurn.RemovePos) ? TTurnFault::None : TTurnFault::ForbiddenRemoval;
}

// Every candidate turn of every position met in random games: the engine's
// verdict is the step-by-step one, and playing a legal turn ends where the
// steps end.
TEST(WholeTurn, AgreesWithTheStepsAndTheListAlongRandomGames) {
  // A fixed seed and a 64-bit linear congruential step make every run play the same games. The
  // high bits are taken because the low bits of such a generator repeat quickly.
  std::uint64_t Random = 0x9E3779B97F4A7C15ull;
  const auto Next = [&Random](std::size_t ACount) {
    Random = Random * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::size_t>((Random >> 33) % ACount);
  };
  int Positions = 0;
  // The three starts are the opening, a flying position, and a placement position with a mill
  // ready to close.
  for (const char *Start : {"........................ w 9 9", "WW.W....BBB..B.......... w 0 0",
                            "W.WW.W....BBB..B........ w 3 3"}) {
    TMillEngine E = At(Start);
    // The cap of 120 history entries stops games that would shuffle pieces forever.
    while (!E.GameOver() && E.HistoryCount() < 120) {
      ++Positions;
      std::vector<TAIMove> Legal;
      // From -1 stands for placement and Remove -1 for no removal. Walking From, To, Remove in
      // this order fixes the order in which LegalTurns is compared.
      for (std::int32_t From = -1; From < PointCount; ++From)
        for (std::int32_t To = 0; To < PointCount; ++To)
          for (std::int32_t Remove = -1; Remove < PointCount; ++Remove) {
            const TAIMove Turn{From, To, Remove};
            const TTurnFault Fault = E.TurnFault(Turn);
            ASSERT_EQ(Fault, StepByStep(E, Turn))
                << E.PositionText() << " " << From << "," << To << "," << Remove;
            if (Fault == TTurnFault::None) Legal.push_back(Turn);
          }
      ASSERT_FALSE(Legal.empty()) << E.PositionText();
      // The engine's own list is the same turns, in the same order.
      ASSERT_EQ(E.LegalTurns(), Legal) << E.PositionText();
      const TAIMove Turn = Legal[Next(Legal.size())];
      // A copy plays the chosen turn step by step, and PlayTurn on the original must reach the
      // same text.
      TMillEngine Steps = E;
      if (Turn.FromPos < 0)
        Steps.PlacePiece(Turn.ToPos);
      else
        Steps.MovePiece(Turn.FromPos, Turn.ToPos);
      if (Steps.MustRemove()) Steps.RemovePiece(Turn.RemovePos);
      ASSERT_TRUE(E.PlayTurn(Turn));
      ASSERT_EQ(E.PositionText(), Steps.PositionText());
    }
  }
  // The random games must visit more than 100 positions in all, so the comparison covers more than
  // a few positions.
  EXPECT_GT(Positions, 100);
}

// Placing on 2 without a removal is refused even though the placement alone would be legal. The
// text and an empty history show that PlayTurn kept none of it.
TEST(WholeTurn, RefusedTurnLeavesTheEngineAsItWas) {
  TMillEngine E = At("WW......BB.B............ w 6 6");
  for (const TAIMove &Bad : {TAIMove{-1, 2, -1}, TAIMove{-1, 2, 3}, TAIMove{-1, 3, 8}}) {
    EXPECT_FALSE(E.PlayTurn(Bad));
    EXPECT_EQ(E.PositionText(), "WW......BB.B............ w 6 6");
    EXPECT_EQ(E.HistoryCount(), 0);
  }
}

} // namespace
