// The Master player: exact win distances checked against a plain solver on
// the rules engine, repeatability, the stop request, threads, the game's
// recorded positions, and perfect play inside small endgame tables.
#include "AITestSupport.h"
#include "uEndgameTables.h"
#include "uMaster.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

namespace {


bool LosesWithin(TMillEngine &AEngine, std::int32_t ATurns);

// The side to move wins within ATurns turns (odd), whatever the other does.
bool WinsWithin(TMillEngine &AEngine, std::int32_t ATurns) {
  const TPieceColor Side = AEngine.CurrentPlayer();
  for (const TAIMove &T : AEngine.LegalTurns()) {
    EXPECT_TRUE(AEngine.PlayTurn(T));
    const bool Won = AEngine.GameOver() ? AEngine.Winner() == Side
                                        : ATurns >= 3 && LosesWithin(AEngine, ATurns - 1);
    AEngine.Undo();
    if (Won) return true;
  }
  return false;
}

// The side to move, in a game still going, loses within ATurns turns (even).
bool LosesWithin(TMillEngine &AEngine, std::int32_t ATurns) {
  const TPieceColor Side = AEngine.CurrentPlayer();
  for (const TAIMove &T : AEngine.LegalTurns()) {
    EXPECT_TRUE(AEngine.PlayTurn(T));
    const bool Lost =
        AEngine.GameOver() ? AEngine.Winner() != Side : WinsWithin(AEngine, ATurns - 1);
    AEngine.Undo();
    if (!Lost) return false;
  }
  return true;
}

// Positions after placement with three or four pieces a side, the game going on.
std::vector<std::string> SmallPositions(unsigned ASeed, int ACount) {
  std::mt19937 Rng(ASeed);
  std::vector<std::string> Result;
  while (static_cast<int>(Result.size()) < ACount) {
    std::string Board(24, '.');
    std::vector<int> Points(24);
    for (int K = 0; K < 24; ++K) Points[K] = K;
    std::shuffle(Points.begin(), Points.end(), Rng);
    const int White = 3 + static_cast<int>(Rng() % 2), Black = 3 + static_cast<int>(Rng() % 2);
    for (int K = 0; K < White + Black; ++K) Board[Points[K]] = K < White ? 'W' : 'B';
    const std::string Text = Board + (Rng() % 2 ? " w 0 0" : " b 0 0");
    TMillEngine E;
    if (E.SetPosition(Text) && !E.GameOver()) Result.push_back(Text);
  }
  return Result;
}

TMasterAI &FixedDepth(TMasterAI &AAI, std::int32_t ADepth) {
  AAI.SetThreads(1);
  AAI.SetNoDeadline(true);
  AAI.SetMaxDepth(ADepth);
  return AAI;
}

} // namespace

// A win in one turn or three is found exactly, with the quickest win chosen;
// the loser sees its loss as far away as it is; where the solver finds no
// win, none is claimed.
TEST(MasterAI, WinDistancesAgreeWithAPlainSolver) {
  TMasterAI AI(4);
  FixedDepth(AI, 6);
  int InOne = 0, InThree = 0, Others = 0;
  for (const std::string &Text : SmallPositions(19, 600)) {
    if (InOne >= 4 && InThree >= 4 && Others >= 12) break;
    SCOPED_TRACE(Text);
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Text));
    AI.ClearTable();
    const TAIMove Move = AI.GetBestMove(E, E.CurrentPlayer());
    const std::int32_t Turns = TMasterAI::TurnsToEnd(AI.LastScore());
    ASSERT_TRUE(E.IsLegalTurn(Move));
    if (WinsWithin(E, 1)) {
      ++InOne;
      EXPECT_EQ(AI.LastScore(), TMasterAI::ScoreMate - 1);
      const TPieceColor Side = E.CurrentPlayer();
      ASSERT_TRUE(E.PlayTurn(Move));
      EXPECT_TRUE(E.GameOver() && E.Winner() == Side);
    } else if (WinsWithin(E, 3)) {
      ++InThree;
      EXPECT_EQ(AI.LastScore(), TMasterAI::ScoreMate - 3);
      ASSERT_TRUE(E.PlayTurn(Move));
      EXPECT_TRUE(!E.GameOver() && LosesWithin(E, 2));
      // The other side sees its loss two turns away, however it defends.
      AI.ClearTable();
      AI.GetBestMove(E, E.CurrentPlayer());
      EXPECT_EQ(AI.LastScore(), -(TMasterAI::ScoreMate - 2));
    } else {
      ++Others;
      EXPECT_FALSE(AI.LastScore() >= TMasterAI::MateBound && Turns <= 3) << AI.LastScore();
    }
  }
  // The sample holds both kinds, so neither branch is idle.
  EXPECT_GT(InOne, 0);
  EXPECT_GT(InThree, 0);
}

TEST(MasterAI, OneThreadWithoutDeadlineIsRepeatable) {
  for (const char *Text : {"........................ w 9 9", "WW..........W...BB....B. w 6 6",
                           "W.W....B..B...W..B.....B w 0 0"}) {
    SCOPED_TRACE(Text);
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Text));
    TMasterAI A(8), B(8);
    const TAIMove MA = FixedDepth(A, 7).GetBestMove(E, E.CurrentPlayer());
    const TAIMove MB = FixedDepth(B, 7).GetBestMove(E, E.CurrentPlayer());
    EXPECT_EQ(MA, MB);
    EXPECT_EQ(A.LastScore(), B.LastScore());
    EXPECT_EQ(A.NodesEvaluated(), B.NodesEvaluated());
    EXPECT_EQ(A.LastDepth(), 7);
    EXPECT_TRUE(E.IsLegalTurn(MA));
    // After ClearTable the same player repeats itself too.
    A.ClearTable();
    EXPECT_EQ(A.GetBestMove(E, E.CurrentPlayer()), MA);
    EXPECT_EQ(A.NodesEvaluated(), B.NodesEvaluated());
  }
}

TEST(MasterAI, AStopRequestEndsTheSearchOnEveryThread) {
  TMillEngine E;
  TMasterAI AI(8);
  AI.SetThreads(2);
  AI.SetNoDeadline(true);
  std::atomic<bool> Returned{false};
  std::thread Searcher([&] {
    AI.GetBestMove(E, pcWhite);
    Returned = true;
  });
  while (AI.Progress().PlannedDepth == 0) std::this_thread::yield();
  AI.RequestStop();
  Searcher.join();
  EXPECT_TRUE(Returned);
  EXPECT_LT(AI.LastDepth(), TMasterAI::MaxPly - 8);
  EXPECT_EQ(AI.Progress().PlannedDepth, 0);
  // The request holds until cleared.
  AI.GetBestMove(E, pcWhite);
  EXPECT_EQ(AI.LastDepth(), 0);
  AI.ClearStop();
  AI.SetMaxDepth(3);
  EXPECT_TRUE(E.IsLegalTurn(AI.GetBestMove(E, pcWhite)));
  EXPECT_EQ(AI.LastDepth(), 3);
}

// With a budget the search deepens until the clock stops it and still plays a
// turn of a completed iteration; two threads find the same forced win.
TEST(MasterAI, BudgetAndThreadsFindTheSameWin) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("......B....B..W.B.WW.W.. w 0 0"));
  TMasterAI One(4), Two(4);
  FixedDepth(One, 5);
  Two.SetThreads(2);
  Two.SetTimeBudgetMs(200);
  const TAIMove A = One.GetBestMove(E, pcWhite);
  const TAIMove B = Two.GetBestMove(E, pcWhite);
  EXPECT_EQ(One.LastScore(), TMasterAI::ScoreMate - 1);
  EXPECT_EQ(Two.LastScore(), TMasterAI::ScoreMate - 1);
  for (const TAIMove &M : {A, B}) {
    TMillEngine After = E;
    ASSERT_TRUE(After.PlayTurn(M));
    EXPECT_TRUE(After.GameOver());
    EXPECT_EQ(After.Winner(), pcWhite);
  }
}

// Ahead, the Master does not walk back into a position the game has seen:
// a repetition counts as a draw, below its advantage.
TEST(MasterAI, WhenAheadItAvoidsTheGamesEarlierPositions) {
  TMillEngine E;
  // White with seven pieces against four, nothing forced soon.
  ASSERT_TRUE(E.SetPosition("WW.W.W....W.W..W.B...BBB w 0 0"));
  TMasterAI AI(8);
  FixedDepth(AI, 5);
  const TAIMove First = AI.GetBestMove(E, pcWhite);
  ASSERT_GT(AI.LastScore(), 0);
  ASSERT_LT(AI.LastScore(), TMasterAI::MateBound);
  TMillEngine After = E;
  ASSERT_TRUE(After.PlayTurn(First));
  AI.RecordPosition(After.Board(), After.CurrentPlayer());
  AI.ClearTable();
  const TAIMove Second = AI.GetBestMove(E, pcWhite);
  EXPECT_NE(Second, First);
  EXPECT_GT(AI.LastScore(), 0);
  // Forgetting the game brings the first choice back.
  AI.ClearHistory();
  AI.ClearTable();
  EXPECT_EQ(AI.GetBestMove(E, pcWhite), First);
}

TEST(MasterAI, NoTurnForNobody) {
  TMillEngine E;
  TMasterAI AI(4);
  EXPECT_EQ(AI.GetBestMove(E, pcEmpty), NoAIMove);
}

namespace {

// Small tables (3 pieces a side), made once for these tests in a folder of
// their own.
class MasterTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = new std::string((std::filesystem::temp_directory_path() /
                              ("brelvane-master-tables-" + std::to_string(::getpid())))
                                 .string());
    ASSERT_TRUE(GenerateEndgameTables(*Folder, 3, 2, [](double) { return true; }));
    Tables = new TEndgameTables;
    ASSERT_TRUE(Tables->Open(*Folder));
    ASSERT_TRUE(Tables->Covers(3, 3));
  }
  static void TearDownTestSuite() {
    delete Tables;
    Tables = nullptr;
    std::error_code Error;
    if (Folder != nullptr) std::filesystem::remove_all(*Folder, Error);
    delete Folder;
    Folder = nullptr;
  }

  // Random positions of the 3-3 table with the game going on.
  static std::vector<std::string> TablePositions(unsigned ASeed, int ACount) {
    std::mt19937 Rng(ASeed);
    std::vector<std::string> Result;
    while (static_cast<int>(Result.size()) < ACount) {
      std::string Board(24, '.');
      std::vector<int> Points(24);
      for (int K = 0; K < 24; ++K) Points[K] = K;
      std::shuffle(Points.begin(), Points.end(), Rng);
      for (int K = 0; K < 6; ++K) Board[Points[K]] = K < 3 ? 'W' : 'B';
      const std::string Text = Board + (Rng() % 2 ? " w 0 0" : " b 0 0");
      TMillEngine E;
      if (E.SetPosition(Text) && !E.GameOver()) Result.push_back(Text);
    }
    return Result;
  }

  static std::string *Folder;
  static TEndgameTables *Tables;
};

std::string *MasterTables::Folder = nullptr;
TEndgameTables *MasterTables::Tables = nullptr;

} // namespace

// A win stays a win by the shortest way, a draw a draw, and a loss is put
// off as long as it can be.
TEST_F(MasterTables, TheMasterNeverLeavesATableValue) {
  TMasterAI AI(4);
  AI.SetTables(Tables);
  AI.SetThreads(1);
  int Seen[4] = {};
  for (const std::string &Text : TablePositions(7, 400)) {
    SCOPED_TRACE(Text);
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Text));
    const TTableProbe Before = Tables->Probe(E);
    ASSERT_NE(Before.Value, TTableValue::Unknown);
    ++Seen[static_cast<int>(Before.Value)];
    const TAIMove Move = AI.GetBestMove(E, E.CurrentPlayer());
    ASSERT_TRUE(E.IsLegalTurn(Move));
    EXPECT_TRUE(AI.LastFromTables());
    EXPECT_EQ(Tables->ProbeTurn(E, Move), Before);
    const TPieceColor Side = E.CurrentPlayer();
    ASSERT_TRUE(E.PlayTurn(Move));
    if (E.GameOver()) {
      EXPECT_EQ(E.Winner(), Side);
      EXPECT_EQ(Before, (TTableProbe{TTableValue::Win, 1}));
      continue;
    }
    const TTableProbe After = Tables->Probe(E);
    switch (Before.Value) {
    case TTableValue::Win:
      EXPECT_EQ(After, (TTableProbe{TTableValue::Loss, Before.Turns - 1}));
      break;
    case TTableValue::Draw: EXPECT_EQ(After.Value, TTableValue::Draw); break;
    case TTableValue::Loss:
      EXPECT_EQ(After, (TTableProbe{TTableValue::Win, Before.Turns - 1}));
      break;
    case TTableValue::Unknown: break;
    }
    const std::int32_t Expected =
        Before.Value == TTableValue::Win    ? TMasterAI::ScoreMate - Before.Turns
        : Before.Value == TTableValue::Loss ? -(TMasterAI::ScoreMate - Before.Turns)
                                            : 0;
    EXPECT_EQ(AI.LastScore(), Expected);
  }
  // The sample holds wins, draws and losses.
  EXPECT_GT(Seen[static_cast<int>(TTableValue::Win)], 0);
  EXPECT_GT(Seen[static_cast<int>(TTableValue::Draw)], 0);
  EXPECT_GT(Seen[static_cast<int>(TTableValue::Loss)], 0);
}

// Against a defender that always takes a longest loss, a won position ends
// in exactly the table's number of turns, won by the Master.
TEST_F(MasterTables, TheMasterConvertsAWinInTheTablesDistance) {
  TMasterAI AI(4);
  AI.SetTables(Tables);
  AI.SetThreads(1);
  int Games = 0, LongGames = 0;
  for (const std::string &Text : TablePositions(11, 400)) {
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Text));
    const TTableProbe Start = Tables->Probe(E);
    if (Start.Value != TTableValue::Win) continue;
    if (++Games > 40) break;
    LongGames += Start.Turns >= 5;
    SCOPED_TRACE(Text);
    const TPieceColor Master = E.CurrentPlayer();
    AI.ClearHistory();
    std::int32_t Turns = 0;
    while (!E.GameOver() && Turns <= Start.Turns) {
      AI.RecordPosition(E.Board(), E.CurrentPlayer());
      TAIMove Move;
      if (E.CurrentPlayer() == Master) {
        Move = AI.GetBestMove(E, Master);
      } else {
        // The defender's longest loss.
        std::int32_t Longest = -1;
        for (const TAIMove &T : E.LegalTurns()) {
          const TTableProbe V = Tables->ProbeTurn(E, T);
          ASSERT_EQ(V.Value, TTableValue::Loss);
          if (V.Turns > Longest) {
            Longest = V.Turns;
            Move = T;
          }
        }
      }
      ASSERT_TRUE(E.PlayTurn(Move));
      ++Turns;
    }
    EXPECT_TRUE(E.GameOver());
    EXPECT_EQ(E.Winner(), Master);
    EXPECT_EQ(Turns, Start.Turns);
  }
  EXPECT_GT(Games, 20);
  EXPECT_GT(LongGames, 0);
}

// Beyond the root the search reads the tables too: with four pieces against
// three, a mill that leads into a won 3-3 position scores the table's
// distance plus the turn itself.
TEST_F(MasterTables, TheSearchScoresTablePositionsBeyondTheRoot) {
  TMasterAI AI(4);
  AI.SetTables(Tables);
  FixedDepth(AI, 1);
  std::mt19937 Rng(5);
  int Checked = 0;
  for (int Tries = 0; Tries < 20000 && Checked < 12; ++Tries) {
    std::string Board(24, '.');
    std::vector<int> Points(24);
    for (int K = 0; K < 24; ++K) Points[K] = K;
    std::shuffle(Points.begin(), Points.end(), Rng);
    for (int K = 0; K < 7; ++K) Board[Points[K]] = K < 4 ? 'W' : 'B';
    TMillEngine E;
    if (!E.SetPosition(Board + " b 0 0") || E.GameOver() || WinsWithin(E, 1)) continue;
    // The quickest win through a mill into the table.
    std::int32_t Quickest = -1;
    for (const TAIMove &T : E.LegalTurns()) {
      if (T.RemovePos < 0) continue;
      const TTableProbe V = Tables->ProbeTurn(E, T);
      if (V.Value == TTableValue::Win && (Quickest < 0 || V.Turns < Quickest)) Quickest = V.Turns;
    }
    if (Quickest < 0) continue;
    ++Checked;
    SCOPED_TRACE(Board);
    AI.ClearTable();
    const TAIMove Move = AI.GetBestMove(E, pcBlack);
    EXPECT_FALSE(AI.LastFromTables());
    EXPECT_EQ(AI.LastScore(), TMasterAI::ScoreMate - Quickest);
    EXPECT_EQ(Tables->ProbeTurn(E, Move), (TTableProbe{TTableValue::Win, Quickest}));
  }
  EXPECT_EQ(Checked, 12);
}
