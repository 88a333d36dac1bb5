#include "uEngine.h"

#include <benchmark/benchmark.h>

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
      From < 0 ? E.PlacePiece(To) : E.MovePiece(From, To);
      if (!E.MustRemove()) {
        Total += Perft(E, ADepth - 1);
        E.Undo();
        continue;
      }
      int Removable[24], Count = 0;
      for (int R = 0; R < 24; ++R)
        if (E.CanRemove(R)) Removable[Count++] = R;
      E.Undo();
      for (int K = 0; K < Count; ++K) {
        From < 0 ? E.PlacePiece(To) : E.MovePiece(From, To);
        E.RemovePiece(Removable[K]);
        Total += Perft(E, ADepth - 1);
        E.Undo();
      }
    }
  }
  return Total;
}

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
  E.SetPosition("WWW.....BBB.B.B..B.B.... w 5 3 r");
  for (auto _ : AState) {
    int N = 0;
    for (int P = 0; P < 24; ++P) N += E.CanRemove(P);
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
