// The window while the computer thinks: the event loop runs on, and every
// action that changes the game drops the search without a stale turn.
#include "ui_test_support.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using A = TfrmMainTestAccess;

// A flying endgame searched without a deadline to a depth that takes
// minutes: the search runs until something stops it.
constexpr const char *Endgame = "W.W....B..B...W..B.....B w 0 0";

class Thinking : public TWindowTest {
protected:
  void SetUp() override { Open(); }

  // White, the computer, starts an endless search in the endgame.
  void StartEndlessSearch() {
    ASSERT_TRUE(A::Game(*Form).LoadRecord({Endgame, {}}));
    A::Settings(*Form).Player1Kind = pkComputer;
    Form->ApplySettings();
    A::AI(*Form).SetNoDeadline(true);
    A::AI(*Form).SetMaxDepth(12);
    A::UpdateStatus(*Form);
    A::StartComputerTurn(*Form);
    ASSERT_TRUE(A::Searching(*Form));
  }
  std::string Position() { return A::Engine(*Form).PositionText(); }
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
  EXPECT_TRUE(A::Searching(*Form));
  EXPECT_TRUE(Bar->isVisible());
  EXPECT_EQ(Bar->geometry().bottom(), Form->LabelStatus->height() - 1);
  EXPECT_EQ(Form->LabelStatus->text(), "L'ordinateur réfléchit... (Joueur 1 (Blancs))");
  // The paint surface is repainted meanwhile.
  Form->resize(900, 700);
  QCoreApplication::processEvents();
  Form->RenderBoard();
  EXPECT_EQ(Form->BackBuffer().width(), Form->PaintBox1->width());
}

TEST_F(Thinking, NewGameEndsTheThinkingAndNoStaleTurnLands) {
  StartEndlessSearch();
  TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  A::Settings(*Form).Player1Kind = pkHuman; // the new game waits for a person
  A::NewGame(*Form);
  EXPECT_FALSE(A::Searching(*Form));
  EXPECT_FALSE(A::AI(*Form).StopRequested());
  EXPECT_EQ(Form->PaintBox1->cursor().shape(), Qt::ArrowCursor);
  QTest::qWait(100);
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_FALSE(A::Animating(*Form));
}

TEST_F(Thinking, ClosingTheWindowEndsTheSearchWithoutATurn) {
  StartEndlessSearch();
  Form->close();
  EXPECT_FALSE(A::Searching(*Form));
  QTest::qWait(50);
  EXPECT_EQ(Position(), Endgame);
  Form.reset(); // joins the search threads
}

TEST_F(Thinking, ChangedStrengthEndsTheSearchAndUnchangedSettingsLetItGoOn) {
  StartEndlessSearch();
  // Only a colour changes: the search goes on.
  A::ConfirmSettings(*Form, [](TGameSettings &S) { S.ColorHint = 0x123456; });
  EXPECT_TRUE(A::Searching(*Form));
  // A weaker level with a short budget: the old search goes, a new one plays.
  A::ConfirmSettings(*Form, [](TGameSettings &S) {
    S.Difficulty = 2;
    S.AITimeBudgetMs = 500;
  });
  EXPECT_FALSE(A::Searching(*Form));
  EXPECT_TRUE(A::Timer1(*Form)->isActive());
  EXPECT_EQ(A::AI(*Form).Difficulty(), 2);
  A::FireTimer1(*Form);
  EXPECT_TRUE(A::Animating(*Form));
  EXPECT_NE(Position(), Endgame);
}

TEST_F(Thinking, AHintSearchIsDroppedByTheMoveItWouldHaveAdvised) {
  ASSERT_TRUE(A::Game(*Form).LoadRecord({Endgame, {}}));
  A::AI(*Form).SetNoDeadline(true);
  A::AI(*Form).SetMaxDepth(12);
  A::StartHint(*Form);
  ASSERT_TRUE(A::Searching(*Form));
  // The person moves on: the search is for a position that is gone.
  A::Click(*Form, 0);
  A::Click(*Form, 1);
  EXPECT_FALSE(A::Searching(*Form));
  EXPECT_TRUE(A::Animating(*Form));
  QTest::qWait(50);
  EXPECT_FALSE(A::HintActive(*Form));
}

TEST_F(Thinking, UndoDuringAHintSearchEndsIt) {
  ASSERT_TRUE(A::Game(*Form).LoadRecord({Endgame, {{0, 1, -1}, {7, 6, -1}}}));
  A::AI(*Form).SetNoDeadline(true);
  A::AI(*Form).SetMaxDepth(12);
  A::StartHint(*Form);
  ASSERT_TRUE(A::Searching(*Form));
  A::UndoClick(*Form);
  EXPECT_FALSE(A::Searching(*Form));
  QTest::qWait(50);
  EXPECT_FALSE(A::HintActive(*Form));
  EXPECT_EQ(A::Game(*Form).TurnCount(), 1);
}

TEST_F(Thinking, AResultThatArrivesWhileABoxIsOpenWaitsForItToClose) {
  A::Settings(*Form).Player2Kind = pkComputer;
  A::Settings(*Form).AITimeBudgetMs = 100;
  Form->ApplySettings();
  A::Click(*Form, 0);
  Clock.Advance(350);
  A::FireAnimTick(*Form);
  ASSERT_TRUE(A::Timer1(*Form)->isActive());
  const std::string Before = Position();
  bool Checked = false;
  TModalAnswerer Later([&](QWidget *W) {
    // The box stays open until the computer's search has reported.
    if (!A::ResultWaiting(*Form)) return;
    EXPECT_EQ(Position(), Before);
    EXPECT_FALSE(A::Animating(*Form));
    Checked = true;
    PressButton(W, QMessageBox::No);
  });
  A::Timer1Timer(*Form); // the search starts
  A::NewGame(*Form);     // ...and the question comes while it runs; No keeps the game
  EXPECT_TRUE(Checked);
  QTest::qWait(20);
  EXPECT_TRUE(A::Animating(*Form)); // applied once the box was closed
  EXPECT_NE(Position(), Before);
}

// The computer handed a removal it owes takes its piece only once the box
// in front of the window is closed.
TEST_F(Thinking, AnOwedRemovalWaitsForTheBox) {
  ASSERT_TRUE(A::Game(*Form).LoadRecord({"WW......BB.B............ w 6 6", {}}));
  A::Click(*Form, 2);
  Clock.Advance(350);
  A::FireAnimTick(*Form);
  ASSERT_TRUE(A::Engine(*Form).MustRemove());
  A::Settings(*Form).Player1Kind = pkComputer;
  Form->ApplySettings();
  const std::string Owed = Position();
  bool Checked = false;
  TModalAnswerer No([&](QWidget *W) {
    A::Timer1Timer(*Form); // the computer's turn comes while the box is open
    EXPECT_EQ(Position(), Owed);
    Checked = true;
    PressButton(W, QMessageBox::No);
  });
  A::NewGame(*Form);
  EXPECT_TRUE(Checked);
  QTest::qWait(30);
  EXPECT_FALSE(A::Engine(*Form).MustRemove());
  EXPECT_EQ(A::Engine(*Form).BlackOnBoard(), 2);
}

} // namespace
