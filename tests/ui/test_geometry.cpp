#include "ui_test_support.h"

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

} // namespace
