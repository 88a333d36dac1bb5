// The statistics window: games finished in the session show up in it, and
// its reset asks first.
#include "ui_test_support.h"

#include "uStatistics.h"
#include "uStatisticsWindow.h"

#include <QAction>
#include <QTableWidget>
#include <QTest>

namespace {

// White (a person) wins with one move and one removal from this position.
constexpr const char *OneMoveFromTheEnd = "WW.WW...B.B......B...... w 0 0";

constexpr int LevelRow(int ALevel, TPieceColor AColour) {
  return 2 * (ALevel - 1) + (AColour == pcBlack);
}
constexpr int MasterWhiteRow = 20;
constexpr int PersonRow = 22;

class StatisticsWindow : public TWindowTest {
protected:
  void SetUp() override {
    ResetStatistics();
    Open(langEN);
  }

  void ClickPoint(int APos) {
    const QPoint P = Form->PaintBox1->BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, P);
  }
  void FinishGlide() {
    Clock.Advance(600);
    Form->PaintBox1->AnimTimerTick();
    Form->PaintBox1->AnimTimerTick();
  }
  // White moves d3-d2... and takes: the game ends with White's win.
  void WinAsWhite() {
    ASSERT_TRUE(Form->Match().LoadRecord({OneMoveFromTheEnd, {}}));
    TModalAnswerer Answer([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    ClickPoint(3);
    ClickPoint(2);
    FinishGlide();
    ClickPoint(8);
    ASSERT_TRUE(Form->Match().Engine().GameOver());
  }
  QString Cell(int ARow, int AColumn) const {
    const QTableWidgetItem *Item = Form->StatisticsWindow()->Table()->item(ARow, AColumn);
    return Item != nullptr ? Item->text() : QString();
  }
  // Games, won, lost, drawn, longest streak of one row.
  QStringList Counts(int ARow) const {
    return {Cell(ARow, 2), Cell(ARow, 3), Cell(ARow, 4), Cell(ARow, 5), Cell(ARow, 6)};
  }
};

TEST_F(StatisticsWindow, GamesFinishedInTheSessionShowUp) {
  QTest::keyClick(Form.get(), Qt::Key_T, Qt::ControlModifier);
  TfrmStatistics *Window = Form->StatisticsWindow();
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->windowTitle(), "Statistics");
  EXPECT_EQ(Window->Table()->rowCount(), TfrmStatistics::RowCount);
  EXPECT_EQ(Cell(LevelRow(3, pcWhite), 0), "Level 3");
  EXPECT_EQ(Cell(LevelRow(3, pcBlack), 1), "Black");
  EXPECT_EQ(Cell(MasterWhiteRow, 0), "Master");
  EXPECT_EQ(Cell(PersonRow, 0), "Two people");
  EXPECT_EQ(Counts(PersonRow), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_FALSE(Window->ResetButton()->isEnabled());

  // Two people: counted once, from White's side, while the window is open.
  WinAsWhite();
  EXPECT_EQ(Counts(PersonRow), (QStringList{"1", "1 (100%)", "0 (0%)", "0 (0%)", "1"}));

  // Against level 3, the person with White.
  Form->ButtonNewGameClick();
  ConfirmSettings(*Form, [](TGameSettings &S) {
    S.Player2Kind = pkComputer;
    S.Difficulty = 3;
  });
  WinAsWhite();
  // A draw, as the game's end reports one.
  ASSERT_TRUE(RecordGameResult(false, true, 3, false, pcEmpty));
  ASSERT_TRUE(RecordGameResult(false, true, 3, false, pcBlack));
  // The user comes back to the main window (offscreen, no window manager gives it back).
  Form->activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(Form.get(), Qt::Key_T, Qt::ControlModifier); // closes
  EXPECT_FALSE(Window->isVisible());
  QTest::keyClick(Form.get(), Qt::Key_T, Qt::ControlModifier); // shows what is stored now
  EXPECT_EQ(Counts(LevelRow(3, pcWhite)), (QStringList{"3", "1 (33%)", "1 (33%)", "1 (33%)", "1"}));
  EXPECT_EQ(Counts(LevelRow(3, pcBlack)), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(Counts(PersonRow)[0], "1");
  EXPECT_TRUE(Window->ResetButton()->isEnabled());

  // The language follows the settings.
  ConfirmSettings(*Form, [](TGameSettings &S) { S.Language = langDE; });
  EXPECT_EQ(Window->windowTitle(), "Statistik");
  EXPECT_EQ(Cell(LevelRow(3, pcWhite), 0), "Stufe 3");
  EXPECT_EQ(Cell(LevelRow(3, pcWhite), 3), "1 (33\u00A0%)");
}

TEST_F(StatisticsWindow, ResetAsksFirstAndNoKeepsEverything) {
  ASSERT_TRUE(RecordGameResult(true, false, 7, false, pcBlack));
  Form->StatisticsClick();
  TfrmStatistics *Window = Form->StatisticsWindow();
  ASSERT_EQ(Counts(LevelRow(7, pcBlack))[1], "1 (100%)");
  {
    // Enter on the question takes its default, which is No.
    TModalAnswerer Enter([](QWidget *W) {
      auto *Box = qobject_cast<QMessageBox *>(W);
      ASSERT_NE(Box, nullptr);
      EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::No));
      QTest::keyClick(Box, Qt::Key_Return);
    });
    Window->ResetButton()->click();
    ASSERT_EQ(Enter.Count(), 1);
    EXPECT_EQ(Enter.Texts()[0], "Erase all statistics? This cannot be undone.");
  }
  EXPECT_FALSE(TStatistics::Load().Empty());
  EXPECT_EQ(Counts(LevelRow(7, pcBlack))[1], "1 (100%)");
  {
    TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
    Window->ResetButton()->click();
    ASSERT_EQ(Yes.Count(), 1);
  }
  EXPECT_TRUE(TStatistics::Load().Empty());
  EXPECT_EQ(Counts(LevelRow(7, pcBlack)), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_FALSE(Window->ResetButton()->isEnabled());
}

TEST(StatisticsShare, RoundsHalfToEven) {
  const TUIStrings EN = GetUIStrings(langEN);
  struct TCase {
    int Count;
    long long Games;
    const char *Expected;
  };
  const TCase Cases[] = {{1, 8, "1 (12%)"},  {3, 8, "3 (38%)"}, {5, 8, "5 (62%)"},
                         {1, 3, "1 (33%)"},  {2, 3, "2 (67%)"}, {0, 0, "0"},
                         {1, 200, "1 (0%)"}, {3, 200, "3 (2%)"}};
  for (const TCase &C : Cases)
    EXPECT_EQ(TfrmStatistics::CountWithShare(C.Count, C.Games, EN).toStdString(), C.Expected)
        << C.Count << "/" << C.Games;
}

} // namespace
