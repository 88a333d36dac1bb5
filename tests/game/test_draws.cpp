// The draw rules (a position standing for the third time, 100 turns without a
// removal after placement), draw offers to the computer in table positions,
// and the record's result token.
#include "uEndgameTables.h"
#include "uGameController.h"
#include "uMatch.h"
#include "uNotation.h"
#include "DrawPositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <filesystem>
#include <map>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// "W" at the named points, "B" at the others named, side and hands after.
std::string Position(std::initializer_list<const char *> AWhite,
                     std::initializer_list<const char *> ABlack, const char *ARest) {
  std::string S(PointCount, '.');
  for (const char *P : AWhite) S[static_cast<std::size_t>(PointOfName(P))] = 'W';
  for (const char *P : ABlack) S[static_cast<std::size_t>(PointOfName(P))] = 'B';
  return S + " " + ARest;
}

TGameRecord Read(const std::string &AText) {
  TGameRecord R;
  TRecordError Error;
  EXPECT_TRUE(ReadRecord(AText, R, Error)) << AText << ": token " << Error.TokenNumber << " "
                                           << Error.Token;
  return R;
}

// Two people, with the same turn flow as the window's.
struct TTwoPeople {
  TMillEngine Engine;
  TMillAI White, Black;
  TGameController Game{Engine, White, Black, [](TPieceColor) { return false; }};

  // Plays ATurn with clicks, as a person does; true when it ended the game.
  bool Play(const TAIMove &ATurn) {
    bool Ended = false;
    if (ATurn.FromPos >= 0) Game.HandleBoardClick(ATurn.FromPos);
    EXPECT_NE(Game.HandleBoardClick(ATurn.ToPos).Kind, TStepKind::None) << TurnText(ATurn);
    Ended = Game.CompleteTurnStep();
    if (ATurn.RemovePos >= 0) {
      EXPECT_EQ(Game.HandleBoardClick(ATurn.RemovePos).Kind, TStepKind::Remove);
      Ended = Game.CompleteTurnStep() || Ended;
    }
    return Ended;
  }
};

// Four corners each side, moving one piece out and back: the start stands
// again after every fourth turn.
const std::string Shuffle = Position({"a7", "g7", "a1", "g1"}, {"b6", "f6", "b2", "f2"}, "w 0 0");
const char *ShuffleTurns = "1. a7-d7 b6-d6 2. d7-a7 d6-b6 3. a7-d7 b6-d6 4. d7-a7 d6-b6";

TEST(DrawRules, APositionStandingTheThirdTimeDrawsOnlyWithTheRules) {
  const TGameRecord Game = Read("[Start \"" + Shuffle + "\"] " + ShuffleTurns);
  ASSERT_EQ(Game.Turns.size(), 8u);
  const struct {
    bool Rules;
    std::size_t Turns;
    std::int32_t Occurrences;
    TDrawReason Reason;
  } Cases[] = {
      {true, 3, 1, TDrawReason::None},        {true, 4, 2, TDrawReason::None},
      {true, 7, 2, TDrawReason::None},        {true, 8, 3, TDrawReason::Repetition},
      {false, 8, 3, TDrawReason::None},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Turns) + (C.Rules ? " turns, rules on" : " turns, rules off"));
    TGameRecord Part = Game;
    Part.Turns.resize(C.Turns);
    // Played turn by turn, and read as a record: the same counts.
    TTwoPeople Played;
    Played.Game.SetDrawRules(C.Rules);
    ASSERT_TRUE(Played.Game.LoadRecord({Part.Start, {}}));
    bool Ended = false;
    for (const TAIMove &T : Part.Turns) Ended = Played.Play(T);
    TTwoPeople Loaded;
    Loaded.Game.SetDrawRules(C.Rules);
    ASSERT_TRUE(Loaded.Game.LoadRecord(Part));
    for (const TGameController *G : {&Played.Game, &Loaded.Game}) {
      EXPECT_EQ(G->DrawCounts().Occurrences(), C.Occurrences);
      EXPECT_EQ(G->DrawReason(), C.Reason);
      EXPECT_EQ(G->GameOver(), C.Reason != TDrawReason::None);
      EXPECT_EQ(G->Record().Result,
                C.Reason != TDrawReason::None ? TGameResult::Draw : TGameResult::None);
    }
    EXPECT_EQ(Ended, C.Reason != TDrawReason::None);
    if (C.Reason != TDrawReason::None) {
      // Over: no click plays, and Undo takes the draw back.
      EXPECT_EQ(Played.Game.State(), TTurnState::GameOver);
      EXPECT_EQ(Played.Game.HandleBoardClick(PointOfName("a7")).Kind, TStepKind::None);
      ASSERT_TRUE(Played.Game.Undo());
      EXPECT_FALSE(Played.Game.GameOver());
      EXPECT_EQ(Played.Game.DrawCounts().Occurrences(), 2);
      ASSERT_TRUE(Played.Game.Redo());
      EXPECT_EQ(Played.Game.DrawReason(), TDrawReason::Repetition);
    }
  }
}

TEST(DrawRules, PiecesInHandAreTheirOwnPosition) {
  // The same pieces with one more in a hand is another position.
  TDrawRules Rules;
  TMillEngine A, B;
  ASSERT_TRUE(A.SetPosition(Position({"a7"}, {"g7"}, "w 3 3")));
  ASSERT_TRUE(B.SetPosition(Position({"a7"}, {"g7"}, "w 4 4")));
  Rules.Start(A);
  Rules.TurnPlayed(B, {-1, 1, -1});
  Rules.TurnPlayed(A, {-1, 1, -1});
  Rules.TurnPlayed(B, {-1, 1, -1});
  // The pieces have stood four times, each position twice.
  EXPECT_EQ(Rules.Occurrences(), 2);
  EXPECT_EQ(Rules.Reason(), TDrawReason::None);
  Rules.TurnPlayed(A, {-1, 1, -1});
  EXPECT_EQ(Rules.Occurrences(), 3);
  EXPECT_EQ(Rules.Reason(), TDrawReason::Repetition);
}

// A game of quiet turns that never lets a position stand a third time, with
// one removal once AQuietBefore quiet turns have been played (-1: none),
// ATurns turns after the start position.
TGameRecord QuietWalk(const std::string &AStart, int ATurns, int AQuietBefore) {
  TMillEngine E;
  EXPECT_TRUE(E.SetPosition(AStart));
  TGameRecord R{AStart, {}};
  std::map<std::string, int> Seen{{E.PositionText(), 1}};
  std::mt19937 Rng(7);
  bool Removed = false;
  for (int K = 0; K < ATurns; ++K) {
    const bool WantRemoval = !Removed && AQuietBefore >= 0 && K >= AQuietBefore;
    std::vector<TAIMove> Turns = E.LegalTurns();
    std::shuffle(Turns.begin(), Turns.end(), Rng);
    const TAIMove *Pick = nullptr;
    int PickSeen = 1 << 20;
    for (const TAIMove &T : Turns) {
      if (WantRemoval && T.RemovePos >= 0) {
        Pick = &T;
        break;
      }
      if (T.RemovePos >= 0) continue;
      TMillEngine After = E;
      After.PlayTurn(T);
      const int N = Seen[After.PositionText()];
      if (N < PickSeen && N < 2) {
        Pick = &T;
        PickSeen = N;
      }
    }
    if (Pick == nullptr) return R;
    if (Pick->RemovePos >= 0) Removed = true;
    E.PlayTurn(*Pick);
    ++Seen[E.PositionText()];
    R.Turns.push_back(*Pick);
  }
  return R;
}

const std::string Crowd =
    Position({"a7", "d7", "b6", "a4", "c3", "e3"}, {"g7", "f6", "g4", "e4", "f2", "d1"}, "w 0 0");

TEST(DrawRules, HundredTurnsWithoutARemovalDrawWithACountdown) {
  const TGameRecord Walk = QuietWalk(Crowd, 100, -1);
  ASSERT_EQ(Walk.Turns.size(), 100u);
  for (const TAIMove &T : Walk.Turns) ASSERT_LT(T.RemovePos, 0);
  const struct {
    std::size_t Turns;
    std::int32_t Countdown;
    TDrawReason Reason;
  } Cases[] = {{89, 0, TDrawReason::None}, {90, 10, TDrawReason::None},
               {99, 1, TDrawReason::None}, {100, 0, TDrawReason::NoRemoval}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Turns);
    TTwoPeople P;
    P.Game.SetDrawRules(true);
    TGameRecord Part = Walk;
    Part.Turns.resize(C.Turns);
    ASSERT_TRUE(P.Game.LoadRecord(Part));
    EXPECT_EQ(P.Game.DrawCounts().QuietTurns(), static_cast<std::int32_t>(C.Turns));
    EXPECT_EQ(P.Game.DrawCountdown(), C.Countdown);
    EXPECT_EQ(P.Game.DrawReason(), C.Reason);
  }
  // Without the rules the game goes on.
  TTwoPeople Classic;
  ASSERT_TRUE(Classic.Game.LoadRecord(Walk));
  EXPECT_FALSE(Classic.Game.GameOver());
  EXPECT_EQ(Classic.Game.DrawCountdown(), 0);
}

TEST(DrawRules, ARemovalStartsTheCountAgain) {
  const TGameRecord Walk = QuietWalk(Crowd, 200, 60);
  ASSERT_EQ(Walk.Turns.size(), 200u);
  const auto Removal = std::find_if(Walk.Turns.begin(), Walk.Turns.end(),
                                    [](const TAIMove &T) { return T.RemovePos >= 0; });
  ASSERT_NE(Removal, Walk.Turns.end());
  const auto At = static_cast<std::size_t>(Removal - Walk.Turns.begin());
  ASSERT_GE(At, 60u);
  ASSERT_LT(At + 100, 200u);
  TTwoPeople P;
  P.Game.SetDrawRules(true);
  ASSERT_TRUE(P.Game.LoadRecord({Walk.Start, {}}));
  std::size_t Ended = 0;
  for (std::size_t K = 0; K < Walk.Turns.size() && Ended == 0; ++K) {
    if (P.Play(Walk.Turns[K])) Ended = K + 1;
    if (K + 1 == At) {
      EXPECT_EQ(P.Game.DrawCounts().QuietTurns(), static_cast<std::int32_t>(At));
    }
    if (K == At) {
      EXPECT_EQ(P.Game.DrawCounts().QuietTurns(), 0);
    }
  }
  // 100 quiet turns after the removal, not 100 in all.
  EXPECT_EQ(Ended, At + 1 + 100);
  EXPECT_EQ(P.Game.DrawReason(), TDrawReason::NoRemoval);
}

TEST(DrawRules, PlacementTurnsAreNotCounted) {
  // Eighteen placements without a mill, then moves.
  const TGameRecord Game = Read("1. a7 d7 2. g7 b6 3. f6 d6 4. c5 e5 5. d5 a4 6. c4 b4 "
                                "7. g4 f4 8. e4 c3 9. d3 e3 10. d3-d2 b4-b2");
  TTwoPeople P;
  P.Game.SetDrawRules(true);
  TGameRecord Part = Game;
  Part.Turns.resize(18);
  ASSERT_TRUE(P.Game.LoadRecord(Part));
  EXPECT_EQ(P.Game.DrawCounts().QuietTurns(), 0);
  ASSERT_TRUE(P.Game.LoadRecord(Game));
  EXPECT_EQ(P.Game.DrawCounts().QuietTurns(), 2);
}

TEST(GameResult, TheTokenEndsTheRecordAndReadsBack) {
  const TGameRecord Won = Read("[Start \"" +
                               Position({"a7", "d7", "a1"}, {"g4", "g1", "d1"}, "w 0 0") +
                               "\"] 1. a1-g7xg4");
  ASSERT_EQ(Won.Turns.size(), 1u);
  EXPECT_EQ(Won.Result, TGameResult::None); // an old record: no token
  const struct {
    TGameRecord Game;
    TGameResult Result;
    const char *Token;
  } Cases[] = {
      {Won, TGameResult::WhiteWins, "1-0"},
      {Read("[Start \"" + Shuffle + "\"] " + ShuffleTurns), TGameResult::Draw, "1/2-1/2"},
      {TGameRecord{}, TGameResult::Draw, "1/2-1/2"},
  };
  for (const auto &C : Cases) {
    TGameRecord Game = C.Game;
    Game.Result = C.Result;
    const std::string Text = WriteRecord(Game);
    SCOPED_TRACE(Text);
    std::string Last = Text.substr(0, Text.size() - 1);
    Last = Last.substr(Last.find_last_of(" \n") + 1);
    EXPECT_EQ(Last, C.Token);
    EXPECT_EQ(Read(Text), Game);
    EXPECT_EQ(Read(WriteGameFile(Game)), Game);
  }
  // A result read back ends the game there.
  TTwoPeople P;
  TGameRecord Drawn = Cases[1].Game;
  Drawn.Result = TGameResult::Draw;
  Drawn.Turns.resize(5);
  ASSERT_TRUE(P.Game.LoadRecord(Drawn));
  EXPECT_TRUE(P.Game.GameOver());
  EXPECT_EQ(P.Game.DrawReason(), TDrawReason::Agreement);
  EXPECT_EQ(P.Game.Record(), Drawn);
}

TEST(GameResult, ATokenThatDoesNotFitIsRefused) {
  const std::string Start = "[Start \"" + Shuffle + "\"] ";
  const struct {
    std::string Text;
    std::int32_t Token;
    TRecordProblem Problem;
  } Cases[] = {
      {Start + "1. a7-d7 1-0", 4, TRecordProblem::UnknownToken},  // nobody has won
      {Start + "1. a7-d7 0-1", 4, TRecordProblem::UnknownToken},
      {Start + "1/2-1/2 1. a7-d7", 3, TRecordProblem::GameOver}, // nothing after the result
      {Start + "1. a7-d7 1/2-1/2 1/2-1/2", 5, TRecordProblem::GameOver},
  };
  for (const auto &C : Cases) {
    TGameRecord R;
    TRecordError Error;
    EXPECT_FALSE(ReadRecord(C.Text, R, Error)) << C.Text;
    EXPECT_EQ(Error.TokenNumber, C.Token) << C.Text;
    EXPECT_EQ(Error.Problem, C.Problem) << C.Text;
  }
}

// Answers what the match asks, keeps what it reports and runs what the
// search posts on the test's own thread, as the window's event loop would.
class TQuietListener : public TMatchListener {
public:
  void ScheduleComputerTurn(std::uint32_t) override {}
  void CancelComputerTurn() override {}
  void GlideStep(const TStepResult &) override {}
  void StopGlide() override {}
  void StatusChanged() override {}
  void GameMoved() override { ++Moves; }
  void MarksChanged() override {}
  void SearchStateChanged(bool) override {}
  void GameEnded(const TGameEnd &AEnd) override { Ends.push_back(AEnd); }
  void DrawOfferAnswered(TDrawOfferAnswer AAnswer) override { Answers.push_back(AAnswer); }
  void Notice(TMatchNotice) override {}
  bool BoxOpen() const override { return false; }
  void WaitForBoxes() override {}
  void Post(std::function<void()> ACall) override {
    std::lock_guard<std::mutex> Lock(FMutex);
    FPosted.push_back(std::move(ACall));
    FChanged.notify_all();
  }

  // Runs the calls posted so far, waiting up to AWait for the first.
  bool RunPosted(std::chrono::milliseconds AWait = std::chrono::seconds(60)) {
    std::deque<std::function<void()>> Calls;
    {
      std::unique_lock<std::mutex> Lock(FMutex);
      if (!FChanged.wait_for(Lock, AWait, [this] { return !FPosted.empty(); })) return false;
      Calls.swap(FPosted);
    }
    for (auto &Call : Calls) Call();
    return true;
  }

  int Moves = 0;
  std::vector<TGameEnd> Ends;
  std::vector<TDrawOfferAnswer> Answers;

private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::function<void()>> FPosted;
};

class DrawOffer : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    FFolder = new fs::path(fs::temp_directory_path() /
                           ("brelvane_draw_tables_" + std::to_string(::getpid())));
    fs::remove_all(*FFolder);
    ASSERT_TRUE(GenerateEndgameTables(FFolder->string(), 3, 2, nullptr));
    FTables = new TEndgameTables;
    ASSERT_TRUE(FTables->Open(FFolder->string()));
  }
  static void TearDownTestSuite() {
    delete FTables;
    FTables = nullptr;
    fs::remove_all(*FFolder);
    delete FFolder;
  }

  // A three-against-three position, White to move, of the value AValue for
  // White in the tables.
  static std::string TablePosition(TTableValue AValue) { return ::TablePosition(*FTables, AValue); }

  inline static fs::path *FFolder = nullptr;
  inline static TEndgameTables *FTables = nullptr;
  bool BlackIsComputer = true;
  std::int32_t GamesPlayed = 0;
  TQuietListener Listener;
  TMatch Match{Listener, [this](TPieceColor P) { return P == pcBlack && BlackIsComputer; },
               GamesPlayed};
};

TEST_F(DrawOffer, TheComputerAcceptsWhenTheTablesSayItCannotWin) {
  Match.Master().SetTables(FTables);
  const struct {
    TTableValue ForThePerson;
    TDrawOfferAnswer Answer;
  } Cases[] = {{TTableValue::Draw, TDrawOfferAnswer::Accepted},
               {TTableValue::Win, TDrawOfferAnswer::Accepted},
               {TTableValue::Loss, TDrawOfferAnswer::Refused}};
  for (const auto &C : Cases) {
    const std::string Start = TablePosition(C.ForThePerson);
    SCOPED_TRACE(Start);
    ASSERT_TRUE(Match.LoadRecord({Start, {}}));
    Listener.Ends.clear();
    EXPECT_EQ(Match.OfferDraw(), C.Answer);
    if (C.Answer == TDrawOfferAnswer::Refused) {
      EXPECT_FALSE(Match.Game().GameOver());
      EXPECT_EQ(Match.Engine().PositionText(), Start);
      EXPECT_TRUE(Listener.Ends.empty());
      EXPECT_EQ(Match.Status().Kind, TStatusKind::Move);
      continue;
    }
    EXPECT_TRUE(Match.Game().GameOver());
    ASSERT_EQ(Listener.Ends.size(), 1u);
    EXPECT_EQ(Listener.Ends[0].Winner, pcEmpty);
    EXPECT_EQ(Listener.Ends[0].Draw, TDrawReason::Agreement);
    EXPECT_EQ(Listener.Ends[0].GamesPlayed, 0); // draws are not among the games counted
    EXPECT_FALSE(Listener.Ends[0].DonationMilestone);
    EXPECT_EQ(GamesPlayed, 0);
    EXPECT_EQ(Match.Status().Kind, TStatusKind::Drawn);
    EXPECT_EQ(Match.Game().Record().Result, TGameResult::Draw);
    // Over: nothing more to offer.
    EXPECT_EQ(Match.OfferDraw(), TDrawOfferAnswer::NotNow);
  }
}

TEST_F(DrawOffer, OutsideTheTablesTheMastersSearchDecides) {
  // The Master searches for up to a second on the search's thread; whoever
  // is far ahead is the one it believes.
  Match.Master().SetTables(FTables);
  Match.Master().SetThreads(1);
  const struct {
    bool PersonAhead;
    TDrawOfferAnswer Answer;
  } Cases[] = {{true, TDrawOfferAnswer::Accepted}, {false, TDrawOfferAnswer::Refused}};
  for (const auto &C : Cases) {
    const std::string Start = FarAhead(C.PersonAhead);
    SCOPED_TRACE(Start);
    ASSERT_TRUE(Match.LoadRecord({Start, {}}));
    TMillEngine E;
    ASSERT_TRUE(E.SetPosition(Start));
    ASSERT_EQ(FTables->Probe(E).Value, TTableValue::Unknown);
    Listener.Answers.clear();
    Listener.Ends.clear();
    // The caller's thread is free at once: nothing is decided yet.
    EXPECT_EQ(Match.OfferDraw(), TDrawOfferAnswer::Thinking);
    EXPECT_TRUE(Match.Searching());
    EXPECT_TRUE(Match.OfferPending());
    EXPECT_FALSE(Match.Game().GameOver());
    EXPECT_EQ(Match.Master().TimeBudgetMs(), TMatch::OfferBudgetMs);
    // A second offer or a hint meanwhile does nothing.
    EXPECT_FALSE(Match.CanOfferDraw());
    EXPECT_FALSE(Match.CanHint());
    EXPECT_EQ(Match.OfferDraw(), TDrawOfferAnswer::NotNow);
    Match.ButtonHintClick();
    EXPECT_TRUE(Match.OfferPending());
    EXPECT_TRUE(Listener.Answers.empty());
    // The answer comes through the listener once the search is done.
    ASSERT_TRUE(Listener.RunPosted());
    EXPECT_EQ(Listener.Answers, std::vector<TDrawOfferAnswer>{C.Answer});
    EXPECT_FALSE(Match.Searching());
    EXPECT_GT(Match.Master().LastDepth(), 0);
    EXPECT_EQ(Match.Master().TimeBudgetMs(), TMasterAI::DefaultTuning().TimeBudgetMs);
    EXPECT_FALSE(Match.MasterPlays());
    const bool Accepted = C.Answer == TDrawOfferAnswer::Accepted;
    EXPECT_EQ(Match.Game().GameOver(), Accepted);
    ASSERT_EQ(Listener.Ends.size(), Accepted ? 1u : 0u);
    if (Accepted) {
      EXPECT_EQ(Listener.Ends[0].Draw, TDrawReason::Agreement);
    }
    EXPECT_EQ(Match.Engine().PositionText(), Start);
  }
}

// Whatever changes the position while the computer thinks about an offer
// drops its answer, even one already on its way.
TEST_F(DrawOffer, APositionChangeDropsTheAnswerStillBeingSearched) {
  Match.Master().SetTables(FTables);
  Match.Master().SetThreads(1);
  const std::string Start = FarAhead(true); // the Master would accept
  // The same position after a turn of Black's, for Undo to take back.
  const std::string BlackFirst = Start.substr(0, PointCount) + " b 0 0";
  TMillEngine Before;
  ASSERT_TRUE(Before.SetPosition(BlackFirst));
  const std::vector<TAIMove> Turns = Before.LegalTurns();
  const auto Turn =
      std::find_if(Turns.begin(), Turns.end(), [](const TAIMove &T) { return T.RemovePos < 0; });
  ASSERT_NE(Turn, Turns.end());
  const TAIMove BlackTurn = *Turn;
  const struct {
    const char *Name;
    // Long enough for the search to end and post its answer first.
    int WaitMs;
    std::function<void()> Change;
  } Cases[] = {
      {"new game", 50, [&] { Match.NewGame(); }},
      {"load after the answer was posted", 1500, [&] { ASSERT_TRUE(Match.LoadRecord({Start, {}})); }},
      {"undo", 50, [&] { ASSERT_TRUE(Match.Undo()); }},
      {"own move", 50,
       [&] {
         const std::vector<TAIMove> Own = Match.Engine().LegalTurns();
         const auto Quiet = std::find_if(Own.begin(), Own.end(),
                                         [](const TAIMove &T) { return T.RemovePos < 0; });
         ASSERT_NE(Quiet, Own.end());
         Match.HandleBoardClick(Quiet->FromPos);
         Match.HandleBoardClick(Quiet->ToPos);
         EXPECT_TRUE(Match.Gliding());
       }},
      {"stop", 50, [&] { Match.Stop(); }},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Match.LoadRecord({BlackFirst, {BlackTurn}}));
    ASSERT_FALSE(Match.IsComputer(Match.Engine().CurrentPlayer()));
    Listener.Answers.clear();
    Listener.Ends.clear();
    ASSERT_EQ(Match.OfferDraw(), TDrawOfferAnswer::Thinking);
    // Let the search run a while, perhaps to its end and its report.
    std::this_thread::sleep_for(std::chrono::milliseconds(C.WaitMs));
    C.Change();
    EXPECT_FALSE(Match.Searching());
    EXPECT_FALSE(Match.OfferPending());
    EXPECT_EQ(Match.Master().TimeBudgetMs(), TMasterAI::DefaultTuning().TimeBudgetMs);
    Listener.RunPosted(std::chrono::milliseconds(300));
    EXPECT_TRUE(Listener.Answers.empty());
    EXPECT_TRUE(Listener.Ends.empty());
    EXPECT_FALSE(Match.Game().GameOver());
  }
}

// Lost in the tables, the Master under the draw rules goes back to a position
// of the game rather than into the longest defence; without them it defends.
TEST_F(DrawOffer, LostInTheTablesTheMasterRepeatsUnderTheDrawRules) {
  TMasterAI Master(1);
  Master.SetThreads(1);
  Master.SetTables(FTables);
  std::mt19937 Rng(5);
  int Checked = 0;
  for (int Tries = 0; Tries < 20000 && Checked < 3; ++Tries) {
    const std::string S = RandomBoard(Rng, 3, 3);
    TMillEngine E;
    if (!E.SetPosition(S + " w 0 0") || E.GameOver() || FTables->Probe(E).Value != TTableValue::Loss)
      continue;
    Master.ClearHistory();
    Master.SetDrawRules(false);
    const TAIMove Defence = Master.GetBestMove(E, pcWhite);
    // A turn other than the longest defence, whose position the game has seen.
    const std::vector<TAIMove> Turns = E.LegalTurns();
    const auto Other = std::find_if(Turns.begin(), Turns.end(), [&](const TAIMove &T) {
      return !(T == Defence) && T.RemovePos < 0;
    });
    if (Other == Turns.end()) continue;
    TMillEngine After = E;
    ASSERT_TRUE(After.PlayTurn(*Other));
    Master.RecordPosition(After.Board(), After.CurrentPlayer());
    SCOPED_TRACE(E.PositionText() + " " + TurnText(*Other));
    EXPECT_EQ(Master.GetBestMove(E, pcWhite), Defence);
    Master.SetDrawRules(true);
    EXPECT_EQ(Master.GetBestMove(E, pcWhite), *Other);
    EXPECT_TRUE(Master.LastFromTables());
    EXPECT_LT(Master.LastScore(), 0); // still lost with the best defence of the winner
    ++Checked;
  }
  EXPECT_EQ(Checked, 3);
}

TEST_F(DrawOffer, BetweenTwoPeopleTheOtherOneAnswers) {
  BlackIsComputer = false;
  ASSERT_TRUE(Match.LoadRecord({Shuffle, {}}));
  EXPECT_EQ(Match.OfferDraw(), TDrawOfferAnswer::AskOpponent);
  EXPECT_FALSE(Match.Game().GameOver());
  EXPECT_TRUE(Listener.Ends.empty());
  EXPECT_TRUE(Match.AgreeDraw());
  ASSERT_EQ(Listener.Ends.size(), 1u);
  EXPECT_EQ(Listener.Ends[0].Draw, TDrawReason::Agreement);
  EXPECT_FALSE(Match.AgreeDraw());
  // A new game is a game again.
  Match.NewGame();
  EXPECT_FALSE(Match.Game().GameOver());
  EXPECT_EQ(Match.Status().Kind, TStatusKind::Place);
}

TEST_F(DrawOffer, ARepeatedPositionEndsTheMatchDrawnAndCountsNothing) {
  BlackIsComputer = false;
  Match.SetDrawRules(true);
  ASSERT_TRUE(Match.LoadRecord({Shuffle, {}}));
  const TGameRecord Game = Read("[Start \"" + Shuffle + "\"] " + ShuffleTurns);
  for (const TAIMove &T : Game.Turns) {
    Match.HandleBoardClick(T.FromPos);
    Match.HandleBoardClick(T.ToPos);
    ASSERT_TRUE(Match.Gliding());
    Match.GlideFinished();
  }
  ASSERT_EQ(Listener.Ends.size(), 1u);
  EXPECT_EQ(Listener.Ends[0].Winner, pcEmpty);
  EXPECT_EQ(Listener.Ends[0].Draw, TDrawReason::Repetition);
  EXPECT_EQ(GamesPlayed, 0);
  EXPECT_EQ(Match.Status().Kind, TStatusKind::Drawn);
  EXPECT_EQ(Match.Status().Draw, TDrawReason::Repetition);
}

} // namespace

namespace {

// A position after placement, six against four, White to move, where
// White's turns do (AWithRemoval) or do not include a removal, and which
// White's Master scores as well ahead at depth 3 with a quiet turn.
struct TAhead {
  std::string Position;
  std::int32_t Score = 0;
};

TAhead FindAhead(TMasterAI &AMaster, bool AWithRemoval) {
  std::mt19937 Rng(3);
  for (int Tries = 0; Tries < 5000; ++Tries) {
    const std::string S = RandomBoard(Rng, 6, 4);
    TMillEngine E;
    if (!E.SetPosition(S + " w 0 0") || E.GameOver()) continue;
    const std::vector<TAIMove> Turns = E.LegalTurns();
    const bool Removes = std::any_of(Turns.begin(), Turns.end(),
                                     [](const TAIMove &T) { return T.RemovePos >= 0; });
    if (Turns.empty() || Removes != AWithRemoval) continue;
    AMaster.SetNoRemovalLeft(0);
    AMaster.ClearTable();
    const TAIMove Best = AMaster.GetBestMove(E, pcWhite);
    const std::int32_t Score = AMaster.LastScore();
    if (Best.RemovePos >= 0 || Score <= 200 || Score >= TMasterAI::MateBound) continue;
    // A removal that keeps White ahead, searched as deep as from the root.
    std::int32_t BestRemoval = -TMasterAI::ScoreMate;
    AMaster.SetMaxDepth(AMaster.MaxDepth() - 1);
    for (const TAIMove &T : Turns) {
      if (T.RemovePos < 0) continue;
      TMillEngine After = E;
      After.PlayTurn(T);
      AMaster.ClearTable();
      AMaster.GetBestMove(After, pcBlack);
      BestRemoval = std::max(BestRemoval, -AMaster.LastScore());
    }
    AMaster.SetMaxDepth(AMaster.MaxDepth() + 1);
    if (!AWithRemoval || BestRemoval > 50) return {E.PositionText(), Score};
  }
  ADD_FAILURE() << "no position found";
  return {};
}

TEST(MasterDrawRules, ALineThatReachesTheNoRemovalLimitScoresAsADraw) {
  TMasterAI Master(1);
  Master.SetThreads(1);
  Master.SetNoDeadline(true);
  Master.SetMaxDepth(3);
  // Ahead, but no removal within reach: one turn before the limit, every
  // line is a draw; with more turns left the advantage stands.
  const TAhead Quiet = FindAhead(Master, false);
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition(Quiet.Position));
  Master.SetNoRemovalLeft(1);
  Master.ClearTable();
  Master.GetBestMove(E, pcWhite);
  EXPECT_EQ(Master.LastScore(), 0) << Quiet.Position;
  Master.SetNoRemovalLeft(50);
  Master.ClearTable();
  Master.GetBestMove(E, pcWhite);
  EXPECT_GT(Master.LastScore(), 0) << Quiet.Position;
  // A removal within reach that keeps White ahead, which the Master would
  // leave for later: taken before the limit.
  const TAhead Mill = FindAhead(Master, true);
  ASSERT_TRUE(E.SetPosition(Mill.Position));
  Master.SetNoRemovalLeft(1);
  Master.ClearTable();
  const TAIMove Turn = Master.GetBestMove(E, pcWhite);
  EXPECT_GE(Turn.RemovePos, 0) << Mill.Position;
  EXPECT_GT(Master.LastScore(), 0) << Mill.Position;
}

TEST(DrawRules, TheMatchStatusCountsDownTheLastTenTurns) {
  const TGameRecord Walk = QuietWalk(Crowd, 100, -1);
  ASSERT_EQ(Walk.Turns.size(), 100u);
  TQuietListener Listener;
  std::int32_t Played = 0;
  TMatch Match(Listener, [](TPieceColor) { return false; }, Played);
  Match.SetDrawRules(true);
  TGameRecord Part = Walk;
  Part.Turns.resize(95);
  ASSERT_TRUE(Match.LoadRecord(Part));
  EXPECT_EQ(Match.Status().DrawTurnsLeft, 5);
  EXPECT_EQ(Match.Status().Kind, TStatusKind::Move);
  // The last turn by clicks ends the game drawn, told once, counted nowhere.
  Part = Walk;
  Part.Turns.resize(99);
  ASSERT_TRUE(Match.LoadRecord(Part));
  EXPECT_EQ(Match.Status().DrawTurnsLeft, 1);
  const TAIMove Last = Walk.Turns[99];
  Match.HandleBoardClick(Last.FromPos);
  Match.HandleBoardClick(Last.ToPos);
  Match.GlideFinished();
  ASSERT_EQ(Listener.Ends.size(), 1u);
  EXPECT_EQ(Listener.Ends[0].Draw, TDrawReason::NoRemoval);
  EXPECT_EQ(Listener.Ends[0].Winner, pcEmpty);
  EXPECT_EQ(Played, 0);
  EXPECT_EQ(Match.Status().Kind, TStatusKind::Drawn);
  EXPECT_EQ(Match.Status().DrawTurnsLeft, 0);
}

TEST(MasterDrawRules, WithTheRulesTheMasterIsToldTheGamesPositionsAgain) {
  const TGameRecord Game = Read("[Start \"" + Shuffle + "\"] 1. a7-d7 b6-d6");
  TMillEngine Start;
  ASSERT_TRUE(Start.SetPosition(Shuffle));
  for (const bool Rules : {false, true}) {
    TQuietListener Listener;
    std::int32_t Played = 0;
    TMatch Match(Listener, [](TPieceColor) { return false; }, Played);
    Match.SetDrawRules(Rules);
    ASSERT_TRUE(Match.LoadRecord(Game));
    // The start can come again: the Master knows it only under the rules.
    EXPECT_EQ(Match.Master().Remembers(Start.Board(), pcWhite), Rules);
    EXPECT_EQ(Match.Master().Remembers(Match.Engine().Board(), pcWhite), Rules);
  }
}

} // namespace
