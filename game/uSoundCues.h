// Which sound a moment of the game asks for: a placement, a move, a flight,
// a mill, a removal, the computer's turn landing and the end of a game. The
// window reports the moments; whatever plays the sounds answers TSoundOutput.
#pragma once

#include "uEngine.h"
#include "uGameController.h"

#include <cstdint>

enum class TSound : std::uint8_t { Place, Move, Fly, Mill, Remove, Won, Lost, Drawn, ComputerTick };
inline constexpr int SoundCount = 9;

// The sound's file name without its extension: "place", "fly", "tick"...
const char *SoundName(TSound ASound);

class TSoundOutput {
public:
  virtual ~TSoundOutput() = default;
  // Starts the sound and returns at once.
  virtual void Play(TSound ASound) = 0;
};

class TSoundCues {
public:
  explicit TSoundCues(TSoundOutput &AOutput) : FOutput(&AOutput) {}

  void SetOutput(TSoundOutput &AOutput) { FOutput = &AOutput; }
  // Off: nothing is asked for.
  void SetOn(bool AOn) { FOn = AOn; }
  bool On() const { return FOn; }

  // A placement or move was applied and starts to glide; AEngine holds the
  // position after it. A step that closes a mill sounds as the mill.
  void StepStarted(const TStepResult &AStep, const TMillEngine &AEngine, bool AByComputer);
  // The gliding step completed (with the computer's capture, if any).
  void StepLanded(const TMillEngine &AEngine);
  // The glide was dropped (undo, new game, a game loaded): no landing follows.
  void StepDropped() { FLanding = false; }
  // A person took a piece.
  void PieceRemoved(const TMillEngine &AEngine);
  // AWinner pcEmpty is a draw. Against the computer the person's view decides
  // won or lost; with two people, or none, any win sounds as a win.
  void GameEnded(TPieceColor AWinner, bool AWhiteIsComputer, bool ABlackIsComputer);

private:
  void Play(TSound ASound);

  TSoundOutput *FOutput;
  bool FOn = true;
  bool FLanding = false;
  bool FLandingByComputer = false;
  bool FLandingCaptures = false;
};
