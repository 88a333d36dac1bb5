#include "uWindowFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int FullGap = 32;
// A usual title bar and border, for a window whose frame is not known yet.
constexpr QMargins UsualFrame(8, 36, 8, 8);
} // namespace

TWindowFit FitWindow(QSize APreferred, QSize AMinimum, QSize ASmallest, QMargins AFrame,
                     QRect AArea) {
  const QSize Room(std::max(1, AArea.width() - AFrame.left() - AFrame.right()),
                   std::max(1, AArea.height() - AFrame.top() - AFrame.bottom()));
  const QSize Minimum = AMinimum.boundedTo(Room).expandedTo(ASmallest.boundedTo(AMinimum));
  const QSize Size = APreferred.boundedTo(Room).expandedTo(Minimum);
  const QSize Outer = Size.grownBy(AFrame);
  // Centred; a window larger than the area starts at its top left corner.
  const int X = AArea.left() + std::max(0, (AArea.width() - Outer.width()) / 2);
  const int Y = AArea.top() + std::max(0, (AArea.height() - Outer.height()) / 2);
  return {QRect(QPoint(X + AFrame.left(), Y + AFrame.top()), Size), Minimum};
}

TWindowFit FitOnScreen(const QWidget *AWindow, const QScreen *AScreen, QSize APreferred,
                       QSize AMinimum, QSize ASmallest) {
  const QRect Frame = AWindow->frameGeometry(), Client = AWindow->geometry();
  QMargins Margins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                   Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
  if (!AWindow->isVisible() || Margins.isNull()) Margins = UsualFrame;
  return FitWindow(APreferred, AMinimum, ASmallest, Margins, AScreen->availableGeometry());
}

void FitToScreen(QWidget *AWindow, const QScreen *AScreen, QSize APreferred, QSize AMinimum,
                 QSize ASmallest) {
  if (AScreen == nullptr) return;
  const TWindowFit Fit = FitOnScreen(AWindow, AScreen, APreferred, AMinimum, ASmallest);
  AWindow->setMinimumSize(Fit.Minimum);
  AWindow->setGeometry(Fit.Geometry);
}

TButtonRowPlan PlanButtonRow(int AWidth, int ACaptionWidth, int AFullWidth, int ACloseWidth) {
  const int FullWidth = AFullWidth, CloseFull = ACloseWidth;
  const int Room = AWidth - 2 * ButtonRowMargin - ButtonRowIcon;
  // As designed, the gaps closing in first; Hint and Close never touch.
  int Gap = std::min(FullGap, (Room - 4 * FullWidth - CloseFull - ButtonRowMinGap) / 4);
  if (Gap >= ButtonRowMinGap) return {Gap, FullWidth, true, CloseFull, true};
  // Narrower buttons, as long as their captions fit.
  const int Width = (Room - CloseFull - 5 * ButtonRowMinGap) / 4;
  if (Width >= ACaptionWidth)
    return {ButtonRowMinGap, std::min(Width, FullWidth), true, CloseFull, true};
  // Icons with their tooltips; Close keeps its caption longest.
  if (Room >= 4 * ButtonRowIcon + CloseFull + 5 * ButtonRowMinGap)
    return {ButtonRowMinGap, ButtonRowIcon, false, CloseFull, true};
  Gap = std::clamp((Room - 5 * ButtonRowIcon) / 5, 0, ButtonRowMinGap);
  return {Gap, ButtonRowIcon, false, ButtonRowIcon, false};
}
