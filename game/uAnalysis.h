// The analysis of a position beside the game: the value of the position and
// of every legal turn of the side to move, exact from the endgame tables
// where they cover it, otherwise from a deepening search of a Master of its
// own on a thread of its own. It never blocks the caller: a new position
// stops the search under way and the thread moves on; what it has learnt is
// kept per position (bounded) for the move list's verdicts.
#pragma once

#include "uEndgameTables.h"
#include "uEngine.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class TMasterAI;

// Exact: the tables, or a turn that ends the game.
enum class TValueSource : std::uint8_t { None, Exact, Search };

// A value for one side: Win, Draw or Loss when proven (by the tables, or a
// won or lost ending found by the search), Unknown for a search estimate.
struct TAnalysisValue {
  TTableValue Value = TTableValue::Unknown;
  std::int32_t Turns = 0; // to the end, for Win and Loss
  // One scale for everything: a win in n turns is AnalysisMate - n, a draw 0,
  // a loss the negation; estimates lie strictly between.
  std::int32_t Score = 0;
  TValueSource Source = TValueSource::None;
  std::int32_t Depth = 0; // whole turns searched; 0 when exact

  bool Known() const { return Source != TValueSource::None; }
  friend bool operator==(const TAnalysisValue &, const TAnalysisValue &) = default;
};

inline constexpr std::int32_t AnalysisMate = 100000;
// A search score as a count of pieces (the evaluation's weight of a piece).
inline constexpr std::int32_t AnalysisPieceScore = 60;

struct TTurnAnalysis {
  TAIMove Turn = NoAIMove;
  TAnalysisValue Value; // for the side that plays it
};

struct TAnalysisResult {
  std::string Key; // the position's text
  TPieceColor Side = pcWhite;
  TAnalysisValue Value; // for the side to move: the best of its turns
  std::vector<TTurnAnalysis> Turns; // best first
  std::vector<TAIMove> Line;        // the best line from here
  bool Finished = false;            // nothing more to learn
};

// What the move list says of a played turn.
enum class TVerdictKind : std::uint8_t { None, Mistake, Blunder };
struct TTurnVerdict {
  TVerdictKind Kind = TVerdictKind::None;
  bool Estimate = false; // from the search, not the tables
  friend bool operator==(const TTurnVerdict &, const TTurnVerdict &) = default;
};

// A value of the tables (for the side to move) on the one scale.
TAnalysisValue ValueFromTables(const TTableProbe &AProbe);
// The value of each legal turn from the tables: the position after it probed
// (a game it ends is won in 1); Unknown where they do not reach.
TAnalysisValue TurnValueFromTables(const TMillEngine &AEngine, const TAIMove &ATurn,
                                   const TEndgameTables *ATables);

class TAnalysis;
// The verdict on ATurn played in ABefore: exact from ATables where they know
// every turn there, else from what AAnalysis (if any) learnt of ABefore.
TTurnVerdict JudgeTurn(const TMillEngine &ABefore, const TAIMove &ATurn,
                       const TEndgameTables *ATables, const TAnalysis *AAnalysis);
// Win, draw or loss as the verdicts and the board's marks see a value: an
// estimate counts as a win or a loss from three pieces on.
TTableValue ValueClass(const TAnalysisValue &AValue);

class TAnalysis {
public:
  // Called on the analysis thread whenever the current position's result has
  // grown (a deeper search, the tables' values); AGeneration is Analyse's.
  using TChanged = std::function<void(std::uint64_t AGeneration)>;

  static constexpr std::size_t CacheSize = 2048;
  static constexpr std::int32_t MaxDepth = 64;
  static constexpr std::int32_t LineTurns = 10;

  // AThreads 0: one per hardware thread.
  explicit TAnalysis(TChanged AChanged, std::int32_t AThreads = 0, std::int32_t ATableMegabytes = 16);
  // Stops the search and joins the thread.
  ~TAnalysis();
  TAnalysis(const TAnalysis &) = delete;
  TAnalysis &operator=(const TAnalysis &) = delete;

  // The tables read from now on (nullptr: none); they must outlive the
  // analysis or be replaced first. When they change under a running search,
  // waits the moment the search takes to let the old ones go: afterwards
  // they may be closed or replaced. The position is then taken up again.
  void SetTables(const TEndgameTables *ATables);
  // Analyses this position from now on, dropping the one before at once;
  // returns its generation. A position with a removal owed or a game over
  // has no turns to weigh.
  std::uint64_t Analyse(const TMillEngine &AEngine);
  // No position any more (the window closed): the search stops.
  void Clear();
  // While paused no search runs (the computer's own search has the cores);
  // the position is taken up again afterwards where it was left.
  void SetPaused(bool APaused);

  std::uint64_t Generation() const;
  // What is known of the current position so far.
  std::optional<TAnalysisResult> Current() const;
  // What was learnt of a position, now or earlier.
  std::optional<TAnalysisResult> Known(const TMillEngine &AEngine) const;
  // Whether the thread is searching a position now.
  bool Busy() const;
  // Searches started since construction (a test's way to see a restart).
  std::uint64_t SearchesStarted() const;
  // Grows whenever something new was learnt of any position.
  std::uint64_t Learnt() const;

  // JudgeTurn with this analysis' tables and knowledge.
  TTurnVerdict Judge(const TMillEngine &ABefore, const TAIMove &ATurn) const;

private:
  void Loop();
  void Run(const TMillEngine &AEngine, std::uint64_t AGeneration);
  bool Stale(std::uint64_t AGeneration) const;
  void Publish(const TAnalysisResult &AResult, std::uint64_t AGeneration);
  // The score of AEngine for its side to move, searched ADepth whole turns.
  std::optional<TAnalysisValue> SearchValue(const TMillEngine &AEngine, std::int32_t ADepth,
                                            TAIMove *ABest);
  std::vector<TAIMove> TableLine(const TMillEngine &AEngine) const;
  std::vector<TAIMove> SearchLine(const TMillEngine &AEngine, const TAIMove &AFirst,
                                  const TAIMove &AReply, std::int32_t ADepth,
                                  std::uint64_t AGeneration);

  TChanged FChanged;
  std::unique_ptr<TMasterAI> FMaster;
  const TEndgameTables *FTables = nullptr; // the thread's

  mutable std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  const TEndgameTables *FPendingTables = nullptr;
  std::unique_ptr<TMillEngine> FPosition; // the position to analyse, if any
  bool FPending = false;
  bool FPaused = false;
  bool FBusy = false;
  bool FQuit = false;
  std::uint64_t FGeneration = 0;
  std::uint64_t FStarted = 0;
  std::uint64_t FLearnt = 0;
  std::optional<TAnalysisResult> FCurrent;
  std::unordered_map<std::string, TAnalysisResult> FCache;
  std::deque<std::string> FCacheOrder;
  std::thread FThread;
};
