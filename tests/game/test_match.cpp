// The match without a window: what it asks its listener for (the computer's
// turn in 200 ms, a glide, a box to close), what it reports, and how the
// computer's search, the hint, the owed removal and the boxes interleave.
#include "uMatch.h"

#include "FailingSearch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <vector>

// The match's tests read the computer player's ring of recent positions.
struct TMillAITestAccess {
  static const auto &Ring(const TMillAI &AAI) { return AAI.FHistory; }
};

namespace {

// Records what the match reports and runs what the search posts on the
// test's own thread, as the window's event loop would.
class TListener : public TMatchListener {
public:
  void ScheduleComputerTurn(std::uint32_t ADelayMs) override {
    TurnDue = true;
    Delays.push_back(ADelayMs);
  }
  void CancelComputerTurn() override { TurnDue = false; }
  void GlideStep(const TStepResult &AStep) override {
    Glides.push_back(AStep);
    GlideRunning = true;
  }
  void StopGlide() override { GlideRunning = false; }
  void StatusChanged() override { Statuses.push_back(Match->Status()); }
  void GameMoved() override {
    ++Moves;
    Statuses.push_back(Match->Status());
  }
  void MarksChanged() override { ++Marks; }
  void SearchStateChanged(bool ASearching) override { SearchStates.push_back(ASearching); }
  void GameEnded(const TGameEnd &AEnd) override { Ends.push_back(AEnd); }
  void DrawOfferAnswered(TDrawOfferAnswer AAnswer) override { OfferAnswers.push_back(AAnswer); }
  void Notice(TMatchNotice ANotice) override { Notices.push_back(ANotice); }
  bool BoxOpen() const override { return Box; }
  void WaitForBoxes() override { ++Waits; }
  void Post(std::function<void()> ACall) override {
    std::lock_guard<std::mutex> Lock(FMutex);
    FPosted.push_back(std::move(ACall));
    FChanged.notify_all();
  }

  // Runs the calls posted so far, waiting up to a minute for the first.
  bool RunPosted() {
    std::deque<std::function<void()>> Calls;
    {
      std::unique_lock<std::mutex> Lock(FMutex);
      if (!FChanged.wait_for(Lock, std::chrono::seconds(60), [this] { return !FPosted.empty(); }))
        return false;
      Calls.swap(FPosted);
    }
    for (auto &Call : Calls) Call();
    return true;
  }
  // Lets the waiting turn start, as Timer1 does, and its search report.
  bool FireTimer1() {
    if (!TurnDue) return false;
    TurnDue = false;
    Match->Timer1Timer();
    return !Match->Searching() || RunPosted();
  }
  // Ends the running glide (and the fade after it), as the board's frames do.
  void FinishGlide() {
    ASSERT_TRUE(Match->Gliding());
    GlideRunning = false;
    Match->GlideFinished();
  }

  TMatch *Match = nullptr;
  bool TurnDue = false;
  std::vector<std::uint32_t> Delays;
  bool GlideRunning = false;
  std::vector<TStepResult> Glides;
  std::vector<TMatchStatus> Statuses;
  int Moves = 0;
  int Marks = 0;
  std::vector<bool> SearchStates;
  std::vector<TGameEnd> Ends;
  std::vector<TDrawOfferAnswer> OfferAnswers;
  std::vector<TMatchNotice> Notices;
  bool Box = false;
  int Waits = 0;

private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::function<void()>> FPosted;
};

class MatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    Listener.Match = &Match;
    Match.Player().SetDifficulty(1);
    Match.Player().SetTimeBudgetMs(50);
  }
  void UseComputerFor(TPieceColor ASide, int ALevel = 1, int ABudget = 50) {
    Computer[ASide == pcWhite ? 0 : 1] = true;
    Match.Player().SetDifficulty(ALevel);
    Match.Player().SetTimeBudgetMs(ABudget);
  }
  void Load(const char *AStart, std::vector<TAIMove> ATurns = {}) {
    ASSERT_TRUE(Match.LoadRecord({AStart, std::move(ATurns)}));
  }
  void Place(int APos) {
    Match.HandleBoardClick(APos);
    Listener.FinishGlide();
  }
  // The endless search of a flying endgame: it runs until something stops it.
  void SearchForever() {
    Match.Player().SetNoDeadline(true);
    Match.Player().SetMaxDepth(12);
  }
  std::string Position() const { return Match.Engine().PositionText(); }
  int HistoryUsed() const {
    int N = 0;
    for (const TRepetitionEntry &E : TMillAITestAccess::Ring(Match.Player())) N += E.Used;
    return N;
  }
  bool Recorded(TPieceColor AToMove) const {
    for (const TRepetitionEntry &E : TMillAITestAccess::Ring(Match.Player()))
      if (E.Used && E.ToMove == AToMove && E.Board == Match.Engine().Board()) return true;
    return false;
  }

  bool Computer[2] = {false, false};
  std::int32_t GamesPlayed = 0;
  TListener Listener;
  TMatch Match{Listener, [this](TPieceColor P) { return Computer[P == pcWhite ? 0 : 1]; },
               GamesPlayed};
};

constexpr const char *Endgame = "W.W....B..B...W..B.....B w 0 0";

TEST_F(MatchTest, APlacementGlidesWithTheStatusOfThePositionAfterIt) {
  Load("WW......BB.B............ w 6 6");
  Listener.Statuses.clear();
  Match.HandleBoardClick(2);
  ASSERT_EQ(Listener.Glides.size(), 1u);
  EXPECT_EQ(Listener.Glides[0].Kind, TStepKind::Place);
  EXPECT_EQ(Listener.Glides[0].Side, pcWhite);
  EXPECT_EQ(Listener.Glides[0].FromPos, -1);
  EXPECT_EQ(Listener.Glides[0].ToPos, 2);
  ASSERT_EQ(Listener.Statuses.size(), 1u);
  EXPECT_EQ(Listener.Statuses[0], (TMatchStatus{TStatusKind::MustRemove, pcWhite, 0}));
  EXPECT_TRUE(Match.Gliding());
  EXPECT_FALSE(Match.CanUndo());
  Match.HandleBoardClick(20); // ignored while the piece glides
  EXPECT_EQ(Listener.Glides.size(), 1u);
  const int Moves = Listener.Moves;
  Listener.FinishGlide();
  EXPECT_EQ(Listener.Moves, Moves + 1);
  EXPECT_TRUE(Match.CanUndo());
  EXPECT_FALSE(Match.CanHint());
  Match.HandleBoardClick(11); // removals do not glide
  EXPECT_EQ(Listener.Glides.size(), 1u);
  EXPECT_EQ(Listener.Moves, Moves + 2);
  EXPECT_EQ(Match.Status(), (TMatchStatus{TStatusKind::Place, pcBlack, 6}));
}

TEST_F(MatchTest, SelectionRules) {
  Load("W.WW.W.WBB.BBB.B........ w 0 0");
  Match.HandleBoardClick(8); // opponent's piece: nothing selected
  EXPECT_EQ(Match.Game().SelectedPos(), -1);
  Match.HandleBoardClick(3);
  EXPECT_EQ(Match.Game().SelectedPos(), 3);
  Match.HandleBoardClick(0); // another own piece replaces it
  EXPECT_EQ(Match.Game().SelectedPos(), 0);
  EXPECT_TRUE(Match.ClearSelection());
  EXPECT_FALSE(Match.ClearSelection());
  // White's piece on 0 is hemmed in by black on 1 and 7, yet it is selected.
  Load("WB.W.W.BBB.....B....W... w 0 0");
  Match.HandleBoardClick(3);
  Match.HandleBoardClick(0);
  EXPECT_EQ(Match.Game().SelectedPos(), 0);
  Match.HandleBoardClick(16); // not reachable: selection kept
  EXPECT_EQ(Match.Game().SelectedPos(), 0);
  EXPECT_FALSE(Match.Gliding());
  EXPECT_TRUE(Listener.Glides.empty());
}

TEST_F(MatchTest, TheComputersTurnIsAskedForIn200Ms) {
  UseComputerFor(pcBlack);
  Place(0);
  ASSERT_TRUE(Listener.TurnDue);
  EXPECT_EQ(Listener.Delays.back(), 200u);
  EXPECT_EQ(Match.Status(), (TMatchStatus{TStatusKind::Thinking, pcBlack, 0}));
  ASSERT_TRUE(Listener.FireTimer1());
  EXPECT_EQ(Listener.SearchStates, (std::vector<bool>{true, false}));
  Listener.FinishGlide();
  EXPECT_EQ(Match.Engine().BlackOnBoard(), 1);
  EXPECT_FALSE(Listener.TurnDue);
  // Undo returns to the person's turn, with nothing waiting.
  ASSERT_TRUE(Match.CanUndo());
  ASSERT_TRUE(Match.Undo());
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_FALSE(Listener.TurnDue);
  EXPECT_FALSE(Match.CanUndo());
}

// What the computer played is told with the status until the person acts.
TEST_F(MatchTest, TheComputersTurnGoesWithTheStatusUntilThePersonActs) {
  UseComputerFor(pcBlack);
  Place(0);
  EXPECT_EQ(Match.Status().Played, NoAIMove);
  ASSERT_TRUE(Listener.FireTimer1());
  // Told from the start of its glide, with the status of the position after it.
  const TAIMove Played = Match.Game().LastMove();
  EXPECT_EQ(Listener.Statuses.back().Played, Played);
  Listener.FinishGlide();
  const TMatchStatus During = Match.Status();
  EXPECT_EQ(During.Kind, TStatusKind::Place);
  EXPECT_EQ(During.Played, Played);
  EXPECT_EQ(During.PlayedBy, pcBlack);
  // The computer's reply may have taken any point; the person places on a free one.
  const TBoardArray &Board = Match.Engine().Board();
  std::int32_t Free = 1;
  while (Board[Free] != pcEmpty) ++Free;
  Match.HandleBoardClick(Free);
  EXPECT_EQ(Match.Engine().WhiteOnBoard(), 2);
  EXPECT_EQ(Match.Status().Played, NoAIMove);
  EXPECT_EQ(Match.Status().PlayedBy, pcEmpty);
}

TEST_F(MatchTest, UndoAfterTheComputersOpeningLetsItOpenAgain) {
  UseComputerFor(pcWhite);
  Match.ScheduleComputerMove();
  ASSERT_TRUE(Listener.FireTimer1());
  Listener.FinishGlide();
  ASSERT_EQ(Match.Engine().WhiteOnBoard(), 1);
  Match.Undo();
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_TRUE(Listener.TurnDue);
  EXPECT_EQ(Listener.Delays.back(), 200u);
}

TEST_F(MatchTest, NewGameDuringAComputerGlideDropsItsRemoval) {
  // Black, the computer, closes 8-9-10 with its placement on 10 and takes a piece.
  Load("WW.W....BB.............W b 5 6");
  UseComputerFor(pcBlack, 10, 300);
  Match.ScheduleComputerMove();
  ASSERT_TRUE(Listener.FireTimer1());
  ASSERT_TRUE(Match.Gliding());
  ASSERT_TRUE(Match.Engine().MustRemove());
  EXPECT_GE(Match.Game().PendingRemove(), 0);
  EXPECT_EQ(Listener.Glides.back().PendingRemove, Match.Game().PendingRemove());
  Match.NewGame();
  EXPECT_FALSE(Match.Gliding());
  EXPECT_FALSE(Listener.GlideRunning);
  EXPECT_EQ(Match.Game().PendingRemove(), -1);
  EXPECT_EQ(Position(), "........................ w 9 9");
}

TEST_F(MatchTest, RepetitionHistoryFollowsEveryStepAndIsDroppedOnUndoAndNewGame) {
  UseComputerFor(pcBlack, 1, 50);
  Place(0);
  EXPECT_EQ(HistoryUsed(), 1);
  EXPECT_TRUE(Recorded(pcBlack));
  ASSERT_TRUE(Listener.FireTimer1());
  Listener.FinishGlide();
  EXPECT_EQ(HistoryUsed(), 2);
  EXPECT_TRUE(Recorded(pcWhite));
  Match.Undo();
  EXPECT_EQ(HistoryUsed(), 0);
  Place(5);
  ASSERT_TRUE(Listener.FireTimer1());
  Listener.FinishGlide();
  Match.NewGame();
  EXPECT_EQ(HistoryUsed(), 0);
}

TEST_F(MatchTest, AHumanMillRecordsTwoPositions) {
  Load("WW......BB.B............ w 6 6");
  Place(2);
  ASSERT_TRUE(Match.Engine().MustRemove());
  EXPECT_TRUE(Recorded(pcWhite)); // removal still due
  Match.HandleBoardClick(11);
  EXPECT_TRUE(Recorded(pcBlack));
  EXPECT_EQ(HistoryUsed(), 2);
}

TEST_F(MatchTest, AComputerHandedAPendingRemovalTakesAPieceInsteadOfLooping) {
  Load("WW......BB.B............ w 6 6");
  Place(2);
  ASSERT_TRUE(Match.Engine().MustRemove());
  UseComputerFor(pcWhite, 10, 100);
  Match.PlayersChanged(false);
  ASSERT_TRUE(Listener.FireTimer1());
  EXPECT_FALSE(Match.Gliding());
  EXPECT_FALSE(Match.Engine().MustRemove());
  EXPECT_EQ(Match.Engine().BlackOnBoard(), 2);
  EXPECT_EQ(Match.Engine().CurrentPlayer(), pcBlack);
}

// White (a person) wins with one move and one removal from this position.
constexpr const char *OneMoveFromTheEnd = "WW.WW...B.B......B...... w 0 0";

class GameEndCount : public MatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameEndCount, CountsTheGameAndNamesTheMilestones) {
  GamesPlayed = GetParam();
  Load(OneMoveFromTheEnd);
  Match.HandleBoardClick(3);
  Match.HandleBoardClick(2);
  Listener.FinishGlide();
  ASSERT_TRUE(Listener.Ends.empty());
  Match.HandleBoardClick(8);
  ASSERT_TRUE(Match.Engine().GameOver());
  ASSERT_EQ(Listener.Ends.size(), 1u);
  EXPECT_EQ(Listener.Ends[0].Winner, pcWhite);
  EXPECT_EQ(Listener.Ends[0].GamesPlayed, GetParam() + 1);
  EXPECT_EQ(GamesPlayed, GetParam() + 1);
  EXPECT_EQ(Listener.Ends[0].DonationMilestone, GetParam() + 1 == 50 || GetParam() + 1 == 100);
  EXPECT_EQ(Match.Status(), (TMatchStatus{TStatusKind::Winner, pcWhite, 0}));
  EXPECT_FALSE(Match.CanUndo());
  EXPECT_FALSE(Match.CanHint());
  // Clicks after the end change nothing and count nothing.
  Match.HandleBoardClick(5);
  EXPECT_EQ(Listener.Ends.size(), 1u);
  EXPECT_EQ(GamesPlayed, GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(AroundTheMilestones, GameEndCount, ::testing::Values(48, 49, 50, 99));

TEST(Match, DonationMilestones) {
  for (int N : {50, 100, 200, 500, 1000, 2000}) EXPECT_TRUE(TMatch::IsDonationMilestone(N)) << N;
  for (int N : {0, 1, 49, 51, 99, 150, 5000}) EXPECT_FALSE(TMatch::IsDonationMilestone(N)) << N;
}

TEST_F(MatchTest, ComputerAgainstComputerPlaysToTheEnd) {
  UseComputerFor(pcWhite, 10, 20);
  UseComputerFor(pcBlack, 1, 20);
  Match.ScheduleComputerMove();
  int Steps = 0;
  while (!Match.Engine().GameOver() && Steps < 3000) {
    ASSERT_TRUE(Listener.TurnDue) << Position();
    EXPECT_FALSE(Match.CanUndo());
    EXPECT_FALSE(Match.CanHint());
    ASSERT_TRUE(Listener.FireTimer1());
    if (Match.Gliding()) Listener.FinishGlide();
    ++Steps;
  }
  ASSERT_TRUE(Match.Engine().GameOver()) << "no result after " << Steps << " turns";
  EXPECT_EQ(Listener.Ends.size(), 1u);
  EXPECT_FALSE(Listener.TurnDue);
}

TEST_F(MatchTest, HintRefusalsAreNoticesAndAHintMarksItsPoints) {
  Load("WW......BB.B............ w 6 6");
  Place(2); // white owes a removal
  Match.ButtonHintClick();
  Load("WWW......BB............. b 0 0");
  Match.ButtonHintClick();
  Load("WW.......B.B............ w 7 7");
  UseComputerFor(pcWhite);
  Match.ButtonHintClick();
  EXPECT_EQ(Listener.Notices,
            (std::vector<TMatchNotice>{TMatchNotice::HintMustRemove, TMatchNotice::HintGameOver,
                                       TMatchNotice::HintComputerTurn}));
  EXPECT_TRUE(Listener.SearchStates.empty());
  Computer[0] = false;
  Match.ButtonHintClick();
  ASSERT_TRUE(Match.Searching());
  ASSERT_TRUE(Listener.RunPosted());
  EXPECT_TRUE(Match.HintShown());
  EXPECT_EQ(Match.HintFrom(), -1);
  EXPECT_GE(Match.HintTo(), 0);
  EXPECT_EQ(Position(), "WW.......B.B............ w 7 7");
  // A click on a point clears it.
  Match.HandleBoardClick(8);
  EXPECT_FALSE(Match.HintShown());
}

// With the Master chosen, the hint and the computer's turn are its own: here
// the mill that wins at once, and the level never searches.
TEST_F(MatchTest, TheMasterHintsAndPlaysWhenChosen) {
  Match.Master().SetThreads(1);
  Match.Master().SetTimeBudgetMs(50);
  Match.SetMasterPlays(true);
  ASSERT_TRUE(Match.MasterPlays());
  Load("......B....B..W.B.WW.W.. w 0 0");
  Match.ButtonHintClick();
  ASSERT_TRUE(Listener.RunPosted());
  EXPECT_TRUE(Match.HintShown());
  EXPECT_EQ(Match.HintFrom(), 21);
  EXPECT_EQ(Match.HintTo(), 20);
  EXPECT_EQ(Match.Master().LastScore(), TMasterAI::ScoreMate - 1);
  UseComputerFor(pcWhite);
  Match.PlayersChanged(false);
  ASSERT_TRUE(Listener.FireTimer1());
  Listener.FinishGlide();
  EXPECT_TRUE(Match.Engine().GameOver());
  EXPECT_EQ(Match.Engine().Winner(), pcWhite);
  EXPECT_EQ(Match.Player().NodesEvaluated(), 0);
}

TEST_F(MatchTest, NewGameEndsTheThinkingAndNoStaleTurnLands) {
  Load(Endgame);
  UseComputerFor(pcWhite);
  SearchForever();
  Match.PlayComputerMove();
  ASSERT_TRUE(Match.Searching());
  Computer[0] = false; // the new game waits for a person
  Match.NewGame();
  EXPECT_FALSE(Match.Searching());
  EXPECT_FALSE(Match.Player().StopRequested());
  EXPECT_EQ(Listener.SearchStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_FALSE(Match.Gliding());
}

TEST_F(MatchTest, StopDropsTheSearchWithoutATurn) {
  Load(Endgame);
  UseComputerFor(pcWhite);
  SearchForever();
  Match.PlayComputerMove();
  ASSERT_TRUE(Match.Searching());
  Match.Stop();
  EXPECT_FALSE(Match.Searching());
  EXPECT_EQ(Position(), Endgame);
}

TEST_F(MatchTest, AHintSearchIsDroppedByTheMoveItWouldHaveAdvised) {
  Load(Endgame);
  SearchForever();
  Match.ButtonHintClick();
  ASSERT_TRUE(Match.Searching());
  // The person moves on: the search is for a position that is gone.
  Match.HandleBoardClick(0);
  Match.HandleBoardClick(1);
  EXPECT_FALSE(Match.Searching());
  EXPECT_TRUE(Match.Gliding());
  EXPECT_FALSE(Match.HintShown());
}

TEST_F(MatchTest, UndoDuringAHintSearchEndsIt) {
  Load(Endgame, {{0, 1, -1}, {7, 6, -1}});
  SearchForever();
  Match.ButtonHintClick();
  ASSERT_TRUE(Match.Searching());
  Match.Undo();
  EXPECT_FALSE(Match.Searching());
  EXPECT_FALSE(Match.HintShown());
  EXPECT_EQ(Match.Game().TurnCount(), 1);
}

TEST_F(MatchTest, AResultThatArrivesWhileABoxIsOpenWaitsForItToClose) {
  UseComputerFor(pcBlack, 1, 100);
  Place(0);
  const std::string Before = Position();
  Listener.TurnDue = false;
  Match.Timer1Timer(); // the search starts
  Listener.Box = true; // ...and a box opens while it runs
  ASSERT_TRUE(Listener.RunPosted());
  EXPECT_TRUE(Match.ResultWaiting());
  EXPECT_EQ(Listener.Waits, 1);
  EXPECT_EQ(Position(), Before);
  EXPECT_FALSE(Match.Gliding());
  Match.ResumeAfterModal(); // still open: it waits on
  EXPECT_EQ(Listener.Waits, 2);
  EXPECT_EQ(Position(), Before);
  Listener.Box = false;
  Match.ResumeAfterModal();
  EXPECT_TRUE(Match.Gliding()); // applied once the box was closed
  EXPECT_NE(Position(), Before);
}

TEST_F(MatchTest, TheEndOfAGlideWaitsForTheBox) {
  Match.HandleBoardClick(0);
  Listener.Box = true;
  Match.GlideFinished();
  EXPECT_TRUE(Match.Gliding()); // the piece rests on its point
  EXPECT_EQ(Match.Game().TurnCount(), 0);
  Listener.Box = false;
  Match.ResumeAfterModal();
  EXPECT_FALSE(Match.Gliding());
  EXPECT_EQ(Match.Game().TurnCount(), 1);
}

// The computer handed a removal it owes takes its piece only once the box
// in front of the window is closed.
TEST_F(MatchTest, AnOwedRemovalWaitsForTheBox) {
  Load("WW......BB.B............ w 6 6");
  Place(2);
  ASSERT_TRUE(Match.Engine().MustRemove());
  UseComputerFor(pcWhite);
  const std::string Owed = Position();
  Listener.Box = true;
  Match.Timer1Timer(); // the computer's turn comes while the box is open
  EXPECT_EQ(Position(), Owed);
  EXPECT_EQ(Listener.Waits, 1);
  Listener.Box = false;
  Match.ResumeAfterModal();
  EXPECT_FALSE(Match.Engine().MustRemove());
  EXPECT_EQ(Match.Engine().BlackOnBoard(), 2);
}

// A search that finds no turn leaves a game that can still be played: it is
// told, and Undo and New game work.
TEST_F(MatchTest, AFailedSearchIsToldAndTheGameStaysPlayable) {
  UseComputerFor(pcBlack);
  Place(0);
  Listener.Statuses.clear();
  Match.ApplyComputerMove(NoAIMove);
  EXPECT_FALSE(Match.Gliding());
  EXPECT_TRUE(Match.SearchFailed());
  ASSERT_EQ(Listener.Statuses.size(), 1u);
  EXPECT_EQ(Listener.Statuses[0], (TMatchStatus{TStatusKind::NoComputerMove, pcBlack, 0}));
  EXPECT_TRUE(Match.CanUndo());
  EXPECT_FALSE(Match.CanHint());
  ASSERT_TRUE(Match.Undo());
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_FALSE(Match.SearchFailed());
  EXPECT_EQ(Match.Status(), (TMatchStatus{TStatusKind::Place, pcWhite, 9}));
  // A turn that does not fit the game fails the same way; a new game clears it.
  Place(0);
  Match.ApplyComputerMove({-1, 0, -1});
  EXPECT_TRUE(Match.SearchFailed());
  Match.NewGame();
  EXPECT_FALSE(Match.SearchFailed());
  EXPECT_EQ(Position(), "........................ w 9 9");
}


TEST_F(MatchTest, ASearchThatThrowsIsToldAndTheNextOneRuns) {
  UseComputerFor(pcBlack);
  Place(0);
  Match.Player().SetSearch(FailingSearch());
  ASSERT_TRUE(Listener.FireTimer1());
  EXPECT_FALSE(Match.Searching());
  EXPECT_FALSE(Match.Gliding());
  EXPECT_EQ(Match.Status(), (TMatchStatus{TStatusKind::NoComputerMove, pcBlack, 0}));
  EXPECT_EQ(Position(), "W....................... b 8 9");
  EXPECT_TRUE(Match.CanUndo());
  // A hint fails the same way: a box, no rings.
  Computer[1] = false;
  Match.ButtonHintClick();
  ASSERT_TRUE(Listener.RunPosted());
  EXPECT_EQ(Listener.Notices, std::vector<TMatchNotice>{TMatchNotice::HintNoMove});
  EXPECT_FALSE(Match.HintShown());
  // With a player that works again, the computer's next turn is played.
  Computer[1] = true;
  Match.Player().SetSearch(SearchFunctions());
  Match.PlayersChanged(false);
  ASSERT_TRUE(Listener.FireTimer1());
  EXPECT_FALSE(Match.SearchFailed());
  EXPECT_TRUE(Match.Gliding());
}

TEST_F(MatchTest, ThinkingShareShowsOnlyAfterTheDelay) {
  std::uint32_t Now = 1000;
  Match.SetTickSource([&Now] { return Now; });
  Load(Endgame);
  UseComputerFor(pcWhite);
  SearchForever();
  EXPECT_FALSE(Match.ThinkingShare());
  Match.PlayComputerMove();
  EXPECT_FALSE(Match.ThinkingShare());
  Now += 300;
  const std::optional<double> Share = Match.ThinkingShare();
  ASSERT_TRUE(Share);
  EXPECT_GE(*Share, 0.0);
  EXPECT_LE(*Share, 1.0);
  Match.CancelSearch();
  EXPECT_FALSE(Match.ThinkingShare());
}

} // namespace
