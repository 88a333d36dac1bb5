// Rules engine of the mill game: board tables, game state, legality, undo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum TPieceColor : std::uint8_t { pcEmpty = 0, pcWhite = 1, pcBlack = 2 };
enum TGamePhase : std::uint8_t { gpPlacement = 0, gpMovement = 1, gpFlying = 2 };

using TBoardArray = std::array<TPieceColor, 24>;

// Rows and entry order are part of the interface: move generation visits
// neighbours in this order, so it must never change.
inline constexpr std::int32_t Adjacency[24][4] = {
    {1, 7, -1, -1},   {0, 2, 9, -1},    {1, 3, -1, -1},   {2, 4, 11, -1},   {3, 5, -1, -1},
    {4, 6, 13, -1},   {5, 7, -1, -1},   {6, 0, 15, -1},   {9, 15, -1, -1},  {8, 10, 1, 17},
    {9, 11, -1, -1},  {10, 12, 3, 19},  {11, 13, -1, -1}, {12, 14, 5, 21},  {13, 15, -1, -1},
    {14, 8, 7, 23},   {17, 23, -1, -1}, {16, 18, 9, -1},  {17, 19, -1, -1}, {18, 20, 11, -1},
    {19, 21, -1, -1}, {20, 22, 13, -1}, {21, 23, -1, -1}, {22, 16, 15, -1},
};

inline constexpr std::int32_t Mills[16][3] = {
    {0, 1, 2},    {2, 3, 4},   {4, 5, 6},    {6, 7, 0},    {8, 9, 10},   {10, 11, 12},
    {12, 13, 14}, {14, 15, 8}, {16, 17, 18}, {18, 19, 20}, {20, 21, 22}, {22, 23, 16},
    {1, 9, 17},   {3, 11, 19}, {5, 13, 21},  {7, 15, 23},
};

// Column, row on the 7 x 7 grid; row 0 is the far edge of the board.
inline constexpr std::int32_t PointCoords[24][2] = {
    {0, 0}, {3, 0}, {6, 0}, {6, 3}, {6, 6}, {3, 6}, {0, 6}, {0, 3}, {1, 1}, {3, 1}, {5, 1}, {5, 3},
    {5, 5}, {3, 5}, {1, 5}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3},
};

struct TEngineSnapshot {
  TBoardArray Board;
  TPieceColor CurrentPlayer;
  std::int32_t WhiteInHand;
  std::int32_t BlackInHand;
  std::int32_t WhiteOnBoard;
  std::int32_t BlackOnBoard;
  bool MustRemove;
  bool GameOver;
  TPieceColor Winner;
};

class TMillEngine {
public:
  TMillEngine();

  void NewGame();
  TGamePhase PhaseOf(TPieceColor APlayer) const;
  bool IsPartOfMill(std::int32_t APos, TPieceColor AColor) const;
  bool FormsNewMill(std::int32_t APos, TPieceColor AColor) const;

  bool CanPlace(std::int32_t APos) const;
  bool CanMove(std::int32_t AFrom, std::int32_t ATo) const;
  bool CanRemove(std::int32_t APos) const;
  bool HasAnyValidMove(TPieceColor AColor) const;

  void PlacePiece(std::int32_t APos);
  void MovePiece(std::int32_t AFrom, std::int32_t ATo);
  void RemovePiece(std::int32_t APos);

  bool CanUndo() const { return FHistoryCount > 0; }
  void Undo();

  const TBoardArray &Board() const { return FBoard; }
  TPieceColor CurrentPlayer() const { return FCurrentPlayer; }
  bool MustRemove() const { return FMustRemove; }
  std::int32_t WhiteInHand() const { return FWhiteInHand; }
  std::int32_t BlackInHand() const { return FBlackInHand; }
  std::int32_t WhiteOnBoard() const { return FWhiteOnBoard; }
  std::int32_t BlackOnBoard() const { return FBlackOnBoard; }
  bool GameOver() const { return FGameOver; }
  TPieceColor Winner() const { return FWinner; }

  // Undo stack size and its storage capacity (grows 32 entries at a time).
  std::int32_t HistoryCount() const { return FHistoryCount; }
  std::size_t HistoryCapacity() const { return FHistory.size(); }

  // Position text: "<24 points .WB> <w|b> <white in hand> <black in hand> [r]".
  // Returns false and leaves the engine untouched when the text is not a
  // reachable-looking position; on success the undo stack is empty.
  bool SetPosition(const std::string &AText, std::string *AError = nullptr);
  std::string PositionText() const;

private:
  static TPieceColor Opponent(TPieceColor AColor);
  std::int32_t PiecesInHand(TPieceColor AColor) const;
  std::int32_t PiecesOnBoard(TPieceColor AColor) const;
  std::int32_t &InHandRef(TPieceColor AColor);
  std::int32_t &OnBoardRef(TPieceColor AColor);
  void CheckForLoss();
  void PushSnapshot();
  void PassTurnOrRemove(std::int32_t AArrival);

  TBoardArray FBoard{};
  TPieceColor FCurrentPlayer = pcWhite;
  std::int32_t FWhiteInHand = 9;
  std::int32_t FBlackInHand = 9;
  std::int32_t FWhiteOnBoard = 0;
  std::int32_t FBlackOnBoard = 0;
  bool FMustRemove = false;
  TPieceColor FWinner = pcEmpty;
  bool FGameOver = false;
  std::vector<TEngineSnapshot> FHistory;
  std::int32_t FHistoryCount = 0;
};
