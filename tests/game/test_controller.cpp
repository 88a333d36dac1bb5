// The turn flow without a window: a person's clicks, the computer's turns,
// undo and redo, the record, the end of the game and the remembered positions.
#include "uGameController.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The controller uses one AI for both sides; Computer holds whether White (index 0) or Black
// (index 1) is played by the computer.
class Flow : public ::testing::Test {
protected:
  TMillEngine Engine;
  TMillAI AI;
  bool Computer[2] = {false, false};
  // The callback reads Computer on every call, so a test may flip an entry mid-game and the
  // controller sees the change at its next question.
  TGameController Game{Engine, AI, AI, [this](TPieceColor P) { return Computer[P == pcWhite ? 0 : 1]; }};

  // One search thread and a fixed seed, so any random choice the AI makes starts from the same
  // seed in each run.
  void SetUp() override {
    AI.SetThreads(1);
    AI.Seed(5);
  }
  // A click that glides a piece, and the glide's end.
  void Play(int APos) {
    // The click, on an empty point while placing or on a target after a selection, must start a
    // glide; CompleteTurnStep then ends it. A failed ASSERT here returns from this helper only.
    const TStepResult R = Game.HandleBoardClick(APos);
    ASSERT_TRUE(R.Kind == TStepKind::Place || R.Kind == TStepKind::Move) << APos;
    Game.CompleteTurnStep();
  }
  void Remove(int APos) {
    // The click must start a removal step, which is then completed like a glide.
    ASSERT_EQ(Game.HandleBoardClick(APos).Kind, TStepKind::Remove) << APos;
    Game.CompleteTurnStep();
  }
  void ComputerTurn(const TAIMove &ATurn) {
    // PlayComputerTurn answers None for a turn it refuses, so a rejected turn is caught before any
    // step is completed.
    ASSERT_NE(Game.PlayComputerTurn(ATurn).Kind, TStepKind::None) << TurnText(ATurn);
    Game.CompleteTurnStep();
  }
  std::string RecordText() { return WriteRecord(Game.Record()); }
};

TEST_F(Flow, APersonsMillIsOneTurnOfTheRecordAndTwoRememberedPositions) {
  // Points 0, 8, 1 and 9 are written a7, b6, d7 and d6, so White holds a7 and d7 and point 2 (g7)
  // closes the mill.
  for (int P : {0, 8, 1, 9}) Play(P);
  const TStepResult Place = Game.HandleBoardClick(2);
  EXPECT_EQ(Place.Kind, TStepKind::Place);
  EXPECT_EQ(Game.State(), TTurnState::StepRunning);
  EXPECT_EQ(Game.HandleBoardClick(3).Kind, TStepKind::None); // nothing while it glides
  // CompleteTurnStep returns true only when the step ends the game; here it leaves a removal due,
  // the count stays at 4 and the last move shows the placement with -1 for no removal yet.
  EXPECT_FALSE(Game.CompleteTurnStep());
  EXPECT_EQ(Game.State(), TTurnState::HumanRemoving);
  EXPECT_EQ(Game.TurnCount(), 4);
  EXPECT_EQ(Game.LastMove(), (TAIMove{-1, 2, -1}));
  EXPECT_EQ(Game.HandleBoardClick(3).Kind, TStepKind::None); // not an opposing piece
  Remove(9);
  EXPECT_EQ(Game.TurnCount(), 5);
  EXPECT_EQ(Game.LastMove(), (TAIMove{-1, 2, 9}));
  EXPECT_EQ(RecordText(), "1. a7 b6 2. d7 d6 3. g7xd6\n");
  // White has placed 3 of 9 and Black 2, so 6 and 7 remain in hand, and Black, whose d6 was taken,
  // moves next.
  EXPECT_EQ(Engine.PositionText(), "WWW.....B............... b 6 7");
}

// A copy or a save made while a piece glides holds the complete turns only.
TEST_F(Flow, TheRecordHoldsOnlyCompleteTurns) {
  for (int P : {0, 8}) Play(P);
  Game.HandleBoardClick(1);
  // The click starts placing d7, but neither the count nor the record has it until the step
  // completes.
  EXPECT_EQ(Game.TurnCount(), 2);
  EXPECT_EQ(RecordText(), "1. a7 b6\n");
  Game.CompleteTurnStep();
  EXPECT_EQ(RecordText(), "1. a7 b6 2. d7\n");
  Game.Undo();
  Game.HandleBoardClick(9); // another turn than the one Redo would play
  EXPECT_EQ(RecordText(), "1. a7 b6\n");
  // FullRecord still ends with the undone d7, since the new turn is only gliding and has not yet
  // dropped the redo line.
  EXPECT_EQ(WriteRecord(Game.FullRecord()), "1. a7 b6 2. d7\n");
}

// What the window keeps when it closes mid-step: the turn as it will end.
TEST_F(Flow, TheRecordWithTheRunningStepEndsTheTurnAsTheStepWill) {
  for (int P : {0, 8, 1, 9}) Play(P);
  // With no step running this equals the record; once a step runs it adds the gliding turn as it
  // will end.
  EXPECT_EQ(WriteRecord(Game.RecordWithRunningStep()), "1. a7 b6 2. d7 d6\n");
  Game.HandleBoardClick(3); // gliding, no mill
  EXPECT_EQ(WriteRecord(Game.RecordWithRunningStep()), "1. a7 b6 2. d7 d6 3. g4\n");
  EXPECT_EQ(RecordText(), "1. a7 b6 2. d7 d6\n");
  Game.CompleteTurnStep();
  Play(16);
  Game.HandleBoardClick(2); // a person's mill: no turn until a piece is taken
  EXPECT_EQ(WriteRecord(Game.RecordWithRunningStep()), RecordText());
  Game.CompleteTurnStep();
  Game.HandleBoardClick(9); // the removal itself, not yet completed
  // The removal click counts as finishing the mill turn at once, written g7xd6.
  EXPECT_EQ(WriteRecord(Game.RecordWithRunningStep()), "1. a7 b6 2. d7 d6 3. g4 c5 4. g7xd6\n");

  Computer[1] = true;
  ASSERT_TRUE(Game.LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  ASSERT_NE(Game.PlayComputerTurn({-1, 10, 0}).Kind, TStepKind::None);
  // The computer's turn is added whole, its pending removal included, while Record still waits for
  // the step.
  EXPECT_EQ(Game.RecordWithRunningStep().Turns, (std::vector<TAIMove>{{-1, 10, 0}}));
  EXPECT_TRUE(Game.Record().Turns.empty());
}

TEST_F(Flow, SelectingMovingAndDeselectingFollowTheClicks) {
  ASSERT_TRUE(Game.LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  EXPECT_EQ(Game.HandleBoardClick(8).Kind, TStepKind::Select); // not own: repaint only
  EXPECT_EQ(Game.SelectedPos(), -1);
  EXPECT_EQ(Game.HandleBoardClick(0).Kind, TStepKind::Select);
  EXPECT_EQ(Game.SelectedPos(), 0);
  EXPECT_EQ(Game.HandleBoardClick(16).Kind, TStepKind::None); // not a neighbour
  EXPECT_EQ(Game.HandleBoardClick(3).Kind, TStepKind::Select); // another own piece
  EXPECT_EQ(Game.SelectedPos(), 3);
  EXPECT_EQ(Game.HandleBoardClick(3).Kind, TStepKind::Deselect);
  EXPECT_EQ(Game.HandleBoardClick(0).Kind, TStepKind::Select);
  const TStepResult Move = Game.HandleBoardClick(1);
  EXPECT_EQ(Move.Kind, TStepKind::Move);
  EXPECT_EQ(Move.FromPos, 0);
  EXPECT_EQ(Move.ToPos, 1);
  EXPECT_EQ(Game.SelectedPos(), -1);
}

TEST_F(Flow, TheComputersRemovalWaitsForTheEndOfItsStep) {
  Computer[1] = true;
  ASSERT_TRUE(Game.LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  // Black's 8 and 9 with 10 make a mill, and the turn takes White's piece at 0.
  const TStepResult R = Game.PlayComputerTurn({-1, 10, 0});
  EXPECT_EQ(R.Kind, TStepKind::Place);
  EXPECT_EQ(R.PendingRemove, 0);
  EXPECT_EQ(Engine.Board()[0], pcWhite); // still there while the piece travels
  EXPECT_TRUE(Engine.MustRemove());
  // The removal lands only when the step completes; CompleteTurnStep returns false as the game
  // goes on, and White is to move.
  EXPECT_FALSE(Game.CompleteTurnStep());
  EXPECT_EQ(Engine.Board()[0], pcEmpty);
  EXPECT_EQ(Engine.CurrentPlayer(), pcWhite);
  EXPECT_EQ(Game.LastMove(), (TAIMove{-1, 10, 0}));
  EXPECT_EQ(Game.Record().Turns, (std::vector<TAIMove>{{-1, 10, 0}}));
}

TEST_F(Flow, TurnsThatDoNotFitTheGameChangeNothing) {
  Computer[1] = true;
  ASSERT_TRUE(Game.LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  const std::string Before = Engine.PositionText();
  // Each turn below breaks a rule for Black's placement here, where Black holds 8 and 9 and White
  // 0, 1, 3 and 23.
  const TAIMove Bad[] = {
      {-1, 0, -1},  // occupied
      {8, 10, -1},  // a move while placing
      {-1, 10, -1}, // a mill that takes nothing
      {-1, 10, 9},  // takes its own piece
      {-1, 10, 5},  // takes an empty point
      {-1, 4, 0},   // a removal without a mill
      {-1, -1, -1}, // no turn at all
  };
  // A refused turn must leave the position, the history and the step state untouched, so no
  // half-played turn remains.
  for (const TAIMove &T : Bad) {
    EXPECT_EQ(Game.PlayComputerTurn(T).Kind, TStepKind::None) << TurnText(T);
    EXPECT_EQ(Engine.PositionText(), Before);
    EXPECT_EQ(Engine.HistoryCount(), 0);
    EXPECT_FALSE(Game.StepRunning());
  }
  Computer[1] = false; // the side went back to a person: a late turn is refused
  EXPECT_EQ(Game.PlayComputerTurn({-1, 10, 0}).Kind, TStepKind::None);
  EXPECT_EQ(Engine.PositionText(), Before);
}

TEST_F(Flow, AComputerOwingARemovalTakesTheFirstPieceTheRulesAllow) {
  ASSERT_TRUE(Game.LoadRecord({"WW......BB.B............ w 6 6", {}}));
  // Point 2 completes White's mill on 0, 1 and 2, and the person owes a removal.
  Play(2);
  ASSERT_EQ(Game.State(), TTurnState::HumanRemoving);
  Computer[0] = true;
  // Once White is the computer's, the owed removal becomes the controller's to make.
  ASSERT_TRUE(Game.ComputerOwesRemoval());
  const TStepResult R = Game.TakeOwedRemoval();
  EXPECT_EQ(R.Kind, TStepKind::Remove);
  // Black holds 8, 9 and 11, none in a mill, and the first of them, 8, is taken.
  EXPECT_EQ(R.ToPos, 8);
  Game.CompleteTurnStep();
  EXPECT_EQ(Game.Record().Turns.back(), (TAIMove{-1, 2, 8}));
  EXPECT_FALSE(Game.ComputerOwesRemoval());
}

TEST_F(Flow, UndoAndRedoAgainstTheComputerGoInTheSameSteps) {
  Computer[1] = true;
  Play(0);
  ComputerTurn({-1, 8, -1});
  Play(1);
  ComputerTurn({-1, 9, -1});
  const std::string Full = RecordText();
  ASSERT_EQ(Full, "1. a7 b6 2. d7 d6\n");
  // One Undo takes back the computer's reply and the person's turn before it, so the person is to
  // move again.
  ASSERT_TRUE(Game.Undo());
  EXPECT_EQ(Engine.PositionText(), "W.......B............... w 8 8");
  EXPECT_EQ(Game.LastMove().ToPos, -1);
  ASSERT_TRUE(Game.CanRedo());
  ASSERT_TRUE(Game.Undo());
  EXPECT_EQ(Engine.PositionText(), "........................ w 9 9");
  EXPECT_FALSE(Game.CanUndo());
  ASSERT_TRUE(Game.Redo());
  EXPECT_EQ(Engine.PositionText(), "W.......B............... w 8 8");
  EXPECT_EQ(Game.LastMove(), (TAIMove{-1, 8, -1}));
  ASSERT_TRUE(Game.Redo());
  EXPECT_EQ(RecordText(), Full);
  EXPECT_FALSE(Game.CanRedo());
  // Playing the same turn again keeps the line; another one drops it.
  Game.Undo();
  // Placing d7 again matches the redo line, which stays; the computer's f6 differs from d6 and
  // drops the rest.
  Play(1);
  EXPECT_EQ(WriteRecord(Game.FullRecord()), Full);
  ComputerTurn({-1, 10, -1});
  EXPECT_EQ(RecordText(), "1. a7 b6 2. d7 f6\n");
  EXPECT_EQ(WriteRecord(Game.FullRecord()), "1. a7 b6 2. d7 f6\n");
}

TEST_F(Flow, UndoWhileARemovalIsDueTakesBackTheMillAndRedoPlaysItWhole) {
  for (int P : {0, 8, 1, 9}) Play(P);
  Play(2);
  ASSERT_TRUE(Engine.MustRemove());
  EXPECT_FALSE(Game.CanRedo());
  ASSERT_TRUE(Game.Undo());
  // Undo while the removal is owed takes back the mill's placement itself, and nothing is left to
  // redo because that turn never completed.
  EXPECT_EQ(Engine.PositionText(), "WW......BB.............. w 7 7");
  EXPECT_EQ(Game.TurnCount(), 4);
  EXPECT_FALSE(Game.CanRedo());
  Play(2);
  Remove(8);
  Game.Undo();
  ASSERT_TRUE(Game.Redo());
  // Redo plays placement and removal together: Black's piece at 8 is gone.
  EXPECT_EQ(Engine.PositionText(), "WWW......B.............. b 6 7");
}

TEST_F(Flow, GoingToATurnOfTheRecordWalksBackAndForth) {
  for (int P : {0, 8, 1, 9, 17, 16}) Play(P);
  // GoToTurn(n) shows the position after the first n turns of the full record: after 2, only a7
  // and b6.
  ASSERT_TRUE(Game.GoToTurn(2));
  EXPECT_EQ(Engine.PositionText(), "W.......B............... w 8 8");
  EXPECT_EQ(Game.LastMove().ToPos, -1);
  ASSERT_TRUE(Game.GoToTurn(5));
  EXPECT_EQ(Game.TurnCount(), 5);
  EXPECT_EQ(Game.LastMove(), (TAIMove{-1, 17, -1}));
  EXPECT_TRUE(Game.GoToTurn(0));
  EXPECT_EQ(Engine.PositionText(), "........................ w 9 9");
  // Turn 7 lies past the six recorded turns and -1 before the start, so both are refused and the
  // record stays whole.
  EXPECT_FALSE(Game.GoToTurn(7));
  EXPECT_FALSE(Game.GoToTurn(-1));
  EXPECT_EQ(Game.FullRecord().Turns.size(), 6u);
}

TEST_F(Flow, TheEndOfAGameIsReportedOnceAndALoadedFinishedGameNotAtAll) {
  ASSERT_TRUE(Game.LoadRecord({"WW.WW...B.B......B...... w 0 0", {}}));
  // In the movement phase, selecting 3 and moving it to 2 closes White's mill on 0, 1 and 2.
  Game.HandleBoardClick(3);
  Play(2);
  ASSERT_EQ(Game.HandleBoardClick(8).Kind, TStepKind::Remove);
  // Taking 8 leaves Black two pieces, and the completed step reports the end with true.
  EXPECT_TRUE(Game.CompleteTurnStep());
  EXPECT_TRUE(Engine.GameOver());
  EXPECT_EQ(Game.State(), TTurnState::GameOver);
  EXPECT_FALSE(Game.CompleteTurnStep()); // nothing running: nothing to report again
  EXPECT_EQ(Game.HintRefusal(), THintRefusal::GameOver);
  const TGameRecord Finished = Game.Record();
  // Loading the finished record ends in the same state and restores its last move, from 3 to 2
  // taking 8.
  ASSERT_TRUE(Game.LoadRecord(Finished));
  EXPECT_TRUE(Engine.GameOver());
  EXPECT_EQ(Game.LastMove(), (TAIMove{3, 2, 8}));
}

TEST_F(Flow, ALoadThatDoesNotPlayLeavesTheGameAsItWas) {
  for (int P : {0, 8, 1}) Play(P);
  const std::string Before = Engine.PositionText();
  // In the first load the second turn places on the point the first took, the second text has a
  // trailing token after the counts, and the third is no position; each fails without touching the
  // game.
  EXPECT_FALSE(Game.LoadRecord({"", {{-1, 0, -1}, {-1, 0, -1}}}));
  EXPECT_FALSE(Game.LoadRecord({"WWW.....BB.B............ w 5 6 r", {}}));
  EXPECT_FALSE(Game.LoadRecord({"not a position", {}}));
  EXPECT_EQ(Engine.PositionText(), Before);
  EXPECT_EQ(RecordText(), "1. a7 b6 2. d7\n");
}

TEST_F(Flow, HintsAreRefusedInTheirOrder) {
  EXPECT_EQ(Game.HintRefusal(), THintRefusal::None);
  Game.HandleBoardClick(0);
  EXPECT_EQ(Game.HintRefusal(), THintRefusal::StepRunning);
  Game.CompleteTurnStep();
  Computer[1] = true;
  EXPECT_EQ(Game.HintRefusal(), THintRefusal::ComputerTurn);
  Computer[1] = false;
  ASSERT_TRUE(Game.LoadRecord({"WW......BB.B............ w 6 6", {}}));
  Play(2);
  EXPECT_EQ(Game.HintRefusal(), THintRefusal::MustRemove);
}

TEST_F(Flow, NewGameStartsAFreshRecordAndForgetsThePositions) {
  for (int P : {0, 8}) Play(P);
  Game.NewGame();
  EXPECT_EQ(Engine.PositionText(), "........................ w 9 9");
  EXPECT_EQ(Game.TurnCount(), 0);
  EXPECT_TRUE(Game.FullRecord().Turns.empty());
  EXPECT_EQ(Game.LastMove().ToPos, -1);
  // A fresh game with no turns counts as not in progress.
  EXPECT_FALSE(Game.IsGameInProgress());
}

// Computer against computer through the same flow as the window's: every turn
// the search returns is accepted, and taking turns back never breaks the game.
TEST(FlowSoak, EveryComputerTurnIsAcceptedAndUndoKeepsTheRecordTrue) {
  struct TMatch {
    // The difficulties of White and Black, the time budget handed to SetTimeBudgetMs, and the
    // number of games to play.
    int White, Black, Budget, Games;
  };
  const TMatch Matches[] = {{1, 2, 40, 10}, {3, 1, 40, 10}, {4, 4, 15, 6}, {6, 5, 10, 4}, {2, 8, 10, 3}};
  std::uint64_t Seed = 1;
  int Turns = 0, Decided = 0;
  for (const TMatch &Match : Matches) {
    for (int G = 0; G < Match.Games; ++G) {
      TMillEngine E;
      TMillAI White, Black;
      for (TMillAI *P : {&White, &Black}) {
        // Games alternate between one and two search threads, and every AI gets a seed of its own
        // across all games.
        P->SetThreads(G % 2 + 1);
        P->Seed(Seed++);
        P->SetTimeBudgetMs(Match.Budget);
      }
      White.SetDifficulty(Match.White);
      Black.SetDifficulty(Match.Black);
      TGameController Game(E, White, Black, [](TPieceColor) { return true; });
      // At most 140 turns per game, so a game may stop undecided; Decided counts only those that
      // ended.
      for (int T = 0; T < 140 && !E.GameOver(); ++T) {
        const std::string Position = E.PositionText();
        TMillAI &Mover = E.CurrentPlayer() == pcWhite ? White : Black;
        const TAIMove M = Mover.GetBestMove(E, E.CurrentPlayer());
        ASSERT_NE(Game.PlayComputerTurn(M).Kind, TStepKind::None) << Position << " " << TurnText(M);
        Game.CompleteTurnStep();
        ++Turns;
      }
      Decided += E.GameOver();
      // The record replays to the very same position.
      TMillEngine Replay;
      TGameRecord Read;
      TRecordError Error;
      // The record is written as text, read back and loaded into a fresh controller, which must
      // reach the same position.
      ASSERT_TRUE(ReadRecord(WriteRecord(Game.Record()), Read, Error)) << Error.Token;
      TGameController Check(Replay, White, Black, [](TPieceColor) { return true; });
      ASSERT_TRUE(Check.LoadRecord(Read));
      EXPECT_EQ(Replay.PositionText(), E.PositionText());
      if (Game.CanUndo()) {
        ASSERT_TRUE(Game.Undo());
        // After an undo the turn count equals the length of the shortened record.
        EXPECT_EQ(Game.TurnCount(), static_cast<int>(Game.Record().Turns.size()));
      }
    }
  }
  // These totals fail a soak that played too few turns or never reached the end of a game.
  EXPECT_GT(Turns, 500);
  EXPECT_GT(Decided, 0);
}

} // namespace
