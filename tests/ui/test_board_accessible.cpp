/*
 * Tests the accessibility layer that exposes a board widget to assistive technology, using a stub
 * view whose pieces and marks each test sets directly. The fixture places the widget inside a
 * window, fills the stub, then calls InstallBoardAccessibility; every query goes through
 * QAccessible::queryAccessibleInterface. Event tests call Listen first, which installs a global
 * handler that keeps only events of the watched widget. TearDown removes that handler and switches
 * accessibility off so the next test starts quiet. The two tests outside the fixture check
 * installing over an existing interface, detaching with a null view, and cleanup when the widget
 * is deleted.
 */
#include "uBoardAccessible.h"

#include "uEngine.h"
#include "uNotation.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// A board whose points sit on a 40-pixel grid, with marks set by the test.
class TStubView : public TBoardView {
public:
  TPieceColor PointContent(int APos) const override { return Board[APos]; }
  bool IsSelected(int APos) const override { return Selected[APos]; }
  bool IsRemovable(int APos) const override { return Removable[APos]; }
  bool IsHinted(int APos) const override { return Hinted[APos]; }
  bool IsLastMove(int APos) const override { return LastMove[APos]; }
  QRect PointRect(int APos) const override {
    // Each square is 24 pixels wide, so grid (1, 0) gives QRect(48, 8, 24, 24) and the next column
    // starts at x 88, leaving a 16-pixel gap that the childAt test aims into.
    return QRect(8 + PointCoords[APos][0] * 40, 8 + PointCoords[APos][1] * 40, 24, 24);
  }
  const TUIStrings &Texts() const override { return UI; }
  int FocusPoint() const override { return Focus; }
  // Each call is recorded, so the press test can check both how many activations there were and
  // which point got them.
  void ActivatePoint(int APos) override { Activated.push_back(APos); }

  TBoardArray Board{};
  // Indexed by point 0 to 23; the braces start every mark false.
  std::array<bool, 24> Selected{}, Removable{}, Hinted{}, LastMove{};
  TUIStrings UI = GetUIStrings(langEN);
  // -1 means no keyboard cursor; only the focus test moves it onto a point.
  int Focus = -1;
  std::vector<int> Activated;
};

// One recorded event; Child is -1 when the event concerns the board itself, as the language test
// expects.
struct TSeenEvent {
  QAccessible::Event Type;
  int Child;
  bool SelectedChanged;
  friend bool operator==(const TSeenEvent &, const TSeenEvent &) = default;
};

// Globals because the update handler is a plain function pointer and cannot capture; Watched drops
// events sent for other objects such as the window.
std::vector<TSeenEvent> Seen;
QObject *Watched = nullptr;

void RecordEvent(QAccessibleEvent *AEvent) {
  if (AEvent->object() != Watched) return;
  bool Selected = false;
  // Only a StateChanged event carries changed states; every other type records false, which the
  // expected vectors rely on.
  if (AEvent->type() == QAccessible::StateChanged)
    Selected = static_cast<QAccessibleStateChangeEvent *>(AEvent)->changedStates().selected;
  Seen.push_back({AEvent->type(), AEvent->child(), Selected});
}

// Lets gtest print a TSeenEvent when a vector comparison fails, with the enum shown as a number.
std::ostream &operator<<(std::ostream &AOut, const TSeenEvent &AEvent) {
  return AOut << "{" << int(AEvent.Type) << ", " << AEvent.Child << ", " << AEvent.SelectedChanged
              << "}";
}

// Qt sends accessibility events only while assistive technology listens;
// here the test plays that part.
void SetAccessibilityActive(bool AActive) {
  // With no platform accessibility object nothing is switched on, and Listen's assertion on
  // isActive then fails.
  if (QPlatformAccessibility *A = QGuiApplicationPrivate::platformIntegration()->accessibility())
    A->setActive(AActive);
}

class BoardAccessible : public ::testing::Test {
protected:
  // The board sits at (50, 30) in the window so local and global coordinates differ and a missing
  // mapToGlobal would show. StrongFocus lets setFocus work in the focus test. The marks are set
  // before the install so the first snapshot already holds them.
  void SetUp() override {
    Window.resize(400, 400);
    Board = new QWidget(&Window);
    Board->setGeometry(50, 30, 300, 300);
    Board->setFocusPolicy(Qt::StrongFocus);
    View.Board[PointOfName("d6")] = pcWhite;
    View.Board[PointOfName("b4")] = pcBlack;
    View.Board[PointOfName("g7")] = pcBlack;
    View.Board[PointOfName("f2")] = pcBlack;
    View.Removable[PointOfName("b4")] = true;
    View.Removable[PointOfName("f2")] = true;
    View.LastMove[PointOfName("f2")] = true;
    View.LastMove[PointOfName("g7")] = true;
    View.Hinted[PointOfName("a1")] = true;
    View.Selected[PointOfName("d6")] = true;
    InstallBoardAccessibility(Board, &View);
  }
  // Switching off first and removing the handler after stops any late event from reaching a
  // handler whose globals are being cleared.
  void TearDown() override {
    SetAccessibilityActive(false);
    QAccessible::installUpdateHandler(nullptr);
    Watched = nullptr;
    Seen.clear();
  }

  QAccessibleInterface *Iface() const { return QAccessible::queryAccessibleInterface(Board); }
  // The child index equals the point number, so a point name maps straight to its child.
  QAccessibleInterface *Point(const char *AName) const {
    return Iface()->child(PointOfName(AName));
  }
  // Seen is cleared before the handler goes in so nothing from SetUp counts; the assertion guards
  // against a platform where accessibility cannot be activated.
  void Listen() {
    Seen.clear();
    Watched = Board;
    QAccessible::installUpdateHandler(&RecordEvent);
    SetAccessibilityActive(true);
    ASSERT_TRUE(QAccessible::isActive());
  }

  QWidget Window;
  QWidget *Board = nullptr;
  TStubView View;
};

TEST_F(BoardAccessible, NamesTheBoardAndItsPointsInTwoLanguages) {
  struct TCase {
    TAppLanguage Lang;
    const char *Point;
    const char *Name;
  };
  const TCase Cases[] = {
      {langEN, "d6", "d6, white"},
      {langEN, "b4", "b4, black, can be taken"},
      {langEN, "f2", "f2, black, can be taken, last move"},
      {langEN, "g7", "g7, black, last move"},
      {langEN, "a1", "a1, empty, suggested move"},
      {langEN, "c4", "c4, empty"},
      {langDE, "d6", "d6, weiß"},
      {langDE, "f2", "f2, schwarz, kann genommen werden, letzter Zug"},
      {langDE, "a1", "a1, leer, vorgeschlagener Zug"},
  };
  // Only View.UI changes between cases, so the names must be built from the current texts at each
  // query; the selected d6 still reads "d6, white", showing selection is not a word of the name.
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    View.UI = GetUIStrings(C.Lang);
    QAccessibleInterface *B = Iface();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->text(QAccessible::Name).toStdString(), View.UI.BoardName);
    EXPECT_EQ(B->role(), QAccessible::List);
    ASSERT_EQ(B->childCount(), 24);
    EXPECT_EQ(Point(C.Point)->text(QAccessible::Name), QString::fromUtf8(C.Name));
    EXPECT_EQ(Point(C.Point)->role(), QAccessible::ListItem);
  }
  // The last case is German, so the board keeps the German name after the loop.
  EXPECT_EQ(Iface()->text(QAccessible::Name), "Spielbrett");
}

TEST_F(BoardAccessible, EveryPointIsAChildWithItsStateAndPlace) {
  QAccessibleInterface *B = Iface();
  ASSERT_EQ(B->childCount(), 24);
  for (int P = 0; P < 24; ++P) {
    SCOPED_TRACE(P);
    QAccessibleInterface *C = B->child(P);
    ASSERT_NE(C, nullptr);
    EXPECT_TRUE(C->isValid());
    // indexOfChild, parent and child must agree in both directions for every point.
    EXPECT_EQ(B->indexOfChild(C), P);
    EXPECT_EQ(C->parent(), B);
    EXPECT_TRUE(C->text(QAccessible::Name).startsWith(QString::fromStdString(PointName(P)) + ", "));
    EXPECT_EQ(C->state().selected, P == PointOfName("d6"));
    EXPECT_TRUE(C->state().selectable);
    const QRect Local = View.PointRect(P);
    EXPECT_EQ(C->rect(), QRect(Board->mapToGlobal(Local.topLeft()), Local.size()));
    // Asking again must return the same pointer, so children are cached rather than rebuilt.
    EXPECT_EQ(B->child(P), C); // made once, then the same
  }
  // Indices outside 0 to 23 give no child rather than wrapping.
  EXPECT_EQ(B->child(24), nullptr);
  EXPECT_EQ(B->child(-1), nullptr);
}

TEST_F(BoardAccessible, ChildAtFindsThePointUnderAScreenPosition) {
  QAccessibleInterface *B = Iface();
  for (int P = 0; P < 24; ++P) {
    const QRect R = View.PointRect(P);
    // QRect::bottomRight is inclusive (x + 23), so both corners lie inside the square.
    for (const QPoint &Local : {R.center(), R.topLeft(), R.bottomRight()}) {
      const QPoint Global = Board->mapToGlobal(Local);
      EXPECT_EQ(B->childAt(Global.x(), Global.y()), B->child(P)) << P;
    }
  }
  // Between points, and outside the board.
  const QPoint Between = Board->mapToGlobal(QPoint(8 + 40 + 30, 8 + 30));
  EXPECT_EQ(B->childAt(Between.x(), Between.y()), nullptr);
  const QPoint Outside = Board->mapToGlobal(QPoint(-20, -20));
  EXPECT_EQ(B->childAt(Outside.x(), Outside.y()), nullptr);
}

TEST_F(BoardAccessible, ChangesReachTheUpdateHandlerOnce) {
  Listen();
  // A turn: Black places on g4, the selection moves from d6 to d7.
  View.Board[PointOfName("g4")] = pcBlack;
  View.Selected[PointOfName("d6")] = false;
  View.Selected[PointOfName("d7")] = true;
  // NotifyBoardChanged compares with what it last reported; selected is true for both d7 and d6
  // because it marks a change of the flag, not its new value.
  NotifyBoardChanged(Board);
  // One event per change, in the order of the points.
  EXPECT_EQ(Seen, (std::vector<TSeenEvent>{{QAccessible::StateChanged, PointOfName("d7"), true},
                                           {QAccessible::NameChanged, PointOfName("g4"), false},
                                           {QAccessible::StateChanged, PointOfName("d6"), true}}));

  // Nothing new: nothing said.
  Seen.clear();
  // No change since the last call, so no event at all.
  NotifyBoardChanged(Board);
  EXPECT_TRUE(Seen.empty());

  // Marks are words of the name: their changes are name changes.
  View.Removable[PointOfName("b4")] = false;
  View.Hinted[PointOfName("c3")] = true;
  NotifyBoardChanged(Board);
  EXPECT_EQ(Seen, (std::vector<TSeenEvent>{{QAccessible::NameChanged, PointOfName("b4"), false},
                                           {QAccessible::NameChanged, PointOfName("c3"), false}}));

  // Another language renames the board and every point.
  Seen.clear();
  // A new language changes every text: the board (child -1) comes first, then points 0 to 23,
  // giving 25 events.
  View.UI = GetUIStrings(langFR);
  NotifyBoardChanged(Board);
  ASSERT_EQ(Seen.size(), 25u);
  EXPECT_EQ(Seen[0], (TSeenEvent{QAccessible::NameChanged, -1, false}));
  for (int P = 0; P < 24; ++P)
    EXPECT_EQ(Seen[P + 1], (TSeenEvent{QAccessible::NameChanged, P, false}));
}

TEST_F(BoardAccessible, TheKeyboardCursorIsTheFocusedChild) {
  // Focus events need an active window whose board really holds keyboard focus, so both are
  // asserted before listening.
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  Board->setFocus();
  ASSERT_TRUE(Board->hasFocus());
  Listen();
  View.Focus = PointOfName("d2");
  NotifyBoardChanged(Board);
  EXPECT_EQ(Seen, (std::vector<TSeenEvent>{{QAccessible::Focus, PointOfName("d2"), false}}));
  EXPECT_EQ(Iface()->focusChild(), Point("d2"));
  EXPECT_TRUE(Point("d2")->state().focused);
  EXPECT_FALSE(Point("d6")->state().focused);

  // Without the focus the cursor's moves are not announced.
  Board->clearFocus();
  Seen.clear();
  View.Focus = PointOfName("d1");
  NotifyBoardChanged(Board);
  EXPECT_TRUE(Seen.empty());
  EXPECT_FALSE(Point("d1")->state().focused);
}

TEST_F(BoardAccessible, PressingAPointActsOnIt) {
  // Press is the only action offered; increase is ignored, so exactly one activation reaches the
  // view.
  QAccessibleActionInterface *Action = Point("e3")->actionInterface();
  ASSERT_NE(Action, nullptr);
  EXPECT_EQ(Action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
  Action->doAction(QAccessibleActionInterface::pressAction());
  Action->doAction(QAccessibleActionInterface::increaseAction()); // not ours: ignored
  EXPECT_EQ(View.Activated, std::vector<int>{PointOfName("e3")});
}

// The plain interface made before install has no children; the install must replace it so the next
// query returns the described board.
TEST(BoardAccessibleInstall, ReplacesAnInterfaceMadeBeforeAndDetaches) {
  QWidget Board;
  Board.resize(300, 300);
  // Something asked before the board was described.
  QAccessibleInterface *Plain = QAccessible::queryAccessibleInterface(&Board);
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(Plain->childCount(), 0);
  TStubView View;
  View.UI = GetUIStrings(langDE);
  InstallBoardAccessibility(&Board, &View);
  QAccessibleInterface *Described = QAccessible::queryAccessibleInterface(&Board);
  ASSERT_NE(Described, nullptr);
  EXPECT_EQ(Described->text(QAccessible::Name), "Spielbrett");
  ASSERT_EQ(Described->childCount(), 24);
  QAccessibleInterface *Child = Described->child(0);
  ASSERT_TRUE(Child->isValid());

  // Detached: a plain widget again, and its old children are no longer valid.
  InstallBoardAccessibility(&Board, nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&Board)->childCount(), 0);
  EXPECT_FALSE(Child->isValid());
  EXPECT_EQ(Child->text(QAccessible::Name), QString());
  NotifyBoardChanged(&Board); // nothing to tell, nothing breaks
}

// Deleting the widget must also unregister its children, so the child's unique id no longer
// resolves.
TEST(BoardAccessibleInstall, ABoardThatGoesAwayTakesItsChildrenAlong) {
  TStubView View;
  auto *Board = new QWidget;
  InstallBoardAccessibility(Board, &View);
  QAccessibleInterface *B = QAccessible::queryAccessibleInterface(Board);
  ASSERT_NE(B, nullptr);
  const QAccessible::Id ChildId = QAccessible::uniqueId(B->child(3));
  ASSERT_NE(QAccessible::accessibleInterface(ChildId), nullptr);
  delete Board;
  EXPECT_EQ(QAccessible::accessibleInterface(ChildId), nullptr);
}

} // namespace
