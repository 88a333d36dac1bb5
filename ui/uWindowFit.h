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

// FitWindow on the work area of AScreen, applied to the top-level AWindow. A
// window not yet shown is given room for a usual frame.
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

// The row for a window AWidth wide, whose widest caption needs ACaptionWidth:
// as designed where it fits, then closer gaps, then narrower buttons, then
// icons alone.
TButtonRowPlan PlanButtonRow(int AWidth, int ACaptionWidth);
