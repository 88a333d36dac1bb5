/*
 * Holds the rules of the mill game: the board, the side to move, pieces in hand and on the board,
 * a pending removal and the result. A turn goes through PlacePiece or MovePiece, which push a
 * snapshot and then let PassTurnOrRemove either set a pending removal or hand the turn over and
 * check for a loss; RemovePiece ends a turn that closed a mill. TurnFault and LegalTurns judge
 * whole turns without changing state, and PlayTurn applies a checked one. Undo pops the snapshot
 * stack, while SetPosition and NewGame clear it; SetPosition and PositionText read and write a
 * one-line text form.
 */
#include "uEngine.h"

#include <charconv>

#if defined(QT_CORE_LIB)
#error "the rules engine must stay free of Qt"
#endif

TMillEngine::TMillEngine() { NewGame(); }

void TMillEngine::NewGame() {
  FBoard.fill(pcEmpty);
  FCurrentPlayer = pcWhite;
  FWhiteInHand = PiecesPerSide;
  FBlackInHand = PiecesPerSide;
  FWhiteOnBoard = 0;
  FBlackOnBoard = 0;
  FMustRemove = false;
  FGameOver = false;
  FWinner = pcEmpty;
  // Swapping with an empty vector frees the history's storage, not just its contents;
  // FHistoryCount, not the vector's size, tells how many snapshots are live.
  std::vector<TEngineSnapshot>().swap(FHistory);
  FHistoryCount = 0;
}

TPieceColor TMillEngine::Opponent(TPieceColor AColor) {
  return AColor == pcWhite ? pcBlack : pcWhite;
}

std::int32_t TMillEngine::PiecesInHand(TPieceColor AColor) const {
  return AColor == pcWhite ? FWhiteInHand : FBlackInHand;
}

std::int32_t TMillEngine::PiecesOnBoard(TPieceColor AColor) const {
  return AColor == pcWhite ? FWhiteOnBoard : FBlackOnBoard;
}

std::int32_t &TMillEngine::InHandRef(TPieceColor AColor) {
  return AColor == pcWhite ? FWhiteInHand : FBlackInHand;
}

std::int32_t &TMillEngine::OnBoardRef(TPieceColor AColor) {
  return AColor == pcWhite ? FWhiteOnBoard : FBlackOnBoard;
}

TGamePhase TMillEngine::PhaseOf(TPieceColor APlayer) const {
  if (PiecesInHand(APlayer) > 0) return gpPlacement;
  // With nothing in hand, three or fewer pieces on the board lets the side fly to any empty point.
  if (PiecesOnBoard(APlayer) <= 3) return gpFlying;
  return gpMovement;
}

bool TMillEngine::MillThrough(const TBoardArray &ABoard, std::int32_t APos, TPieceColor AColor) {
  if (!IsPoint(APos)) return false;
  for (const auto &Row : Mills) {
    if (Row[0] != APos && Row[1] != APos && Row[2] != APos) continue;
    if (ABoard[Row[0]] == AColor && ABoard[Row[1]] == AColor && ABoard[Row[2]] == AColor)
      return true;
  }
  return false;
}

bool TMillEngine::IsPartOfMill(std::int32_t APos, TPieceColor AColor) const {
  return MillThrough(FBoard, APos, AColor);
}

// The piece has already arrived when this is asked, so any complete mill through the arrival point
// includes it and counts as new.
bool TMillEngine::FormsNewMill(std::int32_t APos, TPieceColor AColor) const {
  return IsPartOfMill(APos, AColor);
}

bool TMillEngine::CanPlace(std::int32_t APos) const {
  return IsPoint(APos) && FBoard[APos] == pcEmpty && !FMustRemove && !FGameOver &&
         PiecesInHand(FCurrentPlayer) > 0;
}

bool TMillEngine::CanMove(std::int32_t AFrom, std::int32_t ATo) const {
  if (FMustRemove || FGameOver) return false;
  if (!IsPoint(AFrom) || !IsPoint(ATo)) return false;
  if (FBoard[AFrom] != FCurrentPlayer || FBoard[ATo] != pcEmpty) return false;
  // A side still holding pieces must place and may never move.
  if (PiecesInHand(FCurrentPlayer) > 0) return false;
  if (PhaseOf(FCurrentPlayer) == gpFlying) return true;
  for (std::int32_t N : Adjacency[AFrom])
    if (N == ATo) return true;
  return false;
}

bool TMillEngine::CanRemove(std::int32_t APos) const { return FMustRemove && IsRemovable(APos); }

// Pieces in a mill may be taken only when every opposing piece stands in a mill. Example: black on
// 0, 1, 2 (a mill) and on 9 leaves only 9 removable; with black on 0, 1, 2 alone, any of the three
// is.
bool TMillEngine::IsRemovable(std::int32_t APos) const {
  if (!IsPoint(APos)) return false;
  const TPieceColor Opp = Opponent(FCurrentPlayer);
  if (FBoard[APos] != Opp) return false;
  bool AnyOutsideMill = false;
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (FBoard[I] == Opp && !IsPartOfMill(I, Opp)) {
      AnyOutsideMill = true;
      break;
    }
  }
  if (!AnyOutsideMill) return true;
  return !IsPartOfMill(APos, Opp);
}

bool TMillEngine::HasAnyValidMove(TPieceColor AColor) const {
  if (PiecesInHand(AColor) > 0) return true;
  if (PhaseOf(AColor) == gpFlying) {
    for (TPieceColor C : FBoard)
      if (C == pcEmpty) return true;
    return false;
  }
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (FBoard[I] != AColor) continue;
    // Shorter Adjacency rows are padded with -1, which the N >= 0 test skips.
    for (std::int32_t N : Adjacency[I])
      if (N >= 0 && FBoard[N] == pcEmpty) return true;
  }
  return false;
}

// Judges a whole turn against the current state without changing it; while a removal is pending,
// no new turn is legal.
TTurnFault TMillEngine::TurnFault(const TAIMove &ATurn) const {
  if (FGameOver) return TTurnFault::GameOver;
  if (FMustRemove) return TTurnFault::IllegalStep;
  const bool Placement = ATurn.FromPos < 0;
  if (Placement ? !CanPlace(ATurn.ToPos) : !CanMove(ATurn.FromPos, ATurn.ToPos))
    return TTurnFault::IllegalStep;
  // The removal is judged on the board after the piece has arrived. The
  // arrival changes no opposing piece, so which of them may be taken is
  // read from the board as it is.
  TBoardArray After = FBoard;
  if (!Placement) After[ATurn.FromPos] = pcEmpty;
  After[ATurn.ToPos] = FCurrentPlayer;
  // A mill owes no removal when the opponent has no piece on the board, matching PassTurnOrRemove.
  const bool OwesRemoval = MillThrough(After, ATurn.ToPos, FCurrentPlayer) &&
                           PiecesOnBoard(Opponent(FCurrentPlayer)) > 0;
  if (!OwesRemoval) return ATurn.RemovePos >= 0 ? TTurnFault::UnexpectedRemoval : TTurnFault::None;
  if (ATurn.RemovePos < 0) return TTurnFault::MissingRemoval;
  if (!IsRemovable(ATurn.RemovePos)) return TTurnFault::ForbiddenRemoval;
  return TTurnFault::None;
}

// Placements are listed with From -1, moves for each own piece in point order; a step that closes
// a mill is expanded into one turn per removable piece, so a placement closing 0-1-2 with three
// removable black pieces gives three entries.
std::vector<TAIMove> TMillEngine::LegalTurns() const {
  std::vector<TAIMove> Turns;
  const TPieceColor Side = CurrentPlayer();
  const bool Placing = (Side == pcWhite ? WhiteInHand() : BlackInHand()) > 0;
  for (std::int32_t From = Placing ? -1 : 0; From < (Placing ? 0 : PointCount); ++From) {
    if (From >= 0 && Board()[From] != Side) continue;
    for (std::int32_t To = 0; To < PointCount; ++To) {
      const TAIMove Plain{From, To, -1};
      const TTurnFault Fault = TurnFault(Plain);
      if (Fault == TTurnFault::None) {
        Turns.push_back(Plain);
      } else if (Fault == TTurnFault::MissingRemoval) {
        for (std::int32_t R = 0; R < PointCount; ++R)
          if (IsLegalTurn({From, To, R})) Turns.push_back({From, To, R});
      }
    }
  }
  return Turns;
}

bool TMillEngine::PlayTurn(const TAIMove &ATurn) {
  // The whole turn is checked first, so the step below is not refused, and when it owes a removal
  // RemovePos is known to be removable.
  if (!IsLegalTurn(ATurn)) return false;
  if (ATurn.FromPos < 0)
    PlacePiece(ATurn.ToPos);
  else
    MovePiece(ATurn.FromPos, ATurn.ToPos);
  // FMustRemove is set only when the step closed a mill with an opposing piece on the board;
  // otherwise the turn has already passed.
  if (FMustRemove) RemovePiece(ATurn.RemovePos);
  return true;
}

void TMillEngine::PassTurnOrRemove(std::int32_t AArrival) {
  // With no opposing piece on the board there is nothing to take, and waiting
  // for a removal would leave the game with no legal step: the turn passes.
  if (FormsNewMill(AArrival, FCurrentPlayer) && PiecesOnBoard(Opponent(FCurrentPlayer)) > 0) {
    FMustRemove = true;
    return;
  }
  // The new side is checked for a loss at once, so a side left without a move loses before it is
  // asked to play.
  FCurrentPlayer = Opponent(FCurrentPlayer);
  CheckForLoss();
}

void TMillEngine::PlacePiece(std::int32_t APos) {
  if (!CanPlace(APos)) return;
  // The snapshot is taken before any change, so Undo returns to the state before the placement; a
  // removal that follows pushes none and is undone together with it.
  PushSnapshot();
  FBoard[APos] = FCurrentPlayer;
  --InHandRef(FCurrentPlayer);
  ++OnBoardRef(FCurrentPlayer);
  PassTurnOrRemove(APos);
}

void TMillEngine::MovePiece(std::int32_t AFrom, std::int32_t ATo) {
  if (!CanMove(AFrom, ATo)) return;
  PushSnapshot();
  FBoard[AFrom] = pcEmpty;
  FBoard[ATo] = FCurrentPlayer;
  PassTurnOrRemove(ATo);
}

void TMillEngine::RemovePiece(std::int32_t APos) {
  if (!CanRemove(APos)) return;
  const TPieceColor Opp = Opponent(FCurrentPlayer);
  FBoard[APos] = pcEmpty;
  --OnBoardRef(Opp);
  FMustRemove = false;
  FCurrentPlayer = Opp;
  CheckForLoss();
}

void TMillEngine::CheckForLoss() {
  const TPieceColor S = FCurrentPlayer;
  // Fewer than three pieces with none in hand loses, and so does having no move; the check is for
  // the side about to play.
  if ((PiecesOnBoard(S) < 3 && PiecesInHand(S) == 0) || !HasAnyValidMove(S)) {
    FGameOver = true;
    FWinner = Opponent(S);
  }
}

void TMillEngine::PushSnapshot() {
  // The stack grows in steps of 32 and does not shrink on Undo, so later pushes reuse the entries
  // past FHistoryCount without allocating.
  if (static_cast<std::size_t>(FHistoryCount) == FHistory.size())
    FHistory.resize(FHistory.size() + 32);
  FHistory[FHistoryCount] =
      TEngineSnapshot{FBoard,        FCurrentPlayer, FWhiteInHand, FBlackInHand, FWhiteOnBoard,
                      FBlackOnBoard, FMustRemove,    FGameOver,    FWinner};
  ++FHistoryCount;
}

void TMillEngine::Undo() {
  if (!CanUndo()) return;
  --FHistoryCount;
  const TEngineSnapshot &S = FHistory[FHistoryCount];
  FBoard = S.Board;
  FCurrentPlayer = S.CurrentPlayer;
  FWhiteInHand = S.WhiteInHand;
  FBlackInHand = S.BlackInHand;
  FWhiteOnBoard = S.WhiteOnBoard;
  FBlackOnBoard = S.BlackOnBoard;
  FMustRemove = S.MustRemove;
  FGameOver = S.GameOver;
  FWinner = S.Winner;
}

namespace {
// Accepts exactly one digit in 0..9; empty or longer text is refused before from_chars is called.
bool ParseCount(const std::string &AText, std::int32_t &AValue) {
  if (AText.empty() || AText.size() > 1) return false;
  auto [Ptr, Ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return Ec == std::errc() && Ptr == AText.data() + AText.size() && AValue >= 0 &&
         AValue <= PiecesPerSide;
}

bool Fail(std::string *AError, const char *AMessage) {
  if (AError) *AError = AMessage;
  return false;
}
} // namespace

// Reads "board side whiteInHand blackInHand [r]" split on single blanks, so a double blank makes
// an empty field and fails. Everything is checked on a scratch engine first: on failure this
// engine is left unchanged and AError, when given, holds the reason.
bool TMillEngine::SetPosition(const std::string &AText, std::string *AError) {
  std::vector<std::string> Fields;
  std::string Cur;
  for (char C : AText) {
    if (C == ' ') {
      Fields.push_back(Cur);
      Cur.clear();
    } else {
      Cur += C;
    }
  }
  Fields.push_back(Cur);
  if (Fields.size() != 4 && Fields.size() != 5)
    return Fail(AError, "expected 4 or 5 fields separated by single blanks");
  if (Fields[0].size() != static_cast<std::size_t>(PointCount))
    return Fail(AError, "the board field must have 24 characters");

  // The scratch engine starts from NewGame, so fields not set below keep a fresh game's values.
  TMillEngine T;
  T.FWhiteOnBoard = 0;
  T.FBlackOnBoard = 0;
  for (std::int32_t I = 0; I < PointCount; ++I) {
    switch (Fields[0][I]) {
    case '.': T.FBoard[I] = pcEmpty; break;
    case 'W':
      T.FBoard[I] = pcWhite;
      ++T.FWhiteOnBoard;
      break;
    case 'B':
      T.FBoard[I] = pcBlack;
      ++T.FBlackOnBoard;
      break;
    default: return Fail(AError, "board characters must be '.', 'W' or 'B'");
    }
  }
  if (Fields[1] == "w")
    T.FCurrentPlayer = pcWhite;
  else if (Fields[1] == "b")
    T.FCurrentPlayer = pcBlack;
  else
    return Fail(AError, "side to move must be 'w' or 'b'");
  if (!ParseCount(Fields[2], T.FWhiteInHand) || !ParseCount(Fields[3], T.FBlackInHand))
    return Fail(AError, "pieces in hand must be 0..9");
  if (T.FWhiteInHand + T.FWhiteOnBoard > PiecesPerSide ||
      T.FBlackInHand + T.FBlackOnBoard > PiecesPerSide)
    return Fail(AError, "pieces in hand plus pieces on the board exceed 9");
  // White places first and the sides alternate, so while pieces remain in hand
  // the counts tell whose placement comes next (the side owing a removal has
  // just placed).
  if (T.FWhiteInHand > 0 || T.FBlackInHand > 0) {
    const std::int32_t WhitePlaced = PiecesPerSide - T.FWhiteInHand;
    const std::int32_t BlackPlaced = PiecesPerSide - T.FBlackInHand;
    // Example: "b" to move without r means white just placed, so white must have placed one more;
    // 4 and 5 in hand fit, 5 and 5 do not. With r, the side to move is the one that just placed.
    const bool WhiteJustPlaced = (T.FCurrentPlayer == pcBlack) != (Fields.size() == 5);
    if (WhitePlaced - BlackPlaced != (WhiteJustPlaced ? 1 : 0))
      return Fail(AError, "pieces in hand do not fit the side to move");
  }
  if (Fields.size() == 5) {
    if (Fields[4] != "r") return Fail(AError, "the fifth field may only be 'r'");
    // Some mill of the side to move must exist for the pending removal to be explained; which mill
    // it is, is not checked.
    bool Explained = false;
    for (std::int32_t I = 0; I < PointCount && !Explained; ++I)
      Explained = T.FBoard[I] == T.FCurrentPlayer && T.IsPartOfMill(I, T.FCurrentPlayer);
    if (!Explained) return Fail(AError, "a pending removal needs a mill of the side to move");
    if ((T.FCurrentPlayer == pcWhite ? T.FBlackOnBoard : T.FWhiteOnBoard) == 0)
      return Fail(AError, "a pending removal needs an opposing piece on the board");
    T.FMustRemove = true;
  } else {
    // Without a pending removal the position may already be lost for the side to move, which sets
    // the game-over result.
    T.CheckForLoss();
  }
  FBoard = T.FBoard;
  FCurrentPlayer = T.FCurrentPlayer;
  FWhiteInHand = T.FWhiteInHand;
  FBlackInHand = T.FBlackInHand;
  FWhiteOnBoard = T.FWhiteOnBoard;
  FBlackOnBoard = T.FBlackOnBoard;
  FMustRemove = T.FMustRemove;
  FGameOver = T.FGameOver;
  FWinner = T.FWinner;
  // The history is dropped, since snapshots from before the new position cannot be undone into it.
  std::vector<TEngineSnapshot>().swap(FHistory);
  FHistoryCount = 0;
  return true;
}

std::string TMillEngine::PositionText() const {
  std::string S;
  // Twenty-four board characters, " w " or " b ", two one-digit counts with a blank between and an
  // optional " r" come to at most 32 characters, within the 34 reserved.
  S.reserve(34);
  for (TPieceColor C : FBoard) S += C == pcWhite ? 'W' : C == pcBlack ? 'B' : '.';
  S += FCurrentPlayer == pcWhite ? " w " : " b ";
  S += std::to_string(FWhiteInHand);
  S += ' ';
  S += std::to_string(FBlackInHand);
  if (FMustRemove) S += " r";
  return S;
}
