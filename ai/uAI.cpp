/*
 * Picks a turn for one side of a mill game by iterative deepening over the root turns, with a
 * strength level that sets the depth, extra depth once placement is over and a chance of playing a
 * random turn. GetBestMove turns the engine's board into per-side bit masks and generates the root
 * turns. For each depth, RunIteration searches them through FSearch, either on the calling thread
 * or through TSearchPool, with every thread sharing FIteration and owning one TSearchContext. The
 * scores are then read in root order, turns that lead back to a position in the RecordPosition
 * ring are penalised, and ties are broken by a seeded splitmix64 generator. SetThreads and
 * SetSearch belong between searches.
 */
#include "uAI.h"
#include "uSearchPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#if defined(QT_CORE_LIB)
#error "the computer player must stay free of Qt"
#endif

namespace {

// Every color other than white maps to 1; GetBestMove rejects non-sides before calling this.
inline std::int32_t SideIndex(TPieceColor AColor) { return AColor == pcWhite ? 0 : 1; }

std::int32_t HardwareThreads() {
  const unsigned N = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when it cannot tell; that falls back to one thread, and
  // larger counts are capped at MaxThreads.
  return N == 0 ? 1 : static_cast<std::int32_t>(std::min<unsigned>(N, TMillAI::MaxThreads));
}

} // namespace

// The weights and the time budget start at their defaults where they are declared.
TMillAI::TMillAI() : FSearch(&SearchFunctions()), FIteration(std::make_unique<TSearchIteration>()) {
  // Seeding from the clock gives each player object its own sequence unless Seed is called later.
  Seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  SetDifficulty(DefaultDifficulty);
  ClearHistory();
  // FContexts is still empty here, so SetThreads builds the contexts even when the count equals
  // FThreads's initial 1.
  SetThreads(HardwareThreads());
}

TMillAI::~TMillAI() = default;

void TMillAI::SetDifficulty(std::int32_t ALevel) {
  // Both tables are indexed by level minus one after the clamp below.
  static constexpr std::int32_t Depths[10] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
  static constexpr double Blunders[10] = {0.5, 0.35, 0.28, 0.18, 0.12, 0.06, 0.03, 0, 0, 0};
  if (ALevel < 1) ALevel = 1;
  if (ALevel > 10) ALevel = 10;
  FDifficulty = ALevel;
  FMaxDepth = Depths[ALevel - 1];
  FBlunderChance = Blunders[ALevel - 1];
  // Level 10 gives nearbyint(1.0)=1 and nearbyint(3.0)=3. Level 5 gives 0.5 and 1.5, which the
  // default round-to-nearest-even mode turns into 0 and 2.
  FMidgameBoost = static_cast<std::int32_t>(std::nearbyint(ALevel / 10.0));
  FEndgameBoost = static_cast<std::int32_t>(std::nearbyint(3.0 * ALevel / 10.0));
}

void TMillAI::SetThreads(std::int32_t AValue) {
  if (AValue < 1) AValue = 1;
  if (AValue > MaxThreads) AValue = MaxThreads;
  // Returns early only when the count is unchanged and the contexts already exist.
  if (AValue == FThreads && !FContexts.empty()) return;
  FThreads = AValue;
  // The helpers start with the first search that needs them.
  FPool.reset();
  // Old contexts are replaced wholesale, so node counts and abort flags start fresh.
  FContexts.assign(static_cast<std::size_t>(AValue), TSearchContext{});
}

// splitmix64: small, fast and good enough for picking among ties.
void TMillAI::Seed(std::uint64_t ASeed) { FRandomState = ASeed; }

std::uint64_t TMillAI::NextRandom() {
  std::uint64_t Z = (FRandomState += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

std::int32_t TMillAI::RandomInt(std::int32_t ACount) {
  // Always one draw, even from a single choice, so the sequence of numbers
  // depends only on the number of picks. Rejection keeps values equally likely.
  const std::uint64_t N = ACount > 1 ? static_cast<std::uint64_t>(ACount) : 1;
  // Limit is the largest multiple of N that fits, and draws at or above it are redrawn so that X %
  // N favours no value. A count of 0 or less acts as 1 and returns 0.
  const std::uint64_t Limit = UINT64_MAX - UINT64_MAX % N;
  std::uint64_t X;
  do X = NextRandom();
  while (X >= Limit);
  return static_cast<std::int32_t>(X % N);
}

// The top 53 bits scaled by 2^-53 give a double in [0, 1).
double TMillAI::RandomReal() { return static_cast<double>(NextRandom() >> 11) * 0x1p-53; }

void TMillAI::RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) {
  // Once HistorySize positions are stored, each new one overwrites the oldest.
  TRepetitionEntry &E = FHistory[FHistoryNext];
  E.Board = ABoard;
  E.ToMove = AToMove;
  E.Used = true;
  FHistoryNext = (FHistoryNext + 1) % HistorySize;
}

void TMillAI::ClearHistory() {
  for (TRepetitionEntry &E : FHistory) E.Used = false;
  FHistoryNext = 0;
}

// A match needs the same board and the same side to move.
bool TMillAI::IsRepeated(const TBoardArray &ABoard, TPieceColor AToMove) const {
  for (const TRepetitionEntry &E : FHistory)
    if (E.Used && E.ToMove == AToMove && E.Board == ABoard) return true;
  return false;
}

std::vector<TAIMove> TMillAI::LastTies() const {
  std::vector<TAIMove> Result;
  Result.reserve(static_cast<std::size_t>(FLastTieCount));
  for (std::int32_t K = 0; K < FLastTieCount; ++K) {
    // The indices point into FRootList of the last GetBestMove, so they are valid only until the
    // next search regenerates the list.
    const TSearchMove &M = FRootList.Moves[FLastTies[K]];
    Result.push_back({M.FromPos, M.ToPos, M.RemovePos});
  }
  return Result;
}

// Each field is loaded separately, so the four values may come from slightly different moments.
TSearchProgress TMillAI::Progress() const {
  TSearchProgress P;
  P.PlannedDepth = FProgressPlanned.load(std::memory_order_relaxed);
  P.CompletedDepth = FProgressCompleted.load(std::memory_order_relaxed);
  P.RootsDone = FIteration->RootsDone.load(std::memory_order_relaxed);
  P.RootCount = FProgressRootCount.load(std::memory_order_relaxed);
  return P;
}

TSearchPosition TMillAI::PositionOf(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                                    std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                                    std::int32_t ABlackOnBoard) {
  TSearchPosition P{{0, 0}, {AWhiteInHand, ABlackInHand}, {AWhiteOnBoard, ABlackOnBoard}};
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (ABoard[I] == pcWhite)
      P.Pieces[0] |= 1u << I;
    else if (ABoard[I] == pcBlack)
      P.Pieces[1] |= 1u << I;
  }
  return P;
}

TBoardArray TMillAI::BoardOf(const TSearchPosition &APos) {
  TBoardArray B{};
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (APos.Pieces[0] >> I & 1)
      B[I] = pcWhite;
    else if (APos.Pieces[1] >> I & 1)
      B[I] = pcBlack;
  }
  return B;
}

void TMillAI::PoolWork(void *AData, std::int32_t AThread) {
  TMillAI &AI = *static_cast<TMillAI *>(AData);
  // AThread selects this thread's own context, so node counts and abort flags are never shared.
  AI.FSearch->SearchRoots(*AI.FIteration, AI.FContexts[static_cast<std::size_t>(AThread)]);
}

// One iteration over all root turns to ADepth; false when it was abandoned.
bool TMillAI::RunIteration(std::int32_t ADepth) {
  // These counters are reset before any thread starts, so nothing carries over from the previous
  // iteration.
  TSearchIteration &It = *FIteration;
  It.Depth = ADepth;
  It.Aborted.store(false, std::memory_order_relaxed);
  It.NextRoot.store(0, std::memory_order_relaxed);
  It.RootsDone.store(0, std::memory_order_relaxed);
  for (TSearchContext &C : FContexts) C.Aborted = false;
  if (FThreads == 1) {
    FSearch->SearchRoots(*FIteration, FContexts[0]);
  } else {
    if (!FPool) FPool = std::make_unique<TSearchPool>(FThreads - 1);
    FPool->Run(&TMillAI::PoolWork, this);
  }
  // False if any thread marked the shared iteration as aborted.
  return !FIteration->Aborted.load(std::memory_order_relaxed);
}

TAIMove TMillAI::GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) {
  // The results are cleared first, so an early return reports depth 0 and no ties.
  FLastDepth = 0;
  FLastScore = 0;
  FLastTieCount = 0;
  FRootList.Count = 0;
  // Only a side can move; anything else has no turn to play.
  if (APlayer != pcWhite && APlayer != pcBlack) return NoAIMove;

  const TSearchPosition Pos = PositionOf(AEngine.Board(), AEngine.WhiteInHand(),
                                         AEngine.BlackInHand(), AEngine.WhiteOnBoard(),
                                         AEngine.BlackOnBoard());
  const std::int32_t P = SideIndex(APlayer);
  const TPieceColor Opponent = APlayer == pcWhite ? pcBlack : pcWhite;

  // At level 10 (depth 4) with both hands empty, 9 pieces on the board add FMidgameBoost (1) for
  // depth 5, while 7 pieces add FEndgameBoost (3) for depth 7.
  std::int32_t Depth = FMaxDepth;
  if (Pos.InHand[0] == 0 && Pos.InHand[1] == 0)
    Depth += Pos.OnBoard[0] + Pos.OnBoard[1] > 8 ? FMidgameBoost : FEndgameBoost;

  FSearch->GenerateMoves(Pos, P, FRootList);
  if (FRootList.Count == 0) return NoAIMove;
  // A search that is stopped draws nothing: the next one picks as if it had
  // not been.
  const std::uint64_t RandomBefore = FRandomState;

  FNodesEvaluated = 0;
  for (TSearchContext &C : FContexts) C.Nodes = 0;
  const std::uint32_t Now = SearchTickCount();
  // A budget of 0 or less puts the deadline at Now. The first check in the loop then stops before
  // depth 1 unless FNoDeadline is set, and the first root turn is played.
  FDeadline =
      FTuning.TimeBudgetMs > 0 ? Now + static_cast<std::uint32_t>(FTuning.TimeBudgetMs) : Now;
  const auto DeadlinePassed = [this] {
    // The signed difference stays correct when the tick counter wraps.
    return static_cast<std::int32_t>(SearchTickCount() - FDeadline) >= 0;
  };

  TSearchIteration &It = *FIteration;
  It.Weights = FTuning;
  // It.Root points at the local Pos and is cleared after the loop, before Pos goes out of scope.
  It.Root = &Pos;
  It.RootList = &FRootList;
  It.Side = P;
  It.Deadline = FDeadline;
  It.NoDeadline = FNoDeadline;
  It.StopRequested = &FStopRequested;
  It.RootsDone.store(0, std::memory_order_relaxed);
  FProgressCompleted.store(0, std::memory_order_relaxed);
  FProgressRootCount.store(FRootList.Count, std::memory_order_relaxed);
  FProgressPlanned.store(Depth, std::memory_order_relaxed);

  std::int32_t Chosen = 0;
  bool Completed = false;
  std::int32_t PreviousScore = 0, StableCount = 0;
  for (std::int32_t D = 1; D <= Depth; ++D) {
    if (StopRequested() || (!FNoDeadline && DeadlinePassed())) break;
    if (!RunIteration(D)) break;
    // Scores in root order, so penalties, ties and draws do not depend on
    // which thread finished first.
    std::int32_t Best = -ScoreInfinity;
    FTieCount = 0;
    for (std::int32_t I = 0; I < FRootList.Count; ++I) {
      std::int32_t V = It.Scores[I];
      TSearchPosition Child = Pos;
      // The child has the opponent to move, which is how RecordPosition stores the position after
      // this turn.
      ApplyMove(Child, P, FRootList.Moves[I]);
      if (IsRepeated(BoardOf(Child), Opponent))
        V = SearchSaturate(std::int64_t{V} - std::int64_t{FTuning.RepetitionPenalty});
      if (V > Best) {
        Best = V;
        FTies[0] = I;
        FTieCount = 1;
      } else if (V == Best && FTieCount < MaxMoves) {
        FTies[FTieCount++] = I;
      }
    }
    // The draw is taken even when FTieCount is 1, which keeps the random sequence tied to the
    // number of completed iterations.
    Chosen = FTies[RandomInt(FTieCount)];
    Completed = true;
    FLastDepth = D;
    FLastScore = Best;
    FLastTieCount = FTieCount;
    for (std::int32_t K = 0; K < FTieCount; ++K) FLastTies[K] = FTies[K];
    FProgressCompleted.store(D, std::memory_order_relaxed);
    // A win or loss already found cannot change with more depth.
    if (Best >= ScoreWin || Best <= -ScoreWin) break;
    // Counts equal best scores from depth 6 on. Scores at depths 5 to 8 that are all equal give
    // counts 1, 2 and 3, and the search stops after depth 8.
    if (D >= 6 && Best == PreviousScore)
      ++StableCount;
    else
      StableCount = 0;
    PreviousScore = Best;
    if (StableCount >= 3) break;
  }
  // The node total is summed from every context after all iterations have finished.
  for (const TSearchContext &C : FContexts) FNodesEvaluated += C.Nodes;
  It.Root = nullptr;
  FProgressPlanned.store(0, std::memory_order_relaxed);
  FProgressRootCount.store(0, std::memory_order_relaxed);

  const auto ToAIMove = [](const TSearchMove &M) {
    return TAIMove{M.FromPos, M.ToPos, M.RemovePos};
  };
  // A stopped search plays the last completed choice, or the first root turn, and never blunders.
  if (StopRequested()) {
    FRandomState = RandomBefore;
    return ToAIMove(FRootList.Moves[Completed ? Chosen : 0]);
  }
  // A blunder picks uniformly among all root turns, ignoring the search result.
  if (FBlunderChance > 0 && RandomReal() < FBlunderChance)
    return ToAIMove(FRootList.Moves[RandomInt(FRootList.Count)]);
  return ToAIMove(FRootList.Moves[Completed ? Chosen : 0]);
}
