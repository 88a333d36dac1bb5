// Computer player of the mill game: strength levels, evaluation, search.
#pragma once

#include "uEngine.h"
#include "uSearchCore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct TRepetitionEntry {
  TBoardArray Board;
  TPieceColor ToMove;
  bool Used;
};
static_assert(sizeof(TRepetitionEntry) == 26);

// How far a running search has come; safe to read from any thread.
struct TSearchProgress {
  std::int32_t PlannedDepth = 0;   // depth the search aims for, 0 when idle
  std::int32_t CompletedDepth = 0; // last iteration that completed
  std::int32_t RootsDone = 0;      // root turns finished in the running iteration
  std::int32_t RootCount = 0;      // root turns of the position
};

class TSearchPool;

class TMillAI {
public:
  static constexpr std::int32_t MaxMoves = SearchMaxMoves;
  static constexpr std::int32_t HistorySize = 10;
  static constexpr std::int32_t ScoreWin = SearchScoreWin;
  static constexpr std::int32_t ScoreLoss = SearchScoreLoss;
  static constexpr std::int32_t ScoreInfinity = SearchScoreInfinity;
  static constexpr std::int32_t MaxThreads = 64;

  // A new player's level; its tuning starts as TAITuning's defaults, like
  // the settings.
  static constexpr std::int32_t DefaultDifficulty = 10;

  TMillAI();
  ~TMillAI();
  TMillAI(const TMillAI &) = delete;
  TMillAI &operator=(const TMillAI &) = delete;

  std::int32_t Difficulty() const { return FDifficulty; }
  void SetDifficulty(std::int32_t ALevel);
  std::int32_t MaxDepth() const { return FMaxDepth; }
  void SetMaxDepth(std::int32_t AValue) { FMaxDepth = AValue; }
  std::int32_t MidgameBoost() const { return FMidgameBoost; }
  std::int32_t EndgameBoost() const { return FEndgameBoost; }
  double BlunderChance() const { return FBlunderChance; }

  // The whole tuning at once; what the settings give the player.
  const TAITuning &Tuning() const { return FTuning; }
  void SetTuning(const TAITuning &AValue) { FTuning = AValue; }
  // One value of the tuning each.
  std::int32_t WeightMaterial() const { return FTuning.Material; }
  void SetWeightMaterial(std::int32_t AValue) { FTuning.Material = AValue; }
  std::int32_t WeightMaterialHand() const { return FTuning.MaterialHand; }
  void SetWeightMaterialHand(std::int32_t AValue) { FTuning.MaterialHand = AValue; }
  std::int32_t WeightMobility() const { return FTuning.Mobility; }
  void SetWeightMobility(std::int32_t AValue) { FTuning.Mobility = AValue; }
  std::int32_t WeightMill() const { return FTuning.Mill; }
  void SetWeightMill(std::int32_t AValue) { FTuning.Mill = AValue; }
  std::int32_t WeightOpenMill() const { return FTuning.OpenMill; }
  void SetWeightOpenMill(std::int32_t AValue) { FTuning.OpenMill = AValue; }
  std::int32_t RepetitionPenalty() const { return FTuning.RepetitionPenalty; }
  void SetRepetitionPenalty(std::int32_t AValue) { FTuning.RepetitionPenalty = AValue; }
  std::int32_t TimeBudgetMs() const { return FTuning.TimeBudgetMs; }
  void SetTimeBudgetMs(std::int32_t AValue) { FTuning.TimeBudgetMs = AValue; }

  // Threads that search the root turns of an iteration together (1 to
  // MaxThreads; by default one per hardware thread). With no deadline cutting in, the
  // result is the same for every count. Change it only between searches.
  std::int32_t Threads() const { return FThreads; }
  void SetThreads(std::int32_t AValue);

  // Tools and tests only: the copy of the hot loops to search with (by
  // default the fastest the processor runs). Change it only between searches.
  const TSearchFunctions &Search() const { return *FSearch; }
  void SetSearch(const TSearchFunctions &AValue) { FSearch = &AValue; }

  // Tools and tests only: search every iteration to its end, ignoring the
  // time budget. The game always plays with the budget.
  bool NoDeadline() const { return FNoDeadline; }
  void SetNoDeadline(bool AValue) { FNoDeadline = AValue; }

  // Makes the random choices (ties, blunders) repeatable.
  void Seed(std::uint64_t ASeed);

  void RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove);
  void ClearHistory();

  TAIMove GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer);

  // From any thread: makes a running GetBestMove return within a moment, with
  // a turn that means nothing. Every later search stops at once too, until
  // ClearStop, which only the searching thread's owner calls between searches.
  void RequestStop() { FStopRequested.store(true, std::memory_order_relaxed); }
  void ClearStop() { FStopRequested.store(false, std::memory_order_relaxed); }
  bool StopRequested() const { return FStopRequested.load(std::memory_order_relaxed); }
  TSearchProgress Progress() const;

  // What the last GetBestMove found: the depth and best score of its last
  // completed iteration (depth 0 when none completed), the nodes it visited
  // over all iterations, and that iteration's tied root turns in root order.
  std::int32_t LastDepth() const { return FLastDepth; }
  std::int32_t LastScore() const { return FLastScore; }
  std::int64_t NodesEvaluated() const { return FNodesEvaluated; }
  std::vector<TAIMove> LastTies() const;

private:
  friend struct TMillAITestAccess;

  bool IsRepeated(const TBoardArray &ABoard, TPieceColor AToMove) const;
  bool RunIteration(std::int32_t ADepth);
  static void PoolWork(void *AData, std::int32_t AThread);
  static TSearchPosition PositionOf(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                                    std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                                    std::int32_t ABlackOnBoard);
  static TBoardArray BoardOf(const TSearchPosition &APos);

  std::uint64_t NextRandom();
  std::int32_t RandomInt(std::int32_t ACount);
  double RandomReal();

  // Set by SetDifficulty in the constructor.
  std::int32_t FMaxDepth = 0;
  std::int32_t FMidgameBoost = 0;
  std::int32_t FEndgameBoost = 0;
  double FBlunderChance = 0.0;
  std::int32_t FDifficulty = 0;
  std::int64_t FNodesEvaluated = 0;
  std::uint32_t FDeadline = 0;
  TAITuning FTuning;
  std::array<TRepetitionEntry, HistorySize> FHistory{};
  std::int32_t FHistoryNext = 0;

  bool FNoDeadline = false;
  std::uint64_t FRandomState = 0;
  const TSearchFunctions *FSearch;
  std::int32_t FThreads = 1;
  std::unique_ptr<TSearchPool> FPool;
  std::vector<TSearchContext> FContexts;
  std::unique_ptr<TSearchIteration> FIteration;
  std::atomic<bool> FStopRequested{false};
  std::atomic<std::int32_t> FProgressPlanned{0};
  std::atomic<std::int32_t> FProgressCompleted{0};
  std::atomic<std::int32_t> FProgressRootCount{0};
  TSearchMoveList FRootList{};
  std::int32_t FTies[MaxMoves]{};
  std::int32_t FTieCount = 0;
  std::int32_t FLastTies[MaxMoves]{};
  std::int32_t FLastTieCount = 0;
  std::int32_t FLastDepth = 0;
  std::int32_t FLastScore = 0;
};
