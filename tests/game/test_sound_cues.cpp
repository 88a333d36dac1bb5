// The sound asked for at each moment of a game, heard through a fake output.
#include "uSoundCues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records each requested sound in order instead of playing it, so a test can compare Played with
// the sounds it expects.
class TFakeOutput : public TSoundOutput {
public:
  void Play(TSound ASound) override { Played.push_back(ASound); }
  std::vector<TSound> Played;
};

// Sets up an engine at a position string. A rejected string is reported with the string itself,
// and the test goes on with whatever engine state results.
TMillEngine At(const char *APosition) {
  TMillEngine Engine;
  EXPECT_TRUE(Engine.SetPosition(APosition)) << APosition;
  return Engine;
}

// One row of the step table: the position before the step, the step itself, the square a capture
// will take (-1 for none), who made the step, and the sounds expected when it starts and when it
// lands.
struct TStepCase {
  const char *Label;
  const char *Position;
  std::int32_t From, To; // From -1: a placement
  std::int32_t PendingRemove;
  bool ByComputer;
  std::vector<TSound> AtStart, AtLanding;
};

using S = TSound;

TEST(SoundCues, EachStepAsksForItsSound) {
  const TStepCase Cases[] = {
      {"a person's placement", "........................ w 9 9", -1, 5, -1, false, {S::Place}, {}},
      {"the computer's placement lands with a tick",
       "W....................... b 8 9",
       -1,
       9,
       -1,
       true,
       {S::Place},
       {S::ComputerTick}},
      {"a person's placement closing a mill",
       "WW......B.B............. w 7 7",
       -1,
       2,
       -1,
       false,
       {S::Mill},
       {}},
      {"a move to a neighbour", "WW.WW...B.B......B...... w 0 0", 4, 5, -1, false, {S::Move}, {}},
      {"a person's move closing a mill",
       "WW.WW...B.B......B...... w 0 0",
       3,
       2,
       -1,
       false,
       {S::Mill},
       {}},
      {"a flight", "W.W.W...BB.BB........... w 0 0", 0, 20, -1, false, {S::Fly}, {}},
      {"the computer's flight",
       "BB.B....WW.WW......W.... b 0 0",
       3,
       20,
       -1,
       true,
       {S::Fly},
       {S::ComputerTick}},
      {"the computer's mill lands with its capture",
       "BB.B....WW.WW......W.... b 0 0",
       3,
       2,
       8,
       true,
       {S::Mill},
       {S::Remove}},
  };
  // Each case gets a fresh output and fresh cues, so no sound or landing state carries over
  // between rows.
  for (const TStepCase &C : Cases) {
    TFakeOutput Output;
    TSoundCues Cues(Output);
    TMillEngine Engine = At(C.Position);
    // Read from the position as given, before the step is played, so it names the side making the
    // step.
    const TPieceColor Side = Engine.CurrentPlayer();
    // The step is played on the engine before StepStarted is called, so the cues see the position
    // after it. That is why a placement that closes a mill sounds Mill rather than Place.
    if (C.From < 0)
      Engine.PlacePiece(C.To);
    else
      Engine.MovePiece(C.From, C.To);
    // The kind follows From alone: -1 gives Place, and any square gives Move.
    const TStepKind Kind = C.From < 0 ? TStepKind::Place : TStepKind::Move;
    Cues.StepStarted({Kind, Side, C.From, C.To, C.PendingRemove}, Engine, C.ByComputer);
    EXPECT_EQ(Output.Played, C.AtStart) << C.Label;
    // Cleared so the landing check sees only what StepLanded adds.
    Output.Played.clear();
    Cues.StepLanded(Engine);
    EXPECT_EQ(Output.Played, C.AtLanding) << C.Label;
    // A landing is heard once.
    Cues.StepLanded(Engine);
    // Played is unchanged after the second landing, so the expectation is the same vector as
    // before.
    EXPECT_EQ(Output.Played, C.AtLanding) << C.Label;
  }
}

// In the person's mill, the capture is heard through PieceRemoved rather than at landing, giving
// Mill and then Remove.
TEST(SoundCues, RemovalsDroppedGlidesAndTheEndOfTheGame) {
  TFakeOutput Output;
  TSoundCues Cues(Output);
  TMillEngine Engine = At("WW......B.B............. w 7 7");
  Engine.PlacePiece(2);
  Cues.StepStarted({TStepKind::Place, pcWhite, -1, 2, -1}, Engine, false);
  Engine.RemovePiece(8);
  Cues.PieceRemoved(Engine);
  EXPECT_EQ(Output.Played, (std::vector<S>{S::Mill, S::Remove}));

  // Undo during the computer's glide: no tick follows.
  Output.Played.clear();
  // The engine is not changed for this step. The computer's placement sounds Place at its start,
  // and after StepDropped the landing adds no ComputerTick.
  Cues.StepStarted({TStepKind::Place, pcBlack, -1, 9, -1}, Engine, true);
  Cues.StepDropped();
  Cues.StepLanded(Engine);
  EXPECT_EQ(Output.Played, std::vector<S>{S::Place});

  // The step that ends the game leaves the sound to the end.
  Output.Played.clear();
  TMillEngine Over = At("WW.WW...B.B......B...... w 0 0");
  Over.MovePiece(3, 2);
  Over.RemovePiece(8);
  ASSERT_TRUE(Over.GameOver());
  // The position is already over after the move and the capture at 8, so the landing and
  // PieceRemoved add nothing. Only the start's Mill is heard, and the end sound is left to
  // GameEnded.
  Cues.StepStarted({TStepKind::Move, pcBlack, 3, 2, 8}, Over, true);
  Cues.StepLanded(Over);
  Cues.PieceRemoved(Over);
  EXPECT_EQ(Output.Played, std::vector<S>{S::Mill});
}

TEST(SoundCues, TheEndFromThePersonsView) {
  struct TCase {
    TPieceColor Winner;
    bool WhiteComputer, BlackComputer;
    TSound Expected;
  };
  // Won or Lost is judged from the side the person plays. With two people or two computers, as in
  // the last two rows, a win sounds Won. pcEmpty as the winner sounds Drawn.
  const TCase Cases[] = {
      {pcWhite, false, true, S::Won},   {pcBlack, false, true, S::Lost},
      {pcBlack, true, false, S::Won},   {pcWhite, true, false, S::Lost},
      {pcEmpty, false, true, S::Drawn}, {pcEmpty, false, false, S::Drawn},
      {pcBlack, false, false, S::Won},  {pcWhite, true, true, S::Won},
  };
  for (const TCase &C : Cases) {
    TFakeOutput Output;
    TSoundCues Cues(Output);
    Cues.GameEnded(C.Winner, C.WhiteComputer, C.BlackComputer);
    EXPECT_EQ(Output.Played, std::vector<S>{C.Expected})
        << int(C.Winner) << C.WhiteComputer << C.BlackComputer;
  }
}

TEST(SoundCues, OffAsksForNothing) {
  TFakeOutput Output;
  TSoundCues Cues(Output);
  Cues.SetOn(false);
  TMillEngine Engine = At("........................ w 9 9");
  Engine.PlacePiece(0);
  // While the cues are off, neither a computer's step nor the end of the game reaches the output.
  Cues.StepStarted({TStepKind::Place, pcWhite, -1, 0, -1}, Engine, true);
  Cues.StepLanded(Engine);
  Cues.GameEnded(pcWhite, false, true);
  EXPECT_TRUE(Output.Played.empty());
  Cues.SetOn(true);
  // Once turned on again, only the new call sounds; nothing asked for while off is played late.
  Cues.GameEnded(pcWhite, false, true);
  EXPECT_EQ(Output.Played, std::vector<S>{S::Won});
}

TEST(SoundCues, EverySoundHasItsOwnName) {
  std::vector<std::string> Names;
  // Each index below SoundCount is cast to TSound, so the names follow the enum's order. The
  // nine-name list also fixes SoundCount at nine.
  for (int I = 0; I < SoundCount; ++I) Names.push_back(SoundName(static_cast<TSound>(I)));
  EXPECT_EQ(Names, (std::vector<std::string>{"place", "move", "fly", "mill", "remove", "won",
                                             "lost", "drawn", "tick"}));
}

} // namespace
