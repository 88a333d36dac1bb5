// Fitting the main window to the screen it opens on, and its button row to
// the window's width.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

struct TWindowFit {
  QRect Geometry; // the client area, frame not included
  QSize Minimum;
};

// APreferred and AMinimum where they fit the work area AArea with the frame
// AFrame around them, otherwise as large as fits (never below ASmallest);
// centred, never beyond the area's left or top edge.
TWindowFit FitWindow(QSize APreferred, QSize AMinimum, QSize ASmallest, QMargins AFrame,
                     QRect AArea);

// FitWindow on the work area of AScreen for the top-level AWindow, whose
// frame is taken as it is or, for a window not yet shown, a usual one.
TWindowFit FitOnScreen(const QWidget *AWindow, const QScreen *AScreen, QSize APreferred,
                       QSize AMinimum, QSize ASmallest);
// FitOnScreen applied to AWindow.
void FitToScreen(QWidget *AWindow, const QScreen *AScreen, QSize APreferred, QSize AMinimum,
                 QSize ASmallest);

// The main window's button row: About, four captioned buttons and Close.
struct TButtonRowPlan {
  int Gap = 0;         // between the buttons at the left
  int ButtonWidth = 0; // of the four captioned buttons
  bool Captions = true;
  int CloseWidth = 0;
  bool CloseCaption = true;
};

inline constexpr int ButtonRowMargin = 4; // on each side
inline constexpr int ButtonRowIcon = 33;  // a button with its icon only
inline constexpr int ButtonRowMinGap = 8; // kept between Hint and Close while the captions show
inline constexpr int ButtonRowTightGap = 4;
// The narrowest row: six icons.
inline constexpr int ButtonRowSmallest =
    2 * ButtonRowMargin + 6 * ButtonRowIcon + 5 * ButtonRowTightGap;

// The row for a window AWidth wide, whose widest caption needs ACaptionWidth
// and whose buttons are AFullWidth and ACloseWidth wide at the window's font:
// as designed where it fits, then closer gaps, then narrower buttons, then
// icons alone.
TButtonRowPlan PlanButtonRow(int AWidth, int ACaptionWidth, int AFullWidth = 150,
                             int ACloseWidth = 112);
