// The Master: the strongest computer player, beside the ten levels. It
// deepens over the whole time budget with principal-variation search, a
// transposition table shared by its threads (Lazy SMP), killers and history,
// exact win and loss distances, and the endgame tables wherever they cover a
// position.
#pragma once

#include "uAI.h"
#include "uEngine.h"
#include "uSearchCore.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TEndgameTables;
class TSearchPool;
struct TMasterThread;
struct TMasterEntry;

class TMasterAI final : public TComputerPlayer {
public:
  static constexpr std::int32_t MaxThreads = TMillAI::MaxThreads;
  static constexpr std::int32_t MaxPly = 128;
  static constexpr std::int32_t HistorySize = 64;
  // A win at ply p scores ScoreMate - p; beyond MateBound a score is a
  // proven win (or loss, negated) and not an estimate.
  static constexpr std::int32_t ScoreMate = SearchScoreWin;
  static constexpr std::int32_t MateBound = ScoreMate - 1000;
  static constexpr std::int32_t DefaultTableMegabytes = 32;

  explicit TMasterAI(std::int32_t ATableMegabytes = DefaultTableMegabytes);
  ~TMasterAI() override;
  TMasterAI(const TMasterAI &) = delete;
  TMasterAI &operator=(const TMasterAI &) = delete;

  // Its own evaluation weights: the levels' with more weight on mobility,
  // which a deep search turns into blockades and mills (measured against
  // level 10). The settings hand it only their time budget.
  static constexpr TAITuning DefaultTuning() {
    TAITuning T;
    T.Mobility = 24;
    return T;
  }
  const TAITuning &Tuning() const { return FTuning; }
  void SetTuning(const TAITuning &AValue) { FTuning = AValue; }
  std::int32_t TimeBudgetMs() const { return FTuning.TimeBudgetMs; }
  void SetTimeBudgetMs(std::int32_t AValue) { FTuning.TimeBudgetMs = AValue; }

  // Threads searching together (1 to MaxThreads; one per hardware thread by
  // default). Change it only between searches.
  std::int32_t Threads() const override { return FThreads; }
  void SetThreads(std::int32_t AValue);

  // Tools and tests: no clock, the iterations stop at MaxDepth. With one
  // thread the result then depends only on the position, the positions
  // recorded and the searches made since the last ClearTable.
  bool NoDeadline() const { return FNoDeadline; }
  void SetNoDeadline(bool AValue) { FNoDeadline = AValue; }
  std::int32_t MaxDepth() const { return FMaxDepth; }
  void SetMaxDepth(std::int32_t AValue);

  // Endgame tables consulted at every position they cover; nullptr for
  // none. They must outlive the searches. Change only between searches.
  const TEndgameTables *Tables() const { return FTables; }
  void SetTables(const TEndgameTables *ATables) { FTables = ATables; }

  // Forgets what earlier searches stored in the transposition table.
  void ClearTable();

  // The game's recent positions: a search never counts on reaching one of
  // them again (a repetition scores as a draw).
  void RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) override;
  void ClearHistory() override;
  bool Remembers(const TBoardArray &ABoard, TPieceColor AToMove) const;

  // The draw rules' no-removal count: after placement, a line that reaches
  // AValue turns from the root without a removal scores as a draw. 0 (the
  // default, and the classic rules) for none. Change only between searches.
  std::int32_t NoRemovalLeft() const { return FNoRemovalLeft; }
  void SetNoRemovalLeft(std::int32_t AValue) { FNoRemovalLeft = AValue; }
  // The draw rules' repetition: where the tables see only lost turns, one
  // back to a position of the game comes first (the opponent must then
  // avoid a third time). Off by default. Change only between searches.
  bool DrawRules() const { return FDrawRules; }
  void SetDrawRules(bool AValue) { FDrawRules = AValue; }

  TAIMove GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) override;

  // From any thread, as TMillAI's.
  void RequestStop() override { FStopRequested.store(true, std::memory_order_relaxed); }
  void ClearStop() override { FStopRequested.store(false, std::memory_order_relaxed); }
  bool StopRequested() const { return FStopRequested.load(std::memory_order_relaxed); }
  // PlannedDepth 100 and CompletedDepth the hundredths of the budget spent:
  // the Master searches until the budget ends, whatever the depth.
  TSearchProgress Progress() const override;

  // What the last GetBestMove found: the depth of its last completed
  // iteration (0 when the tables decided), its score for the side to move,
  // the nodes of all threads, and whether the tables chose the turn.
  std::int32_t LastDepth() const override { return FLastDepth; }
  std::int32_t LastScore() const override { return FLastScore; }
  std::int64_t NodesEvaluated() const override { return FNodesEvaluated; }
  bool LastFromTables() const { return FLastFromTables; }

  // A score beyond MateBound as the turns to the end; 0 for an estimate.
  static std::int32_t TurnsToEnd(std::int32_t AScore);

private:
  friend struct TMasterSearch;
  static void PoolWork(void *AData, std::int32_t AThread);
  bool ChooseFromTables(const TSearchPosition &APos, std::int32_t ASide);
  void ThreadMain(std::int32_t AThread);
  bool IsRecorded(std::uint64_t AKey) const;

  TAITuning FTuning = DefaultTuning();
  std::int32_t FThreads = 1;
  bool FNoDeadline = false;
  std::int32_t FMaxDepth = MaxPly - 8;
  std::int32_t FNoRemovalLeft = 0;
  bool FDrawRules = false;
  std::int32_t FRootPieces = 0;
  const TEndgameTables *FTables = nullptr;
  const TSearchFunctions *FSearch;

  // The transposition table: buckets of two entries, made by the first search
  // and kept.
  std::unique_ptr<TMasterEntry[]> FTable;
  std::uint64_t FTableMask = 0;
  std::uint8_t FAge = 0;

  std::array<std::uint64_t, HistorySize> FHistory{};
  std::int32_t FHistoryCount = 0;
  std::int32_t FHistoryNext = 0;

  std::unique_ptr<TSearchPool> FPool;
  std::vector<std::unique_ptr<TMasterThread>> FThreadData;

  // The search under way.
  TSearchPosition FRoot{};
  std::int32_t FRootSide = 0;
  TSearchMoveList FRootList{};
  std::uint32_t FStart = 0;
  std::uint32_t FDeadline = 0;
  std::atomic<bool> FAbort{false};
  // An iteration has completed: from then on the deadline may cut in.
  std::atomic<bool> FHaveResult{false};
  std::atomic<bool> FStopRequested{false};
  std::atomic<bool> FSearching{false};
  std::atomic<std::uint32_t> FProgressStart{0};

  std::int32_t FBestIndex = 0;
  std::int32_t FLastDepth = 0;
  std::int32_t FLastScore = 0;
  std::int64_t FNodesEvaluated = 0;
  bool FLastFromTables = false;
};
