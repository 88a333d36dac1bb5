#include "uWindowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QSet>

namespace {

QSet<const QObject *> &Frames() {
  static QSet<const QObject *> Set;
  return Set;
}

class TStatusAccessible : public QAccessibleWidget {
public:
  explicit TStatusAccessible(QWidget *ALabel) : QAccessibleWidget(ALabel, QAccessible::StatusBar) {}
  QString text(QAccessible::Text AText) const override {
    if (AText == QAccessible::Name) return widget()->accessibleName();
    return QAccessibleWidget::text(AText);
  }
};

QAccessibleInterface *WindowFactory(const QString &, QObject *AObject) {
  auto *Widget = qobject_cast<QWidget *>(AObject);
  if (Widget == nullptr) return nullptr;
  if (dynamic_cast<TStatusLine *>(Widget) != nullptr) return new TStatusAccessible(Widget);
  // A plain top-level widget is a "client" (a filler) to the toolkit.
  if (Frames().contains(Widget)) return new QAccessibleWidget(Widget, QAccessible::Window);
  return nullptr;
}

void InstallFactory() {
  static const bool Installed = [] {
    QAccessible::installFactory(&WindowFactory);
    return true;
  }();
  (void)Installed;
}

// An interface made before the factory knew the widget is dropped, so that
// the next question reaches the factory.
void DropPlainInterface(QWidget *AWidget, QAccessible::Role ARole) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface *Existing = QAccessible::queryAccessibleInterface(AWidget);
  if (Existing != nullptr && Existing->role() != ARole)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Existing));
}

} // namespace

TStatusLine::TStatusLine(QWidget *AParent) : QLabel(AParent) {
  InstallFactory();
  DropPlainInterface(this, QAccessible::StatusBar);
}

void TStatusLine::SetStatus(const QString &AText, const QString &ASpoken) {
  // The accessible name is set first: a label with one announces nothing itself.
  if (ASpoken != accessibleName()) setAccessibleName(ASpoken);
  setText(AText);
}

void InstallWindowAccessibility(QWidget *AWindow) {
  InstallFactory();
  if (Frames().contains(AWindow)) return;
  Frames().insert(AWindow);
  QObject::connect(AWindow, &QObject::destroyed, [AWindow] { Frames().remove(AWindow); });
  DropPlainInterface(AWindow, QAccessible::Window);
}
