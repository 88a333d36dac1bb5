/*
 * Drives the main window with real mouse clicks and a fake clock to check the game controller:
 * placement glides, mills and removals, selection and moves, hints, undo against the computer,
 * new-game questions, game-end counting with the donation prompt, and quitting mid-turn. Each test
 * gets a fresh TfrmMain with two human players; animations move only when the test advances Clock
 * and calls AnimTimerTick, and the computer plays only when FireTimer1 runs, so every step is
 * deterministic. Modal dialogs are answered by TModalAnswerer, which counts them and keeps their
 * texts. The default language gives the French status lines checked here.
 */
#include "ui_test_support.h"

#include "uNotation.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {


class Controller : public ::testing::Test {
protected:
  void SetUp() override {
    // The fake tick source must be set before any glide starts, or animations would read real
    // time.
    Form = std::make_unique<TfrmMain>();
    Form->SetTickSource(Clock.Source());
    Settings().SetDefaults();
    Settings().Player1Kind = pkHuman;
    Settings().Player2Kind = pkHuman;
    Form->ApplySettings();
    Form->show();
    QCoreApplication::processEvents();
    // The layout is computed right away so BoardToScreen gives the pixels the paint box will hit,
    // before any paint event.
    Form->PaintBox1->ComputeLayout();
  }
  void TearDown() override { Form.reset(); }

  TGameSettings &Settings() { return Form->Settings(); }
  const TMillEngine &Engine() { return Form->Match().Engine(); }
  QString Status() { return Form->LabelStatus->text(); }

  // A real left click on the pixel of a point.
  void ClickPoint(int APos, Qt::MouseButton AButton = Qt::LeftButton) {
    const QPoint P = Form->PaintBox1->BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    QTest::mouseClick(Form->PaintBox1, AButton, {}, P);
  }
  // Lets a running glide reach its end, and the fade of a piece the
  // computer takes after it.
  void FinishGlide() {
    // A glide ends after 350 ms; if the match still glides, a removal fade follows that needs a
    // pending removal and 250 ms more. A failing ASSERT only leaves this helper, not the test.
    ASSERT_TRUE(Form->Match().Gliding());
    Clock.Advance(350);
    Form->PaintBox1->AnimTimerTick();
    if (Form->Match().Gliding()) {
      ASSERT_GE(Form->Match().Game().PendingRemove(), 0);
      Clock.Advance(250);
      Form->PaintBox1->AnimTimerTick();
    }
    ASSERT_FALSE(Form->Match().Gliding());
  }
  void Place(int APos) {
    ClickPoint(APos);
    FinishGlide();
  }
  void UseComputerFor(TPieceColor ASide, int ALevel = 1, int ABudget = 50) {
    (ASide == pcWhite ? Settings().Player1Kind : Settings().Player2Kind) = pkComputer;
    Settings().Difficulty = ALevel;
    Settings().AITimeBudgetMs = ABudget;
    Form->ApplySettings();
  }

  TFakeClock Clock;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(Controller, HumanGameByClicksThroughAMillARemovalAndThePhaseChange) {
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) - placez un pion (il en reste 9)");
  // White 0, 1, 2 against black 9, 10: white closes the top row.
  for (int P : {0, 9, 1, 10}) Place(P);
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) - placez un pion (il en reste 7)");
  // The status already demands a removal while the piece is still gliding, and Undo stays off
  // until the glide ends.
  ClickPoint(2);
  // The status already describes the position after the placement.
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) - Moulin ! Cliquez sur un pion adverse à retirer.");
  EXPECT_FALSE(Form->ButtonUndo->isEnabled());
  ClickPoint(20); // ignored while the piece glides
  FinishGlide();
  EXPECT_FALSE(Form->ButtonHint->isEnabled());
  EXPECT_TRUE(Form->ButtonUndo->isEnabled());
  ClickPoint(3); // an empty point: ignored
  EXPECT_TRUE(Engine().MustRemove());
  ClickPoint(9);
  EXPECT_FALSE(Engine().MustRemove());
  EXPECT_FALSE(Form->Match().Gliding()); // removals do not glide
  EXPECT_EQ(Engine().Board()[9], pcEmpty);
  EXPECT_EQ(Status(), "Joueur 2 (Noirs) - placez un pion (il en reste 7)");

  // Fill the hands, then select and move.
  for (int P : {11, 4, 13, 6, 15, 8, 17, 12, 19, 16, 21, 22, 23}) {
    ClickPoint(P);
    if (Form->Match().Gliding()) FinishGlide();
    ASSERT_FALSE(Engine().MustRemove()) << P << " " << Engine().PositionText();
  }
  ASSERT_EQ(Engine().WhiteInHand() + Engine().BlackInHand(), 0) << Engine().PositionText();
  const TPieceColor Side = Engine().CurrentPlayer();
  EXPECT_EQ(Status(), Side == pcWhite ? "Joueur 1 (Blancs) - déplacez un de vos pions"
                                      : "Joueur 2 (Noirs) - déplacez un de vos pions");
  // Find an own piece that can move, select it, reselect, then move.
  int From = -1, To = -1;
  // Takes the first movable pair in index order; the From test in both loop conditions stops the
  // scan at the first hit.
  for (int F = 0; F < 24 && From < 0; ++F)
    for (int T = 0; T < 24 && From < 0; ++T)
      if (Engine().CanMove(F, T)) From = F, To = T;
  ASSERT_GE(From, 0);
  // Clicking the same piece twice deselects it; the move then clears the selection at once, before
  // its glide finishes.
  ClickPoint(From);
  EXPECT_EQ(Form->Match().Game().SelectedPos(), From);
  ClickPoint(From);
  EXPECT_EQ(Form->Match().Game().SelectedPos(), -1);
  ClickPoint(From);
  ClickPoint(To);
  EXPECT_EQ(Form->Match().Game().SelectedPos(), -1);
  FinishGlide();
  EXPECT_EQ(Engine().Board()[To], Side);
}

TEST_F(Controller, ClicksOutsidePointsAndRightClicksChangeNothing) {
  ASSERT_TRUE(Form->Match().LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  HintClick(*Form);
  ASSERT_TRUE(Form->Match().HintShown());
  const std::string Before = Engine().PositionText();
  // (500, 190) and (5, 5) lie off every point, and the right click is ignored; none of them clear
  // the hint or change the position.
  QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, QPoint(500, 190));
  QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, QPoint(5, 5));
  ClickPoint(1, Qt::RightButton);
  EXPECT_TRUE(Form->Match().HintShown());
  EXPECT_EQ(Engine().PositionText(), Before);
  ClickPoint(8); // a click on a point clears the hint
  EXPECT_FALSE(Form->Match().HintShown());
}

// The glide starts at the tray with radius 0.24 × 72.5 = 17.4 and ends at point 4's pixel with
// radius about 28.35. The hand count drops as soon as the glide starts.
TEST_F(Controller, PlacementGlideFromTheTray) {
  ClickPoint(4);
  EXPECT_EQ(Form->PaintBox1->Glide().From, QPoint(50, 682));
  EXPECT_DOUBLE_EQ(Form->PaintBox1->Glide().FromRadius, 0.24 * 72.5);
  EXPECT_EQ(Form->PaintBox1->Glide().To, QPoint(773, 564));
  EXPECT_NEAR(Form->PaintBox1->Glide().ToRadius, 28.3504, 1e-9);
  // The destination shows an empty mark during the glide, in the faint halo
  // of the last move; the tray already counts the piece.
  Form->PaintBox1->RenderBoard();
  // Sampled 20 pixels right of the destination centre, inside the halo but off the empty mark.
  const QColor Halo = Form->PaintBox1->BackBuffer().pixelColor(773 + 20, 564);
  EXPECT_NEAR(Halo.red(), 148, 2);
  EXPECT_NEAR(Halo.green(), 118, 2);
  EXPECT_NEAR(Halo.blue(), 78, 2);
  EXPECT_EQ(Engine().WhiteInHand(), 8);
  // The first frame shows the piece at the tray with its start radius.
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer().pixelColor(50 + 10, 682 + 4), QColor(245, 238, 222));
  // Half-way in time is three quarters of the way: centre (592, 594), radius 26.
  Clock.Advance(175);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_TRUE(Form->Match().Gliding());
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer().pixelColor(592 + 10, 594 + 5), QColor(245, 238, 222));
  EXPECT_EQ(Form->PaintBox1->BackBuffer().pixelColor(592 + 30, 594), QColor(198, 162, 110)); // board beyond r
  EXPECT_NE(Form->PaintBox1->BackBuffer().pixelColor(411 + 10, 623 + 5), QColor(245, 238, 222)); // not linear
  Clock.Advance(175);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_FALSE(Form->Match().Gliding());
}

TEST_F(Controller, HintRefusalsAndBusyCursor) {
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  const TUIStrings &UI = Form->Texts();
  // Three refusals in turn: a placement that makes a mill leaves a removal pending (the trailing
  // r), a finished game, and a computer to move; each answers with one dialog.
  ASSERT_TRUE(Form->Match().LoadRecord({"WW......BB.B............ w 6 6", {}}));
  ClickPoint(2);
  FinishGlide();
  ASSERT_EQ(Engine().PositionText(), "WWW.....BB.B............ w 5 6 r");
  HintClick(*Form);
  ASSERT_TRUE(Form->Match().LoadRecord({"WWW......BB............. b 0 0", {}}));
  HintClick(*Form);
  ASSERT_TRUE(Form->Match().LoadRecord({"WW.......B.B............ w 7 7", {}}));
  UseComputerFor(pcWhite);
  HintClick(*Form);
  ASSERT_EQ(Ok.Count(), 3);
  EXPECT_EQ(Ok.Texts()[0].toStdString(), UI.HintMustRemove);
  EXPECT_EQ(Ok.Texts()[1].toStdString(), UI.HintGameOver);
  EXPECT_EQ(Ok.Texts()[2].toStdString(), UI.HintAITurn);

  // Back to a human turn: a placement hint has no origin (-1), the busy cursor is gone afterwards,
  // and the position is untouched.
  Settings().Player1Kind = pkHuman;
  HintClick(*Form);
  EXPECT_TRUE(Form->Match().HintShown());
  EXPECT_EQ(Form->Match().HintFrom(), -1);
  EXPECT_GE(Form->Match().HintTo(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Engine().PositionText(), "WW.......B.B............ w 7 7");
}

TEST_F(Controller, UndoAgainstTheComputerReturnsToTheHumansTurn) {
  UseComputerFor(pcBlack);
  Place(0);
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Status(), "L'ordinateur réfléchit... (Joueur 2 (Noirs))");
  FireTimer1(*Form);
  FinishGlide();
  ASSERT_EQ(Engine().BlackOnBoard(), 1);
  ASSERT_TRUE(Form->ButtonUndo->isEnabled());
  // Undo takes back both the computer's reply and the person's move, returning to the empty start,
  // and stops the computer's timer.
  Form->ButtonUndo->click();
  EXPECT_EQ(Engine().PositionText(), "........................ w 9 9");
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_FALSE(Form->ButtonUndo->isEnabled());
}

// A search that finds no turn is told in the status line; Undo stays open.
TEST_F(Controller, AFailedSearchIsShownAndUndoStillWorks) {
  UseComputerFor(pcBlack);
  Place(0);
  ASSERT_TRUE(Form->Timer1->isActive());
  // The timer is stopped first so no real search runs; NoAIMove stands for a search that found
  // nothing.
  Form->Timer1->stop();
  Form->Match().ApplyComputerMove(NoAIMove);
  EXPECT_EQ(Status(), "L'ordinateur n'a pas pu trouver de coup.");
  EXPECT_TRUE(Form->ButtonUndo->isEnabled());
  EXPECT_FALSE(Form->ButtonHint->isEnabled());
  Form->ButtonUndo->click();
  EXPECT_EQ(Engine().PositionText(), "........................ w 9 9");
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) - placez un pion (il en reste 9)");
}

TEST_F(Controller, NewGameAsksOnlyWhileAGameIsInProgress) {
  TModalAnswerer No([](QWidget *W) { PressButton(W, QMessageBox::No); });
  // At the start no move has been made, so no question is asked.
  Form->ButtonNewGameClick();
  EXPECT_EQ(No.Count(), 0);
  Place(5);
  Form->ButtonNewGameClick();
  EXPECT_EQ(No.Count(), 1);
  EXPECT_EQ(Engine().WhiteInHand(), 8); // "No" keeps the game
  // A finished game restarts without a question.
  ASSERT_TRUE(Form->Match().LoadRecord({"WWW......BB............. b 0 0", {}}));
  ASSERT_TRUE(Engine().GameOver());
  Form->ButtonNewGameClick();
  EXPECT_EQ(No.Count(), 1);
  EXPECT_EQ(Engine().PositionText(), "........................ w 9 9");
}

TEST_F(Controller, AHumanMillShowsRingsOnlyAfterTheGlide) {
  ASSERT_TRUE(Form->Match().LoadRecord({"WW......BB.B............ w 6 6", {}}));
  ClickPoint(2);
  ASSERT_TRUE(Engine().MustRemove());
  // Sampled 27 pixels right of the centre of grid (5, 3): the orange ring must be absent during
  // the glide and present after it.
  const QPoint P11 = Form->PaintBox1->BoardToScreen(5, 3);
  Form->PaintBox1->RenderBoard();
  EXPECT_NE(Form->PaintBox1->BackBuffer().pixelColor(P11.x() + 27, P11.y()), QColor(255, 140, 0));
  FinishGlide();
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer().pixelColor(P11.x() + 27, P11.y()), QColor(255, 140, 0));
}

// White (a person) wins with one move and one removal from this position.
constexpr const char *OneMoveFromTheEnd = "WW.WW...B.B......B...... w 0 0";

// The parameter is the number of games played before this win.
class GameEnd : public Controller, public ::testing::WithParamInterface<int> {};

TEST_P(GameEnd, CountsTheGameAndPromptsAtMilestones) {
  const int Before = GetParam();
  Settings().GamesPlayed = Before;
  // Saving first makes the stored count start at the parameter, so the later load shows the
  // increment.
  Settings().SaveToRegistry();
  ASSERT_TRUE(Form->Match().LoadRecord({OneMoveFromTheEnd, {}}));
  // Selects the piece on 3 and moves it to 2, forming a mill; removing 8 then ends the game.
  ClickPoint(3);
  ClickPoint(2);
  FinishGlide();
  TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Cancel); });
  ClickPoint(8);
  ASSERT_TRUE(Engine().GameOver());
  const TUIStrings &UI = Form->Texts();
  // Only 49 reaches the 50 milestone, adding the donation prompt as a second dialog after the win
  // message.
  const bool Milestone = Before + 1 == 50;
  ASSERT_EQ(Answer.Count(), Milestone ? 2 : 1);
  EXPECT_EQ(Answer.Texts()[0].toStdString(), "Joueur 1 (Blancs) a gagné la partie !");
  if (Milestone) {
    EXPECT_EQ(Answer.Texts()[1].toStdString(), UI.DonationTitle);
  }
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) a gagné la partie !");
  TGameSettings Stored;
  Stored.LoadFromRegistry();
  EXPECT_EQ(Stored.GamesPlayed, Before + 1);
  EXPECT_FALSE(Form->ButtonUndo->isEnabled());
  EXPECT_FALSE(Form->ButtonHint->isEnabled());
  // Clicks after the end change nothing and count nothing.
  ClickPoint(5);
  Stored.LoadFromRegistry();
  EXPECT_EQ(Stored.GamesPlayed, Before + 1);
}

INSTANTIATE_TEST_SUITE_P(AroundFifty, GameEnd, ::testing::Values(48, 49, 50));

TEST_F(Controller, DonationPromptLayoutAndMilestones) {
  QString Seen;
  TModalAnswerer Later([&Seen](QWidget *W) {
    // Any other dialog, here the win message, is simply confirmed. The prompt is answered before
    // the ASSERT so it closes even when that assertion returns early.
    if (W->objectName() != "DonationPrompt") return PressButton(W, QMessageBox::Ok);
    EXPECT_EQ(W->size(), QSize(420, 190));
    auto *Label = W->findChild<QLabel *>();
    auto *Donate = W->findChild<QPushButton *>("ButtonDonate");
    auto *Later = W->findChild<QPushButton *>("ButtonDonateLater");
    PressButton(W, QMessageBox::Cancel);
    ASSERT_TRUE(Label && Donate && Later);
    Seen = Label->text();
    EXPECT_EQ(Label->geometry(), QRect(20, 20, 380, 100));
    EXPECT_TRUE(Label->wordWrap());
    EXPECT_EQ(Donate->geometry(), QRect(90, 135, 150, 32));
    EXPECT_EQ(Later->geometry(), QRect(250, 135, 150, 32));
    EXPECT_TRUE(Donate->isDefault());
  });
  Settings().Language = langEN;
  Form->ApplySettings();
  // 99 plus this win is 100, another milestone, so the prompt appears and its text names 100
  // games.
  Settings().GamesPlayed = 99;
  ASSERT_TRUE(Form->Match().LoadRecord({OneMoveFromTheEnd, {}}));
  ClickPoint(3);
  ClickPoint(2);
  FinishGlide();
  ClickPoint(8);
  EXPECT_EQ(Later.Count(), 2);
  EXPECT_TRUE(Seen.startsWith("You've played 100 games - looks like"));
}

// Quitting while a piece glides, or while the piece it takes fades, keeps
// that turn for the next start.
TEST_F(Controller, QuittingMidStepKeepsTheTurnForTheNextStart) {
  // White places on 0 and Black's piece on 8 is still gliding when Ctrl+Q quits; the next start
  // must hold both moves as a7 b6.
  Place(0);
  ClickPoint(8);
  ASSERT_TRUE(Form->Match().Gliding());
  QTest::keyClick(Form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(Form->isVisible());
  Form.reset();
  {
    TfrmMain Next;
    EXPECT_EQ(WriteRecord(Next.Match().Game().Record()), "1. a7 b6\n");
    EXPECT_EQ(Next.Match().Engine().PositionText(), "W.......B............... w 8 8");
  }

  // Form was reset above, so SetUp builds a fresh window for the second case.
  SetUp();
  ASSERT_TRUE(Form->Match().LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  // Level 10 with a 300 ms budget makes the computer's turn here include a removal.
  UseComputerFor(pcBlack, 10, 300);
  FireTimer1(*Form);
  ASSERT_TRUE(Form->Match().Gliding());
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  ASSERT_TRUE(Form->Match().Gliding()); // the glide is over, the taken piece fades
  const std::int32_t Taken = Form->Match().Game().PendingRemove();
  ASSERT_GE(Taken, 0);
  // Closing while the taken piece fades must keep the whole turn, removal included, with White to
  // move next.
  Form->BitBtn1->click();
  EXPECT_FALSE(Form->isVisible());
  Form.reset();
  TfrmMain Next;
  const TGameRecord Kept = Next.Match().Game().Record();
  EXPECT_EQ(Kept.Start, "WW.W....BB.............W b 5 6");
  ASSERT_EQ(Kept.Turns.size(), 1u);
  EXPECT_EQ(Kept.Turns[0].RemovePos, Taken);
  EXPECT_EQ(Next.Match().Engine().Board()[Taken], pcEmpty);
  EXPECT_EQ(Next.Match().Engine().Board()[Kept.Turns[0].ToPos], pcBlack);
  EXPECT_EQ(Next.Match().Engine().CurrentPlayer(), pcWhite);
}

TEST_F(Controller, ClosingMidGlideAppliesAndSavesNothing) {
  ASSERT_TRUE(Form->Match().LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  UseComputerFor(pcBlack, 10, 300);
  Settings().GamesPlayed = 7;
  FireTimer1(*Form);
  ASSERT_TRUE(Form->Match().Gliding());
  const std::string During = Engine().PositionText();
  Form->close();
  // After the close, clock ticks and events must not finish the turn; the position stays as it was
  // mid-glide.
  Clock.Advance(1000);
  QTest::qWait(50);
  EXPECT_EQ(Engine().PositionText(), During); // the removal never happened
  Form.reset();
  TGameSettings Stored;
  Stored.LoadFromRegistry();
  // The count of 7 set only in memory must not reach the stored settings.
  EXPECT_NE(Stored.GamesPlayed, 7);
}

} // namespace

