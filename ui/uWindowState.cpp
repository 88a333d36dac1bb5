#include "uWindowState.h"

#include "uWindowOptions.h"

#include <QGuiApplication>
#include <QFontMetrics>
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

QSize ButtonSizeFor(const QFont &AFont, const QString &ACaption, int AIconWidth, QSize ADesign) {
  // The design's sizes hold at the desktop's own font and below.
  if (QFontMetrics(AFont).height() <= QFontMetrics(QGuiApplication::font()).height()) return ADesign;
  const QFontMetrics Metrics(AFont);
  const int Icon = AIconWidth > 0 ? AIconWidth + 8 : 0;
  const int Text = ACaption.isEmpty() ? 0 : Metrics.horizontalAdvance(ACaption);
  // The room the style's frame and margins take around the contents.
  constexpr int Frame = 24;
  // A button of an icon alone keeps its width.
  const int Width =
      ACaption.isEmpty() ? ADesign.width() : std::max(ADesign.width(), Text + Icon + Frame);
  const int Height = std::max(ADesign.height(), Metrics.height() + 14);
  return {Width, Height};
}
