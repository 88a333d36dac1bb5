// Position text and random legal play: whatever text the reader accepts, the
// side to move always has a legal step until the game is over, and the
// position text the engine writes reads back to the same position.
#include "uEngine.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool ACondition) {
  if (!ACondition) std::abort();
}

struct TStep {
  std::int8_t Kind; // 0 place, 1 move, 2 remove
  std::int8_t From, To;
};

int LegalSteps(const TMillEngine &AEngine, TStep (&ASteps)[600]) {
  int Count = 0;
  for (std::int32_t T = 0; T < 24; ++T) {
    if (AEngine.CanPlace(T)) ASteps[Count++] = {0, -1, static_cast<std::int8_t>(T)};
    if (AEngine.CanRemove(T)) ASteps[Count++] = {2, -1, static_cast<std::int8_t>(T)};
    for (std::int32_t F = 0; F < 24; ++F)
      if (AEngine.CanMove(F, T))
        ASteps[Count++] = {1, static_cast<std::int8_t>(F), static_cast<std::int8_t>(T)};
  }
  return Count;
}

void CheckRoundTrip(const TMillEngine &AEngine) {
  TMillEngine Copy;
  Check(Copy.SetPosition(AEngine.PositionText()));
  Check(Copy.PositionText() == AEngine.PositionText());
  Check(Copy.GameOver() == AEngine.GameOver());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize) {
  std::size_t Split = 0;
  while (Split < ASize && AData[Split] != '\n') ++Split;
  TMillEngine E;
  if (!E.SetPosition(std::string(reinterpret_cast<const char *>(AData), Split))) E.NewGame();
  CheckRoundTrip(E);
  TStep Steps[600];
  for (std::size_t K = Split + 1; K < ASize; ++K) {
    const int Count = LegalSteps(E, Steps);
    if (E.GameOver()) {
      Check(Count == 0);
      break;
    }
    Check(Count > 0);
    if (AData[K] == 0xFF && E.CanUndo()) {
      E.Undo();
    } else {
      const TStep S = Steps[AData[K] % Count];
      const std::int32_t Before = E.HistoryCount();
      if (S.Kind == 0) E.PlacePiece(S.To);
      else if (S.Kind == 1) E.MovePiece(S.From, S.To);
      else E.RemovePiece(S.To);
      Check(E.HistoryCount() == Before + (S.Kind == 2 ? 0 : 1));
    }
    Check(E.WhiteInHand() + E.WhiteOnBoard() <= 9 && E.BlackInHand() + E.BlackOnBoard() <= 9);
    CheckRoundTrip(E);
  }
  return 0;
}
