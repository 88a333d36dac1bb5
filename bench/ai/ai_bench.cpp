// Speed of the computer player's evaluation and search.
#include "uAI.h"

#include <benchmark/benchmark.h>

#include <string>

// Reaches the private evaluation on the search's own position form; the
// tests define their own copy of this helper.
struct TMillAITestAccess {
  using TPosition = TMillAI::TPosition;
  static TPosition PositionOf(const TMillEngine &AEngine) {
    return TMillAI::PositionOf(AEngine.Board(), AEngine.WhiteInHand(), AEngine.BlackInHand(),
                               AEngine.WhiteOnBoard(), AEngine.BlackOnBoard());
  }
  static std::int32_t Evaluate(const TMillAI &AAI, const TPosition &APos, std::int32_t ASide) {
    return AAI.EvaluateFast(APos, ASide);
  }
};

namespace {

const char *const Positions[] = {
    "........................ w 9 9",
    "WW..........W...BB....B. w 6 6",
    ".WB.W.BW.WBBWBWB.B.WBWBW b 0 0",
    "W.W....B..B...W..B.....B w 0 0",
};

TMillEngine EngineAt(const char *AText) {
  TMillEngine E;
  E.SetPosition(AText);
  return E;
}

void BM_Evaluate(benchmark::State &AState) {
  const TMillEngine E = EngineAt(Positions[AState.range(0)]);
  TMillAITestAccess::TPosition Pos = TMillAITestAccess::PositionOf(E);
  TMillAI AI;
  for (auto _ : AState) {
    benchmark::DoNotOptimize(Pos);
    benchmark::DoNotOptimize(TMillAITestAccess::Evaluate(AI, Pos, 0));
  }
}
BENCHMARK(BM_Evaluate)->DenseRange(0, 3);

// One full search without a deadline at level 10; nodes per second as a counter.
void BM_GetBestMove(benchmark::State &AState) {
  const TMillEngine E = EngineAt(Positions[AState.range(0)]);
  TMillAI AI;
  AI.Seed(1);
  AI.SetNoDeadline(true);
  std::int64_t Nodes = 0;
  for (auto _ : AState) {
    benchmark::DoNotOptimize(AI.GetBestMove(E, E.CurrentPlayer()));
    Nodes += AI.NodesEvaluated();
  }
  AState.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(Nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetBestMove)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
