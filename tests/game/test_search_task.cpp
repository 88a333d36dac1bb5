// Searches on the task's own thread: results come back with their ticket,
// cancelled searches never report, and the task can go at any moment.
#include "uSearchTask.h"

#include "FailingSearch.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects what the task reports, from its thread.
struct TReports {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<std::pair<std::uint64_t, TAIMove>> Got;

  TSearchTask::TDone Sink() {
    return [this](std::uint64_t T, const TAIMove &M) {
      std::lock_guard<std::mutex> Lock(Mutex);
      Got.push_back({T, M});
      Changed.notify_all();
    };
  }
  bool WaitFor(std::size_t ACount) {
    std::unique_lock<std::mutex> Lock(Mutex);
    return Changed.wait_for(Lock, std::chrono::seconds(60), [&] { return Got.size() >= ACount; });
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Got.size();
  }
};

TMillEngine At(const char *AText) {
  TMillEngine E;
  EXPECT_TRUE(E.SetPosition(AText));
  return E;
}

TEST(SearchTask, ReportsTheSameTurnAsASearchOnTheCallersThread) {
  const TMillEngine E = At("WW..........W...BB....B. w 6 6");
  TMillAI Direct;
  Direct.SetNoDeadline(true);
  Direct.Seed(8);
  const TAIMove Expected = Direct.GetBestMove(E, pcWhite);
  TMillAI AI;
  AI.SetNoDeadline(true);
  AI.Seed(8);
  TReports Reports;
  TSearchTask Task(AI, Reports.Sink());
  const std::uint64_t Ticket = Task.Start(E, pcWhite);
  ASSERT_TRUE(Reports.WaitFor(1));
  EXPECT_EQ(Reports.Got[0].first, Ticket);
  EXPECT_EQ(Reports.Got[0].second, Expected);
  EXPECT_EQ(AI.NodesEvaluated(), Direct.NodesEvaluated());
}

TEST(SearchTask, ACancelledSearchNeverReportsAndTheNextOneDoes) {
  const TMillEngine Heavy = At("W.W....B..B...W..B.....B w 0 0");
  TMillAI AI;
  AI.SetNoDeadline(true);
  TReports Reports;
  TSearchTask Task(AI, Reports.Sink());
  Task.Start(Heavy, pcWhite);
  while (AI.Progress().CompletedDepth < 1) std::this_thread::yield();
  Task.Cancel();
  EXPECT_FALSE(Task.Running());
  EXPECT_EQ(Reports.Count(), 0u);
  EXPECT_FALSE(AI.StopRequested());
  const std::uint64_t Next = Task.Start(At("WW..........W...BB....B. w 6 6"), pcWhite);
  ASSERT_TRUE(Reports.WaitFor(1));
  EXPECT_EQ(Reports.Got[0].first, Next);
  EXPECT_EQ(AI.LastDepth(), 4);
}

TEST(SearchTask, StartingAgainReplacesTheRunningSearch) {
  TMillAI AI;
  AI.SetNoDeadline(true);
  TReports Reports;
  TSearchTask Task(AI, Reports.Sink());
  Task.Start(At("W.W....B..B...W..B.....B w 0 0"), pcWhite);
  const std::uint64_t Second = Task.Start(At("WW..........W...BB....B. w 6 6"), pcWhite);
  ASSERT_TRUE(Reports.WaitFor(1));
  Task.Cancel();
  ASSERT_EQ(Reports.Count(), 1u);
  EXPECT_EQ(Reports.Got[0].first, Second);
  EXPECT_GE(Reports.Got[0].second.ToPos, 0);
}

// Cancel returns only once no report of the search can come: a report
// being delivered at that moment is waited for, none comes later.
TEST(SearchTask, NoReportComesAfterCancelHasReturned) {
  TMillAI AI;
  AI.SetThreads(1);
  AI.SetDifficulty(1); // a search of a few nodes: many end before, or while, they are cancelled
  AI.SetNoDeadline(true);
  std::atomic<int> Reports{0};
  TSearchTask Task(AI, [&](std::uint64_t, const TAIMove &) {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    ++Reports;
  });
  const TMillEngine Quick = At("WW..........W...BB....B. w 6 6");
  int Late = 0;
  for (int K = 0; K < 300; ++K) {
    Task.Start(Quick, pcWhite);
    std::this_thread::sleep_for(std::chrono::microseconds(K % 7 * 100));
    Task.Cancel();
    const int After = Reports;
    std::this_thread::sleep_for(std::chrono::microseconds(400));
    Late += Reports != After;
  }
  EXPECT_EQ(Late, 0);
  EXPECT_GT(Reports.load(), 0); // some searches did end before their cancel
}

TEST(SearchTask, GoesWhileSearchingAndCancelsWhatIsNotRunning) {
  for (int K = 0; K < 20; ++K) {
    TMillAI AI;
    AI.SetThreads(1 + K % 3);
    AI.SetNoDeadline(true);
    TReports Reports;
    {
      TSearchTask Task(AI, Reports.Sink());
      Task.Cancel(); // nothing to cancel
      Task.Start(At("W.W....B..B...W..B.....B w 0 0"), pcWhite);
    }
    EXPECT_EQ(Reports.Count(), 0u);
  }
}


// A search whose player throws is reported as a failure with its reason, and
// logged, not as a turn; the task searches on afterwards.
TEST(SearchTask, AFailedSearchIsReportedAsAFailureAndTheNextOneRuns) {
  TLogCapture Log;
  TMillAI AI;
  AI.SetNoDeadline(true);
  AI.SetSearch(FailingSearch());
  TReports Reports;
  std::vector<std::pair<std::uint64_t, std::string>> Failures;
  TSearchTask Task(AI, Reports.Sink(), [&Reports, &Failures](std::uint64_t T, const TFailure &F) {
    std::lock_guard<std::mutex> Lock(Reports.Mutex);
    Failures.push_back({T, F.Reason});
    Reports.Changed.notify_all();
  });
  const std::uint64_t Ticket = Task.Start(At("WW..........W...BB....B. w 6 6"), pcWhite);
  {
    std::unique_lock<std::mutex> Lock(Reports.Mutex);
    ASSERT_TRUE(Reports.Changed.wait_for(Lock, std::chrono::seconds(60),
                                         [&] { return !Failures.empty(); }));
    EXPECT_EQ(Failures[0], std::make_pair(Ticket, std::string("no room for the turns")));
    EXPECT_TRUE(Reports.Got.empty());
  }
  const auto Lines = Log.Containing("failed: no room for the turns");
  ASSERT_EQ(Lines.size(), 1u) << Log.Text();
  EXPECT_EQ(Lines[0].Category, TLogCategory::AI);
  EXPECT_EQ(Lines[0].Level, TLogLevel::Warning);

  AI.SetSearch(SearchFunctions());
  const std::uint64_t Next = Task.Start(At("WW..........W...BB....B. w 6 6"), pcWhite);
  ASSERT_TRUE(Reports.WaitFor(1));
  EXPECT_EQ(Reports.Got[0].first, Next);
  EXPECT_NE(Reports.Got[0].second, NoAIMove);
  EXPECT_EQ(Failures.size(), 1u);
}

// A caller that asks for no failure report gets no turn, and the log still
// says why.
TEST(SearchTask, WithoutAFailureHandlerAFailedSearchReportsNoTurn) {
  TLogCapture Log;
  TMillAI AI;
  AI.SetSearch(FailingSearch());
  TReports Reports;
  TSearchTask Task(AI, Reports.Sink());
  const std::uint64_t Ticket = Task.Start(At("WW..........W...BB....B. w 6 6"), pcWhite);
  ASSERT_TRUE(Reports.WaitFor(1));
  EXPECT_EQ(Reports.Got[0], std::make_pair(Ticket, NoAIMove));
  EXPECT_EQ(Log.Containing("failed: no room for the turns").size(), 1u) << Log.Text();
}

} // namespace
