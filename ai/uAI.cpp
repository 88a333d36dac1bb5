#include "uAI.h"

#include <bit>
#include <chrono>
#include <cmath>

#if defined(QT_CORE_LIB)
#error "the computer player must stay free of Qt"
#endif

namespace {

constexpr std::uint32_t AllPoints = 0xFFFFFF;
constexpr std::uint32_t RingStarts = 0x555555;   // corners where a side of a square begins
constexpr std::uint32_t CrossOuter = 0x0000AA;   // outer mid-points, where cross lines begin
constexpr std::uint32_t CrossInward = 0xAAAA00;  // mid-points with a neighbour one square out
constexpr std::uint32_t CrossOutward = 0x00AAAA; // mid-points with a neighbour one square in

struct TTables {
  std::uint32_t MillsThrough[24][2];
};

constexpr TTables MakeTables() {
  TTables T{};
  std::int32_t Seen[24]{};
  for (std::int32_t M = 0; M < 16; ++M) {
    std::uint32_t Mask = 0;
    for (std::int32_t K = 0; K < 3; ++K) Mask |= 1u << Mills[M][K];
    for (std::int32_t K = 0; K < 3; ++K) {
      const std::int32_t P = Mills[M][K];
      T.MillsThrough[P][Seen[P]++] = Mask;
    }
  }
  return T;
}

constexpr TTables Tables = MakeTables();

// The shifts below treat each square as one byte turned by one point, and the
// cross lines as the odd points of the three bytes. The board tables must
// have exactly that shape.
constexpr bool TablesFitTheMasks() {
  for (std::int32_t P = 0; P < 24; ++P) {
    const std::int32_t Ring = P / 8, I = P % 8;
    std::int32_t Expected[4] = {Ring * 8 + (I + 7) % 8, Ring * 8 + (I + 1) % 8, -1, -1};
    std::int32_t Count = 2;
    if (I % 2 == 1 && Ring > 0) Expected[Count++] = P - 8;
    if (I % 2 == 1 && Ring < 2) Expected[Count++] = P + 8;
    std::int32_t Found = 0;
    for (std::int32_t N : Adjacency[P]) {
      if (N < 0) continue;
      bool Known = false;
      for (std::int32_t K = 0; K < Count; ++K) Known = Known || Expected[K] == N;
      if (!Known) return false;
      ++Found;
    }
    if (Found != Count) return false;
  }
  for (std::int32_t M = 0; M < 16; ++M) {
    const std::int32_t A = Mills[M][0], B = Mills[M][1], C = Mills[M][2];
    const bool Side = M < 12 && A % 2 == 0 && A / 8 == M / 4 && B == A / 8 * 8 + (A % 8 + 1) % 8 &&
                      C == A / 8 * 8 + (A % 8 + 2) % 8;
    const bool Cross = M >= 12 && A < 8 && A % 2 == 1 && B == A + 8 && C == A + 16;
    if (!Side && !Cross) return false;
  }
  return true;
}
static_assert(TablesFitTheMasks());

// Each square is one byte of the mask; these turn it by one point.
inline std::uint32_t ShiftNext(std::uint32_t X) {
  return ((X << 1) & 0xFEFEFE) | ((X >> 7) & 0x010101);
}
inline std::uint32_t ShiftPrev(std::uint32_t X) {
  return ((X >> 1) & 0x7F7F7F) | ((X << 7) & 0x808080);
}

inline std::int32_t PopCount(std::uint32_t X) { return std::popcount(X); }

// Points of the mask that stand on a complete line of the mask.
inline std::uint32_t InMillMask(std::uint32_t X) {
  const std::uint32_t P1 = ShiftPrev(X);
  const std::uint32_t Side = X & P1 & ShiftPrev(P1) & RingStarts;
  const std::uint32_t Cross = X & (X >> 8) & (X >> 16) & CrossOuter;
  const std::uint32_t N1 = ShiftNext(Side);
  return Side | N1 | ShiftNext(N1) | Cross | (Cross << 8) | (Cross << 16);
}

// Points that complete a line when a piece of the mask arrives there: the
// other two points of one of their lines hold the mask.
inline std::uint32_t ClosingTargets(std::uint32_t X) {
  const std::uint32_t X1 = ShiftPrev(X), X2 = ShiftPrev(X1);
  const std::uint32_t Side = ((X1 & X2) & RingStarts) | ShiftNext((X & X2) & RingStarts) |
                             ShiftNext(ShiftNext((X & X1) & RingStarts));
  const std::uint32_t Y1 = X >> 8, Y2 = X >> 16;
  const std::uint32_t Cross =
      (Y1 & Y2 & CrossOuter) | ((X & Y2 & CrossOuter) << 8) | ((X & Y1 & CrossOuter) << 16);
  return Side | Cross;
}

// Piece-to-empty-neighbour pairs.
inline std::int32_t NeighbourPairs(std::uint32_t AOwn, std::uint32_t AEmpty) {
  return PopCount(ShiftNext(AOwn) & AEmpty) + PopCount(ShiftPrev(AOwn) & AEmpty) +
         PopCount((AOwn << 8) & AEmpty & CrossInward) +
         PopCount((AOwn >> 8) & AEmpty & CrossOutward);
}

// Lines with exactly two of the mask and an empty third point.
inline std::int32_t OpenMills(std::uint32_t AOwn, std::uint32_t AEmpty) {
  const std::uint32_t X1 = ShiftPrev(AOwn), X2 = ShiftPrev(X1);
  const std::uint32_t E1 = ShiftPrev(AEmpty), E2 = ShiftPrev(E1);
  const std::uint32_t Side =
      ((AOwn & X1 & E2) | (AOwn & X2 & E1) | (X1 & X2 & AEmpty)) & RingStarts;
  const std::uint32_t Y0 = AOwn, Y1 = AOwn >> 8, Y2 = AOwn >> 16;
  const std::uint32_t F0 = AEmpty, F1 = AEmpty >> 8, F2 = AEmpty >> 16;
  const std::uint32_t Cross = ((Y0 & Y1 & F2) | (Y0 & Y2 & F1) | (Y1 & Y2 & F0)) & CrossOuter;
  return PopCount(Side) + PopCount(Cross);
}

inline std::int32_t Saturate(std::int64_t AValue) {
  if (AValue > TMillAI::ScoreInfinity) return TMillAI::ScoreInfinity;
  if (AValue < -TMillAI::ScoreInfinity) return -TMillAI::ScoreInfinity;
  return static_cast<std::int32_t>(AValue);
}

inline std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

inline std::int32_t SideIndex(TPieceColor AColor) { return AColor == pcWhite ? 0 : 1; }

} // namespace

TMillAI::TMillAI() {
  Seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  FWeightMaterial = DefaultWeightMaterial;
  FWeightMaterialHand = DefaultWeightMaterialHand;
  FWeightMobility = DefaultWeightMobility;
  FWeightMill = DefaultWeightMill;
  FWeightOpenMill = DefaultWeightOpenMill;
  FRepetitionPenalty = DefaultRepetitionPenalty;
  FTimeBudgetMs = DefaultTimeBudgetMs;
  SetDifficulty(DefaultDifficulty);
  ClearHistory();
}

void TMillAI::SetDifficulty(std::int32_t ALevel) {
  static constexpr std::int32_t Depths[10] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
  static constexpr double Blunders[10] = {0.5, 0.35, 0.28, 0.18, 0.12, 0.06, 0.03, 0, 0, 0};
  if (ALevel < 1) ALevel = 1;
  if (ALevel > 10) ALevel = 10;
  FDifficulty = ALevel;
  FMaxDepth = Depths[ALevel - 1];
  FBlunderChance = Blunders[ALevel - 1];
  FMidgameBoost = static_cast<std::int32_t>(std::nearbyint(ALevel / 10.0));
  FEndgameBoost = static_cast<std::int32_t>(std::nearbyint(3.0 * ALevel / 10.0));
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
  const std::uint64_t Limit = UINT64_MAX - UINT64_MAX % N;
  std::uint64_t X;
  do X = NextRandom();
  while (X >= Limit);
  return static_cast<std::int32_t>(X % N);
}

double TMillAI::RandomReal() { return static_cast<double>(NextRandom() >> 11) * 0x1p-53; }

void TMillAI::RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) {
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

bool TMillAI::IsRepeated(const TBoardArray &ABoard, TPieceColor AToMove) const {
  for (const TRepetitionEntry &E : FHistory)
    if (E.Used && E.ToMove == AToMove && E.Board == ABoard) return true;
  return false;
}

std::vector<TAIMove> TMillAI::LastTies() const {
  std::vector<TAIMove> Result;
  Result.reserve(static_cast<std::size_t>(FLastTieCount));
  for (std::int32_t K = 0; K < FLastTieCount; ++K) {
    const TMove &M = FRootList.Moves[FLastTies[K]];
    Result.push_back({M.FromPos, M.ToPos, M.RemovePos});
  }
  return Result;
}

// ---------------------------------------------------------------------------
// Board-array forms

TMillAI::TPosition TMillAI::PositionOf(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                                       std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                                       std::int32_t ABlackOnBoard) {
  TPosition P{{0, 0}, {AWhiteInHand, ABlackInHand}, {AWhiteOnBoard, ABlackOnBoard}};
  for (std::int32_t I = 0; I < 24; ++I) {
    if (ABoard[I] == pcWhite)
      P.Pieces[0] |= 1u << I;
    else if (ABoard[I] == pcBlack)
      P.Pieces[1] |= 1u << I;
  }
  return P;
}

TBoardArray TMillAI::BoardOf(const TPosition &APos) {
  TBoardArray B{};
  for (std::int32_t I = 0; I < 24; ++I) {
    if (APos.Pieces[0] >> I & 1)
      B[I] = pcWhite;
    else if (APos.Pieces[1] >> I & 1)
      B[I] = pcBlack;
  }
  return B;
}

bool TMillAI::PieceInMill(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor) {
  if (APos < 0 || APos >= 24) return false;
  for (const auto &Row : Mills) {
    if (Row[0] != APos && Row[1] != APos && Row[2] != APos) continue;
    if (ABoard[Row[0]] == AColor && ABoard[Row[1]] == AColor && ABoard[Row[2]] == AColor)
      return true;
  }
  return false;
}

std::int32_t TMillAI::CountMobility(const TBoardArray &ABoard, TPieceColor AColor,
                                    std::int32_t AOnBoard) {
  std::int32_t Count = 0;
  if (AOnBoard <= 3) {
    for (TPieceColor C : ABoard) Count += C == pcEmpty;
    return Count;
  }
  for (std::int32_t I = 0; I < 24; ++I) {
    if (ABoard[I] != AColor) continue;
    for (std::int32_t N : Adjacency[I])
      if (N >= 0 && ABoard[N] == pcEmpty) ++Count;
  }
  return Count;
}

std::int32_t TMillAI::CountOpenMills(const TBoardArray &ABoard, TPieceColor AColor) {
  std::int32_t Count = 0;
  for (const auto &Row : Mills) {
    std::int32_t Own = 0, Empty = 0;
    for (std::int32_t P : Row) {
      Own += ABoard[P] == AColor;
      Empty += ABoard[P] == pcEmpty;
    }
    if (Own == 2 && Empty == 1) ++Count;
  }
  return Count;
}

std::int32_t TMillAI::Evaluate(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                               std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                               std::int32_t ABlackOnBoard, TPieceColor APlayer) const {
  return EvaluateFast(PositionOf(ABoard, AWhiteInHand, ABlackInHand, AWhiteOnBoard, ABlackOnBoard),
                      SideIndex(APlayer));
}

void TMillAI::GenerateMoves(const TBoardArray &ABoard, TPieceColor AColor, std::int32_t AInHand,
                            std::int32_t AOnBoard, TMoveList &AList) {
  TPosition P = PositionOf(ABoard, 0, 0, 0, 0);
  const std::int32_t S = SideIndex(AColor);
  P.InHand[S] = AInHand;
  P.OnBoard[S] = AOnBoard;
  GenerateFast(P, S, AList);
}

std::int32_t TMillAI::AlphaBeta(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                                std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                                std::int32_t ABlackOnBoard, TPieceColor AToMove,
                                std::int32_t ADepth, std::int32_t AAlpha, std::int32_t ABeta,
                                TPieceColor ARoot) {
  return AlphaBetaFast(PositionOf(ABoard, AWhiteInHand, ABlackInHand, AWhiteOnBoard, ABlackOnBoard),
                       SideIndex(AToMove), ADepth, AAlpha, ABeta, SideIndex(ARoot));
}

// ---------------------------------------------------------------------------
// Search

std::int32_t TMillAI::EvaluateFast(const TPosition &APos, std::int32_t APlayer) const {
  const std::int32_t P = APlayer, O = APlayer ^ 1;
  if (APos.InHand[O] == 0 && APos.OnBoard[O] < 3) return ScoreWin;
  if (APos.InHand[P] == 0 && APos.OnBoard[P] < 3) return ScoreLoss;
  const std::uint32_t Own = APos.Pieces[P], Opp = APos.Pieces[O];
  const std::uint32_t Empty = ~(Own | Opp) & AllPoints;
  const std::int32_t EmptyCount = PopCount(Empty);
  const std::int32_t MobP = APos.OnBoard[P] <= 3 ? EmptyCount : NeighbourPairs(Own, Empty);
  const std::int32_t MobO = APos.OnBoard[O] <= 3 ? EmptyCount : NeighbourPairs(Opp, Empty);
  const std::int32_t MillP = PopCount(InMillMask(Own)), MillO = PopCount(InMillMask(Opp));
  const std::int32_t OpenP = OpenMills(Own, Empty), OpenO = OpenMills(Opp, Empty);
  // Wide sums so that weights far outside the dialog's ranges saturate
  // instead of overflowing; in-range weights never come near the limits.
  const std::int64_t Sum = std::int64_t{FWeightMaterial} *
                               (std::int64_t{APos.OnBoard[P]} - std::int64_t{APos.OnBoard[O]}) +
                           std::int64_t{FWeightMaterialHand} *
                               (std::int64_t{APos.InHand[P]} - std::int64_t{APos.InHand[O]}) +
                           std::int64_t{FWeightMobility} * (MobP - MobO) +
                           std::int64_t{FWeightMill} * (MillP - MillO) +
                           std::int64_t{FWeightOpenMill} * (OpenP - OpenO);
  return Saturate(Sum);
}

inline void TMillAI::PushMove(TMoveList &AList, std::int32_t AFrom, std::int32_t ATo,
                              std::int32_t ARemove) {
  if (AList.Count < MaxMoves)
    AList.Moves[AList.Count++] = {static_cast<std::int8_t>(AFrom), static_cast<std::int8_t>(ATo),
                                  static_cast<std::int8_t>(ARemove)};
}

// One entry per removable opposing piece, or one without removal when the
// opponent has nothing on the board.
inline void TMillAI::AddClosingMove(TMoveList &AList, std::uint32_t AOpponent,
                                    std::uint32_t &ARemovable, bool &ARemovableKnown,
                                    std::int32_t AFrom, std::int32_t ATo) {
  // The opponent's pieces are the same for every turn of this list.
  if (!ARemovableKnown) {
    const std::uint32_t Free = AOpponent & ~InMillMask(AOpponent);
    ARemovable = Free != 0 ? Free : AOpponent;
    ARemovableKnown = true;
  }
  if (ARemovable == 0) return PushMove(AList, AFrom, ATo, -1);
  for (std::uint32_t R = ARemovable; R != 0 && AList.Count < MaxMoves; R &= R - 1)
    AList.Moves[AList.Count++] = {static_cast<std::int8_t>(AFrom), static_cast<std::int8_t>(ATo),
                                  static_cast<std::int8_t>(std::countr_zero(R))};
}

void TMillAI::AddMove(TMoveList &AList, std::uint32_t AOwn, std::uint32_t AOpponent,
                      std::uint32_t &ARemovable, bool &ARemovableKnown, std::int32_t AFrom,
                      std::int32_t ATo) {
  std::uint32_t W = AOwn | (1u << ATo);
  if (AFrom >= 0) W &= ~(1u << AFrom);
  const std::uint32_t M0 = Tables.MillsThrough[ATo][0], M1 = Tables.MillsThrough[ATo][1];
  if ((W & M0) != M0 && (W & M1) != M1) return PushMove(AList, AFrom, ATo, -1);
  AddClosingMove(AList, AOpponent, ARemovable, ARemovableKnown, AFrom, ATo);
}

void TMillAI::OrderMoves(TMoveList &AList) {
  std::int32_t J = 0;
  for (std::int32_t I = 0; I < AList.Count; ++I) {
    if (AList.Moves[I].RemovePos < 0) continue;
    if (I != J) {
      const TMove T = AList.Moves[I];
      AList.Moves[I] = AList.Moves[J];
      AList.Moves[J] = T;
    }
    ++J;
  }
}

// Same turns and order as calling AddMove for each (from, to) in turn; the
// points where a piece would close a line are found for all targets at once.
void TMillAI::GenerateFast(const TPosition &APos, std::int32_t AColor, TMoveList &AList) {
  AList.Count = 0;
  const std::uint32_t Own = APos.Pieces[AColor], Opp = APos.Pieces[AColor ^ 1];
  const std::uint32_t Empty = ~(Own | Opp) & AllPoints;
  std::uint32_t Removable = 0;
  bool RemovableKnown = false;
  if (APos.InHand[AColor] > 0) {
    const std::uint32_t Closing = ClosingTargets(Own);
    for (std::uint32_t T = Empty; T != 0; T &= T - 1) {
      const std::int32_t To = std::countr_zero(T);
      if (Closing >> To & 1)
        AddClosingMove(AList, Opp, Removable, RemovableKnown, -1, To);
      else
        PushMove(AList, -1, To, -1);
    }
    return;
  }
  const bool Flying = APos.OnBoard[AColor] <= 3;
  for (std::uint32_t F = Own; F != 0; F &= F - 1) {
    const std::int32_t From = std::countr_zero(F);
    const std::uint32_t Closing = ClosingTargets(Own & ~(1u << From));
    if (Flying) {
      for (std::uint32_t T = Empty; T != 0; T &= T - 1) {
        const std::int32_t To = std::countr_zero(T);
        if (Closing >> To & 1)
          AddClosingMove(AList, Opp, Removable, RemovableKnown, From, To);
        else
          PushMove(AList, From, To, -1);
      }
    } else {
      for (std::int32_t To : Adjacency[From]) {
        if (To < 0) break;
        if (!(Empty >> To & 1)) continue;
        if (Closing >> To & 1)
          AddClosingMove(AList, Opp, Removable, RemovableKnown, From, To);
        else
          PushMove(AList, From, To, -1);
      }
    }
  }
  // Without a removing turn the reordering would leave the list as it is.
  if (RemovableKnown && Removable != 0) OrderMoves(AList);
}

void TMillAI::ApplyMove(TPosition &APos, std::int32_t ASide, TMove AMove) {
  if (AMove.FromPos >= 0) {
    APos.Pieces[ASide] &= ~(1u << AMove.FromPos);
  } else {
    --APos.InHand[ASide];
    ++APos.OnBoard[ASide];
  }
  APos.Pieces[ASide] |= 1u << AMove.ToPos;
  if (AMove.RemovePos >= 0) {
    APos.Pieces[ASide ^ 1] &= ~(1u << AMove.RemovePos);
    --APos.OnBoard[ASide ^ 1];
  }
}

bool TMillAI::DeadlinePassed() const {
  return static_cast<std::int32_t>(TickCount() - FDeadline) >= 0;
}

inline bool TMillAI::PollDeadline() {
  ++FNodesEvaluated;
  if (!FAborted && (FNodesEvaluated & 1023) == 0 && !FNoDeadline && DeadlinePassed())
    FAborted = true;
  return FAborted;
}

std::int32_t TMillAI::AlphaBetaFast(const TPosition &APos, std::int32_t AToMove,
                                    std::int32_t ADepth, std::int32_t AAlpha, std::int32_t ABeta,
                                    std::int32_t ARoot) {
  if (PollDeadline() || ADepth <= 0) return EvaluateFast(APos, ARoot);
  TMoveList List;
  GenerateFast(APos, AToMove, List);
  if (List.Count == 0) return AToMove == ARoot ? ScoreLoss : ScoreWin;
  const std::int32_t Next = AToMove ^ 1;
  if (AToMove == ARoot) {
    std::int32_t Best = -ScoreInfinity;
    for (std::int32_t I = 0; I < List.Count; ++I) {
      TPosition Child = APos;
      ApplyMove(Child, AToMove, List.Moves[I]);
      std::int32_t V;
      if (ADepth == 1) { // leaves: the same node visit, without the call
        PollDeadline();
        V = EvaluateFast(Child, ARoot);
      } else {
        V = AlphaBetaFast(Child, Next, ADepth - 1, AAlpha, ABeta, ARoot);
      }
      if (V > Best) Best = V;
      if (Best > AAlpha) AAlpha = Best;
      if (AAlpha >= ABeta) break;
    }
    return Best;
  }
  std::int32_t Best = ScoreInfinity;
  for (std::int32_t I = 0; I < List.Count; ++I) {
    TPosition Child = APos;
    ApplyMove(Child, AToMove, List.Moves[I]);
    std::int32_t V;
    if (ADepth == 1) {
      PollDeadline();
      V = EvaluateFast(Child, ARoot);
    } else {
      V = AlphaBetaFast(Child, Next, ADepth - 1, AAlpha, ABeta, ARoot);
    }
    if (V < Best) Best = V;
    if (Best < ABeta) ABeta = Best;
    if (AAlpha >= ABeta) break;
  }
  return Best;
}

TAIMove TMillAI::GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) {
  FLastDepth = 0;
  FLastScore = 0;
  FLastTieCount = 0;
  FRootList.Count = 0;
  // Only a side can move; anything else has no turn to play.
  if (APlayer != pcWhite && APlayer != pcBlack) return NoAIMove;

  const TPosition Pos = PositionOf(AEngine.Board(), AEngine.WhiteInHand(), AEngine.BlackInHand(),
                                   AEngine.WhiteOnBoard(), AEngine.BlackOnBoard());
  const std::int32_t P = SideIndex(APlayer), O = P ^ 1;
  const TPieceColor Opponent = APlayer == pcWhite ? pcBlack : pcWhite;

  std::int32_t Depth = FMaxDepth;
  if (Pos.InHand[0] == 0 && Pos.InHand[1] == 0)
    Depth += Pos.OnBoard[0] + Pos.OnBoard[1] > 8 ? FMidgameBoost : FEndgameBoost;

  GenerateFast(Pos, P, FRootList);
  if (FRootList.Count == 0) return NoAIMove;

  FNodesEvaluated = 0;
  const std::uint32_t Now = TickCount();
  FDeadline = FTimeBudgetMs > 0 ? Now + static_cast<std::uint32_t>(FTimeBudgetMs) : Now;

  std::int32_t Chosen = 0;
  bool Completed = false;
  std::int32_t PreviousScore = 0, StableCount = 0;
  for (std::int32_t D = 1; D <= Depth; ++D) {
    if (!FNoDeadline && DeadlinePassed()) break;
    FAborted = false;
    std::int32_t Best = -ScoreInfinity;
    FTieCount = 0;
    for (std::int32_t I = 0; I < FRootList.Count; ++I) {
      TPosition Child = Pos;
      ApplyMove(Child, P, FRootList.Moves[I]);
      std::int32_t V = AlphaBetaFast(Child, O, D - 1, -ScoreInfinity, ScoreInfinity, P);
      if (FAborted) break;
      if (IsRepeated(BoardOf(Child), Opponent))
        V = Saturate(std::int64_t{V} - std::int64_t{FRepetitionPenalty});
      if (V > Best) {
        Best = V;
        FTies[0] = I;
        FTieCount = 1;
      } else if (V == Best && FTieCount < MaxMoves) {
        FTies[FTieCount++] = I;
      }
    }
    if (FAborted) break;
    Chosen = FTies[RandomInt(FTieCount)];
    Completed = true;
    FLastDepth = D;
    FLastScore = Best;
    FLastTieCount = FTieCount;
    for (std::int32_t K = 0; K < FTieCount; ++K) FLastTies[K] = FTies[K];
    if (Best >= ScoreWin || Best <= -ScoreWin) break;
    if (D >= 6 && Best == PreviousScore)
      ++StableCount;
    else
      StableCount = 0;
    PreviousScore = Best;
    if (StableCount >= 3) break;
  }

  const auto ToAIMove = [](const TMove &M) { return TAIMove{M.FromPos, M.ToPos, M.RemovePos}; };
  if (FBlunderChance > 0 && RandomReal() < FBlunderChance)
    return ToAIMove(FRootList.Moves[RandomInt(FRootList.Count)]);
  return ToAIMove(FRootList.Moves[Completed ? Chosen : 0]);
}
