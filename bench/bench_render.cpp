// Time of one full scene at the opening size, and the heap allocations it
// makes, for the positions named below.
#include "uApplication.h"
#include "uMain.h"
#include "uNotation.h"
#include "uStoredGame.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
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

// Sets the window's game up for a scene through what the window offers.
struct TScenes {
  static void Load(TfrmMain &F, const char *ARecord) {
    if (*ARecord == '\0') return F.Match().NewGame();
    TGameRecord Record;
    TRecordError Error;
    if (!ReadRecord(ARecord, Record, Error) || !F.Match().LoadRecord(Record)) std::abort();
  }
  static void Click(TfrmMain &F, int APos) { F.PaintBox1->ActivatePoint(APos); }
  // The window's part of keeping the game: the record written and handed over.
  static void StoreGame(TfrmMain &F) { F.Files().StoreGameAnew(); }
  // A hint found by a search of its own, which a scene needs at once.
  static void Hint(TfrmMain &F) {
    F.ButtonHintClick();
    while (F.Match().Searching()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  static void SetAnimationTime(TfrmMain &F, std::uint32_t AElapsed) {
    const std::uint32_t Start = F.PaintBox1->Glide().StartTick;
    F.SetTickSource([Now = Start + AElapsed] { return Now; });
  }
  // The computer's search on a position that keeps it busy, as long as no
  // one stops it.
  static void StartEndlessThinking(TfrmMain &F) {
    Load(F, "[Start \"W.W....B..B...W..B.....B w 0 0\"]");
    F.Settings().Player1Kind = pkComputer;
    F.Match().Player().SetNoDeadline(true);
    F.Match().Player().SetMaxDepth(12);
    F.Match().PlayComputerMove();
  }
  static void StopThinking(TfrmMain &F) { F.Match().CancelSearch(); }
  static void ComputerTurn(TfrmMain &F, const TAIMove &ATurn) {
    F.Settings().Player1Kind = pkComputer;
    F.Match().ApplyComputerMove(ATurn);
    if (!F.Match().Gliding()) std::abort();
  }
};

namespace {

using A = TScenes;
TfrmMain *GForm = nullptr;

// A middle game with pieces on most rows and taken pieces in both trays.
constexpr const char *MidGame = "...B.BB.B.B.WWW.W..W.B.. w 0 0";

enum TScene { Opening, Middle, Selection, Glide, Fade, ValueMarks };

void Prepare(TScene AScene) {
  TfrmMain &F = *GForm;
  A::Load(F, "");
  if (AScene == Opening) return;
  A::Load(F, MidGame);
  if (AScene == Selection) {
    A::Click(F, 16);    // white's c5 selected: its ring and the target dots
    A::Hint(F);         // and a hint
  } else if (AScene == ValueMarks) {
    // The analysis' marks on every free point, in turn win, draw and loss,
    // and the legend.
    TValueMarks Marks{};
    const TValueMark Kinds[3] = {TValueMark::Win, TValueMark::Draw, TValueMark::Loss};
    for (int P = 0; P < PointCount; ++P)
      if (F.Match().Engine().Board()[P] == pcEmpty) Marks[P] = Kinds[P % 3];
    F.PaintBox1->SetValueMarks(Marks, true);
  } else if (AScene == Glide) {
    A::ComputerTurn(F, {19, 11, -1}); // white, the computer, glides e4-f4
  } else if (AScene == Fade) {
    // White, the computer, closes a4-b4-c4 and takes a1: a frame of the fade.
    A::Load(F, "W.....BW...............W w 4 4");
    A::ComputerTurn(F, {-1, 15, 6});
    A::SetAnimationTime(F, 350 + 125);
  }
}

void BM_RenderBoard(benchmark::State &AState, TScene AScene) {
  GForm->PaintBox1->resize(1000, 725);
  Prepare(AScene);
  // The scene's game is kept on the writer's thread: done before counting.
  FlushStoredGame();
  GForm->PaintBox1->RenderBoard(); // sizes the back buffer once
  const long Before = GAllocations;
  long Frames = 0;
  for (auto _ : AState) {
    GForm->PaintBox1->RenderBoard();
    ++Frames;
  }
  AState.counters["allocs/frame"] =
      static_cast<double>(GAllocations - Before) / static_cast<double>(Frames);
}
BENCHMARK_CAPTURE(BM_RenderBoard, opening, Opening)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderBoard, middle_game, Middle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderBoard, selection_and_hint, Selection)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderBoard, glide, Glide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderBoard, fade, Fade)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderBoard, value_marks, ValueMarks)->Unit(benchmark::kMillisecond);

// While the computer thinks on every core, the longest gap between two ticks
// of a 5 ms timer on the window's thread: how long the window stops
// answering.
void BM_WindowPauseWhileThinking(benchmark::State &AState) {
  double Longest = 0, Sum = 0;
  long Ticks = 0;
  for (auto _ : AState) {
    A::StartEndlessThinking(*GForm);
    QElapsedTimer Clock;
    Clock.start();
    qint64 Last = 0;
    QTimer Probe;
    QObject::connect(&Probe, &QTimer::timeout, [&] {
      const qint64 Now = Clock.nsecsElapsed();
      Longest = std::max(Longest, (Now - Last) / 1e6);
      Sum += (Now - Last) / 1e6;
      Last = Now;
      ++Ticks;
    });
    Probe.start(5);
    while (Clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    Probe.stop();
    A::StopThinking(*GForm);
  }
  AState.counters["longest_ms"] = Longest;
  AState.counters["mean_tick_ms"] = Ticks > 0 ? Sum / static_cast<double>(Ticks) : 0;
}
BENCHMARK(BM_WindowPauseWhileThinking)->Iterations(1)->Unit(benchmark::kMillisecond);

// The longest game a file may hold (20,000 turns): what keeping it after a
// turn costs the window's thread. The store itself is written on a thread of
// its own, here in a folder of the benchmark's.
void BM_KeepTheLongestGame(benchmark::State &AState) {
  QTemporaryDir Config;
  const QByteArray Old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", Config.path().toUtf8());
  std::string Board(24, '.');
  for (const char *P : {"a7", "g7", "a1", "g1"}) Board[PointOfName(P)] = 'W';
  for (const char *P : {"b6", "f6", "b2", "f2"}) Board[PointOfName(P)] = 'B';
  std::string Text = "[Start \"" + Board + " w 0 0\"]\n";
  const char *const Cycle[4] = {"a7-d7", "b6-d6", "d7-a7", "d6-b6"};
  for (std::size_t K = 0; K < MaxRecordTurns; ++K) Text += std::string(Cycle[K % 4]) + " ";
  A::Load(*GForm, Text.c_str());
  double Longest = 0;
  for (auto _ : AState) {
    QElapsedTimer Clock;
    Clock.start();
    A::StoreGame(*GForm);
    Longest = std::max(Longest, Clock.nsecsElapsed() / 1e6);
    FlushStoredGame(); // not timed: the writer's own thread
  }
  AState.counters["longest_ms"] = Longest;
  AState.counters["store_bytes"] = static_cast<double>(
      QFileInfo(Config.filePath(QStringLiteral("Korbisk/HKEY_CURRENT_USER.reg"))).size());
  A::Load(*GForm, "");
  if (Old.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", Old);
}
BENCHMARK(BM_KeepTheLongestGame)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TBrelvaneApplication App(argc, argv);
  Q_INIT_RESOURCE(brelvane);
  TfrmMain Form;
  Form.show(); // on a screen, as the player sees it
  QCoreApplication::processEvents();
  GForm = &Form;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
