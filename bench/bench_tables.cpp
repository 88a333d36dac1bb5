// Endgame tables: the time of one probe with the pages in memory, and of a
// whole generation. BRELVANE_TABLES names a folder of tables to probe (for
// example the K = 5 ones of `millbench tables --generate`); without it the
// K = 4 tables are generated into a temporary folder first.
#include "uEndgameTables.h"
#include "uEngine.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TSample {
  std::uint32_t White, Black;
  bool WhiteToMove;
};

const TEndgameTables &Tables() {
  static TEndgameTables T = [] {
    TEndgameTables Opened;
    const char *Folder = std::getenv("BRELVANE_TABLES");
    if (Folder != nullptr && Opened.Open(Folder)) return Opened;
    const fs::path Temp =
        fs::temp_directory_path() / ("brelvane_bench_tables_" + std::to_string(::getpid()));
    GenerateEndgameTables(Temp.string(), 4, 2, nullptr);
    Opened.Open(Temp.string());
    fs::remove_all(Temp); // the mappings stay valid
    return Opened;
  }();
  return T;
}

std::uint32_t RandomSet(std::mt19937 &ARng, int ACount, std::uint32_t AForbidden) {
  std::uint32_t M = 0;
  while (std::popcount(M) < ACount) {
    const std::uint32_t Bit = 1u << (ARng() % 24);
    if (!(AForbidden & Bit)) M |= Bit;
  }
  return M;
}

std::vector<TSample> Samples(std::int32_t AK) {
  std::mt19937 Rng(1);
  std::vector<TSample> S;
  for (int I = 0; I < 4096; ++I) {
    const int W = 3 + static_cast<int>(Rng() % static_cast<unsigned>(AK - 2));
    const int B = 3 + static_cast<int>(Rng() % static_cast<unsigned>(AK - 2));
    const std::uint32_t WM = RandomSet(Rng, W, 0);
    S.push_back({WM, RandomSet(Rng, B, WM), Rng() % 2 == 0});
  }
  return S;
}

// Every sub-space up to K at random; the pages are touched once before.
void BM_TableProbe(benchmark::State &AState) {
  const TEndgameTables &T = Tables();
  if (T.MaxPieces() == 0) {
    AState.SkipWithError("no tables");
    return;
  }
  const std::vector<TSample> S = Samples(T.MaxPieces());
  for (const TSample &P : S) benchmark::DoNotOptimize(T.Probe(P.White, P.Black, P.WhiteToMove));
  std::size_t I = 0;
  for (auto _ : AState) {
    const TSample &P = S[I++ & 4095];
    benchmark::DoNotOptimize(T.Probe(P.White, P.Black, P.WhiteToMove));
  }
  AState.counters["K"] = T.MaxPieces();
}
BENCHMARK(BM_TableProbe);

void BM_TableProbeEngine(benchmark::State &AState) {
  const TEndgameTables &T = Tables();
  TMillEngine E;
  E.SetPosition("W.WW.W.WBB.BBB.B........ w 0 0");
  for (auto _ : AState) benchmark::DoNotOptimize(T.Probe(E));
}
BENCHMARK(BM_TableProbeEngine);

// A whole generation on both cores, into a fresh folder.
void BM_GenerateTables(benchmark::State &AState) {
  const fs::path Temp =
      fs::temp_directory_path() / ("brelvane_bench_gen_" + std::to_string(::getpid()));
  for (auto _ : AState) {
    AState.PauseTiming();
    fs::remove_all(Temp);
    AState.ResumeTiming();
    if (!GenerateEndgameTables(Temp.string(), static_cast<std::int32_t>(AState.range(0)), 2,
                               nullptr))
      AState.SkipWithError("generation failed");
  }
  std::uintmax_t Bytes = 0;
  for (const auto &E : fs::directory_iterator(Temp)) Bytes += E.file_size();
  AState.counters["bytes"] = static_cast<double>(Bytes);
  fs::remove_all(Temp);
}
BENCHMARK(BM_GenerateTables)
    ->Arg(4)
    ->Arg(5)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
