// Draws in the window: two people who repeat a position three times with the
// draw rules on, and a draw offered between two people.
#include "ui_test_support.h"

#include "uDrawRulesOption.h"
#include "uEndgameTables.h"
#include "uNotation.h"
#include "uStatistics.h"
#include "uStatusText.h"
#include "uStoredGame.h"
#include "../game/DrawPositions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Four corners each side; moving one piece out and back brings the start
// back after every fourth turn.
const std::string Shuffle = [] {
  std::string S(PointCount, '.');
  for (const char *P : {"a7", "g7", "a1", "g1"}) S[static_cast<std::size_t>(PointOfName(P))] = 'W';
  for (const char *P : {"b6", "f6", "b2", "f2"}) S[static_cast<std::size_t>(PointOfName(P))] = 'B';
  return S + " w 0 0";
}();

class Draws : public ::testing::Test {
protected:
  void SetUp() override {
    SaveDrawRulesOption(false);
    Form = std::make_unique<TfrmMain>();
    Form->SetTickSource(Clock.Source());
    Form->Settings().SetDefaults();
    Form->Settings().Player1Kind = pkHuman;
    Form->Settings().Player2Kind = pkHuman;
    Form->ApplySettings();
    Form->show();
    QCoreApplication::processEvents();
    Form->PaintBox1->ComputeLayout();
  }
  void TearDown() override {
    Form.reset();
    SaveDrawRulesOption(false);
  }
  void SetDrawRules(bool AOn) {
    const TGameSettings Before = Form->Settings();
    Form->SettingsConfirmed(Before, Form->MasterPlays(), AOn);
  }
  void ClickPoint(int APos) {
    const QPoint P = Form->PaintBox1->BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, P);
  }
  void Move(const char *AFrom, const char *ATo) {
    ClickPoint(PointOfName(AFrom));
    ClickPoint(PointOfName(ATo));
    ASSERT_TRUE(Form->Match().Gliding()) << AFrom << "-" << ATo;
    Clock.Advance(350);
    Form->PaintBox1->AnimTimerTick();
    ASSERT_FALSE(Form->Match().Gliding());
  }
  // Out and back for both sides: the start stands once more.
  void Shuffle4() {
    Move("a7", "d7");
    Move("b6", "d6");
    Move("d7", "a7");
    Move("d6", "b6");
  }
  QString Status() { return Form->LabelStatus->text(); }

  TFakeClock Clock;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(Draws, TwoPeopleWhoRepeatAPositionThreeTimesSeeTheGameEndDrawn) {
  const TStatistics Statistics = TStatistics::Load();
  SetDrawRules(true);
  EXPECT_TRUE(LoadDrawRulesOption());
  const std::int32_t Played = Form->Settings().GamesPlayed;
  ASSERT_TRUE(Form->Match().LoadRecord({Shuffle, {}}));
  Shuffle4();
  Move("a7", "d7");
  Move("b6", "d6");
  Move("d7", "a7");
  // The kept game is there while the game goes on.
  EXPECT_FALSE(LoadStoredGame().empty());
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Move("d6", "b6");
  const TUIStrings &UI = Form->Texts();
  ASSERT_EQ(Answer.Count(), 1);
  EXPECT_EQ(Answer.Texts()[0].toStdString(), UI.MsgDrawRepetition);
  EXPECT_EQ(Status().toStdString(), UI.MsgDrawRepetition);
  EXPECT_TRUE(Form->Match().Game().GameOver());
  EXPECT_FALSE(Form->ButtonHint->isEnabled());
  // Not counted among the games played, but a draw in the statistics; nothing
  // kept to resume.
  EXPECT_EQ(Form->Settings().GamesPlayed, Played);
  const TStatLine &People = Statistics.Line(OpponentPerson, pcWhite);
  EXPECT_EQ(TStatistics::Load().Line(OpponentPerson, pcWhite).Drawn, People.Drawn + 1);
  EXPECT_EQ(TStatistics::Load().Line(OpponentPerson, pcWhite).Won, People.Won);
  EXPECT_TRUE(LoadStoredGame().empty());
  // The record says how it ended.
  Form->Files().CopyClick();
  const std::string Copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(Copied.substr(Copied.size() - 8), "1/2-1/2\n") << Copied;
  // A click changes nothing any more.
  const std::string Position = Form->Match().Engine().PositionText();
  ClickPoint(PointOfName("a7"));
  EXPECT_EQ(Form->Match().Engine().PositionText(), Position);
  // Pasted back, the record reads as the game it was: over, drawn, counted nowhere.
  Form->Match().NewGame();
  Form->Files().PasteClick();
  EXPECT_EQ(Form->Match().Engine().PositionText(), Position);
  EXPECT_EQ(Form->Match().Game().DrawReason(), TDrawReason::Repetition);
  EXPECT_EQ(Status().toStdString(), UI.MsgDrawRepetition);
  EXPECT_EQ(Answer.Count(), 1);
  EXPECT_EQ(Form->Settings().GamesPlayed, Played);
}

TEST_F(Draws, WithoutTheRulesTheSameRepetitionGoesOn) {
  ASSERT_TRUE(Form->Match().LoadRecord({Shuffle, {}}));
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Shuffle4();
  Shuffle4();
  Shuffle4();
  EXPECT_EQ(Answer.Count(), 0);
  EXPECT_FALSE(Form->Match().Game().GameOver());
}

TEST_F(Draws, AnOfferBetweenTwoPeopleIsAnsweredInABoxWhoseDefaultIsNo) {
  ASSERT_TRUE(Form->Match().LoadRecord({Shuffle, {}}));
  const TUIStrings &UI = Form->Texts();
  {
    // Enter takes the default: No, and nothing changes.
    bool DefaultIsNo = false;
    TModalAnswerer Answer([&](QWidget *W) {
      auto *Box = qobject_cast<QMessageBox *>(W);
      DefaultIsNo = Box != nullptr && Box->defaultButton() == Box->button(QMessageBox::No);
      PressButton(W, QMessageBox::No);
    });
    QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Answer.Count(), 1);
    EXPECT_EQ(Answer.Texts()[0].toStdString(),
              FormatUI(UI.FmtDrawOffered, {UI.Player1Name, UI.Player2Name}));
    EXPECT_TRUE(DefaultIsNo);
    EXPECT_FALSE(Form->Match().Game().GameOver());
  }
  Move("a7", "d7");
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  Form->OfferDrawClick();
  ASSERT_EQ(Answer.Count(), 2);
  EXPECT_EQ(Answer.Texts()[0].toStdString(),
            FormatUI(UI.FmtDrawOffered, {UI.Player2Name, UI.Player1Name}));
  EXPECT_EQ(Answer.Texts()[1].toStdString(), UI.MsgDrawAgreement);
  EXPECT_TRUE(Form->Match().Game().GameOver());
  EXPECT_EQ(Form->Match().Game().Record().Result, TGameResult::Draw);
}

TEST_F(Draws, TheComputerAcceptsADrawInADrawnTablePositionAndRefusesWhenItWins) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                       ("brelvane_ui_draw_tables_" + std::to_string(::getpid()));
  std::filesystem::remove_all(Folder);
  ASSERT_TRUE(GenerateEndgameTables(Folder.string(), 3, 2, nullptr));
  TEndgameTables Tables;
  ASSERT_TRUE(Tables.Open(Folder.string()));
  Form->Settings().Player2Kind = pkComputer;
  Form->Settings().Difficulty = 1;
  Form->ApplySettings();
  Form->Match().Master().SetTables(&Tables);
  const TStatistics Before = TStatistics::Load();
  const TUIStrings &UI = Form->Texts();
  const std::string Winning = TablePosition(Tables, TTableValue::Loss);
  const std::string Drawn = TablePosition(Tables, TTableValue::Draw);
  ASSERT_FALSE(Winning.empty());
  ASSERT_FALSE(Drawn.empty());
  {
    ASSERT_TRUE(Form->Match().LoadRecord({Winning, {}}));
    TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Answer.Count(), 1);
    EXPECT_EQ(Answer.Texts()[0].toStdString(), UI.MsgDrawRefused);
    EXPECT_FALSE(Form->Match().Game().GameOver());
    EXPECT_EQ(Form->Match().Engine().PositionText(), Winning);
  }
  ASSERT_TRUE(Form->Match().LoadRecord({Drawn, {}}));
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  // The command itself this time: offscreen, the box just closed keeps the
  // window from being active again for its keys.
  Form->OfferDrawClick();
  EXPECT_TRUE(Form->Match().Game().GameOver()) << Drawn;
  ASSERT_EQ(Answer.Count(), 1);
  EXPECT_EQ(Answer.Texts()[0].toStdString(), UI.MsgDrawAgreement);
  EXPECT_TRUE(Form->Match().Game().GameOver());
  EXPECT_EQ(Status().toStdString(), UI.MsgDrawAgreement);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Drawn against level 1 as White, in the statistics.
  EXPECT_EQ(TStatistics::Load().Line(0, pcWhite).Drawn, Before.Line(0, pcWhite).Drawn + 1);
  Form->Match().Master().SetTables(nullptr);
  std::filesystem::remove_all(Folder);
}

TEST_F(Draws, TheWindowStaysFreeWhileTheComputerWeighsAnOffer) {
  Form->Settings().Player2Kind = pkComputer;
  Form->ApplySettings();
  Form->Match().Master().SetTables(nullptr);
  Form->Match().Master().SetThreads(1);
  const TUIStrings &UI = Form->Texts();
  const std::string Behind = FarAhead(false);
  ASSERT_TRUE(Form->Match().LoadRecord({Behind, {}}));
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Form->OfferDrawClick();
  // Back at once, thinking as for a hint, with no second offer or hint meanwhile.
  EXPECT_TRUE(Form->Match().OfferPending());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Form->PaintBox1->cursor().shape(), Qt::BusyCursor);
  EXPECT_FALSE(Form->ButtonHint->isEnabled());
  EXPECT_FALSE(Form->Match().CanOfferDraw());
  Form->OfferDrawClick();
  EXPECT_EQ(Answer.Count(), 0);
  // The event loop runs on until the answer comes through the listener.
  QTRY_VERIFY_WITH_TIMEOUT(Answer.Count() == 1, 30000);
  EXPECT_EQ(Answer.Texts()[0].toStdString(), UI.MsgDrawRefused);
  EXPECT_FALSE(Form->Match().Searching());
  EXPECT_FALSE(Form->Match().Game().GameOver());
  EXPECT_EQ(Form->Match().Engine().PositionText(), Behind);
  EXPECT_TRUE(Form->ButtonHint->isEnabled());
  EXPECT_NE(Form->PaintBox1->cursor().shape(), Qt::BusyCursor);

  // Ahead this time, but a new position comes before the answer is taken:
  // the answer, already on its way, is dropped.
  const std::string Ahead = FarAhead(true);
  ASSERT_TRUE(Form->Match().LoadRecord({Ahead, {}}));
  Form->OfferDrawClick();
  ASSERT_TRUE(Form->Match().OfferPending());
  // Longer than the offer's search, without events: its report waits in the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(TMatch::OfferBudgetMs + 500));
  ASSERT_TRUE(Form->Match().LoadRecord({Ahead, {}}));
  EXPECT_FALSE(Form->Match().OfferPending());
  QTest::qWait(300);
  EXPECT_EQ(Answer.Count(), 1) << Answer.Texts().join(" | ").toStdString();
  EXPECT_FALSE(Form->Match().Game().GameOver());
  // Asked again and left alone, the computer accepts.
  Form->OfferDrawClick();
  QTRY_VERIFY_WITH_TIMEOUT(Form->Match().Game().GameOver(), 30000);
  QTRY_VERIFY_WITH_TIMEOUT(Answer.Count() == 2, 5000);
  EXPECT_EQ(Answer.Texts()[1].toStdString(), UI.MsgDrawAgreement);
  EXPECT_EQ(Form->Match().Game().Record().Result, TGameResult::Draw);
}

TEST(DrawStatus, TheLastTurnsBeforeTheNoRemovalDrawAreCountedDown) {
  const TUIStrings UI = GetUIStrings(langEN);
  TMatchStatus Status{TStatusKind::Move, pcWhite, 0};
  EXPECT_EQ(StatusText(Status, UI).Shown.toStdString(), "Player 1 (White) - move one of your pieces");
  Status.DrawTurnsLeft = 7;
  EXPECT_EQ(StatusText(Status, UI).Shown.toStdString(),
            "Player 1 (White) - move one of your pieces (Turns left without a removal before a "
            "draw: 7)");
  const TMatchStatus Drawn{TStatusKind::Drawn, pcWhite, 0, NoAIMove, pcEmpty, TDrawReason::NoRemoval};
  EXPECT_EQ(StatusText(Drawn, UI).Shown.toStdString(), "Draw: 50 turns each without a removal");
}

} // namespace
