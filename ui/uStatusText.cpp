/*
 * Builds the status line's shown and spoken texts from a match status: the status kind picks a UI
 * string, filled in with the side's player name, and a draw countdown is added while turns remain.
 * The spoken text also starts with the last move and who played it.
 */
#include "uStatusText.h"
#include "uWidgets.h"

std::string DrawText(TDrawReason AReason, const TUIStrings &ATexts) {
  switch (AReason) {
  case TDrawReason::Repetition: return ATexts.MsgDrawRepetition;
  case TDrawReason::NoRemoval: return ATexts.MsgDrawNoRemoval;
  // None and Agreement fall through to the agreement text, so a reason without a text of its own
  // reads as an agreed draw.
  case TDrawReason::None:
  case TDrawReason::Agreement: break;
  }
  return ATexts.MsgDrawAgreement;
}

TStatusText StatusText(const TMatchStatus &AStatus, const TUIStrings &ATexts) {
  auto Name = [&ATexts](TPieceColor ASide) {
    return ASide == pcWhite ? ATexts.Player1Name : ATexts.Player2Name;
  };
  const std::string Player = Name(AStatus.Side);
  std::string Text;
  switch (AStatus.Kind) {
  case TStatusKind::Winner: Text = FormatUI(ATexts.FmtWinner, {Player}); break;
  case TStatusKind::Thinking: Text = FormatUI(ATexts.FmtThinking, {Player}); break;
  case TStatusKind::NoComputerMove: Text = ATexts.MsgSearchFailed; break;
  case TStatusKind::MustRemove: Text = FormatUI(ATexts.FmtMustRemove, {Player}); break;
  case TStatusKind::Place: Text = FormatUI(ATexts.FmtPlace, {Player, AStatus.InHand}); break;
  case TStatusKind::Move: Text = FormatUI(ATexts.FmtMove, {Player}); break;
  case TStatusKind::Drawn: Text = DrawText(AStatus.Draw, ATexts); break;
  }
  if (AStatus.DrawTurnsLeft > 0)
    Text += " (" + FormatUI(ATexts.FmtDrawCountdown, {AStatus.DrawTurnsLeft}) + ")";
  // A negative ToPos means there is no played move to tell, so both texts are the same.
  if (AStatus.Played.ToPos < 0) return {ToQString(Text), ToQString(Text)};
  const std::string Played =
      FormatUI(ATexts.FmtPlayed, {Name(AStatus.PlayedBy), TurnText(AStatus.Played)});
  return {ToQString(Text), ToQString(Played + " " + Text)};
}
