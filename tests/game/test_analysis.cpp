// The analysis beside the game: exact values where the tables reach, a
// deepening search elsewhere, a change of position that stops it at once, and
// the verdicts on played turns.
#include "uAnalysis.h"
#include "uNotation.h"
#include "RandomBoard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

#if defined(BRELVANE_SANITIZED_BUILD)
constexpr int PositionCount = 4; // seconds under the sanitizers
constexpr int JudgedCount = 20;
#else
constexpr int PositionCount = 12;
constexpr int JudgedCount = 60;
#endif

// The 3-3 tables, made once for the whole program (a second), in a folder
// removed at its end.
const fs::path &TablesFolder() {
  struct TRemove {
    fs::path Dir;
    ~TRemove() {
      std::error_code Ignored;
      fs::remove_all(Dir, Ignored);
    }
  };
  static const fs::path Dir = [] {
    const fs::path D =
        fs::temp_directory_path() / ("brelvane_analysis_tables_" + std::to_string(::getpid()));
    fs::remove_all(D);
    EXPECT_TRUE(GenerateEndgameTables(D.string(), 3, 2, [](double) { return true; }));
    return D;
  }();
  static const TRemove Remove{Dir};
  return Dir;
}

const TEndgameTables &Tables() {
  static const TEndgameTables T = [] {
    TEndgameTables Opened;
    EXPECT_TRUE(Opened.Open(TablesFolder().string()));
    return Opened;
  }();
  return T;
}

// What the analysis reports, from its thread.
struct TWatch {
  std::mutex Mutex;
  std::condition_variable Changed;
  std::vector<std::uint64_t> Generations;

  TAnalysis::TChanged Sink() {
    return [this](std::uint64_t G) {
      std::lock_guard<std::mutex> Lock(Mutex);
      Generations.push_back(G);
      Changed.notify_all();
    };
  }
  // Until AReady holds of the current result (a minute at most).
  template <typename F> std::optional<TAnalysisResult> WaitUntil(const TAnalysis &A, F AReady) {
    std::unique_lock<std::mutex> Lock(Mutex);
    std::optional<TAnalysisResult> R;
    Changed.wait_for(Lock, std::chrono::seconds(60), [&] {
      R = A.Current();
      return R && AReady(*R);
    });
    return R;
  }
};

TMillEngine At(const std::string &AText) {
  TMillEngine E;
  EXPECT_TRUE(E.SetPosition(AText)) << AText;
  return E;
}

// Random legal 3-3 positions after placement, the game not over.
std::vector<TMillEngine> TablePositions(int ACount, std::uint32_t ASeed) {
  std::mt19937 Rng(ASeed);
  std::vector<TMillEngine> Out;
  while (static_cast<int>(Out.size()) < ACount) {
    const std::string Board = RandomBoard(Rng, 3, 3);
    TMillEngine E;
    if (!E.SetPosition(Board + (Rng() % 2 == 0 ? " w 0 0" : " b 0 0")) || E.GameOver() ||
        E.LegalTurns().empty())
      continue;
    Out.push_back(E);
  }
  return Out;
}

TEST(Analysis, TableValuesMatchTheProbeOfEveryTurn) {
  const TEndgameTables &T = Tables();
  TWatch Watch;
  TAnalysis A(Watch.Sink(), 2, 4);
  A.SetTables(&T);
  for (const TMillEngine &E : TablePositions(PositionCount, 19)) {
    const std::uint64_t G = A.Analyse(E);
    const auto R = Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Finished; });
    ASSERT_TRUE(R) << E.PositionText();
    EXPECT_EQ(A.Generation(), G);
    EXPECT_EQ(R->Key, E.PositionText());
    const TTableProbe Whole = T.Probe(E);
    EXPECT_EQ(R->Value.Value, Whole.Value) << E.PositionText();
    EXPECT_EQ(R->Value.Turns, Whole.Turns) << E.PositionText();
    EXPECT_EQ(R->Value.Source, TValueSource::Exact);
    ASSERT_EQ(R->Turns.size(), E.LegalTurns().size());
    for (std::size_t I = 0; I < R->Turns.size(); ++I) {
      const TTurnAnalysis &Turn = R->Turns[I];
      const TTableProbe P = T.ProbeTurn(E, Turn.Turn);
      EXPECT_EQ(Turn.Value.Value, P.Value) << E.PositionText() << " " << TurnText(Turn.Turn);
      EXPECT_EQ(Turn.Value.Turns, P.Turns) << E.PositionText() << " " << TurnText(Turn.Turn);
      if (I > 0) {
        EXPECT_GE(R->Turns[I - 1].Value.Score, Turn.Value.Score);
      }
    }
    // The line starts with a best turn and keeps the value along it.
    ASSERT_FALSE(R->Line.empty());
    EXPECT_EQ(T.ProbeTurn(E, R->Line.front()), Whole);
    TMillEngine Walk = E;
    for (const TAIMove &M : R->Line) ASSERT_TRUE(Walk.PlayTurn(M)) << TurnText(M);
    // Learnt once, kept for later.
    const auto Kept = A.Known(E);
    ASSERT_TRUE(Kept);
    EXPECT_EQ(Kept->Turns.size(), R->Turns.size());
  }
}

TEST(Analysis, SearchesDeeperOutsideTheTablesAndStopsAtOnceOnAChange) {
  TWatch Watch;
  TAnalysis A(Watch.Sink(), 2, 4);
  A.SetTables(&Tables());
  const TMillEngine Opening = At("WW..........W...BB....B. w 6 6");
  const std::uint64_t First = A.Analyse(Opening);
  const auto Deep = Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Value.Depth >= 3; });
  ASSERT_TRUE(Deep);
  EXPECT_EQ(Deep->Value.Source, TValueSource::Search);
  EXPECT_EQ(Deep->Turns.size(), Opening.LegalTurns().size());
  for (const TTurnAnalysis &T : Deep->Turns) EXPECT_TRUE(T.Value.Known());
  EXPECT_FALSE(Deep->Line.empty());
  EXPECT_TRUE(A.Busy()); // the opening is never finished at depth 3

  // Another position: the old search is dropped and the new one reported.
  const TMillEngine Other = At("W.W.........W...BB...... b 6 7");
  const std::uint64_t Second = A.Analyse(Other);
  EXPECT_GT(Second, First);
  // Nothing of the old position is shown as the new one's.
  if (const auto Now = A.Current()) {
    EXPECT_EQ(Now->Key, Other.PositionText());
  }
  const auto Next = Watch.WaitUntil(A, [&](const TAnalysisResult &X) { return X.Value.Depth >= 2; });
  ASSERT_TRUE(Next);
  EXPECT_EQ(Next->Key, Other.PositionText());
  EXPECT_GE(A.SearchesStarted(), 2u);
  {
    // No report of the first position after the second began.
    std::lock_guard<std::mutex> Lock(Watch.Mutex);
    const auto It = std::find(Watch.Generations.begin(), Watch.Generations.end(), Second);
    ASSERT_NE(It, Watch.Generations.end());
    for (auto J = It; J != Watch.Generations.end(); ++J) EXPECT_EQ(*J, Second);
  }
  // The first position's depth was kept: taken up again, it starts deeper.
  const auto Kept = A.Known(Opening);
  ASSERT_TRUE(Kept);
  EXPECT_GE(Kept->Value.Depth, 3);

  // Closed: the thread goes idle without being joined.
  A.Clear();
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (A.Busy() && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(A.Busy());
  EXPECT_FALSE(A.Current());
}

TEST(Analysis, PausedItSearchesNothingAndResumesWhereItWas) {
  TWatch Watch;
  TAnalysis A(Watch.Sink(), 2, 4);
  const TMillEngine Opening = At("WW..........W...BB....B. w 6 6");
  A.Analyse(Opening);
  ASSERT_TRUE(Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Value.Depth >= 2; }));
  A.SetPaused(true);
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (A.Busy() && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(A.Busy());
  const std::uint64_t Started = A.SearchesStarted();
  const std::int32_t Reached = A.Known(Opening)->Value.Depth;
  A.SetPaused(false);
  const auto More =
      Watch.WaitUntil(A, [&](const TAnalysisResult &X) { return X.Value.Depth > Reached; });
  ASSERT_TRUE(More);
  EXPECT_EQ(A.SearchesStarted(), Started + 1);
}

TEST(Analysis, TablesChangedUnderASearchAreLetGoFirst) {
  // A 4-3 position: searched, with the 3-3 tables at the ends of its lines.
  std::string Board(24, '.');
  for (const char *P : {"a7", "d7", "c3", "g4"}) Board[static_cast<std::size_t>(PointOfName(P))] = 'W';
  for (const char *P : {"b4", "d5", "g1"}) Board[static_cast<std::size_t>(PointOfName(P))] = 'B';
  auto Own = std::make_unique<TEndgameTables>();
  ASSERT_TRUE(Own->Open(TablesFolder().string()));
  TWatch Watch;
  TAnalysis A(Watch.Sink(), 2, 4);
  A.SetTables(Own.get());
  const TMillEngine E = At(Board + " b 0 0");
  A.Analyse(E);
  ASSERT_TRUE(Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Value.Depth >= 3; }));
  const std::uint64_t Started = A.SearchesStarted();
  // Once SetTables returns, the old tables may go.
  A.SetTables(&Tables());
  Own.reset();
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (A.SearchesStarted() == Started && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(A.SearchesStarted(), Started);
  EXPECT_TRUE(Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Value.Depth >= 4; }));
}

TEST(Analysis, GoesWhileSearching) {
  // The destructor stops a deep search and joins its thread.
  TAnalysis A(nullptr, 2, 4);
  A.Analyse(At("WW..........W...BB....B. w 6 6"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(Analysis, VerdictsFromTheTablesAreExact) {
  const TEndgameTables &T = Tables();
  TAnalysis A(nullptr, 1, 4);
  A.SetTables(&T);
  // Every turn of won and drawn positions judged against the probe.
  int Mistakes = 0, Blunders = 0;
  for (const TMillEngine &E : TablePositions(JudgedCount, 7)) {
    const TTableValue Before = T.Probe(E).Value;
    for (const TAIMove &M : E.LegalTurns()) {
      const TTableValue After = T.ProbeTurn(E, M).Value;
      TVerdictKind Expected = TVerdictKind::None;
      if (Before == TTableValue::Win && After == TTableValue::Loss) Expected = TVerdictKind::Blunder;
      else if (Before == TTableValue::Win && After == TTableValue::Draw) Expected = TVerdictKind::Mistake;
      else if (Before == TTableValue::Draw && After == TTableValue::Loss) Expected = TVerdictKind::Mistake;
      const TTurnVerdict V = A.Judge(E, M);
      EXPECT_EQ(V.Kind, Expected) << E.PositionText() << " " << TurnText(M);
      EXPECT_FALSE(V.Estimate);
      Mistakes += V.Kind == TVerdictKind::Mistake;
      Blunders += V.Kind == TVerdictKind::Blunder;
    }
  }
  // The sample holds both kinds, so that the comparison above means something.
  EXPECT_GT(Mistakes, 0);
  EXPECT_GT(Blunders, 0);
  // Without tables and without analysis nothing is known.
  TAnalysis Bare(nullptr, 1, 4);
  const TMillEngine E = TablePositions(1, 3).front();
  EXPECT_EQ(Bare.Judge(E, E.LegalTurns().front()), TTurnVerdict{});
}

// White threatens a mill at g7 with four pieces against Black's three,
// outside the 3-3 tables: every turn but the block at g7 loses at once.
TEST(Analysis, VerdictsOutsideTheTablesAreTheSearchsEstimates) {
  std::string Board(24, '.');
  for (const char *P : {"a7", "d7", "c3", "g4"}) Board[static_cast<std::size_t>(PointOfName(P))] = 'W';
  for (const char *P : {"b4", "d5", "g1"}) Board[static_cast<std::size_t>(PointOfName(P))] = 'B';
  const TMillEngine E = At(Board + " b 0 0");
  TWatch Watch;
  TAnalysis A(Watch.Sink(), 2, 4);
  A.SetTables(&Tables());
  const TAIMove Losing{PointOfName("b4"), PointOfName("a4"), -1};
  ASSERT_TRUE(E.IsLegalTurn(Losing));
  // Not looked at yet: nothing is known.
  EXPECT_EQ(A.Judge(E, Losing), TTurnVerdict{});
  A.Analyse(E);
  const auto R = Watch.WaitUntil(A, [](const TAnalysisResult &X) { return X.Value.Depth >= 4; });
  ASSERT_TRUE(R);
  // Only the block keeps Black in the game.
  EXPECT_EQ(R->Turns.front().Turn.ToPos, PointOfName("g7")) << TurnText(R->Turns.front().Turn);
  EXPECT_NE(R->Turns.front().Value.Value, TTableValue::Loss);
  for (const TTurnAnalysis &T : R->Turns) {
    if (T.Turn.ToPos == PointOfName("g7")) continue;
    EXPECT_EQ(T.Value.Value, TTableValue::Loss) << TurnText(T.Turn);
    EXPECT_EQ(T.Value.Source, TValueSource::Search) << TurnText(T.Turn);
  }
  A.Clear();
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (A.Busy() && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto Kept = A.Known(E);
  ASSERT_TRUE(Kept);
  const TAnalysisValue Best = Kept->Turns.front().Value;
  // Giving the block up loses: a mistake from a drawn-looking position, or
  // a blunder from a won one; an estimate either way.
  const TTurnVerdict V = A.Judge(E, Losing);
  EXPECT_EQ(V.Kind, ValueClass(Best) == TTableValue::Win ? TVerdictKind::Blunder
                                                         : TVerdictKind::Mistake);
  EXPECT_TRUE(V.Estimate);
  EXPECT_EQ(A.Judge(E, Kept->Turns.front().Turn), TTurnVerdict{});
}

} // namespace
