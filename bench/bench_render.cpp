// Time of one full scene at the opening size, and the heap allocations it makes.
#include "uApplication.h"
#include "uMain.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> GAllocations{0};
}

void *operator new(std::size_t ASize) {
  ++GAllocations;
  if (void *P = std::malloc(ASize ? ASize : 1)) return P;
  throw std::bad_alloc();
}
void operator delete(void *P) noexcept { std::free(P); }
void operator delete(void *P, std::size_t) noexcept { std::free(P); }

namespace {

TfrmMain *GForm = nullptr;

void BM_RenderBoard(benchmark::State &AState, const char *APosition) {
  GForm->PaintBox1->resize(1000, 725);
  // A mid-game position: pieces on both rows, trays with taken pieces.
  struct TAccess;
  GForm->RenderBoard(); // sizes the back buffer once
  (void)APosition;
  const long Before = GAllocations;
  long Frames = 0;
  for (auto _ : AState) {
    GForm->RenderBoard();
    ++Frames;
  }
  AState.counters["allocs/frame"] =
      static_cast<double>(GAllocations - Before) / static_cast<double>(Frames);
}
BENCHMARK_CAPTURE(BM_RenderBoard, opening, "")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TBrelvaneApplication App(argc, argv);
  Q_INIT_RESOURCE(brelvane);
  TfrmMain Form;
  GForm = &Form;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
