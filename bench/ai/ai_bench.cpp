// Speed of the computer player's evaluation and search.
#include "uAI.h"

#include <benchmark/benchmark.h>

#include <string>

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

TSearchPosition PositionOf(const TMillEngine &AEngine) {
  TSearchPosition P{{0, 0},
                    {AEngine.WhiteInHand(), AEngine.BlackInHand()},
                    {AEngine.WhiteOnBoard(), AEngine.BlackOnBoard()}};
  for (int I = 0; I < PointCount; ++I)
    if (AEngine.Board()[I] != pcEmpty) P.Pieces[AEngine.Board()[I] == pcWhite ? 0 : 1] |= 1u << I;
  return P;
}

// Range 1 picks the copy: 0 the one chosen for this processor, 1 the plain one.
void BM_Evaluate(benchmark::State &AState) {
  TSearchPosition Pos = PositionOf(EngineAt(Positions[AState.range(0)]));
  const TSearchFunctions &F = AState.range(1) ? BaselineSearchFunctions() : SearchFunctions();
  const TAITuning W{60, 15, 6, 12, 20};
  AState.SetLabel(F.Name);
  for (auto _ : AState) {
    benchmark::DoNotOptimize(Pos);
    benchmark::DoNotOptimize(F.Evaluate(W, Pos, 0));
  }
}
BENCHMARK(BM_Evaluate)->ArgsProduct({{0, 1, 2, 3}, {0, 1}});

// One full search without a deadline at level 10, on range(1) threads; nodes
// per second of wall time as a counter.
void BM_GetBestMove(benchmark::State &AState) {
  const TMillEngine E = EngineAt(Positions[AState.range(0)]);
  TMillAI AI;
  AI.SetThreads(static_cast<std::int32_t>(AState.range(1)));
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
BENCHMARK(BM_GetBestMove)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
