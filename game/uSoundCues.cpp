/*
 * Turns moments of the game into sounds. StepStarted picks the sound of a placement or move and
 * marks a landing as pending. StepLanded sounds that landing at most once, and StepDropped forgets
 * it. GameEnded picks the sound for the end of the game. Play asks the output only while sounds
 * are on.
 */
#include "uSoundCues.h"

#include <algorithm>
#include <iterator>

namespace {

// An origin outside the board counts as not adjacent, so the lookup never indexes past the
// adjacency table.
bool Adjacent(std::int32_t AFrom, std::int32_t ATo) {
  if (AFrom < 0 || AFrom >= PointCount) return false;
  return std::find(std::begin(Adjacency[AFrom]), std::end(Adjacency[AFrom]), ATo) !=
         std::end(Adjacency[AFrom]);
}

} // namespace

// Any value outside the enumeration falls back to the tick's name.
const char *SoundName(TSound ASound) {
  switch (ASound) {
  case TSound::Place: return "place";
  case TSound::Move: return "move";
  case TSound::Fly: return "fly";
  case TSound::Mill: return "mill";
  case TSound::Remove: return "remove";
  case TSound::Won: return "won";
  case TSound::Lost: return "lost";
  case TSound::Drawn: return "drawn";
  case TSound::ComputerTick: return "tick";
  }
  return "tick";
}

void TSoundCues::Play(TSound ASound) {
  if (FOn) FOutput->Play(ASound);
}

void TSoundCues::StepStarted(const TStepResult &AStep, const TMillEngine &AEngine,
                             bool AByComputer) {
  // Other step kinds return before touching FLanding, so a landing already pending stays as it is.
  if (AStep.Kind != TStepKind::Place && AStep.Kind != TStepKind::Move) return;
  FLanding = true;
  FLandingByComputer = AByComputer;
  // A PendingRemove of 0 or more means the step carries a capture, and StepLanded then sounds a
  // removal instead of a tick.
  FLandingCaptures = AStep.PendingRemove >= 0;
  // A person's mill shows as the removal owed; the computer's as its capture.
  if (FLandingCaptures || AEngine.MustRemove())
    Play(TSound::Mill);
  else if (AStep.Kind == TStepKind::Place)
    Play(TSound::Place);
  else
    Play(Adjacent(AStep.FromPos, AStep.ToPos) ? TSound::Move : TSound::Fly);
}

void TSoundCues::StepLanded(const TMillEngine &AEngine) {
  // Only the first call after StepStarted sounds; a second one finds FLanding already cleared.
  if (!FLanding) return;
  FLanding = false;
  // The end of the game has a sound of its own.
  if (AEngine.GameOver() || !FLandingByComputer) return;
  Play(FLandingCaptures ? TSound::Remove : TSound::ComputerTick);
}

void TSoundCues::PieceRemoved(const TMillEngine &AEngine) {
  if (!AEngine.GameOver()) Play(TSound::Remove);
}

void TSoundCues::GameEnded(TPieceColor AWinner, bool AWhiteIsComputer, bool ABlackIsComputer) {
  if (AWinner == pcEmpty) return Play(TSound::Drawn);
  // With two people or two computers no single side's view applies, so any win sounds as Won.
  if (AWhiteIsComputer == ABlackIsComputer) return Play(TSound::Won);
  const TPieceColor Person = AWhiteIsComputer ? pcBlack : pcWhite;
  Play(AWinner == Person ? TSound::Won : TSound::Lost);
}
