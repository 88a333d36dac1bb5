// Shared helpers of the computer player's tests.
#pragma once

#include "uAI.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// The board-array routines of the evaluation, written plainly from the rules;
// the product's bit-mask versions must agree with them.
namespace Reference {

// A point outside 0..23 is never in a mill. Otherwise the point counts if any mill row through it
// has all three points of AColor.
inline bool PieceInMill(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor) {
  if (APos < 0 || APos >= 24) return false;
  for (const auto &Row : Mills) {
    if (Row[0] != APos && Row[1] != APos && Row[2] != APos) continue;
    if (ABoard[Row[0]] == AColor && ABoard[Row[1]] == AColor && ABoard[Row[2]] == AColor)
      return true;
  }
  return false;
}

// At three pieces or fewer every empty point counts once. Otherwise each own piece adds one per
// empty neighbour, so an empty point next to two own pieces counts twice. Negative Adjacency
// entries are skipped.
inline std::int32_t CountMobility(const TBoardArray &ABoard, TPieceColor AColor,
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

// A row counts when it holds two own pieces and an empty third point. A row holding an opposing
// piece never counts.
inline std::int32_t CountOpenMills(const TBoardArray &ABoard, TPieceColor AColor) {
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

// Sums in 64 bits and saturates, as the product does for huge weights.
inline std::int32_t Evaluate(const TMillAI &AAI, const TBoardArray &ABoard, std::int32_t AWih,
                             std::int32_t ABih, std::int32_t AWob, std::int32_t ABob,
                             TPieceColor AP) {
  const TPieceColor O = AP == pcWhite ? pcBlack : pcWhite;
  const std::int64_t PIn = AP == pcWhite ? AWih : ABih, OIn = AP == pcWhite ? ABih : AWih;
  const std::int64_t POn = AP == pcWhite ? AWob : ABob, OOn = AP == pcWhite ? ABob : AWob;
  // The opponent is checked first, so a position where both sides have empty hands and fewer than
  // three pieces scores as a win. The ±100000 is returned before any weight is applied.
  if (OIn == 0 && OOn < 3) return 100000;
  if (PIn == 0 && POn < 3) return -100000;
  // Pieces are counted, not rows: a single full mill adds 3, and a piece in two mills still adds
  // only 1.
  std::int64_t MillP = 0, MillO = 0;
  for (int I = 0; I < 24; ++I) {
    MillP += ABoard[I] == AP && PieceInMill(ABoard, I, AP);
    MillO += ABoard[I] == O && PieceInMill(ABoard, I, O);
  }
  const std::int64_t Sum =
      std::int64_t{AAI.WeightMaterial()} * (POn - OOn) +
      std::int64_t{AAI.WeightMaterialHand()} * (PIn - OIn) +
      std::int64_t{AAI.WeightMobility()} *
          (CountMobility(ABoard, AP, static_cast<std::int32_t>(POn)) -
           CountMobility(ABoard, O, static_cast<std::int32_t>(OOn))) +
      std::int64_t{AAI.WeightMill()} * (MillP - MillO) +
      std::int64_t{AAI.WeightOpenMill()} * (CountOpenMills(ABoard, AP) - CountOpenMills(ABoard, O));
  // The clamp is symmetric, so the lowest 32-bit value never comes out. For example, a
  // WeightMaterial of 1073741824 with three more pieces on board sums to 3221225472 and returns
  // 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Sum, -2147483647, 2147483647));
}

} // namespace Reference

// Reaches the computer player's private state and runs its bit-mask routines
// on board arrays.
struct TMillAITestAccess {
  static std::int32_t MidgameBoost(const TMillAI &AAI) { return AAI.FMidgameBoost; }
  static std::int32_t EndgameBoost(const TMillAI &AAI) { return AAI.FEndgameBoost; }
  static double BlunderChance(const TMillAI &AAI) { return AAI.FBlunderChance; }
  static std::int32_t HistoryNext(const TMillAI &AAI) { return AAI.FHistoryNext; }
  static const TRepetitionEntry &HistorySlot(const TMillAI &AAI, int AIndex) {
    return AAI.FHistory[AIndex];
  }
  static bool IsRepeated(const TMillAI &AAI, const TBoardArray &ABoard, TPieceColor AToMove) {
    return AAI.IsRepeated(ABoard, AToMove);
  }
  static const TAITuning &Weights(const TMillAI &AAI) { return AAI.Tuning(); }
  static std::int32_t Evaluate(const TMillAI &AAI, const TBoardArray &ABoard, std::int32_t AWih,
                               std::int32_t ABih, std::int32_t AWob, std::int32_t ABob,
                               TPieceColor APlayer) {
    // Side index 0 is white and 1 is black, as in every wrapper here.
    return AAI.FSearch->Evaluate(Weights(AAI), TMillAI::PositionOf(ABoard, AWih, ABih, AWob, ABob),
                                APlayer == pcWhite ? 0 : 1);
  }
  static std::vector<TAIMove> GenerateMoves(const TBoardArray &ABoard, TPieceColor AColor,
                                            std::int32_t AInHand, std::int32_t AOnBoard) {
    // The other side's counts stay zero; only the mover's are taken from the arguments.
    TSearchPosition P = TMillAI::PositionOf(ABoard, 0, 0, 0, 0);
    const int S = AColor == pcWhite ? 0 : 1;
    P.InHand[S] = AInHand;
    P.OnBoard[S] = AOnBoard;
    TSearchMoveList List;
    SearchFunctions().GenerateMoves(P, S, List);
    return ToVector(List);
  }
  // Converts the moves to the list type that ::OrderMoves takes and back again, keeping the
  // resulting order.
  static std::vector<TAIMove> OrderMoves(const std::vector<TAIMove> &AMoves) {
    TSearchMoveList List = FromVector(AMoves);
    ::OrderMoves(List);
    return ToVector(List);
  }
  // Appends the same closing turn ACalls times to one list.
  static std::vector<TAIMove> AppendClosingRepeatedly(std::uint32_t ARemovable, std::int32_t AFrom,
                                                      std::int32_t ATo, int ACalls) {
    TSearchMoveList List;
    // Count is reset before appending, as in FromVector, so the list starts empty.
    List.Count = 0;
    for (int K = 0; K < ACalls; ++K) AppendClosingTurn(List, ARemovable, AFrom, ATo);
    return ToVector(List);
  }
  // The product's alpha-beta at one node, full window, without a deadline.
  static std::int32_t AlphaBeta(TMillAI &AAI, const TBoardArray &ABoard, std::int32_t AWih,
                                std::int32_t ABih, std::int32_t AWob, std::int32_t ABob,
                                TPieceColor AToMove, std::int32_t ADepth, TPieceColor ARoot) {
    // It.Side comes from ARoot and the side to move from AToMove, so the two can differ. With no
    // deadline the search runs to ADepth.
    TSearchIteration It;
    It.Weights = Weights(AAI);
    It.Side = ARoot == pcWhite ? 0 : 1;
    It.NoDeadline = true;
    TSearchContext Context;
    return AAI.FSearch->AlphaBeta(It, Context, TMillAI::PositionOf(ABoard, AWih, ABih, AWob, ABob),
                                 AToMove == pcWhite ? 0 : 1, ADepth, -2147483647, 2147483647);
  }
  static std::uint64_t NextRandom(TMillAI &AAI) { return AAI.NextRandom(); }
  static std::int32_t RandomInt(TMillAI &AAI, std::int32_t ACount) { return AAI.RandomInt(ACount); }
  static double RandomReal(TMillAI &AAI) { return AAI.RandomReal(); }

  // Copies the first Count entries, widening each int8 field into the public move type.
  static std::vector<TAIMove> ToVector(const TSearchMoveList &AList) {
    std::vector<TAIMove> Result;
    for (int K = 0; K < AList.Count; ++K)
      Result.push_back({AList.Moves[K].FromPos, AList.Moves[K].ToPos, AList.Moves[K].RemovePos});
    return Result;
  }
  // Each field is narrowed to int8, so values from -128 to 127 pass through unchanged.
  static TSearchMoveList FromVector(const std::vector<TAIMove> &AMoves) {
    TSearchMoveList List;
    List.Count = 0;
    for (const TAIMove &M : AMoves)
      List.Moves[List.Count++] = {static_cast<std::int8_t>(M.FromPos),
                                  static_cast<std::int8_t>(M.ToPos),
                                  static_cast<std::int8_t>(M.RemovePos)};
    return List;
  }
};

// Board from a 24-character text of '.', 'W' and 'B'.
inline TBoardArray BoardFrom(const std::string &AText) {
  // Any character other than 'W' or 'B' gives an empty point. A short text leaves the remaining
  // points empty, and extra characters are ignored.
  TBoardArray B{};
  for (int I = 0; I < 24 && I < static_cast<int>(AText.size()); ++I)
    B[I] = AText[I] == 'W' ? pcWhite : AText[I] == 'B' ? pcBlack : pcEmpty;
  return B;
}

// Positions met in games of uniformly random legal steps, taken whenever a
// side is to move with no removal pending and the game goes on.
inline std::vector<std::string> RandomGamePositions(unsigned ASeed, int AGames) {
  // The generator is seeded, so one seed always gives the same positions. Each game runs at most
  // 200 steps.
  std::mt19937 Rng(ASeed);
  std::vector<std::string> Result;
  for (int G = 0; G < AGames; ++G) {
    TMillEngine E;
    for (int Step = 0; Step < 200 && !E.GameOver(); ++Step) {
      if (!E.MustRemove()) Result.push_back(E.PositionText());
      // Every legal step is listed: F of -1 for a placement, F from 0 up for a move, and -2 for a
      // removal.
      std::vector<std::pair<int, int>> Options;
      for (int F = -1; F < 24; ++F)
        for (int T = 0; T < 24; ++T) {
          if (E.MustRemove()) {
            // Removals are added only while F is -1, so each removable point appears once instead
            // of 25 times.
            if (F == -1 && E.CanRemove(T)) Options.push_back({-2, T});
          } else if (F < 0 ? E.CanPlace(T) : E.CanMove(F, T)) {
            Options.push_back({F, T});
          }
        }
      // A side with no legal step ends the game early.
      if (Options.empty()) break;
      const auto [F, T] =
          Options[std::uniform_int_distribution<std::size_t>(0, Options.size() - 1)(Rng)];
      if (F == -2)
        E.RemovePiece(T);
      else if (F == -1)
        E.PlacePiece(T);
      else
        E.MovePiece(F, T);
    }
  }
  return Result;
}
