// Command-line tool for the engine and the computer player: perft, searches,
// the benchmark suite and self-play.
#include "uAI.h"
#include "uEndgameTables.h"
#include "uEngine.h"
#include "uGameController.h"
#include "uMaster.h"
#include "uNotation.h"
#include "uPerft.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prints the whole command summary to stderr and returns 2, the same status as Fail, so every
// command that returns its result ends the process with status 2 on bad arguments.
int Usage() {
  std::fprintf(stderr, "usage: millbench perft \"<position>\" <depth> | search \"<position>\" "
                       "[--level L] [--budget MS] [--seed S] [--threads N] | search \"<position>\" --master "
                       "[--budget MS] [--depth D] [--threads N] [--tables DIR] | bench [--positions "
                       "FILE] [--threads N] [--baseline] | selfplay --games N --white L|master "
                       "--black L|master [--budget MS] [--seed S] [--max-turns T] [--threads N] "
                       "[--tables DIR] [--draw-rules] | probe \"<position>\" [--tables DIR] | tables "
                       "--generate [--max K] [--threads N] [--dir DIR]\n");
  return 2;
}

// Prefixes the message with the tool's name, writes it to stderr and returns 2, so callers can
// write "return Fail(...)" in one step.
int Fail(const std::string &AMessage) {
  std::fprintf(stderr, "millbench: %s\n", AMessage.c_str());
  return 2;
}

// Accepts only a complete base-10 number within [AMin, AMax], and leaves AValue untouched on any
// failure. A null AText covers an option given last without its value. For example, "12x" stops at
// 'x' so *End is not '\0', an overflowing number sets errno to ERANGE, and "0" with AMin 1 is out
// of range; all three return false.
bool ParseInt(const char *AText, long long AMin, long long AMax, long long &AValue) {
  if (AText == nullptr || *AText == '\0') return false;
  char *End = nullptr;
  // strtoll sets errno only on failure, so it must be cleared first or an older error would reject
  // a good number.
  errno = 0;
  const long long V = std::strtoll(AText, &End, 10);
  if (errno != 0 || *End != '\0' || V < AMin || V > AMax) return false;
  AValue = V;
  return true;
}

// Rejects a leading '-' itself, because strtoull accepts "-1" and negates it into a huge unsigned
// value instead of failing. Any other text follows the same full-string and overflow rules as
// ParseInt.
bool ParseSeed(const char *AText, std::uint64_t &AValue) {
  if (AText == nullptr || *AText == '\0' || *AText == '-') return false;
  char *End = nullptr;
  errno = 0;
  const unsigned long long V = std::strtoull(AText, &End, 10);
  if (errno != 0 || *End != '\0') return false;
  AValue = V;
  return true;
}

// Writes the three raw fields of the turn, comma-separated. For example, FromPos 3, ToPos 4 and
// RemovePos 7 print as "3,4,7".
std::string MoveText(const TAIMove &AMove) {
  return std::to_string(AMove.FromPos) + "," + std::to_string(AMove.ToPos) + "," +
         std::to_string(AMove.RemovePos);
}

// Process time of all threads.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Wall-clock seconds on the steady clock, so changes to the system time do not disturb the
// measured search times.
double SecondsSince(std::chrono::steady_clock::time_point AStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// Needs exactly the program, "perft", the position and the depth. The time goes to stderr, so
// stdout holds only the node count that scripts compare.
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
  // The empty-string test is needed because strtol parses "" as 0 with End at the start, where
  // *End is already '\0'. Depth 0 is allowed, and Perft returns 1 for it.
  if (*argv[3] == '\0' || *End != '\0' || Depth < 0 || Depth > 64) {
    std::fprintf(stderr, "millbench: bad depth: %s\n", argv[3]);
    return 2;
  }
  auto Start = std::chrono::steady_clock::now();
  // Perft undoes every step it plays, so Engine is back at the given position afterwards.
  std::uint64_t Count = Perft(Engine, static_cast<int>(Depth));
  double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::fprintf(stderr, "time %.3f s\n", Seconds);
  std::printf("%llu\n", static_cast<unsigned long long>(Count));
  return 0;
}

// The tables of ADir (the program's folder when empty); none when they cannot
// be opened, which the tool says on stderr.
const TEndgameTables *OpenTables(TEndgameTables &ATables, const std::string &ADir) {
  // An empty ADir falls back to DefaultTablesFolder. If that is empty too, nothing is opened and
  // the message says "(no folder)". The result points into ATables, which must outlive every AI
  // that is given the pointer.
  const std::string Dir = ADir.empty() ? DefaultTablesFolder() : ADir;
  if (!Dir.empty() && ATables.Open(Dir)) return &ATables;
  std::fprintf(stderr, "millbench: no endgame tables in %s\n", Dir.empty() ? "(no folder)" : Dir.c_str());
  return nullptr;
}

// Options are read in pairs from argv[3]; Depth -1 means no fixed depth, and Budget starts at the
// default TimeBudgetMs of TAITuning. The "--master" flag that brought control here is met again in
// this loop and skipped.
int CmdSearchMaster(TMillEngine &AEngine, int argc, char **argv) {
  long long Budget = TAITuning{}.TimeBudgetMs, Depth = -1, Threads = 1;
  std::string TablesDir;
  for (int I = 3; I < argc; I += 2) {
    const std::string Opt = argv[I];
    const char *Value = I + 1 < argc ? argv[I + 1] : nullptr;
    if (Opt == "--master") {
      // "--master" has no value: stepping back one makes the loop's I += 2 advance by only one
      // argument.
      --I;
    } else if (Opt == "--threads") {
      if (!ParseInt(Value, 1, TMasterAI::MaxThreads, Threads)) return Fail("bad thread count");
    } else if (Opt == "--budget") {
      if (!ParseInt(Value, 0, 2147483647, Budget)) return Fail("bad budget (milliseconds)");
    } else if (Opt == "--depth") {
      if (!ParseInt(Value, 1, TMasterAI::MaxPly - 8, Depth)) return Fail("bad depth");
    } else if (Opt == "--tables" && Value != nullptr) {
      TablesDir = Value;
    } else {
      return Fail("unknown option: " + Opt);
    }
  }
  TEndgameTables Tables;
  TMasterAI AI;
  // OpenTables may return null; the Master then searches without tables, and the tool has already
  // said so on stderr.
  AI.SetTables(OpenTables(Tables, TablesDir));
  AI.SetThreads(static_cast<std::int32_t>(Threads));
  AI.SetTimeBudgetMs(static_cast<std::int32_t>(Budget));
  // A fixed depth also turns the deadline off, so the same position and depth always search the
  // same tree, whatever the machine's speed.
  if (Depth > 0) { // a fixed depth, without the clock: repeatable
    AI.SetNoDeadline(true);
    AI.SetMaxDepth(static_cast<std::int32_t>(Depth));
  }
  const auto Start = std::chrono::steady_clock::now();
  const TAIMove Move = AI.GetBestMove(AEngine, AEngine.CurrentPlayer());
  const double Seconds = SecondsSince(Start);
  std::printf("depth %d\nscore %d\nnodes %lld\n", AI.LastDepth(), AI.LastScore(),
              static_cast<long long>(AI.NodesEvaluated()));
  // This line appears only when the score came from the tables; the sign of LastScore selects win,
  // loss or draw.
  if (AI.LastFromTables()) std::printf("tables %s\n", AI.LastScore() > 0 ? "win" : AI.LastScore() < 0 ? "loss" : "draw");
  std::printf("move %s\n", MoveText(Move).c_str());
  // Guarded against a zero elapsed time, which would otherwise divide by zero; nps is then printed
  // as 0.
  std::printf("nps %lld\n", static_cast<long long>(Seconds > 0 ? static_cast<double>(AI.NodesEvaluated()) / Seconds : 0));
  std::printf("time %.3f s\n", Seconds);
  return 0;
}

// The position is checked before any option. A "--master" anywhere among the options hands the
// whole command to CmdSearchMaster, which parses the options again and rejects --level and --seed
// as unknown there.
int CmdSearch(int argc, char **argv) {
  if (argc < 3) return Usage();
  TMillEngine Engine;
  std::string Error;
  if (!Engine.SetPosition(argv[2], &Error)) return Fail("bad position: " + Error);
  // The computer chooses whole turns; it is never asked while a removal waits.
  if (Engine.MustRemove()) return Fail("bad position: a removal is pending");
  for (int I = 3; I < argc; ++I)
    if (std::strcmp(argv[I], "--master") == 0) return CmdSearchMaster(Engine, argc, argv);
  // Budget -1 stands for "not given" and leads to a search with no deadline; --budget 0 is a real
  // zero-millisecond budget.
  long long Level = 10, Budget = -1, Threads = 1;
  std::uint64_t Seed = 1;
  for (int I = 3; I < argc; I += 2) {
    const std::string Opt = argv[I];
    const char *Value = I + 1 < argc ? argv[I + 1] : nullptr;
    if (Opt == "--threads") {
      if (!ParseInt(Value, 1, TMillAI::MaxThreads, Threads)) return Fail("bad thread count");
    } else if (Opt == "--level") {
      if (!ParseInt(Value, 1, 10, Level)) return Fail("bad level (1..10)");
    } else if (Opt == "--budget") {
      if (!ParseInt(Value, 0, 2147483647, Budget)) return Fail("bad budget (milliseconds)");
    } else if (Opt == "--seed") {
      if (!ParseSeed(Value, Seed)) return Fail("bad seed");
    } else {
      return Fail("unknown option: " + Opt);
    }
  }
  TMillAI AI;
  AI.SetThreads(static_cast<std::int32_t>(Threads));
  AI.Seed(Seed);
  AI.SetDifficulty(static_cast<std::int32_t>(Level));
  if (Budget >= 0)
    AI.SetTimeBudgetMs(static_cast<std::int32_t>(Budget));
  else
    AI.SetNoDeadline(true);
  const auto Start = std::chrono::steady_clock::now();
  const TAIMove Move = AI.GetBestMove(Engine, Engine.CurrentPlayer());
  const double Seconds = SecondsSince(Start);
  // The "ties" line is left open: each tied move is appended to it, and the "\n" before "move"
  // ends it, which also leaves a bare "ties" when there are none.
  std::printf("depth %d\nscore %d\nnodes %lld\nties", AI.LastDepth(), AI.LastScore(),
              static_cast<long long>(AI.NodesEvaluated()));
  for (const TAIMove &T : AI.LastTies()) std::printf(" %s", MoveText(T).c_str());
  std::printf("\nmove %s\n", MoveText(Move).c_str());
  std::printf("time %.3f s\n", Seconds);
  return 0;
}

// The suite that comes with the tool, in the same folder as the program.
std::string DefaultPositionsFile() {
  // Reads the running program's path from /proc/self/exe. If that link cannot be read, the name is
  // returned bare and resolved against the current folder.
  std::error_code Error;
  const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error) return "millbench-positions.txt";
  return (Self.parent_path() / "millbench-positions.txt").string();
}

// Positions from real games, one a line; blank lines and '#' comments are skipped.
int CmdBench(int argc, char **argv) {
  // An empty File means no --positions was given, and the suite beside the program is used.
  std::string File;
  long long Threads = 1;
  bool Baseline = false;
  for (int I = 2; I < argc; I += 2) {
    const std::string Opt = argv[I];
    const char *Value = I + 1 < argc ? argv[I + 1] : nullptr;
    if (Opt == "--baseline") {
      Baseline = true; // the plain x86-64 copy, whatever the processor has
      // "--baseline" has no value: stepping back one makes the loop's I += 2 advance by only one
      // argument.
      --I;
    } else if (Opt == "--positions" && Value != nullptr) {
      File = Value;
    } else if (Opt == "--threads") {
      if (!ParseInt(Value, 1, TMillAI::MaxThreads, Threads)) return Fail("bad thread count");
    } else {
      return Fail("unknown option: " + Opt);
    }
  }
  if (File.empty()) File = DefaultPositionsFile();
  std::ifstream In(File);
  if (!In) return Fail("cannot read " + File);
  std::vector<std::string> Positions;
  std::string Line;
  while (std::getline(In, Line)) {
    // Strips the '\r' of a Windows line ending, which would otherwise reach SetPosition as part of
    // the position.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.empty() || Line[0] == '#') continue;
    TMillEngine Check;
    std::string Error;
    // Every line is checked before any search runs, so a bad line stops the run before any result
    // is printed.
    if (!Check.SetPosition(Line, &Error)) return Fail("bad position \"" + Line + "\": " + Error);
    if (Check.MustRemove()) return Fail("bad position \"" + Line + "\": a removal is pending");
    Positions.push_back(Line);
  }
  if (Positions.empty()) return Fail("no positions in " + File);
  std::int64_t Total = 0;
  double TotalSeconds = 0, TotalCpu = 0;
  // One player for the whole suite, as in a game: its threads are made once.
  TMillAI AI;
  AI.SetThreads(static_cast<std::int32_t>(Threads));
  AI.SetNoDeadline(true);
  // Swaps in the baseline search functions for every position. The name printed under
  // "Instructions" comes from whatever set is installed at the end.
  if (Baseline) AI.SetSearch(BaselineSearchFunctions());
  for (std::size_t K = 0; K < Positions.size(); ++K) {
    TMillEngine Engine;
    // No error pointer is needed here: every entry of Positions was already accepted by
    // SetPosition above.
    Engine.SetPosition(Positions[K]);
    // Reseeding before each position gives every search the same starting random state, so a
    // position's result does not depend on the positions run before it.
    AI.Seed(1);
    // std::clock counts the process time of all threads, so with several threads TotalCpu can
    // exceed TotalSeconds.
    const double Cpu = CpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    const TAIMove Move = AI.GetBestMove(Engine, Engine.CurrentPlayer());
    const double Seconds = SecondsSince(Start);
    TotalSeconds += Seconds;
    TotalCpu += CpuSeconds() - Cpu;
    Total += AI.NodesEvaluated();
    std::printf("%2zu %s  depth %d score %d nodes %lld move %s time %.3f s\n", K + 1,
                Positions[K].c_str(), AI.LastDepth(), AI.LastScore(),
                static_cast<long long>(AI.NodesEvaluated()), MoveText(Move).c_str(), Seconds);
  }
  std::printf("Nodes searched: %lld\n", static_cast<long long>(Total));
  std::printf("Threads: %lld\n", Threads);
  std::printf("Instructions: %s\n", AI.Search().Name);
  // Nodes per second are computed over the summed search times only; reading and checking the file
  // are not counted.
  std::printf("Nodes/second: %lld\n",
              static_cast<long long>(TotalSeconds > 0 ? static_cast<double>(Total) / TotalSeconds : 0));
  std::printf("Time: %.3f s wall, %.3f s CPU\n", TotalSeconds, TotalCpu);
  return 0;
}

// A level 1..10, or 0 for the Master.
bool ParseLevel(const char *AText, long long &AValue) {
  // "master" maps to 0; any other text, including a missing value, goes through ParseInt with the
  // range 1..10.
  if (AText != nullptr && std::strcmp(AText, "master") == 0) {
    AValue = 0;
    return true;
  }
  return ParseInt(AText, 1, 10, AValue);
}

int CmdSelfPlay(int argc, char **argv) {
  // The -1 values mark --games, --white and --black as not given yet; they are checked after the
  // loop.
  long long Games = -1, White = -1, Black = -1, Budget = -1, MaxTurns = 1000, Threads = 1;
  std::uint64_t Seed = 1;
  std::string TablesDir;
  bool DrawRules = false;
  for (int I = 2; I < argc; I += 2) {
    const std::string Opt = argv[I];
    const char *Value = I + 1 < argc ? argv[I + 1] : nullptr;
    bool Ok = false;
    if (Opt == "--draw-rules") {
      DrawRules = true;
      --I; // a flag without a value
      continue;
    }
    if (Opt == "--games")
      Ok = ParseInt(Value, 1, 1000000, Games);
    else if (Opt == "--white")
      Ok = ParseLevel(Value, White);
    else if (Opt == "--black")
      Ok = ParseLevel(Value, Black);
    else if (Opt == "--budget")
      Ok = ParseInt(Value, 0, 2147483647, Budget);
    else if (Opt == "--max-turns")
      Ok = ParseInt(Value, 1, 100000000, MaxTurns);
    else if (Opt == "--seed")
      Ok = ParseSeed(Value, Seed);
    else if (Opt == "--threads")
      Ok = ParseInt(Value, 1, TMillAI::MaxThreads, Threads);
    else if (Opt == "--tables" && Value != nullptr) {
      TablesDir = Value;
      Ok = true;
    } else
      return Fail("unknown option: " + Opt);
    // A null Value, as for an option given last, also reaches this line, because each parser
    // returns false on null.
    if (!Ok) return Fail("bad value for " + Opt);
  }
  if (Games < 0 || White < 0 || Black < 0) return Fail("--games, --white and --black are required");
  TMillAI WhiteAI, BlackAI;
  TMillAI *AIs[2] = {&WhiteAI, &BlackAI};
  // Level 0 means the Master plays that side. SetDifficulty is never given 0: that side's TMillAI
  // is set to 10, is still handed to the controller, and is not asked for moves below.
  const bool MasterPlays[2] = {White == 0, Black == 0};
  WhiteAI.SetDifficulty(static_cast<std::int32_t>(MasterPlays[0] ? 10 : White));
  BlackAI.SetDifficulty(static_cast<std::int32_t>(MasterPlays[1] ? 10 : Black));
  WhiteAI.Seed(Seed);
  // XOR with a fixed constant gives Black a different seed from White's for the same --seed, so
  // the two players do not start from the same random state.
  BlackAI.Seed(Seed ^ 0x5DEECE66Dull);
  for (TMillAI *AI : AIs) {
    AI->SetThreads(static_cast<std::int32_t>(Threads));
    if (Budget >= 0)
      AI->SetTimeBudgetMs(static_cast<std::int32_t>(Budget));
    else
      AI->SetNoDeadline(true);
  }
  // The Master (one per side that it plays) always plays with a budget.
  TEndgameTables Tables;
  // Tables are opened only when a Master plays, and both Masters share one TEndgameTables. Tables
  // is declared before Masters, so it is destroyed after them.
  const TEndgameTables *Found =
      MasterPlays[0] || MasterPlays[1] ? OpenTables(Tables, TablesDir) : nullptr;
  std::unique_ptr<TMasterAI> Masters[2];
  for (std::int32_t K = 0; K < 2; ++K) {
    if (!MasterPlays[K]) continue;
    Masters[K] = std::make_unique<TMasterAI>();
    Masters[K]->SetThreads(static_cast<std::int32_t>(Threads));
    Masters[K]->SetTables(Found);
    // Without --budget the Master keeps its own default budget; it is never set to run without a
    // deadline.
    if (Budget >= 0) Masters[K]->SetTimeBudgetMs(static_cast<std::int32_t>(Budget));
  }
  long long WhiteWins = 0, BlackWins = 0, Unfinished = 0, Repetitions = 0, NoRemovals = 0;
  TMillEngine Engine;
  // The same turn flow as the window's, with the computer on both sides.
  TGameController Game(Engine, WhiteAI, BlackAI, [](TPieceColor) { return true; });
  Game.SetDrawRules(DrawRules);
  const auto SecondsStart = std::chrono::steady_clock::now();
  for (long long G = 0; G < Games; ++G) {
    // NewGame resets the shared Engine. Each Master's history is then cleared and given the
    // starting position, so one game's repetitions are not counted in the next.
    Game.NewGame();
    for (auto &M : Masters)
      if (M) {
        M->ClearHistory();
        M->RecordPosition(Engine.Board(), Engine.CurrentPlayer());
      }
    long long Turns = 0;
    // MaxTurns caps how many turns a game may last; a game stopped by this cap, and not over and
    // not drawn, is counted as unfinished.
    while (!Game.GameOver() && Turns < MaxTurns) {
      const std::int32_t Side = Engine.CurrentPlayer() == pcWhite ? 0 : 1;
      if (Masters[Side] && DrawRules) {
        // The Master plays knowing the draw rules, as in the window.
        Masters[Side]->SetDrawRules(true);
        // The Master is told how many quiet turns remain before the draw. Were the limit 100 with
        // 30 quiet turns already played, it would get 70.
        Masters[Side]->SetNoRemovalLeft(TDrawRules::NoRemovalLimit - Game.DrawCounts().QuietTurns());
      }
      const TAIMove Move = Masters[Side] ? Masters[Side]->GetBestMove(Engine, Engine.CurrentPlayer())
                                         : AIs[Side]->GetBestMove(Engine, Engine.CurrentPlayer());
      // A turn the controller refuses (Kind None) aborts the whole run with status 1, after
      // printing the turn and the position.
      if (Game.PlayComputerTurn(Move).Kind == TStepKind::None) {
        std::fprintf(stderr, "millbench: game %lld: illegal turn %s in %s\n", G + 1,
                     MoveText(Move).c_str(), Engine.PositionText().c_str());
        return 1;
      }
      // Each Master records the position after every turn, including the other side's turns, so
      // its repetition history matches the game.
      Game.CompleteTurnStep();
      for (auto &M : Masters)
        if (M) M->RecordPosition(Engine.Board(), Engine.CurrentPlayer());
      ++Turns;
    }
    const TDrawReason Draw = Game.DrawReason();
    // Draw reasons are tested before Engine.GameOver, and the tallies below use the same order, so
    // the printed result and the counts always agree.
    const char *Result = Draw == TDrawReason::Repetition ? "draw by repetition"
                         : Draw == TDrawReason::NoRemoval ? "draw without a removal"
                         : !Engine.GameOver()            ? "unfinished"
                         : Engine.Winner() == pcWhite    ? "white"
                                                         : "black";
    if (Draw == TDrawReason::Repetition)
      ++Repetitions;
    else if (Draw == TDrawReason::NoRemoval)
      ++NoRemovals;
    else if (!Engine.GameOver())
      ++Unfinished;
    else if (Engine.Winner() == pcWhite)
      ++WhiteWins;
    else
      ++BlackWins;
    // Per-game lines are written only when a Master plays; the seconds are counted from the start
    // of the first game, not from the start of this one.
    if (Masters[0] || Masters[1]) {
      std::fprintf(stderr, "game %lld: %s after %lld turns (%.0f s)\n", G + 1, Result, Turns,
                   SecondsSince(SecondsStart));
      // A game the Master did not win, for study.
      if (!Engine.GameOver() || !Masters[Engine.Winner() == pcWhite ? 0 : 1])
        std::fprintf(stderr, "%s\n", WriteRecord(Game.Record()).c_str());
    }
  }
  // With --draw-rules the draws get their own counts and a combined total; otherwise the summary
  // shows only wins and unfinished games.
  if (DrawRules) {
    std::printf("draws: repetition %lld, no removal %lld\n", Repetitions, NoRemovals);
    std::printf("white %lld black %lld draw %lld unfinished %lld\n", WhiteWins, BlackWins,
                Repetitions + NoRemovals, Unfinished);
  } else {
    std::printf("white %lld black %lld unfinished %lld\n", WhiteWins, BlackWins, Unfinished);
  }
  return 0;
}


// Builds the error text for a missing folder of tables, including the exact command that generates
// them into that folder.
std::string NoTablesText(const std::string &AFolder) {
  return "no endgame tables in " + AFolder +
         "; generate them with: millbench tables --generate --max 5 --dir " + AFolder;
}

// Options come in pairs, and only "--tables DIR" is accepted. The tool prints the table value of
// the position, then, unless the game is over, one line per legal turn with that turn's value.
int CmdProbe(int argc, char **argv) {
  if (argc < 3) return Usage();
  TMillEngine Engine;
  std::string Error;
  if (!Engine.SetPosition(argv[2], &Error)) return Fail("bad position: " + Error);
  if (Engine.MustRemove()) return Fail("bad position: a removal is pending");
  std::string Folder = DefaultTablesFolder();
  for (int I = 3; I < argc; I += 2) {
    const std::string Opt = argv[I];
    if (Opt == "--tables" && I + 1 < argc)
      Folder = argv[I + 1];
    else
      return Fail("unknown option: " + Opt);
  }
  TEndgameTables Tables;
  if (Folder.empty() || !Tables.Open(Folder))
    return Fail(NoTablesText(Folder.empty() ? "DIR" : Folder));
  std::printf("value %s\n", TableProbeText(Tables.Probe(Engine)).c_str());
  if (Engine.GameOver()) return 0;
  for (const TAIMove &Turn : Engine.LegalTurns())
    std::printf("%s %s\n", TurnText(Turn).c_str(),
                TableProbeText(Tables.ProbeTurn(Engine, Turn)).c_str());
  return 0;
}

int CmdTables(int argc, char **argv) {
  bool Generate = false;
  long long MaxPieces = 5, Threads = 2;
  std::string Folder = DefaultTablesFolder();
  for (int I = 2; I < argc; ++I) {
    const std::string Opt = argv[I];
    const char *Value = I + 1 < argc ? argv[I + 1] : nullptr;
    if (Opt == "--generate") {
      Generate = true;
      continue;
    }
    if (Opt == "--max") {
      // K must lie in [MinTablePieces, MaxTablePieces], and defaults to 5.
      if (!ParseInt(Value, MinTablePieces, MaxTablePieces, MaxPieces)) return Fail("bad K");
    } else if (Opt == "--threads") {
      if (!ParseInt(Value, 1, 64, Threads)) return Fail("bad thread count");
    } else if (Opt == "--dir") {
      if (Value == nullptr || *Value == '\0') return Fail("bad folder");
      Folder = Value;
    } else {
      return Fail("unknown option: " + Opt);
    }
    ++I;
  }
  if (Folder.empty()) return Fail("no folder for the tables: give --dir DIR");
  if (Generate) {
    const auto Start = std::chrono::steady_clock::now();
    int Shown = -1;
    std::string Error;
    std::vector<TTablePairReport> Pairs;
    const bool Ok = GenerateEndgameTables(
        Folder, static_cast<std::int32_t>(MaxPieces), static_cast<std::int32_t>(Threads),
        [&](double AShare) {
          const int Percent = static_cast<int>(AShare * 100);
          if (Percent != Shown) {
            Shown = Percent;
            std::fprintf(stderr, "\rgenerating %3d %%", Percent);
          }
          return true;
        },
        &Error, &Pairs);
    std::fprintf(stderr, "\n");
    if (!Ok) return Fail("generation failed: " + Error);
    for (const TTablePairReport &P : Pairs)
      std::printf("pair %d-%d %s %.1f s\n", P.A, P.B, P.Kept ? "kept" : "generated", P.Seconds);
    std::printf("generated in %.1f s\n", SecondsSince(Start));
  }
  TEndgameTables Tables;
  // The result of Open is not checked: Status reports each file's state either way, and MaxPieces
  // below decides the exit status.
  Tables.Open(Folder);
  std::uint64_t Bytes = 0;
  for (const TTableFileStatus &S : Tables.Status()) {
    std::error_code Ec;
    const auto Size = std::filesystem::file_size(S.Path, Ec);
    // Indexed by the integer value of S.State, so this list must follow the order of that enum's
    // values.
    static const char *const States[] = {"valid", "missing", "truncated", "corrupt",
                                         "other version"};
    std::printf("%d-%d %s %s", S.Mover, S.Other, S.Path.c_str(), States[static_cast<int>(S.State)]);
    // file_size fails for a missing file; such files show no size and add nothing to the total.
    if (!Ec) {
      std::printf(" %llu bytes", static_cast<unsigned long long>(Size));
      Bytes += Size;
    }
    std::printf("\n");
  }
  std::printf("K %d, %llu bytes\n", Tables.MaxPieces(), static_cast<unsigned long long>(Bytes));
  return Tables.MaxPieces() > 0 ? 0 : 1;
}

} // namespace

// Dispatches on the first argument. An unknown or missing command prints the usage and exits with
// status 2.
int main(int argc, char **argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "perft") == 0) return CmdPerft(argc, argv);
  if (std::strcmp(argv[1], "search") == 0) return CmdSearch(argc, argv);
  if (std::strcmp(argv[1], "bench") == 0) return CmdBench(argc, argv);
  if (std::strcmp(argv[1], "selfplay") == 0) return CmdSelfPlay(argc, argv);
  if (std::strcmp(argv[1], "probe") == 0) return CmdProbe(argc, argv);
  if (std::strcmp(argv[1], "tables") == 0) return CmdTables(argc, argv);
  return Usage();
}
