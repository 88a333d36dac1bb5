// Rules engine of the mill game: board tables, game state, legality, undo.
#pragma once

#include "uBoardFacts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum TGamePhase : std::uint8_t { gpPlacement = 0, gpMovement = 1, gpFlying = 2 };

// Why a whole turn cannot be played now.
enum class TTurnFault : std::uint8_t {
  None,
  GameOver,          // the game has ended
  IllegalStep,       // the placement or move is not legal here
  MissingRemoval,    // the turn closes a mill but takes nothing
  ForbiddenRemoval,  // the piece named cannot be taken
  UnexpectedRemoval, // a removal after a turn that closes no mill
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

  // Whole turns: every step of ATurn is legal now, the removal judged on the
  // board after the arrival. A turn that closes a mill must name its removal
  // unless the opponent has nothing on the board.
  TTurnFault TurnFault(const TAIMove &ATurn) const;
  bool IsLegalTurn(const TAIMove &ATurn) const { return TurnFault(ATurn) == TTurnFault::None; }
  // Plays ATurn when it is legal; false (and the engine unchanged) otherwise.
  bool PlayTurn(const TAIMove &ATurn);
  // Every legal whole turn of the side to move, in point order. For tools and
  // checks: the search generates its own turns without allocating.
  std::vector<TAIMove> LegalTurns() const;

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
  static bool MillThrough(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor);
  // CanRemove without asking whether a removal is owed.
  bool IsRemovable(std::int32_t APos) const;
  std::int32_t PiecesInHand(TPieceColor AColor) const;
  std::int32_t PiecesOnBoard(TPieceColor AColor) const;
  std::int32_t &InHandRef(TPieceColor AColor);
  std::int32_t &OnBoardRef(TPieceColor AColor);
  void CheckForLoss();
  void PushSnapshot();
  void PassTurnOrRemove(std::int32_t AArrival);

  TBoardArray FBoard{};
  TPieceColor FCurrentPlayer = pcWhite;
  std::int32_t FWhiteInHand = PiecesPerSide;
  std::int32_t FBlackInHand = PiecesPerSide;
  std::int32_t FWhiteOnBoard = 0;
  std::int32_t FBlackOnBoard = 0;
  bool FMustRemove = false;
  TPieceColor FWinner = pcEmpty;
  bool FGameOver = false;
  std::vector<TEngineSnapshot> FHistory;
  std::int32_t FHistoryCount = 0;
};
