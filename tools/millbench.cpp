// Command-line tool for the engine and the computer player: perft, searches,
// the benchmark suite and self-play.
#include "uEngine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: millbench perft \"<position>\" <depth>\n");
  return 2;
}

// Counts turn sequences of the given length through the engine's own
// operations; a mill-closing placement or move counts once per legal removal.
std::uint64_t Perft(TMillEngine &AEngine, int ADepth) {
  if (ADepth == 0) return 1;
  if (AEngine.GameOver()) return 0;
  std::uint64_t Total = 0;
  auto Recurse = [&](auto &&AApply) {
    AApply();
    if (!AEngine.MustRemove()) {
      Total += Perft(AEngine, ADepth - 1);
      AEngine.Undo();
      return;
    }
    std::int32_t Removable[24];
    int Count = 0;
    for (std::int32_t R = 0; R < 24; ++R)
      if (AEngine.CanRemove(R)) Removable[Count++] = R;
    if (Count == 0) { // nothing to take: the turn ends the line
      Total += ADepth == 1 ? 1 : 0;
      AEngine.Undo();
      return;
    }
    for (int K = 0; K < Count; ++K) {
      if (K > 0) AApply();
      AEngine.RemovePiece(Removable[K]);
      Total += Perft(AEngine, ADepth - 1);
      AEngine.Undo();
    }
  };
  for (std::int32_t From = -1; From < 24; ++From) {
    for (std::int32_t To = 0; To < 24; ++To) {
      if (From < 0) {
        if (AEngine.CanPlace(To)) Recurse([&] { AEngine.PlacePiece(To); });
      } else if (AEngine.CanMove(From, To)) {
        Recurse([&] { AEngine.MovePiece(From, To); });
      }
    }
  }
  return Total;
}

int CmdPerft(int argc, char **argv) {
  if (argc != 4) return Usage();
  TMillEngine Engine;
  std::string Error;
  if (!Engine.SetPosition(argv[2], &Error)) {
    std::fprintf(stderr, "millbench: bad position: %s\n", Error.c_str());
    return 2;
  }
  char *End = nullptr;
  long Depth = std::strtol(argv[3], &End, 10);
  if (*argv[3] == '\0' || *End != '\0' || Depth < 0 || Depth > 64) {
    std::fprintf(stderr, "millbench: bad depth: %s\n", argv[3]);
    return 2;
  }
  auto Start = std::chrono::steady_clock::now();
  std::uint64_t Count = Perft(Engine, static_cast<int>(Depth));
  double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::fprintf(stderr, "time %.3f s\n", Seconds);
  std::printf("%llu\n", static_cast<unsigned long long>(Count));
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "perft") == 0) return CmdPerft(argc, argv);
  return Usage();
}
