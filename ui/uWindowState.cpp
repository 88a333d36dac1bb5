#include "uWindowState.h"

#include "uWindowOptions.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void RestoreWindowPlacement(QWidget *AWindow) {
  const std::optional<TWindowOptions> O = LoadWindowOptions();
  if (!O) return;
  const QSize Size = QSize(O->Width, O->Height).expandedTo(AWindow->minimumSize());
  const QRect Frame(QPoint(O->Left, O->Top), Size);
  if (QGuiApplication::screenAt(Frame.center()) != nullptr)
    AWindow->setGeometry(Frame);
  else
    AWindow->resize(Size);
  Qt::WindowStates State = AWindow->windowState();
  if (O->Maximized) State |= Qt::WindowMaximized;
  if (O->FullScreen) State |= Qt::WindowFullScreen;
  AWindow->setWindowState(State);
}

void KeepWindowPlacement(const QWidget *AWindow) {
  // The normal frame, so that leaving the maximised state goes back to it.
  const QRect Normal = AWindow->isMaximized() || AWindow->isFullScreen() ? AWindow->normalGeometry()
                                                                         : AWindow->geometry();
  if (Normal.isEmpty()) return;
  TWindowOptions O;
  O.Left = Normal.left();
  O.Top = Normal.top();
  O.Width = Normal.width();
  O.Height = Normal.height();
  O.Maximized = AWindow->isMaximized();
  O.FullScreen = AWindow->isFullScreen();
  SaveWindowOptions(O);
}

QSize ButtonSizeFor(const QPushButton *AButton, QSize ADesign) {
  const QFontMetrics Metrics(AButton->font());
  QString Caption = AButton->text();
  Caption.remove(QLatin1Char('&'));
  const int Icon = AButton->icon().isNull() ? 0 : AButton->iconSize().width() + 8;
  const int Text = Caption.isEmpty() ? 0 : Metrics.horizontalAdvance(Caption);
  // The room the style's frame and margins take around the contents.
  constexpr int Frame = 24;
  // A button of an icon alone keeps its width.
  const int Width =
      Caption.isEmpty() ? ADesign.width() : std::max(ADesign.width(), Text + Icon + Frame);
  const int Height = std::max(ADesign.height(), Metrics.height() + 14);
  return {Width, Height};
}
