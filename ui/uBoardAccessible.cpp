/*
 * Exposes a board widget to assistive technology as a list whose children are the board's points,
 * and answers every question through the TBoardView registered for that widget. A map for the
 * whole file, keyed by widget address, holds each board's view and a snapshot of what was last
 * announced: the board name, each point's name and selection, and the focus point.
 * InstallBoardAccessibility fills the map and installs the factory once, and the factory builds a
 * TBoardAccessible only for widgets found in the map. TBoardAccessible creates one
 * TBoardPointAccessible per point on first request and registers it with Qt. NotifyBoardChanged
 * re-reads the view, compares it with the snapshot and sends one event per difference.
 */
#include "uBoardAccessible.h"

#include "uNotation.h"
#include "uWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <array>

namespace {

// What was last told about one board, so that only changes are announced.
struct TBoardEntry {
  // Null once the board is detached; every query then treats the board as having no points or as
  // invalid.
  TBoardView *View = nullptr;
  QString BoardName;
  std::array<QString, PointCount> Names;
  std::array<bool, PointCount> Selected{};
  // The view's focus point at the last snapshot, where -1 means none.
  int Focus = -1;
};

// The map is created on first use, whichever call reaches it first. Keys are only compared as
// addresses and never dereferenced here.
QHash<const QObject *, TBoardEntry> &Boards() {
  static QHash<const QObject *, TBoardEntry> Map;
  return Map;
}

// Returns null for an unknown board and for a detached one alike.
TBoardView *ViewOf(const QObject *ABoard) {
  const auto It = Boards().constFind(ABoard);
  return It == Boards().constEnd() ? nullptr : It->View;
}

// A detached entry keeps its previous values, because there is nothing to read them from.
void TakeSnapshot(TBoardEntry &AEntry) {
  if (AEntry.View == nullptr) return;
  AEntry.BoardName = ToQString(AEntry.View->Texts().BoardName);
  for (int P = 0; P < PointCount; ++P) {
    AEntry.Names[P] = PointAccessibleName(*AEntry.View, P);
    AEntry.Selected[P] = AEntry.View->IsSelected(P);
  }
  AEntry.Focus = AEntry.View->FocusPoint();
}

// A point has no QObject of its own. It keeps the board through a QPointer plus its index and asks
// the view again on each call, so what it reports follows the board's current state.
class TBoardPointAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  TBoardPointAccessible(QWidget *ABoard, int APos) : FBoard(ABoard), FPos(APos) {}

  // Becomes invalid when the widget is destroyed, because the QPointer turns null, or when its
  // view is detached.
  bool isValid() const override { return FBoard != nullptr && ViewOf(FBoard) != nullptr; }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override {
    return FBoard != nullptr ? FBoard->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QAccessibleInterface *parent() const override {
    // Goes through the factory, so for a registered board this returns its TBoardAccessible.
    return FBoard != nullptr ? QAccessible::queryAccessibleInterface(FBoard) : nullptr;
  }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }

  QString text(QAccessible::Text AText) const override {
    const TBoardView *View = FBoard != nullptr ? ViewOf(FBoard) : nullptr;
    // Only the name is answered; descriptions, values and other texts stay empty.
    if (View == nullptr || AText != QAccessible::Name) return {};
    return PointAccessibleName(*View, FPos);
  }
  void setText(QAccessible::Text, const QString &) override {}

  QRect rect() const override {
    const TBoardView *View = FBoard != nullptr ? ViewOf(FBoard) : nullptr;
    if (View == nullptr) return {};
    const QRect Local = View->PointRect(FPos);
    // PointRect is in the widget's own coordinates, while assistive technology expects screen
    // coordinates, so only the corner is mapped and the size is kept.
    return QRect(FBoard->mapToGlobal(Local.topLeft()), Local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State S;
    const TBoardView *View = FBoard != nullptr ? ViewOf(FBoard) : nullptr;
    if (View == nullptr) {
      S.invalid = true;
      return S;
    }
    S.selectable = true;
    S.selected = View->IsSelected(FPos);
    S.focusable = true;
    // A keyboard cursor on this point counts as focus only while the board widget itself has
    // keyboard focus.
    S.focused = FBoard->hasFocus() && View->FocusPoint() == FPos;
    S.invisible = !FBoard->isVisible();
    return S;
  }

  void *interface_cast(QAccessible::InterfaceType AType) override {
    return AType == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString &AAction) override {
    if (AAction != pressAction() || FBoard == nullptr) return;
    // TBoardView's default ActivatePoint does nothing, so the press only has an effect where the
    // view overrides it.
    if (TBoardView *View = ViewOf(FBoard)) View->ActivatePoint(FPos);
  }
  QStringList keyBindingsForAction(const QString &) const override { return {}; }

  QWidget *Board() const { return FBoard; }
  int Pos() const { return FPos; }

private:
  QPointer<QWidget> FBoard;
  int FPos;
};

// Child interfaces are created on first request and their ids are cached in FChildIds, where 0
// means not yet made. The destructor removes those children from Qt's registry together with the
// board's interface.
class TBoardAccessible : public QAccessibleWidget {
public:
  explicit TBoardAccessible(QWidget *ABoard) : QAccessibleWidget(ABoard, QAccessible::List) {
    FChildIds.fill(0);
  }
  ~TBoardAccessible() override {
    for (QAccessible::Id Id : FChildIds)
      if (Id != 0) QAccessible::deleteAccessibleInterface(Id);
  }

  TBoardView *View() const { return ViewOf(widget()); }

  // A detached board reports no children, so no point interface is reached through it.
  int childCount() const override { return View() != nullptr ? PointCount : 0; }
  QAccessibleInterface *child(int AIndex) const override {
    if (AIndex < 0 || AIndex >= childCount()) return nullptr;
    // The reference into the mutable array lets the const child() cache the new id in place.
    QAccessible::Id &Id = FChildIds[static_cast<std::size_t>(AIndex)];
    if (Id == 0)
      Id = QAccessible::registerAccessibleInterface(new TBoardPointAccessible(widget(), AIndex));
    return QAccessible::accessibleInterface(Id);
  }
  int indexOfChild(const QAccessibleInterface *AChild) const override {
    const auto *Point = dynamic_cast<const TBoardPointAccessible *>(AChild);
    // Rejects interfaces of any other type and points that belong to another board.
    return Point != nullptr && Point->Board() == widget() && Point->Pos() < childCount()
               ? Point->Pos()
               : -1;
  }
  // Where several point rectangles overlap, the point drawn nearest wins.
  QAccessibleInterface *childAt(int AX, int AY) const override {
    const TBoardView *V = View();
    if (V == nullptr) return nullptr;
    const QPoint Local = widget()->mapFromGlobal(QPoint(AX, AY));
    int Best = -1;
    int BestDistance = 0;
    for (int P = 0; P < PointCount; ++P) {
      const QRect R = V->PointRect(P);
      if (!R.contains(Local)) continue;
      // Among the rectangles that hold the position, the one whose centre is closest in Manhattan
      // distance is chosen; an equal distance keeps the lower index. For example, at local
      // (10,10), centres (12,10) and (10,15) give distances 2 and 5, so the first is chosen.
      const int Distance = (R.center() - Local).manhattanLength();
      if (Best < 0 || Distance < BestDistance) {
        Best = P;
        BestDistance = Distance;
      }
    }
    return Best >= 0 ? child(Best) : nullptr;
  }
  QAccessibleInterface *focusChild() const override {
    const TBoardView *V = View();
    const int Focus = V != nullptr ? V->FocusPoint() : -1;
    // With no cursor point, the base class decides.
    return Focus >= 0 && Focus < PointCount ? child(Focus) : QAccessibleWidget::focusChild();
  }
  QString text(QAccessible::Text AText) const override {
    if (const TBoardView *V = View(); V != nullptr && AText == QAccessible::Name)
      return ToQString(V->Texts().BoardName);
    return QAccessibleWidget::text(AText);
  }

private:
  mutable std::array<QAccessible::Id, PointCount> FChildIds{};
};

QAccessibleInterface *BoardFactory(const QString &, QObject *AObject) {
  // Answers only for boards that are in the map; returning null for any other object leaves it to
  // Qt's own interfaces.
  if (auto *Widget = qobject_cast<QWidget *>(AObject);
      Widget != nullptr && Boards().contains(Widget))
    return new TBoardAccessible(Widget);
  return nullptr;
}

void Announce(QAccessibleEvent &AEvent) { QAccessible::updateAccessibility(&AEvent); }

} // namespace

// Builds the text from PointName, then the contents word, then the marks in a fixed order:
// removable, hint, last move, each preceded by ", ".
QString PointAccessibleName(const TBoardView &AView, int APos) {
  const TUIStrings &T = AView.Texts();
  const TPieceColor Content = AView.PointContent(APos);
  QString Name = ToQString(PointName(APos));
  const auto Add = [&Name](const std::string &AWord) {
    Name += QStringLiteral(", ");
    Name += ToQString(AWord);
  };
  Add(Content == pcWhite ? T.PointWhite : Content == pcBlack ? T.PointBlack : T.PointEmpty);
  if (AView.IsRemovable(APos)) Add(T.PointRemovable);
  if (AView.IsHinted(APos)) Add(T.PointHint);
  if (AView.IsLastMove(APos)) Add(T.PointLastMove);
  return Name;
}

void InstallBoardAccessibility(QWidget *ABoard, TBoardView *AView) {
  if (ABoard == nullptr) return;
  // The static is initialised only once per process, so the factory is installed once however many
  // boards are set up.
  static const bool FactoryInstalled = [] {
    QAccessible::installFactory(&BoardFactory);
    return true;
  }();
  (void)FactoryInstalled;

  // This is checked before operator[], which would insert the key.
  const bool Known = Boards().contains(ABoard);
  TBoardEntry &Entry = Boards()[ABoard];
  Entry.View = AView;
  TakeSnapshot(Entry);
  // A repeated call only replaces the view and the snapshot; the connection and the interface
  // cleanup belong to the first call.
  if (Known) return;
  // The lambda holds only the address, and the entry is removed by that address when the widget is
  // destroyed.
  QObject::connect(ABoard, &QObject::destroyed, [ABoard] { Boards().remove(ABoard); });
  // An interface made before this one knew the board is a plain widget's:
  // drop it so that the next question reaches the factory.
  QAccessibleInterface *Existing = QAccessible::queryAccessibleInterface(ABoard);
  if (Existing != nullptr && dynamic_cast<TBoardAccessible *>(Existing) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Existing));
}

void NotifyBoardChanged(QWidget *ABoard) {
  const auto It = Boards().find(ABoard);
  if (It == Boards().end() || It->View == nullptr) return;
  // A copy, since TakeSnapshot overwrites the entry in place.
  const TBoardEntry Before = *It;
  TakeSnapshot(*It);
  const TBoardEntry &Now = *It;

  if (Now.BoardName != Before.BoardName) {
    QAccessibleEvent Event(ABoard, QAccessible::NameChanged);
    Announce(Event);
  }
  for (int P = 0; P < PointCount; ++P) {
    if (Now.Names[P] != Before.Names[P]) {
      QAccessibleEvent Event(ABoard, QAccessible::NameChanged);
      // Child index and point index are the same, as in TBoardAccessible::child.
      Event.setChild(P);
      Announce(Event);
    }
    if (Now.Selected[P] != Before.Selected[P]) {
      QAccessible::State Changed;
      // Only the selected flag is marked as changed; the new value is read from the point's state.
      Changed.selected = true;
      QAccessibleStateChangeEvent Event(ABoard, Changed);
      Event.setChild(P);
      Announce(Event);
    }
  }
  // A move of the cursor to -1, or any move while the board lacks focus, is not announced,
  // although the snapshot still records it.
  if (Now.Focus != Before.Focus && Now.Focus >= 0 && Now.Focus < PointCount && ABoard->hasFocus()) {
    QAccessibleEvent Event(ABoard, QAccessible::Focus);
    Event.setChild(Now.Focus);
    Announce(Event);
  }
}
