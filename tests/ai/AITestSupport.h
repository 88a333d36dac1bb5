// Shared helpers of the computer player's tests.
#pragma once

#include "uAI.h"

#include <random>
#include <string>
#include <vector>

// Reaches the computer player's private routines.
struct TMillAITestAccess {
  using TMoveList = TMillAI::TMoveList;
  using TMove = TMillAI::TMove;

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
  static std::int32_t Evaluate(const TMillAI &AAI, const TBoardArray &ABoard, std::int32_t AWih,
                               std::int32_t ABih, std::int32_t AWob, std::int32_t ABob,
                               TPieceColor APlayer) {
    return AAI.Evaluate(ABoard, AWih, ABih, AWob, ABob, APlayer);
  }
  static std::int32_t CountMobility(const TBoardArray &ABoard, TPieceColor AColor,
                                    std::int32_t AOnBoard) {
    return TMillAI::CountMobility(ABoard, AColor, AOnBoard);
  }
  static bool PieceInMill(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor) {
    return TMillAI::PieceInMill(ABoard, APos, AColor);
  }
  static std::int32_t CountOpenMills(const TBoardArray &ABoard, TPieceColor AColor) {
    return TMillAI::CountOpenMills(ABoard, AColor);
  }
  static std::vector<TAIMove> GenerateMoves(const TBoardArray &ABoard, TPieceColor AColor,
                                            std::int32_t AInHand, std::int32_t AOnBoard) {
    TMoveList List;
    TMillAI::GenerateMoves(ABoard, AColor, AInHand, AOnBoard, List);
    return ToVector(List);
  }
  static std::vector<TAIMove> OrderMoves(const std::vector<TAIMove> &AMoves) {
    TMoveList List;
    List.Count = 0;
    for (const TAIMove &M : AMoves)
      List.Moves[List.Count++] = {static_cast<std::int8_t>(M.FromPos),
                                  static_cast<std::int8_t>(M.ToPos),
                                  static_cast<std::int8_t>(M.RemovePos)};
    TMillAI::OrderMoves(List);
    return ToVector(List);
  }
  // Calls AddMove ACalls times for the same turn on one list, as a mill-closing
  // turn with many removal candidates would.
  static std::vector<TAIMove> AddMoveRepeatedly(const TBoardArray &ABoard, TPieceColor AColor,
                                                std::int32_t AFrom, std::int32_t ATo, int ACalls) {
    const auto P = TMillAI::PositionOf(ABoard, 0, 0, 0, 0);
    const int S = AColor == pcWhite ? 0 : 1;
    TMoveList List;
    List.Count = 0;
    std::uint32_t Removable = 0;
    bool Known = false;
    for (int K = 0; K < ACalls; ++K)
      TMillAI::AddMove(List, P.Pieces[S], P.Pieces[S ^ 1], Removable, Known, AFrom, ATo);
    return ToVector(List);
  }
  static std::int32_t AlphaBeta(TMillAI &AAI, const TBoardArray &ABoard, std::int32_t AWih,
                                std::int32_t ABih, std::int32_t AWob, std::int32_t ABob,
                                TPieceColor AToMove, std::int32_t ADepth, TPieceColor ARoot) {
    return AAI.AlphaBeta(ABoard, AWih, ABih, AWob, ABob, AToMove, ADepth, -2147483647, 2147483647,
                         ARoot);
  }
  static std::uint64_t NextRandom(TMillAI &AAI) { return AAI.NextRandom(); }
  static std::int32_t RandomInt(TMillAI &AAI, std::int32_t ACount) { return AAI.RandomInt(ACount); }
  static double RandomReal(TMillAI &AAI) { return AAI.RandomReal(); }

  static std::vector<TAIMove> ToVector(const TMoveList &AList) {
    std::vector<TAIMove> Result;
    for (int K = 0; K < AList.Count; ++K)
      Result.push_back({AList.Moves[K].FromPos, AList.Moves[K].ToPos, AList.Moves[K].RemovePos});
    return Result;
  }
};

// Board from a 24-character text of '.', 'W' and 'B'.
inline TBoardArray BoardFrom(const std::string &AText) {
  TBoardArray B{};
  for (int I = 0; I < 24 && I < static_cast<int>(AText.size()); ++I)
    B[I] = AText[I] == 'W' ? pcWhite : AText[I] == 'B' ? pcBlack : pcEmpty;
  return B;
}

// Positions met in games of uniformly random legal steps, taken whenever a
// side is to move with no removal pending and the game goes on.
inline std::vector<std::string> RandomGamePositions(unsigned ASeed, int AGames) {
  std::mt19937 Rng(ASeed);
  std::vector<std::string> Result;
  for (int G = 0; G < AGames; ++G) {
    TMillEngine E;
    for (int Step = 0; Step < 200 && !E.GameOver(); ++Step) {
      if (!E.MustRemove()) Result.push_back(E.PositionText());
      std::vector<std::pair<int, int>> Options;
      for (int F = -1; F < 24; ++F)
        for (int T = 0; T < 24; ++T) {
          if (E.MustRemove()) {
            if (F == -1 && E.CanRemove(T)) Options.push_back({-2, T});
          } else if (F < 0 ? E.CanPlace(T) : E.CanMove(F, T)) {
            Options.push_back({F, T});
          }
        }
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
