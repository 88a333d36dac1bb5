/*
 * Exercises the move list window, TfrmMoveList, through ShowGame and then reads what its model and
 * table hold. Game records come from notation text read by ReadRecord or from turns played on a
 * TMillEngine. The fixture parents the list to an owner widget of fixed size and collects in Calls
 * each turn count that OnGoToTurn reports. Navigation tests compare Calls with the turn they
 * expect. Each ShowGame call sets the game, the current turn, whether the list can be used and its
 * labels in one step. Tests call it again and again on the same list to check row updates,
 * highlighting, scrolling, labels and where the window is placed.
 */
#include "uMoveList.h"

#include "uEngine.h"
#include "uNotation.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Parses AText into a record. If the parse fails, the test is marked failed with the token number
// and the token, and whatever R holds is still returned so the test can go on.
TGameRecord Read(const std::string &AText) {
  TGameRecord R;
  TRecordError E;
  EXPECT_TRUE(ReadRecord(AText, R, E)) << AText << ": token " << E.TokenNumber << " " << E.Token;
  return R;
}

// Seven turns from the opening, with a removal.
TGameRecord FromOpening() { return Read("1. a7 b6 2. d7 d6 3. g7xb6 f6 4. a1"); }

// White has placed on a4 before the record starts; Black moves first.
TGameRecord BlackFirst() {
  // The engine's position after one White placement becomes the Start tag, so the record's first
  // turn is Black's, written 1... d6.
  TMillEngine E;
  E.PlacePiece(PointOfName("a4"));
  return Read("[Start \"" + E.PositionText() + "\"] 1... d6 2. g7 f6 3. a1");
}

// A long game: eighteen placements that close no mill, then White's a7 and
// Black's b6 shuttle to a4 and b4 and back.
TGameRecord LongGame() {
  // Each turn is played on E before it is stored, so an illegal turn fails the test and reports
  // how many turns were already stored. There are 18 placements plus 31 × 2 moves, 80 turns in
  // all, which fill 40 numbered rows below the start row.
  TGameRecord R;
  TMillEngine E;
  const auto Play = [&](const char *AFrom, const char *ATo) {
    // A null AFrom makes a placement, with -1 as its from point.
    const TAIMove T{AFrom != nullptr ? PointOfName(AFrom) : -1, PointOfName(ATo), -1};
    EXPECT_TRUE(PlayTurn(E, T)) << R.Turns.size();
    R.Turns.push_back(T);
  };
  for (const char *P : {"a7", "b6", "d7", "d6", "a1", "b2", "d1", "d3", "c5", "c3", "e5", "e4",
                        "g4", "f4", "c4", "f2", "e3", "g1"})
    Play(nullptr, P);
  // Even passes move out to a4 and b4 and odd passes move back. With 31 passes the last is pass
  // 30, an even one, so the game ends with the pieces on a4 and b4.
  for (int I = 0; I < 31; ++I) {
    if (I % 2 == 0) {
      Play("a7", "a4");
      Play("b6", "b4");
    } else {
      Play("a4", "a7");
      Play("b4", "b6");
    }
  }
  return R;
}

// Display text of one cell of the list's model.
QString Cell(const TfrmMoveList &AList, int ARow, int AColumn) {
  return AList.Model()->index(ARow, AColumn).data().toString();
}

bool IsBold(const QModelIndex &AIndex) {
  const QVariant Font = AIndex.data(Qt::FontRole);
  return Font.isValid() && Font.value<QFont>().bold();
}

// Relative luminance of an sRGB colour: each channel is made linear and then weighted. White gives
// 1.0 and black gives 0.0.
double Luminance(const QColor &C) {
  const auto Linear = [](double V) {
    return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear(C.redF()) + 0.7152 * Linear(C.greenF()) + 0.0722 * Linear(C.blueF());
}

// Contrast ratio of two colours, from 1 for equal luminance up to (1.0 + 0.05) / (0.0 + 0.05) = 21
// for white on black. The order of A and B does not matter.
double Contrast(const QColor &A, const QColor &B) {
  const double L1 = Luminance(A), L2 = Luminance(B);
  return (std::max(L1, L2) + 0.05) / (std::min(L1, L2) + 0.05);
}

// Each test gets a fresh owner at a known place and a list parented to it, so destroying Owner
// also destroys List.
class MoveList : public ::testing::Test {
protected:
  void SetUp() override {
    Owner.setGeometry(40, 40, 300, 240);
    List = new TfrmMoveList(&Owner);
    List->OnGoToTurn = [this](int ACount) { Calls.push_back(ACount); };
  }

  void Show(const TGameRecord &ARecord, int ACurrent, bool ANavigable = true,
            TAppLanguage ALang = langEN) {
    List->ShowGame(ARecord, ACurrent, ANavigable, GetUIStrings(ALang));
  }
  void ShowWindows() {
    Owner.show();
    List->show();
    // Double clicks and window placement need a mapped window, so the test stops if the list is
    // never exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(List));
  }
  void DoubleClick(int ARow, int AColumn) {
    const QModelIndex I = List->Model()->index(ARow, AColumn);
    const QRect R = List->Table()->visualRect(I);
    // A cell outside the viewport would pass the click to another cell or to none, so that case
    // stops the test instead.
    ASSERT_TRUE(List->Table()->viewport()->rect().contains(R.center())) << ARow << "," << AColumn;
    // A double click as the platform delivers it: press, release, double click.
    QTest::mouseClick(List->Table()->viewport(), Qt::LeftButton, {}, R.center());
    QTest::mouseDClick(List->Table()->viewport(), Qt::LeftButton, {}, R.center());
  }

  QWidget Owner;
  TfrmMoveList *List = nullptr; // owned by Owner
  std::vector<int> Calls;
};

// Seven turns fill four numbered rows, the last with an empty Black cell, below a start row whose
// label spans all three columns.
TEST_F(MoveList, NumberedPairsFromTheOpening) {
  Show(FromOpening(), 7);
  const QAbstractItemModel *M = List->Model();
  ASSERT_EQ(M->rowCount(), 5);
  ASSERT_EQ(M->columnCount(), 3);
  EXPECT_EQ(Cell(*List, 0, 0), "Starting position");
  const std::vector<std::vector<QString>> Rows = {
      {"1.", "a7", "b6"}, {"2.", "d7", "d6"}, {"3.", "g7xb6", "f6"}, {"4.", "a1", ""}};
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 3; ++C) EXPECT_EQ(Cell(*List, R + 1, C), Rows[R][C]) << R + 1 << "," << C;
  EXPECT_EQ(M->headerData(1, Qt::Horizontal).toString(), "White");
  EXPECT_EQ(M->headerData(2, Qt::Horizontal).toString(), "Black");
  EXPECT_EQ(List->Table()->columnSpan(0, 0), 3);
}

TEST_F(MoveList, AGameThatStartsWithBlackLeavesWhitesFirstCellEmpty) {
  // Shown in place of a game from the opening, as after a paste.
  Show(FromOpening(), 7);
  // The shorter game must shrink the table from five rows to four, and every cell must take the
  // new text.
  Show(BlackFirst(), 4);
  ASSERT_EQ(List->Model()->rowCount(), 4);
  const std::vector<std::vector<QString>> Rows = {
      {"1.", "", "d6"}, {"2.", "g7", "f6"}, {"3.", "a1", ""}};
  for (int R = 0; R < 3; ++R)
    for (int C = 0; C < 3; ++C) EXPECT_EQ(Cell(*List, R + 1, C), Rows[R][C]) << R + 1 << "," << C;
  // Turn counts follow the turns, not the cells.
  EXPECT_EQ(List->IndexOfTurnCount(1), List->Model()->index(1, 2));
  EXPECT_EQ(List->IndexOfTurnCount(2), List->Model()->index(2, 1));
  // Count 0, the position before any turn, maps to the start row.
  EXPECT_EQ(List->IndexOfTurnCount(0), List->Model()->index(0, 0));
  // And back.
  Show(FromOpening(), 7);
  EXPECT_EQ(Cell(*List, 1, 1), "a7");
  EXPECT_EQ(Cell(*List, 4, 1), "a1");
  EXPECT_EQ(List->Model()->rowCount(), 5);
}

TEST_F(MoveList, TheCurrentTurnIsHighlightedAndSelectedAndTheRedoLineDimmed) {
  const TGameRecord G = FromOpening();
  // Every current turn from 0 to the last is checked against every cell.
  for (int Current = 0; Current <= 7; ++Current) {
    SCOPED_TRACE(Current);
    Show(G, Current);
    const QModelIndex Want = List->IndexOfTurnCount(Current);
    EXPECT_EQ(List->Table()->currentIndex(), Want);
    for (int R = 0; R < List->Model()->rowCount(); ++R) {
      for (int C = 0; C < 3; ++C) {
        const QModelIndex I = List->Model()->index(R, C);
        if (R == 0 && C > 0) continue; // under the start row's span
        const bool IsCurrent = I == Want;
        EXPECT_EQ(IsBold(I), IsCurrent) << R << "," << C;
        EXPECT_EQ(I.data(Qt::BackgroundRole).isValid(), IsCurrent) << R << "," << C;
        const int Count = List->TurnCountAt(I);
        // Turn cells beyond the current one are dimmed; numbers when their
        // whole row is.
        bool Dimmed = false;
        // Example with Current = 3: row 2 holds d7 (turn 3) and d6 (turn 4), so d6 is dimmed while
        // 2. and d7 are not, and rows 3 and 4 are dimmed whole.
        if (C > 0 && R > 0 && !Cell(*List, R, C).isEmpty()) Dimmed = Count > Current;
        if (C == 0 && R > 0) Dimmed = List->TurnCountAt(List->Model()->index(R, 1)) > Current;
        EXPECT_EQ(I.data(Qt::ForegroundRole).isValid(), Dimmed || IsCurrent) << R << "," << C;
      }
    }
  }
}

TEST_F(MoveList, CurrentAndRedoTurnsStayReadableInLightAndDarkPalettes) {
  // The palette is set on the table before each Show, and the checks must then hold for both
  // palettes.
  QPalette Light;
  Light.setColor(QPalette::Base, Qt::white);
  Light.setColor(QPalette::Text, Qt::black);
  Light.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  QPalette Dark;
  Dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  Dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  Dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  for (const QPalette &P : {Light, Dark}) {
    List->Table()->setPalette(P);
    Show(FromOpening(), 3);
    // Turn 3 is d7, the current cell. Turn 5, g7xb6, lies on the redo line and is dimmed.
    const QModelIndex Current = List->IndexOfTurnCount(3);
    const QColor Back = Current.data(Qt::BackgroundRole).value<QBrush>().color();
    const QColor Fore = Current.data(Qt::ForegroundRole).value<QBrush>().color();
    // The current cell's text needs a contrast of at least 4.5 on its own background, and that
    // background must differ from the table's base.
    EXPECT_GE(Contrast(Fore, Back), 4.5) << P.color(QPalette::Base).name().toStdString();
    EXPECT_NE(Back, P.color(QPalette::Base));
    const QColor Dim = List->IndexOfTurnCount(5).data(Qt::ForegroundRole).value<QBrush>().color();
    // Dimmed text must keep a contrast of at least 3.0 with the base, yet less than normal text
    // has.
    EXPECT_GE(Contrast(Dim, P.color(QPalette::Base)), 3.0) << Dim.name().toStdString();
    EXPECT_LT(Contrast(Dim, P.color(QPalette::Base)),
              Contrast(P.color(QPalette::Text), P.color(QPalette::Base)));
  }
}

TEST_F(MoveList, DoubleClickGoesToThePositionAfterTheTurn) {
  struct TCase {
    bool BlackStart;
    int Row, Column;
    int Expected; // -1: no call
  };
  // FromOpening is shown at turn 5 (g7xb6, row 3 White) and BlackFirst at turn 2 (g7, row 2
  // White), so a double click there calls nothing. A number cell goes to its row's last turn: row
  // 2 holds turns 3 and 4, so it gives 4. In BlackFirst the empty first White cell gives 0, and d6
  // is turn 1.
  const TCase Cases[] = {
      {false, 1, 1, 1},  {false, 1, 2, 2}, {false, 3, 2, 6},  {false, 4, 1, 7}, {false, 2, 0, 4},
      {false, 4, 0, 7},  {false, 0, 0, 0}, {false, 3, 1, -1}, // current
      {false, 4, 2, -1},                                      // the empty cell after the last turn
      {true, 1, 1, 0},   {true, 1, 2, 1},  {true, 1, 0, 1},   {true, 3, 1, 4},  {true, 0, 0, 0},
  };
  // The windows are shown once, and each case then replaces the game in the same list.
  ShowWindows();
  for (const TCase &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.BlackStart << " " << C.Row << "," << C.Column);
    Show(C.BlackStart ? BlackFirst() : FromOpening(), C.BlackStart ? 2 : 5);
    Calls.clear();
    DoubleClick(C.Row, C.Column);
    if (C.Expected < 0)
      EXPECT_TRUE(Calls.empty());
    else
      EXPECT_EQ(Calls, std::vector<int>{C.Expected});
  }
}

TEST_F(MoveList, EnterGoesToTheTurnUnderTheCursor) {
  ShowWindows();
  Show(FromOpening(), 7);
  // Return on turn 2's cell and keypad Enter on the start row report 2 and then 0, in that order.
  List->Table()->setCurrentIndex(List->IndexOfTurnCount(2));
  QTest::keyClick(List->Table(), Qt::Key_Return);
  List->Table()->setCurrentIndex(List->Model()->index(0, 0));
  QTest::keyClick(List->Table(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Calls, (std::vector<int>{2, 0}));
}

TEST_F(MoveList, NothingHappensWhileNotNavigable) {
  ShowWindows();
  // With ANavigable false, double clicks on a turn and on the start row report nothing, and Return
  // reports nothing either.
  Show(FromOpening(), 7, false);
  DoubleClick(1, 1);
  DoubleClick(0, 0);
  List->Table()->setCurrentIndex(List->IndexOfTurnCount(3));
  QTest::keyClick(List->Table(), Qt::Key_Return);
  EXPECT_TRUE(Calls.empty());
  // The same list becomes usable again with the next update.
  Show(FromOpening(), 7, true);
  DoubleClick(1, 1);
  EXPECT_EQ(Calls, std::vector<int>{1});
}

TEST_F(MoveList, RelabelsInEachLanguage) {
  const TGameRecord G = FromOpening();
  // Move names stay the same in each language. Only the title, the accessible name, the headers
  // and the start label change with it.
  for (TAppLanguage Lang : {langEN, langDE, langFR}) {
    SCOPED_TRACE(int(Lang));
    const TUIStrings T = GetUIStrings(Lang);
    Show(G, 4, true, Lang);
    EXPECT_EQ(List->windowTitle().toStdString(), T.ActMoveList);
    EXPECT_EQ(List->Table()->accessibleName().toStdString(), T.ActMoveList);
    EXPECT_EQ(List->Model()->headerData(1, Qt::Horizontal).toString().toStdString(), T.ListWhite);
    EXPECT_EQ(List->Model()->headerData(2, Qt::Horizontal).toString().toStdString(), T.ListBlack);
    EXPECT_EQ(Cell(*List, 0, 0).toStdString(), T.ListStart);
    EXPECT_EQ(Cell(*List, 3, 1), "g7xb6");
  }
  // French was the last language in the loop, so its title is still shown.
  EXPECT_EQ(List->windowTitle(), "Liste des coups");
  Show(G, 4, true, langDE);
  // German is shown again so that two labels can be checked against their literal text, including
  // a non-ASCII letter.
  EXPECT_EQ(List->Model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Weiß"));
  EXPECT_EQ(Cell(*List, 0, 0), "Ausgangsstellung");
}

TEST_F(MoveList, UpdatesReuseRowsAndRepaintOnlyWhatChanged) {
  TGameRecord G = FromOpening();
  TGameRecord Shorter = G;
  Shorter.Turns.resize(4);
  Show(Shorter, 4);
  QAbstractItemModel *M = List->Model();
  // A persistent index on a7 must survive every update below. It does so only while rows are
  // inserted and removed rather than the model being reset.
  const QPersistentModelIndex Kept(M->index(1, 1));
  QSignalSpy Resets(M, &QAbstractItemModel::modelReset);
  QSignalSpy Inserted(M, &QAbstractItemModel::rowsInserted);
  QSignalSpy Removed(M, &QAbstractItemModel::rowsRemoved);
  QSignalSpy Changed(M, &QAbstractItemModel::dataChanged);

  // One turn more: a row is added, only the rows of the old and the new
  // current turn change.
  TGameRecord Five = G;
  Five.Turns.resize(5);
  Show(Five, 5);
  ASSERT_EQ(Inserted.size(), 1);
  // Turn 5 opens row 3, so the insert signal carries row 3 as both first and last row. The old
  // current turn 4 is on row 2 and the new one is on row 3, so no dataChanged may touch rows 0 or
  // 1.
  EXPECT_EQ(Inserted[0][1].toInt(), 3);
  EXPECT_EQ(Inserted[0][2].toInt(), 3);
  for (const QList<QVariant> &C : Changed) EXPECT_GE(C[0].toModelIndex().row(), 2);

  // Undo of two turns with the redo line kept: no row changes count.
  Inserted.clear();
  Changed.clear();
  // The full game is shown with the current turn moved back to 3. Turn 6 joins row 3 and turn 7
  // needs a new row 4.
  Show(G, 3);
  EXPECT_EQ(Inserted.size(), 1); // the redo turns 6 and 7 appear
  Inserted.clear();
  Changed.clear();
  Show(G, 3); // the same state again: nothing to repaint
  EXPECT_TRUE(Changed.empty());
  EXPECT_TRUE(Inserted.empty());

  // A new turn after Undo drops the redo line.
  TGameRecord Branch = G;
  Branch.Turns.resize(4);
  Branch.Turns.push_back(TAIMove{-1, PointOfName("g4"), -1});
  // Five turns use rows only up to 3, so row 4 is removed and row 3's White cell now reads g4.
  Show(Branch, 5);
  EXPECT_EQ(Removed.size(), 1);
  EXPECT_EQ(M->rowCount(), 4);
  EXPECT_EQ(Cell(*List, 3, 1), "g4");

  EXPECT_TRUE(Resets.empty());
  ASSERT_TRUE(Kept.isValid());
  EXPECT_EQ(Kept.data().toString(), "a7");
}

TEST_F(MoveList, FollowsTheGameButKeepsTheUsersScrollPosition) {
  // A list 200 high cannot show the 41 rows of LongGame, so a scroll bar appears.
  List->resize(260, 200);
  ShowWindows();
  const TGameRecord G = LongGame();
  const int Count = static_cast<int>(G.Turns.size());
  Show(G, Count);
  QTableView *T = List->Table();
  const auto InSight = [T](const QModelIndex &AIndex) {
    return T->viewport()->rect().contains(T->visualRect(AIndex));
  };
  EXPECT_TRUE(InSight(List->IndexOfTurnCount(Count)));
  QScrollBar *Bar = T->verticalScrollBar();
  ASSERT_GT(Bar->maximum(), 0);
  EXPECT_EQ(Bar->value(), Bar->maximum());

  // The player looks at the opening; a relabelling does not move the view.
  Bar->setValue(0);
  Show(G, Count, false, langDE);
  EXPECT_EQ(Bar->value(), 0);
  // Going back to the middle of the game brings that turn into sight.
  Show(G, Count / 2);
  EXPECT_TRUE(InSight(List->IndexOfTurnCount(Count / 2)));
  const int Middle = Bar->value();
  EXPECT_GT(Middle, 0);
  EXPECT_LT(Middle, Bar->maximum());
  // A step to a turn that is already in sight keeps the view where it is.
  ASSERT_TRUE(InSight(List->IndexOfTurnCount(Count / 2 - 1)));
  Show(G, Count / 2 - 1);
  EXPECT_EQ(Bar->value(), Middle);
}

TEST_F(MoveList, AToolWindowOfTheMainWindowPlacedBesideIt) {
  // The list is a non-modal tool window owned by the main window, not a child widget drawn inside
  // it.
  EXPECT_EQ(List->parentWidget(), &Owner);
  EXPECT_TRUE(List->isWindow());
  EXPECT_EQ(List->windowType(), Qt::Tool);
  EXPECT_EQ(List->windowModality(), Qt::NonModal);
  ShowWindows();
  const QRect Area = List->screen()->availableGeometry();
  // Right of the owner, for which the screen has room.
  ASSERT_LT(Owner.frameGeometry().right() + List->frameGeometry().width() + 8, Area.right());
  EXPECT_GT(List->frameGeometry().left(), Owner.frameGeometry().right());
  EXPECT_EQ(List->frameGeometry().top(), Owner.frameGeometry().top());
  EXPECT_TRUE(Area.contains(List->frameGeometry()));
  EXPECT_GE(List->width(), 200);
  EXPECT_GE(List->height(), 200);
  // Closing the main window closes the list; the list can be closed alone.
  Owner.close();
  EXPECT_FALSE(List->isVisible());
}

TEST_F(MoveList, PlacedLeftOfAMainWindowAtTheScreensRightEdge) {
  const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
  // The owner ends about 50 pixels short of the screen's right edge. That is too little room for a
  // list at least 200 wide, so the list goes to the owner's left.
  Owner.setGeometry(Area.right() - 350, Area.top() + 20, 300, 240);
  ShowWindows();
  EXPECT_LT(List->frameGeometry().right(), Owner.frameGeometry().left());
  EXPECT_TRUE(Area.contains(List->frameGeometry()));
}

TEST_F(MoveList, EscapeClosesOnlyTheListAndEveryShowAndCloseIsTold) {
  std::vector<bool> Told;
  // The callback fires on each show and hide. Showing, Escape, showing again and closing the owner
  // give true, false, true, false.
  List->OnVisibleChanged = [&Told](bool AVisible) { Told.push_back(AVisible); };
  ShowWindows();
  Show(FromOpening(), 7);
  QTest::keyClick(List->Table(), Qt::Key_Escape);
  EXPECT_FALSE(List->isVisible());
  EXPECT_TRUE(Owner.isVisible());
  List->show();
  Owner.close();
  EXPECT_EQ(Told, (std::vector<bool>{true, false, true, false}));
}

} // namespace
