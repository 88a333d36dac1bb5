/*
 * Times hot paths of the rules engine with Google Benchmark: Perft counts from the opening at
 * depths 4 and 5 and from a movement-phase position, a scan of CanRemove over every point while a
 * removal is owed, and one move followed by its undo.
 */
#include "uEngine.h"
#include "uPerft.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void BM_PerftOpening(benchmark::State &AState) {
  TMillEngine E;
  for (auto _ : AState) benchmark::DoNotOptimize(Perft(E, static_cast<int>(AState.range(0))));
}
BENCHMARK(BM_PerftOpening)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_PerftMovement(benchmark::State &AState) {
  TMillEngine E;
  E.SetPosition("W.WW.W.WBB.BBB.B........ w 0 0");
  for (auto _ : AState) benchmark::DoNotOptimize(Perft(E, 4));
}
BENCHMARK(BM_PerftMovement)->Unit(benchmark::kMillisecond);

void BM_CanRemoveScan(benchmark::State &AState) {
  TMillEngine E;
  // The trailing r marks a removal owed by white, so each CanRemove call looks at the board
  // instead of failing at once on FMustRemove.
  E.SetPosition("WWW.....BBB.B.B..B.B.... w 2 3 r");
  for (auto _ : AState) {
    int N = 0;
    for (int P = 0; P < PointCount; ++P) N += E.CanRemove(P);
    benchmark::DoNotOptimize(N);
  }
}
BENCHMARK(BM_CanRemoveScan);

void BM_MoveAndUndo(benchmark::State &AState) {
  TMillEngine E;
  E.SetPosition("W.WW.W.WBB.BBB.B........ w 0 0");
  E.MovePiece(0, 1);
  E.Undo(); // the stack's storage exists from here on
  for (auto _ : AState) {
    E.MovePiece(0, 1);
    E.Undo();
  }
}
BENCHMARK(BM_MoveAndUndo);

} // namespace
