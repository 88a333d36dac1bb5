// The window while the computer thinks: the event loop runs on, and every
// action that changes the game drops the search without a stale turn.
#include "ui_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {


// A flying endgame searched without a deadline to a depth that takes
// minutes: the search runs until something stops it.
constexpr const char *Endgame = "W.W....B..B...W..B.....B w 0 0";

class Thinking : public TWindowTest {
protected:
  void SetUp() override { Open(); }

  // White, the computer, starts an endless search in the endgame.
  void StartEndlessSearch() {
    ASSERT_TRUE(Form->Match().LoadRecord({Endgame, {}}));
    Form->Settings().Player1Kind = pkComputer;
    Form->ApplySettings();
    Form->Match().Player().SetNoDeadline(true);
    Form->Match().Player().SetMaxDepth(12);
    Form->Match().PlayComputerMove();
    ASSERT_TRUE(Form->Match().Searching());
  }
  std::string Position() { return Form->Match().Engine().PositionText(); }
};

TEST_F(Thinking, TheWindowKeepsServingEventsAndShowsItsProgress) {
  StartEndlessSearch();
  EXPECT_EQ(Form->PaintBox1->cursor().shape(), Qt::BusyCursor);
  int Ticks = 0;
  QTimer Probe;
  QObject::connect(&Probe, &QTimer::timeout, [&] { ++Ticks; });
  Probe.start(5);
  Clock.Advance(1000); // past the delay before the bar shows
  auto *Bar = Form->LabelStatus->findChild<QProgressBar *>(QStringLiteral("ThinkingBar"));
  ASSERT_NE(Bar, nullptr);
  QElapsedTimer Wall;
  Wall.start();
  while ((Ticks < 10 || !Bar->isVisible()) && Wall.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GE(Ticks, 10);
  EXPECT_TRUE(Form->Match().Searching());
  EXPECT_TRUE(Bar->isVisible());
  EXPECT_EQ(Bar->geometry().bottom(), Form->LabelStatus->height() - 1);
  EXPECT_EQ(Form->LabelStatus->text(), "L'ordinateur réfléchit... (Joueur 1 (Blancs))");
  // The paint surface is repainted meanwhile.
  Form->resize(900, 700);
  QCoreApplication::processEvents();
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer().width(), Form->PaintBox1->width());
}

TEST_F(Thinking, NewGameEndsTheThinkingAndNoStaleTurnLands) {
  StartEndlessSearch();
  TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  Form->Settings().Player1Kind = pkHuman; // the new game waits for a person
  Form->ButtonNewGameClick();
  EXPECT_FALSE(Form->Match().Searching());
  EXPECT_FALSE(Form->Match().Player().StopRequested());
  EXPECT_EQ(Form->PaintBox1->cursor().shape(), Qt::ArrowCursor);
  QTest::qWait(100);
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_FALSE(Form->Match().Gliding());
}

TEST_F(Thinking, ClosingTheWindowEndsTheSearchWithoutATurn) {
  StartEndlessSearch();
  Form->close();
  EXPECT_FALSE(Form->Match().Searching());
  QTest::qWait(50);
  EXPECT_EQ(Position(), Endgame);
  Form.reset(); // joins the search threads
}

TEST_F(Thinking, ChangedStrengthEndsTheSearchAndUnchangedSettingsLetItGoOn) {
  StartEndlessSearch();
  // Only a colour changes: the search goes on.
  ConfirmSettings(*Form, [](TGameSettings &S) { S.ColorHint = 0x123456; });
  EXPECT_TRUE(Form->Match().Searching());
  // A weaker level with a short budget: the old search goes, a new one plays.
  ConfirmSettings(*Form, [](TGameSettings &S) {
    S.Difficulty = 2;
    S.AITimeBudgetMs = 500;
  });
  EXPECT_FALSE(Form->Match().Searching());
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Match().Player().Difficulty(), 2);
  FireTimer1(*Form);
  EXPECT_TRUE(Form->Match().Gliding());
  EXPECT_NE(Position(), Endgame);
}

TEST_F(Thinking, AResultThatArrivesWhileABoxIsOpenWaitsForItToClose) {
  Form->Settings().Player2Kind = pkComputer;
  Form->Settings().AITimeBudgetMs = 100;
  Form->ApplySettings();
  Form->PaintBox1->ActivatePoint(0);
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  ASSERT_TRUE(Form->Timer1->isActive());
  const std::string Before = Position();
  bool Checked = false;
  TModalAnswerer Later([&](QWidget *W) {
    // The box stays open until the computer's search has reported.
    if (!Form->Match().ResultWaiting()) return;
    EXPECT_EQ(Position(), Before);
    EXPECT_FALSE(Form->Match().Gliding());
    Checked = true;
    PressButton(W, QMessageBox::No);
  });
  Form->Timer1Timer(); // the search starts
  Form->ButtonNewGameClick();     // ...and the question comes while it runs; No keeps the game
  EXPECT_TRUE(Checked);
  QTest::qWait(20);
  EXPECT_TRUE(Form->Match().Gliding()); // applied once the box was closed
  EXPECT_NE(Position(), Before);
}

// The computer handed a removal it owes takes its piece only once the box
// in front of the window is closed.
TEST_F(Thinking, AnOwedRemovalWaitsForTheBox) {
  ASSERT_TRUE(Form->Match().LoadRecord({"WW......BB.B............ w 6 6", {}}));
  Form->PaintBox1->ActivatePoint(2);
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  ASSERT_TRUE(Form->Match().Engine().MustRemove());
  Form->Settings().Player1Kind = pkComputer;
  Form->ApplySettings();
  const std::string Owed = Position();
  bool Checked = false;
  TModalAnswerer No([&](QWidget *W) {
    Form->Timer1Timer(); // the computer's turn comes while the box is open
    EXPECT_EQ(Position(), Owed);
    Checked = true;
    PressButton(W, QMessageBox::No);
  });
  Form->ButtonNewGameClick();
  EXPECT_TRUE(Checked);
  QTest::qWait(30);
  EXPECT_FALSE(Form->Match().Engine().MustRemove());
  EXPECT_EQ(Form->Match().Engine().BlackOnBoard(), 2);
}

} // namespace
