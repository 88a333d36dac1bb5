#include "ui_test_support.h"
#include "uWindowFit.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {


// A window shown at its opening size: the board area is 1000 x 725.
class OpeningSize : public ::testing::Test {
protected:
  void SetUp() override {
    Form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.PaintBox1->size(), QSize(1000, 725));
    Form.PaintBox1->ComputeLayout();
  }
  TfrmMain Form;
};

TEST_F(OpeningSize, LayoutFields) {
  EXPECT_DOUBLE_EQ(Form.PaintBox1->Layout().TrayHeight, 72.5);
  EXPECT_NEAR(Form.PaintBox1->Layout().BoardThickness, 26.1, 1e-9);
  EXPECT_NEAR(Form.PaintBox1->Layout().BoardTopY, 158.4036585, 1e-6);
  EXPECT_NEAR(Form.PaintBox1->Layout().BoardBottomY, 563.6963415, 1e-6);
  EXPECT_NEAR(Form.PaintBox1->Layout().NearWidth, 545.2, 1e-9);
  EXPECT_NEAR(Form.PaintBox1->Layout().FarWidth, 301.6, 1e-9);
  EXPECT_NEAR(Form.PaintBox1->Layout().BasePointR, 28.3504, 1e-9);
  EXPECT_NEAR(Form.PaintBox1->Layout().BaseMarkR, 11.34016, 1e-9);
  EXPECT_DOUBLE_EQ(Form.PaintBox1->Layout().BoardCenterX, 500.0);
  EXPECT_EQ(Form.PaintBox1->Layout().TopTrayY, 43);
  EXPECT_EQ(Form.PaintBox1->Layout().BottomTrayY, 682);
}

TEST_F(OpeningSize, PointPixels) {
  const struct {
    int Point, X, Y;
  } Cases[] = {{0, 349, 158}, {1, 500, 158}, {2, 651, 158},  {3, 712, 361},
               {4, 773, 564}, {6, 227, 564}, {16, 436, 294}, {20, 577, 429}};
  for (const auto &C : Cases)
    EXPECT_EQ(Form.PaintBox1->BoardToScreen(PointCoords[C.Point][0], PointCoords[C.Point][1]),
              QPoint(C.X, C.Y))
        << "point " << C.Point;
}

TEST_F(OpeningSize, RadiiByRow) {
  const struct {
    int Row, Piece, Mark, Hit;
  } Cases[] = {{0, 16, 6, 20}, {3, 22, 9, 28}, {6, 28, 11, 36}};
  for (const auto &C : Cases) {
    const double S = Form.PaintBox1->DepthScale(C.Row);
    EXPECT_EQ(std::nearbyint(Form.PaintBox1->Layout().BasePointR * S), C.Piece) << C.Row;
    EXPECT_EQ(std::nearbyint(Form.PaintBox1->Layout().BaseMarkR * S), C.Mark) << C.Row;
    EXPECT_EQ(std::nearbyint((Form.PaintBox1->Layout().BasePointR + 8) * S), C.Hit) << C.Row;
  }
  EXPECT_DOUBLE_EQ(Form.PaintBox1->DepthScale(6), 1.0);
}

TEST_F(OpeningSize, PlaneCornersAndTrays) {
  EXPECT_EQ(Form.PaintBox1->BoardToScreen(-1.1, -1.1), QPoint(324, 84));
  EXPECT_EQ(Form.PaintBox1->BoardToScreen(7.1, -1.1), QPoint(676, 84));
  EXPECT_EQ(Form.PaintBox1->BoardToScreen(7.1, 7.1), QPoint(903, 638));
  EXPECT_EQ(Form.PaintBox1->BoardToScreen(-1.1, 7.1), QPoint(97, 638));
  EXPECT_EQ(std::nearbyint(Form.PaintBox1->Layout().BoardThickness), 26);
  EXPECT_EQ(Form.PaintBox1->TrayPieceRadius(), 17);
  EXPECT_EQ(Form.PaintBox1->TrayGap(), 8);
  EXPECT_EQ(Form.PaintBox1->TrayStep(), 42);
  EXPECT_EQ(Form.PaintBox1->TrayFirstSlot(682, TTrayEnd::Left), QPoint(50, 682));
  EXPECT_EQ(Form.PaintBox1->TrayFirstSlot(43, TTrayEnd::Right), QPoint(950, 43));
}

TEST_F(OpeningSize, HitTest) {
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(500, 158), 1);
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(500, 190), -1);
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(500 + 19, 158), 1);  // inside the far row's radius of 20
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(500 + 21, 158), -1); // just outside it
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(773 + 36, 564), 4);  // near row: 36
  EXPECT_EQ(Form.PaintBox1->PointAtPixel(-100000, 2000000000), -1);
  // Every point's own pixel finds that point.
  for (int I = 0; I < 24; ++I) {
    const QPoint P = Form.PaintBox1->BoardToScreen(PointCoords[I][0], PointCoords[I][1]);
    EXPECT_EQ(Form.PaintBox1->PointAtPixel(P.x(), P.y()), I);
  }
}

// Windows that are never shown keep whatever size the test gives the board area.
TEST(Geometry, TinySurfaceIsLaidOutAsFiftyByFifty) {
  TfrmMain Form;
  Form.PaintBox1->resize(40, 40);
  Form.PaintBox1->ComputeLayout();
  EXPECT_DOUBLE_EQ(Form.PaintBox1->Layout().TrayHeight, 12.5);
  EXPECT_EQ(Form.PaintBox1->TrayPieceRadius(), 6);
  EXPECT_DOUBLE_EQ(Form.PaintBox1->Layout().BoardCenterX, 25.0);
  // The right-hand slot uses the real width, not the raised one.
  EXPECT_EQ(Form.PaintBox1->TrayFirstSlot(0, TTrayEnd::Right).x(), 40 - 2 * 6 - 2 * 3);
}

TEST(Geometry, WideAndTallSurfacesKeepTheBoardCentred) {
  TfrmMain Form;
  Form.PaintBox1->resize(3000, 725);
  Form.PaintBox1->ComputeLayout();
  EXPECT_NEAR(Form.PaintBox1->Layout().NearWidth, 0.94 * 580, 1e-9); // height decides
  EXPECT_DOUBLE_EQ(Form.PaintBox1->Layout().BoardCenterX, 1500.0);

  // In a tall window the width decides: the plane's near edge, its widest
  // part, fills the width, and the trays stay narrow enough for nine pieces.
  Form.PaintBox1->resize(600, 2000);
  Form.PaintBox1->ComputeLayout();
  const double Tray = 600 / 7.0, Avail = 2000 - 2 * Tray;
  EXPECT_NEAR(Form.PaintBox1->Layout().TrayHeight, Tray, 1e-9);
  const QPoint NearLeft = Form.PaintBox1->BoardToScreen(-1.1, 7.1), NearRight = Form.PaintBox1->BoardToScreen(7.1, 7.1);
  EXPECT_NEAR(NearLeft.x(), 0, 1);
  EXPECT_NEAR(NearRight.x(), 600, 1);
  const double S = Form.PaintBox1->Layout().NearWidth / 0.94;
  const double G = (S - 0.045 * S) / 1.3666666666666667;
  EXPECT_NEAR(Form.PaintBox1->Layout().BoardTopY, Tray + (Avail - S) / 2 + G * 0.18333333333333335 + S * 0.02,
              1e-9);
  // Free height is shared equally above the plane and below its front edge.
  const QPoint Top = Form.PaintBox1->BoardToScreen(3, -1.1);
  const QPoint Bottom = Form.PaintBox1->BoardToScreen(3, 7.1);
  const double Above = Top.y() - Tray;
  const double Below = (2000 - Tray) - (Bottom.y() + 0.045 * S);
  EXPECT_NEAR(Above - Below, 2 * 0.02 * S, 2.0);
  // Nine tray pieces from the left end stay inside the window.
  const int Last = Form.PaintBox1->TrayFirstSlot(0, TTrayEnd::Left).x() + 8 * Form.PaintBox1->TrayStep();
  EXPECT_LE(Last + Form.PaintBox1->TrayPieceRadius(), 600);
}

// Every shape of window keeps the whole board and both trays inside the
// board area, without the trays reaching into the board.
TEST(Geometry, TheBoardAndTraysFitEveryShape) {
  TfrmMain Form;
  for (const QSize Size : {QSize(881, 405), QSize(900, 1075), QSize(881, 2400), QSize(2400, 405),
                           QSize(1000, 725), QSize(1300, 1300)}) {
    Form.PaintBox1->resize(Size);
    Form.PaintBox1->ComputeLayout();
    const int W = Size.width(), H = Size.height();
    const QPoint FarLeft = Form.PaintBox1->BoardToScreen(-1.1, -1.1), NearLeft = Form.PaintBox1->BoardToScreen(-1.1, 7.1),
                 NearRight = Form.PaintBox1->BoardToScreen(7.1, 7.1);
    EXPECT_GE(NearLeft.x(), 0) << W << "x" << H;
    EXPECT_LE(NearRight.x(), W) << W << "x" << H;
    const int TrayR = Form.PaintBox1->TrayPieceRadius();
    EXPECT_LE(Form.PaintBox1->Layout().TopTrayY + TrayR, FarLeft.y() + 1) << W << "x" << H;
    const double FrontBottom = NearLeft.y() + Form.PaintBox1->Layout().BoardThickness;
    EXPECT_GE(Form.PaintBox1->Layout().BottomTrayY - TrayR, FrontBottom - 1) << W << "x" << H;
    EXPECT_LE(Form.PaintBox1->Layout().BottomTrayY + TrayR, H) << W << "x" << H;
    const int Last = Form.PaintBox1->TrayFirstSlot(0, TTrayEnd::Left).x() + 8 * Form.PaintBox1->TrayStep();
    EXPECT_LE(Last + TrayR, W) << W << "x" << H;
  }
}

TEST(Geometry, TheWindowCannotBeShrunkBelowAPlayableBoard) {
  TfrmMain Form;
  Form.show();
  Form.resize(300, 76);
  QCoreApplication::processEvents();
  EXPECT_GE(Form.width(), 881);
  EXPECT_GE(Form.PaintBox1->height(), 400);
  Form.PaintBox1->ComputeLayout();
  EXPECT_GE(Form.PaintBox1->Layout().BasePointR, 14.0);
}

QScreen *ScreenNamed(const QString &AName) {
  for (QScreen *S : QGuiApplication::screens())
    if (S->name() == AName) return S;
  return nullptr;
}

// The six buttons of the row, left to right, in the row's coordinates.
std::vector<std::pair<QAbstractButton *, QRect>> RowButtons(TfrmMain &AForm) {
  std::vector<std::pair<QAbstractButton *, QRect>> Row;
  for (QAbstractButton *B : std::initializer_list<QAbstractButton *>{
           AForm.bbtAbout, AForm.ButtonNewGame, AForm.ButtonSettings, AForm.ButtonUndo,
           AForm.ButtonHint, AForm.BitBtn1})
    Row.emplace_back(B, QRect(B->mapTo(AForm.PanelBottom, QPoint(0, 0)), B->size()));
  return Row;
}

// The row at AForm's width: every button inside it, none touching the next,
// each caption whole or else no caption and a tooltip.
void ExpectRowFits(TfrmMain &AForm) {
  const auto Row = RowButtons(AForm);
  const QRect Panel = AForm.PanelBottom->rect();
  for (std::size_t I = 0; I < Row.size(); ++I) {
    const auto &[B, R] = Row[I];
    SCOPED_TRACE(B->toolTip().toStdString());
    EXPECT_TRUE(B->isVisible());
    EXPECT_TRUE(Panel.contains(R)) << R.x() << "," << R.width() << " in " << Panel.width();
    if (I > 0) {
      EXPECT_GT(R.left(), Row[I - 1].second.right() + 1);
    }
    const QString Caption = B->text().remove(QLatin1Char('&'));
    if (Caption.isEmpty())
      EXPECT_FALSE(B->toolTip().isEmpty());
    else
      EXPECT_LE(B->fontMetrics().horizontalAdvance(Caption) + B->iconSize().width(), R.width());
  }
}

// The window opens inside the work area of its screen: at its own size
// where that fits, otherwise as large as fits, and never asks for more.
TEST(Geometry, TheWindowFitsTheScreenItOpensOn) {
  struct TCase {
    const char *Screen;
    QSize Size, Minimum;
  };
  // A usual frame is allowed for: 16 pixels wide, 44 high.
  const TCase Cases[] = {
      {"Desktop", QSize(1000, 800), QSize(881, 480)},
      {"Small", QSize(1000, 556), QSize(881, 480)},
      {"Scaled", QSize(784, 556), QSize(784, 480)},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Screen);
    QScreen *Screen = ScreenNamed(QString::fromLatin1(C.Screen));
    ASSERT_NE(Screen, nullptr);
    const QRect Area = Screen->availableGeometry();
    TfrmMain Form;
    FitToScreen(&Form, Screen, QSize(1000, 800), QSize(881, 480), QSize(ButtonRowSmallest, 240));
    EXPECT_EQ(Form.size(), C.Size);
    EXPECT_EQ(Form.minimumSize(), C.Minimum);
    EXPECT_TRUE(Area.contains(Form.geometry())) << Form.x() << "," << Form.y();
    Form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Area.contains(Form.frameGeometry()));
    ExpectRowFits(Form);
    Form.resize(Form.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(Form.width(), C.Minimum.width());
    ExpectRowFits(Form);
  }
}

// The same rule on made-up work areas, frames included.
TEST(Geometry, FitWindowShrinksAndCentresInsideTheArea) {
  const QMargins Frame(8, 36, 8, 8);
  struct TCase {
    QRect Area, Geometry;
    QSize Minimum;
  };
  const TCase Cases[] = {
      // Room enough: the own size, centred.
      {QRect(0, 0, 1600, 1200), QRect(300, 214, 1000, 800), QSize(881, 480)},
      // 1600 x 1200 at twice the scale: the whole area.
      {QRect(0, 0, 800, 600), QRect(8, 36, 784, 556), QSize(784, 480)},
      // A screen left of the main one, below a panel.
      {QRect(-1024, 32, 1024, 568), QRect(-1012, 68, 1000, 524), QSize(881, 480)},
      // Smaller than the smallest window: its top left corner in the area.
      {QRect(0, 0, 200, 150), QRect(8, 36, 226, 240), QSize(226, 240)},
  };
  for (const TCase &C : Cases) {
    const TWindowFit Fit =
        FitWindow(QSize(1000, 800), QSize(881, 480), QSize(ButtonRowSmallest, 240), Frame, C.Area);
    EXPECT_EQ(Fit.Geometry, C.Geometry) << C.Area.width() << "x" << C.Area.height();
    EXPECT_EQ(Fit.Minimum, C.Minimum) << C.Area.width() << "x" << C.Area.height();
  }
}

TEST(Geometry, TheButtonRowGivesWayInSteps) {
  struct TCase {
    int Width, Gap, ButtonWidth;
    bool Captions;
    int CloseWidth;
    bool CloseCaption;
  };
  const TCase Cases[] = {
      {1000, 32, 150, true, 112, true}, {889, 32, 150, true, 112, true},
      {881, 30, 150, true, 112, true},  {793, 8, 150, true, 112, true},
      {700, 8, 126, true, 112, true},   {600, 8, 33, false, 112, true},
      {325, 8, 33, false, 112, true},   {300, 8, 33, false, 33, false},
      {226, 4, 33, false, 33, false},
  };
  for (const TCase &C : Cases) {
    const TButtonRowPlan P = PlanButtonRow(C.Width, 120);
    EXPECT_EQ(P.Gap, C.Gap) << C.Width;
    EXPECT_EQ(P.ButtonWidth, C.ButtonWidth) << C.Width;
    EXPECT_EQ(P.Captions, C.Captions) << C.Width;
    EXPECT_EQ(P.CloseWidth, C.CloseWidth) << C.Width;
    EXPECT_EQ(P.CloseCaption, C.CloseCaption) << C.Width;
  }
}

// At every width the window allows, in the language with the longest
// captions, no button overlaps another; the full width shows the row as designed.
TEST(Geometry, TheButtonRowNeverOverlaps) {
  TGameSettings Stored;
  Stored.Language = langDE;
  Stored.SaveToRegistry();
  TfrmMain Form;
  Form.setMinimumSize(ButtonRowSmallest, 240);
  Form.show();
  for (int Width = ButtonRowSmallest; Width <= 1100; Width += 9) {
    SCOPED_TRACE(Width);
    Form.resize(Width, 600);
    QCoreApplication::processEvents();
    ASSERT_EQ(Form.width(), Width);
    ExpectRowFits(Form);
  }
  Form.resize(1000, 800);
  QCoreApplication::processEvents();
  const auto Row = RowButtons(Form);
  EXPECT_EQ(Row[1].second, QRect(69, 4, 150, 33));
  EXPECT_EQ(Row[4].second, QRect(615, 4, 150, 33));
  EXPECT_EQ(Row[5].second.size(), QSize(112, 33));
  EXPECT_EQ(Row[5].second.right(), 995);
  EXPECT_EQ(Form.ButtonSettings->text(), "Einstellungen...");
  Stored.Language = langFR;
  Stored.SaveToRegistry();
}

} // namespace
