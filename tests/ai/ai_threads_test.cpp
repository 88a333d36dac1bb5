// The search on several threads: the same result as on one, stops that reach
// every thread, and helper threads that come and go cleanly.
#include "AITestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using A = TMillAITestAccess;

struct TOutcome {
  TAIMove Move;
  int Depth, Score;
  long long Nodes;
  std::vector<TAIMove> Ties;
  friend bool operator==(const TOutcome &, const TOutcome &) = default;
};

TOutcome Search(const std::string &APosition, int AThreads, std::uint64_t ASeed, int ALevel = 10) {
  TMillEngine E;
  EXPECT_TRUE(E.SetPosition(APosition)) << APosition;
  TMillAI AI;
  AI.SetThreads(AThreads);
  AI.SetDifficulty(ALevel);
  AI.SetNoDeadline(true);
  AI.Seed(ASeed);
  const TAIMove M = AI.GetBestMove(E, E.CurrentPlayer());
  return {M, AI.LastDepth(), AI.LastScore(), AI.NodesEvaluated(), AI.LastTies()};
}

std::vector<std::string> BenchPositions() {
  std::vector<std::string> Result;
  std::ifstream In(BRELVANE_TEST_POSITIONS);
  std::string Line;
  while (std::getline(In, Line))
    if (!Line.empty() && Line[0] != '#') Result.push_back(Line);
  return Result;
}

// Under the sanitizers the search is many times slower; the smaller
// positions still exercise every thread.
#if defined(BRELVANE_SANITIZED_BUILD)
constexpr long long NodeLimit = 300000;
#else
constexpr long long NodeLimit = 60000000;
#endif

TEST(MillAIThreads, EveryThreadCountGivesTheSameTurnDepthScoreNodesAndTies) {
  std::vector<std::string> Positions = {"........................ w 9 9",
                                        "WW..........W...BB....B. w 6 6",
                                        "W.W....B..B...W..B.....B w 0 0"};
  const auto Bench = BenchPositions();
  ASSERT_EQ(Bench.size(), 40u);
  Positions.insert(Positions.end(), Bench.begin(), Bench.end());
  int Compared = 0;
  for (std::size_t K = 0; K < Positions.size(); ++K) {
    SCOPED_TRACE(Positions[K]);
    const std::uint64_t Seed = 11 * K + 3;
    const TOutcome One = Search(Positions[K], 1, Seed);
    if (One.Nodes > NodeLimit) continue;
    for (int Threads : {2, 4}) {
      const TOutcome Many = Search(Positions[K], Threads, Seed);
      EXPECT_EQ(Many.Move, One.Move) << Threads << " threads";
      EXPECT_EQ(Many.Depth, One.Depth) << Threads << " threads";
      EXPECT_EQ(Many.Score, One.Score) << Threads << " threads";
      EXPECT_EQ(Many.Nodes, One.Nodes) << Threads << " threads";
      EXPECT_EQ(Many.Ties, One.Ties) << Threads << " threads";
    }
    ++Compared;
  }
  EXPECT_GE(Compared, 20);
}

// Blunders and ties draw the same numbers in the same order on any thread count.
TEST(MillAIThreads, RandomDrawsDoNotDependOnTheThreadCount) {
  for (std::uint64_t Seed : {1u, 2u, 3u, 4u, 5u}) {
    for (int Level : {1, 3, 7}) {
      const TOutcome One = Search("........................ w 9 9", 1, Seed, Level);
      EXPECT_EQ(Search("........................ w 9 9", 3, Seed, Level), One);
    }
  }
}

TEST(MillAIThreads, ADeadlineInTheMiddleOfAnIterationStopsEveryThread) {
  // Depth 7 of this flying endgame takes tens of millions of nodes.
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("W.W....B..B...W..B.....B w 0 0"));
  TMillAI AI;
  AI.SetThreads(4);
  AI.SetTimeBudgetMs(40);
  AI.Seed(9);
  const TAIMove M = AI.GetBestMove(E, pcWhite);
  EXPECT_GE(AI.LastDepth(), 1);
  EXPECT_LT(AI.LastDepth(), 7);
  const auto Ties = AI.LastTies();
  EXPECT_NE(std::find(Ties.begin(), Ties.end(), M), Ties.end());
  // The iteration it kept is the complete one: the same as a search to that depth.
  TMillAI Whole;
  Whole.SetThreads(1);
  Whole.SetNoDeadline(true);
  Whole.SetDifficulty(1);
  Whole.SetMaxDepth(AI.LastDepth());
  Whole.GetBestMove(E, pcWhite);
  EXPECT_EQ(Whole.LastDepth(), AI.LastDepth());
  EXPECT_EQ(Whole.LastScore(), AI.LastScore());
  EXPECT_EQ(Whole.LastTies(), Ties);
}

TEST(MillAIThreads, AStopRequestEndsTheSearchOnEveryThread) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("W.W....B..B...W..B.....B w 0 0"));
  TMillAI AI;
  AI.SetThreads(3);
  AI.SetNoDeadline(true);
  // Five plies beyond the level's 7, so that the search is still running on a
  // loaded machine when the request comes.
  const std::int32_t LevelDepth = AI.MaxDepth();
  AI.SetMaxDepth(LevelDepth + 5);
  std::atomic<bool> Returned{false};
  std::thread Searcher([&] {
    AI.GetBestMove(E, pcWhite);
    Returned = true;
  });
  while (AI.Progress().CompletedDepth < 2) std::this_thread::yield();
  AI.RequestStop();
  Searcher.join();
  EXPECT_TRUE(Returned);
  EXPECT_LT(AI.LastDepth(), 7);
  AI.SetMaxDepth(LevelDepth);
  // The request holds until cleared; then searches run to their end again.
  AI.GetBestMove(E, pcWhite);
  EXPECT_EQ(AI.LastDepth(), 0);
  AI.ClearStop();
  TMillEngine Small;
  ASSERT_TRUE(Small.SetPosition("WW..........W...BB....B. w 6 6"));
  AI.GetBestMove(Small, pcWhite);
  EXPECT_EQ(AI.LastDepth(), 4);
  EXPECT_EQ(AI.NodesEvaluated(), 30233);
}

// A stopped search draws no random number: the next search picks as if it
// had never run.
TEST(MillAIThreads, AStoppedSearchLeavesTheRandomDrawsAlone) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("W.W....B..B...W..B.....B w 0 0"));
  TMillAI AI, Fresh;
  AI.SetDifficulty(1); // a blunder draw too
  AI.Seed(77);
  Fresh.Seed(77);
  AI.SetNoDeadline(true);
  AI.SetMaxDepth(12);
  std::thread Searcher([&] { AI.GetBestMove(E, pcWhite); });
  while (AI.Progress().CompletedDepth < 2) std::this_thread::yield();
  AI.RequestStop();
  Searcher.join();
  AI.ClearStop();
  for (int K = 0; K < 5; ++K) EXPECT_EQ(A::NextRandom(AI), A::NextRandom(Fresh));
}

TEST(MillAIThreads, HelpersComeAndGoWithThePlayer) {
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("WW..........W...BB....B. w 6 6"));
  for (int K = 0; K < 60; ++K) {
    TMillAI AI;
    AI.SetThreads(1 + K % 4);
    AI.SetNoDeadline(true);
    AI.Seed(4);
    AI.GetBestMove(E, pcWhite);
    ASSERT_EQ(AI.NodesEvaluated(), 30233);
    if (K % 3 == 0) {
      AI.SetThreads(1 + (K + 1) % 4); // replaced between two searches
      AI.GetBestMove(E, pcWhite);
      ASSERT_EQ(AI.NodesEvaluated(), 30233);
    }
  }
  // A player that never searched has started no helper and goes at once.
  for (int K = 0; K < 200; ++K) TMillAI Idle;
}

// The copy of the hot loops for processors without POPCNT finds the same.
TEST(MillAIThreads, ThePlainInstructionSetGivesTheSameSearch) {
  for (const char *Position : {"........................ w 9 9", "WW..........W...BB....B. w 6 6",
                               ".WB.W.BW.WBBWBWB.B.WBWBW b 0 0"}) {
    const TOutcome Chosen = Search(Position, 2, 5);
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Position));
    TMillAI AI;
    AI.SetSearch(BaselineSearchFunctions());
    AI.SetNoDeadline(true);
    AI.Seed(5);
    const TAIMove M = AI.GetBestMove(E, E.CurrentPlayer());
    EXPECT_EQ((TOutcome{M, AI.LastDepth(), AI.LastScore(), AI.NodesEvaluated(), AI.LastTies()}), Chosen)
        << Position;
  }
  EXPECT_STREQ(BaselineSearchFunctions().Name, "baseline");
}

TEST(MillAIThreads, ThreadCountIsAtLeastOneAndDefaultsToTheHardware) {
  TMillAI AI;
  EXPECT_GE(AI.Threads(), 1);
  AI.SetThreads(0);
  EXPECT_EQ(AI.Threads(), 1);
  AI.SetThreads(-5);
  EXPECT_EQ(AI.Threads(), 1);
}

TEST(MillAIThreads, ProgressTellsTheDepthsWhileSearchingAndNothingWhenIdle) {
  TMillAI AI;
  EXPECT_EQ(AI.Progress().PlannedDepth, 0);
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition("W.W....B..B...W..B.....B w 0 0"));
  AI.SetThreads(2);
  AI.SetNoDeadline(true);
  // A loaded machine may not run this thread until a search is over, so the
  // search is made again until its progress is seen while it runs.
  TSearchProgress P;
  bool Seen = false;
  for (int Attempt = 0; Attempt < 200 && !Seen; ++Attempt) {
    std::atomic<bool> Done{false};
    std::thread Searcher([&] {
      AI.GetBestMove(E, pcWhite);
      Done.store(true);
    });
    while (!Done.load()) {
      P = AI.Progress();
      if (P.PlannedDepth != 0 && P.CompletedDepth >= 3) {
        Seen = true;
        AI.RequestStop();
        break;
      }
    }
    Searcher.join();
  }
  ASSERT_TRUE(Seen);
  EXPECT_EQ(P.PlannedDepth, 7);
  EXPECT_GT(P.RootCount, 0);
  EXPECT_LE(P.RootsDone, P.RootCount);
  EXPECT_EQ(AI.Progress().PlannedDepth, 0);
}

} // namespace
