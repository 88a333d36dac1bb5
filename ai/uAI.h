// Computer player of the mill game: strength levels, evaluation, search.
#pragma once

#include "uEngine.h"

#include <array>
#include <cstdint>
#include <vector>

// One complete turn; -1 marks an unused field, all three -1 means no move.
struct TAIMove {
  std::int32_t FromPos;
  std::int32_t ToPos;
  std::int32_t RemovePos;

  friend bool operator==(const TAIMove &, const TAIMove &) = default;
};

inline constexpr TAIMove NoAIMove{-1, -1, -1};

struct TRepetitionEntry {
  TBoardArray Board;
  TPieceColor ToMove;
  bool Used;
};
static_assert(sizeof(TRepetitionEntry) == 26);

class TMillAI {
public:
  static constexpr std::int32_t MaxMoves = 200;
  static constexpr std::int32_t HistorySize = 10;
  static constexpr std::int32_t ScoreWin = 100000;
  static constexpr std::int32_t ScoreLoss = -100000;
  static constexpr std::int32_t ScoreInfinity = 2147483647;

  // A new player's tuning; the settings start from the same values.
  static constexpr std::int32_t DefaultDifficulty = 10;
  static constexpr std::int32_t DefaultWeightMaterial = 60;
  static constexpr std::int32_t DefaultWeightMaterialHand = 15;
  static constexpr std::int32_t DefaultWeightMobility = 6;
  static constexpr std::int32_t DefaultWeightMill = 12;
  static constexpr std::int32_t DefaultWeightOpenMill = 20;
  static constexpr std::int32_t DefaultRepetitionPenalty = 250;
  static constexpr std::int32_t DefaultTimeBudgetMs = 3000;

  TMillAI();

  std::int32_t Difficulty() const { return FDifficulty; }
  void SetDifficulty(std::int32_t ALevel);
  std::int32_t MaxDepth() const { return FMaxDepth; }
  void SetMaxDepth(std::int32_t AValue) { FMaxDepth = AValue; }
  std::int32_t MidgameBoost() const { return FMidgameBoost; }
  std::int32_t EndgameBoost() const { return FEndgameBoost; }
  double BlunderChance() const { return FBlunderChance; }

  std::int32_t WeightMaterial() const { return FWeightMaterial; }
  void SetWeightMaterial(std::int32_t AValue) { FWeightMaterial = AValue; }
  std::int32_t WeightMaterialHand() const { return FWeightMaterialHand; }
  void SetWeightMaterialHand(std::int32_t AValue) { FWeightMaterialHand = AValue; }
  std::int32_t WeightMobility() const { return FWeightMobility; }
  void SetWeightMobility(std::int32_t AValue) { FWeightMobility = AValue; }
  std::int32_t WeightMill() const { return FWeightMill; }
  void SetWeightMill(std::int32_t AValue) { FWeightMill = AValue; }
  std::int32_t WeightOpenMill() const { return FWeightOpenMill; }
  void SetWeightOpenMill(std::int32_t AValue) { FWeightOpenMill = AValue; }
  std::int32_t RepetitionPenalty() const { return FRepetitionPenalty; }
  void SetRepetitionPenalty(std::int32_t AValue) { FRepetitionPenalty = AValue; }
  std::int32_t TimeBudgetMs() const { return FTimeBudgetMs; }
  void SetTimeBudgetMs(std::int32_t AValue) { FTimeBudgetMs = AValue; }

  // Tools and tests only: search every iteration to its end, ignoring the
  // time budget. The game always plays with the budget.
  bool NoDeadline() const { return FNoDeadline; }
  void SetNoDeadline(bool AValue) { FNoDeadline = AValue; }

  // Makes the random choices (ties, blunders) repeatable.
  void Seed(std::uint64_t ASeed);

  void RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove);
  void ClearHistory();

  TAIMove GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer);

  // What the last GetBestMove found: the depth and best score of its last
  // completed iteration (depth 0 when none completed), the nodes it visited
  // over all iterations, and that iteration's tied root turns in root order.
  std::int32_t LastDepth() const { return FLastDepth; }
  std::int32_t LastScore() const { return FLastScore; }
  std::int64_t NodesEvaluated() const { return FNodesEvaluated; }
  std::vector<TAIMove> LastTies() const;

private:
  friend struct TMillAITestAccess;

  // Bit i of a mask stands for point i.
  struct TPosition {
    std::uint32_t Pieces[2]; // white, black
    std::int32_t InHand[2];
    std::int32_t OnBoard[2];
  };

  struct TMove {
    std::int8_t FromPos;
    std::int8_t ToPos;
    std::int8_t RemovePos;
  };

  struct TMoveList {
    std::int32_t Count;
    TMove Moves[MaxMoves];
  };

  // Routines on the board array, as the rest of the program sees positions.
  std::int32_t Evaluate(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                        std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                        std::int32_t ABlackOnBoard, TPieceColor APlayer) const;
  static std::int32_t CountMobility(const TBoardArray &ABoard, TPieceColor AColor,
                                    std::int32_t AOnBoard);
  static bool PieceInMill(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor);
  static std::int32_t CountOpenMills(const TBoardArray &ABoard, TPieceColor AColor);
  static void GenerateMoves(const TBoardArray &ABoard, TPieceColor AColor, std::int32_t AInHand,
                            std::int32_t AOnBoard, TMoveList &AList);
  std::int32_t AlphaBeta(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                         std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                         std::int32_t ABlackOnBoard, TPieceColor AToMove, std::int32_t ADepth,
                         std::int32_t AAlpha, std::int32_t ABeta, TPieceColor ARoot);
  bool IsRepeated(const TBoardArray &ABoard, TPieceColor AToMove) const;

  // The same routines on bit masks, which is what the search runs on.
  std::int32_t EvaluateFast(const TPosition &APos, std::int32_t APlayer) const;
  static void GenerateFast(const TPosition &APos, std::int32_t AColor, TMoveList &AList);
  static void AddMove(TMoveList &AList, std::uint32_t AOwn, std::uint32_t AOpponent,
                      std::uint32_t &ARemovable, bool &ARemovableKnown, std::int32_t AFrom,
                      std::int32_t ATo);
  static void PushMove(TMoveList &AList, std::int32_t AFrom, std::int32_t ATo,
                       std::int32_t ARemove);
  static void AddClosingMove(TMoveList &AList, std::uint32_t AOpponent, std::uint32_t &ARemovable,
                             bool &ARemovableKnown, std::int32_t AFrom, std::int32_t ATo);
  static void OrderMoves(TMoveList &AList);
  static void ApplyMove(TPosition &APos, std::int32_t ASide, TMove AMove);
  std::int32_t AlphaBetaFast(const TPosition &APos, std::int32_t AToMove, std::int32_t ADepth,
                             std::int32_t AAlpha, std::int32_t ABeta, std::int32_t ARoot);
  bool PollDeadline();
  bool DeadlinePassed() const;

  static TPosition PositionOf(const TBoardArray &ABoard, std::int32_t AWhiteInHand,
                              std::int32_t ABlackInHand, std::int32_t AWhiteOnBoard,
                              std::int32_t ABlackOnBoard);
  static TBoardArray BoardOf(const TPosition &APos);

  std::uint64_t NextRandom();
  std::int32_t RandomInt(std::int32_t ACount);
  double RandomReal();

  std::int32_t FMaxDepth = 4;
  std::int32_t FMidgameBoost = 1;
  std::int32_t FEndgameBoost = 3;
  double FBlunderChance = 0.0;
  std::int32_t FDifficulty = DefaultDifficulty;
  std::int64_t FNodesEvaluated = 0;
  std::uint32_t FDeadline = 0;
  bool FAborted = false;
  std::int32_t FWeightMaterial = DefaultWeightMaterial;
  std::int32_t FWeightMaterialHand = DefaultWeightMaterialHand;
  std::int32_t FWeightMobility = DefaultWeightMobility;
  std::int32_t FWeightMill = DefaultWeightMill;
  std::int32_t FWeightOpenMill = DefaultWeightOpenMill;
  std::int32_t FRepetitionPenalty = DefaultRepetitionPenalty;
  std::int32_t FTimeBudgetMs = DefaultTimeBudgetMs;
  std::array<TRepetitionEntry, HistorySize> FHistory{};
  std::int32_t FHistoryNext = 0;

  bool FNoDeadline = false;
  std::uint64_t FRandomState = 0;
  TMoveList FRootList{};
  std::int32_t FTies[MaxMoves]{};
  std::int32_t FTieCount = 0;
  std::int32_t FLastTies[MaxMoves]{};
  std::int32_t FLastTieCount = 0;
  std::int32_t FLastDepth = 0;
  std::int32_t FLastScore = 0;
};
