/*
 * Tests the off-screen board rendering by sampling single pixels. The fixture sizes the paint box
 * to 1000 x 725, restores the default settings and computes the layout. Each check then renders
 * into the back buffer and compares pixels with colours from the settings or from the shading
 * helpers. Positions are loaded as records so that trays, pieces, selection, removal and hint
 * rings can be sampled at mark positions taken from PointCoords.
 */
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {


// Takes the low byte as red and the third byte as blue, so 0x0000FF gives pure red (255, 0, 0).
QColor Rgb(std::int32_t AColor) {
  return QColor(AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
}

// Renders the board area off-screen at 1000 x 725 and reads back pixels.
class Render : public ::testing::Test {
protected:
  void SetUp() override {
    Form.PaintBox1->resize(1000, 725);
    S().SetDefaults();
    // Runs after the resize so that the layout and BoardToScreen match the 1000 x 725 box.
    Form.PaintBox1->ComputeLayout();
  }
  TGameSettings &S() { return Form.Settings(); }
  const TMillEngine &E() { return Form.Match().Engine(); }
  // Renders again on every call, so setting changes made just before are drawn.
  QColor Pixel(int AX, int AY) {
    Form.PaintBox1->RenderBoard();
    return Form.PaintBox1->BackBuffer().pixelColor(AX, AY);
  }
  QPoint At(int APoint) {
    return Form.PaintBox1->BoardToScreen(PointCoords[APoint][0], PointCoords[APoint][1]);
  }
  TfrmMain Form;
};

TEST(Colors, LightenAndDarkenRoundHalfToEven) {
  // Darken subtracts the rounded share of the channel: 255 * 45 / 100 = 114.75, rounded to 115,
  // leaves 140. Lighten adds the rounded share of 255 minus the channel: (255 - 10) * 0.7 = 171.5,
  // rounded to 172, gives 182.
  EXPECT_EQ(TBoardWidget::DarkenColor(0xFFFFFF, 45), 0x8C8C8C);     // 255 - 115 = 140
  EXPECT_EQ(TBoardWidget::DarkenColor(0x0A0A0A, 35), 0x060606);     // 3.5 rounds to 4
  EXPECT_EQ(TBoardWidget::LightenColor(0x0A0A0A, 70), 0xB6B6B6);    // 171.5 rounds to 172
  // 127.5 rounds to the even 128, so the channel keeps 127.
  EXPECT_EQ(TBoardWidget::DarkenColor(0x000000FF, 50), 0x0000007F); // 255 - 128
  EXPECT_EQ(TBoardWidget::LightenColor(0x00FF8000, 0), 0x00FF8000);
  EXPECT_EQ(TBoardWidget::DarkenColor(0x050505, 50), 0x030303);  // 2.5 rounds to 2, not 3
  EXPECT_EQ(TBoardWidget::LightenColor(0xFAFAFA, 50), 0xFCFCFC); // 2.5 rounds to 2
}

TEST_F(Render, BufferMatchesTheBoardArea) {
  Form.PaintBox1->RenderBoard();
  EXPECT_EQ(Form.PaintBox1->BackBuffer().size(), QSize(1000, 725));
  EXPECT_EQ(Form.PaintBox1->BackBuffer().format(), QImage::Format_RGB32);
}

TEST_F(Render, FeltFrontEdgePlaneAndMarks) {
  S().ColorBoard = 0xFFFFFF;
  EXPECT_EQ(Pixel(500, 400 - 390), Rgb(S().ColorFelt)); // felt above the board
  EXPECT_EQ(Pixel(500, 651), QColor(140, 140, 140));    // front edge of a white board
  EXPECT_EQ(Pixel(500 - 60, 500), Rgb(S().ColorBoard)); // plane between lines
  const QPoint P0 = At(0);
  EXPECT_EQ(Pixel(P0.x(), P0.y()), Rgb(S().ColorBoard)); // inside an empty mark
  EXPECT_EQ(Pixel((At(0).x() + At(1).x()) / 2, P0.y()), Rgb(S().ColorLines)); // a line
}

TEST_F(Render, OpeningTraysHoldNinePiecesEach) {
  // The comma operator renders first and then binds the reference to the back buffer.
  const QImage &Img = (Form.PaintBox1->RenderBoard(), Form.PaintBox1->BackBuffer());
  for (int K = 0; K < 9; ++K) {
    // Tray slots lie 42 pixels apart from x = 50, White's row at y = 682 and Black's at y = 43.
    const int X = 50 + 42 * K;
    // Right of and below the centre, clear of the highlight patch.
    EXPECT_EQ(Img.pixelColor(X + 8, 682 + 8), Rgb(S().ColorWhitePiece)) << K;
    EXPECT_EQ(Img.pixelColor(X + 8, 43 + 8), Rgb(S().ColorBlackPiece)) << K;
    // Felt between neighbours.
    EXPECT_EQ(Img.pixelColor(X + 21, 682), Rgb(S().ColorFelt)) << K;
  }
  // A tenth slot would start here, so only felt shows.
  EXPECT_EQ(Img.pixelColor(50 + 42 * 9 + 8, 682 + 8), Rgb(S().ColorFelt));
}

TEST_F(Render, TakenPiecesAreCrossedFromTheRightEnd) {
  // White has lost two pieces: 7 in hand... here 0 in hand and 7 on the board.
  ASSERT_TRUE(Form.Match().LoadRecord({"WWW.WW.WBBB.BB.B.WB.BB.. w 0 0", {}}));
  const QImage &Img = (Form.PaintBox1->RenderBoard(), Form.PaintBox1->BackBuffer());
  // The record leaves White with 7 pieces and none in hand, so two crosses fill the two rightmost
  // slots of the top row at x = 950 and 908.
  EXPECT_EQ(Img.pixelColor(950, 43), QColor(200, 40, 40));
  EXPECT_EQ(Img.pixelColor(950 - 42, 43), QColor(200, 40, 40));
  EXPECT_EQ(Img.pixelColor(950 - 84, 43), Rgb(S().ColorFelt));
  EXPECT_EQ(Img.pixelColor(950, 682), Rgb(S().ColorFelt)); // black lost none
}

TEST_F(Render, PieceTopSideAndSelectionRing) {
  ASSERT_TRUE(Form.Match().LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  Form.PaintBox1->ActivatePoint(5); // select white's piece on the near row
  ASSERT_EQ(Form.Match().Game().SelectedPos(), 5);
  const QPoint P = At(5);
  const int R = 28, RY = 17, Side = 7;
  const QImage &Img = (Form.PaintBox1->RenderBoard(), Form.PaintBox1->BackBuffer());
  EXPECT_EQ(Img.pixelColor(P.x() + 10, P.y() + 5), Rgb(S().ColorWhitePiece));
  // Just above the lower rim, in the side band, which is darkened by 35 percent.
  EXPECT_EQ(Img.pixelColor(P.x(), P.y() + RY + Side - 2),
            Rgb(TBoardWidget::DarkenColor(S().ColorWhitePiece, 35)));
  EXPECT_EQ(Img.pixelColor(P.x() - 8, P.y() - 5),
            Rgb(TBoardWidget::LightenColor(S().ColorWhitePiece, 70)));
  // Just outside the radius of 28, on the selection ring.
  EXPECT_EQ(Img.pixelColor(P.x() + R + 5, P.y()), Rgb(S().ColorSelection));
  EXPECT_EQ(Img.pixelColor(P.x() - R - 6, P.y()), Rgb(S().ColorSelection));
}

TEST_F(Render, RemovableRingsOnlyForAHumanRemoval) {
  // Placing at 2 closes the mill 0-1-2 and leaves White to remove, as the 'r' in the text shows.
  ASSERT_TRUE(Form.Match().LoadRecord({"WW......BB.B............ w 6 6", {}}));
  Form.PaintBox1->ActivatePoint(2);
  Form.Match().GlideFinished();
  ASSERT_EQ(E().PositionText(), "WWW.....BB.B............ w 5 6 r");
  S().Player1Kind = pkHuman;
  const QPoint P = At(11); // black piece outside any mill
  // The ring is drawn only while the remover, White here, is a person.
  EXPECT_EQ(Pixel(P.x() + 22 + 5, P.y()), Rgb(S().ColorRemovable)) << "row 3 radius 22";
  S().Player1Kind = pkComputer;
  EXPECT_NE(Pixel(P.x() + 22 + 5, P.y()), Rgb(S().ColorRemovable));
}

TEST_F(Render, HintRingsTargetAndSource) {
  ASSERT_TRUE(Form.Match().LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  S().Player1Kind = pkHuman;
  S().Player2Kind = pkHuman;
  Form.Match().Player().SetTimeBudgetMs(200);
  HintClick(Form);
  ASSERT_TRUE(Form.Match().HintShown());
  const int From = Form.Match().HintFrom(), To = Form.Match().HintTo();
  ASSERT_GE(From, 0);
  Form.PaintBox1->RenderBoard();
  for (int Pt : {From, To}) {
    const QPoint P = At(Pt);
    // The ring radius shrinks with the depth of the point's row, then is rounded to whole pixels.
    const int R =
        static_cast<int>(std::nearbyint(Form.PaintBox1->Layout().BasePointR * Form.PaintBox1->DepthScale(PointCoords[Pt][1])));
    EXPECT_EQ(Form.PaintBox1->BackBuffer().pixelColor(P.x() + R + 5, P.y()), Rgb(S().ColorHint)) << Pt;
  }
}

} // namespace
