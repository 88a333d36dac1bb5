// The board widget: geometry, hit testing, drawing, the glide and fade
// frames, the keyboard cursor and what assistive technology learns.
#include "uBoardWidget.h"

#include "uBoardAccessible.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

std::int32_t Rounded(double AValue) { return static_cast<std::int32_t>(std::nearbyint(AValue)); }

// The glide length; both the fade and AnimTimerTick measure their time from the glide's start
// tick.
constexpr double AnimDurationMs = 350.0;
// After the glide, the piece the computer takes fades for this long.
constexpr double FadeDurationMs = 250.0;
// How much of the lines' colour the last move's halo mixes into the wood.
constexpr double LastMoveShare = 90.0 / 255.0;
// Width of the board plane's near edge for a board of size 1: twice the
// reach beyond the middle column (4.1 grid units of 3) times the half-width
// of the row at grid y 7.1.
constexpr double PlaneWidthPerSize = 2 * (4.1 / 3) * (0.52 + 7.1 / 6 * (0.94 - 0.52)) / 2;
// A tray at most this many times narrower than the window.
constexpr double MaxTrayPerWidth = 7;

struct TRGB {
  int R, G, B;
};

// Windows-style system colour references (high byte 0x80) resolve through the
// palette; every other value is a plain 0x00BBGGRR colour.
TRGB Resolve(std::int32_t AColor) {
  const std::uint32_t V = static_cast<std::uint32_t>(AColor);
  if ((V & 0xFF000000u) == 0x80000000u) {
    const QPalette Pal = QGuiApplication::palette();
    QColor C;
    switch (V & 0xFFu) {
    case 5: C = Pal.color(QPalette::Base); break;       // window
    case 8: C = Pal.color(QPalette::WindowText); break; // window text
    case 13: C = Pal.color(QPalette::Highlight); break; // highlight
    case 14: C = Pal.color(QPalette::HighlightedText); break;
    case 18: C = Pal.color(QPalette::ButtonText); break; // button text
    default: C = Pal.color(QPalette::Button); break;     // button face and the rest
    }
    return {C.red(), C.green(), C.blue()};
  }
  // In the plain branch red is the low byte: 0x00FF8000 gives R 0, G 128, B 255.
  return {static_cast<int>(V & 0xFF), static_cast<int>((V >> 8) & 0xFF),
          static_cast<int>((V >> 16) & 0xFF)};
}

// The inverse of Resolve's plain branch. Each component must lie in 0..255, or it spills into the
// next channel.
std::int32_t FromRGB(int AR, int AG, int AB) { return AR | (AG << 8) | (AB << 16); }

QColor ToQColor(std::int32_t AColor) {
  const TRGB C = Resolve(AColor);
  return QColor(C.R, C.G, C.B);
}

// Ellipse in the bounding box (x1, y1)-(x2, y2), right and bottom edges excluded.
void Ellipse(QPainter &ACanvas, int AX1, int AY1, int AX2, int AY2) {
  ACanvas.drawEllipse(QRectF(AX1, AY1, AX2 - AX1, AY2 - AY1));
}

constexpr std::int32_t clBlack = 0x000000;
constexpr std::int32_t clCross = 0x2828C8;

} // namespace

// A linear search over a fixed ring of entries. On a miss, the slot after the last one filled is
// overwritten, so once the ring is full the oldest entry goes first. The returned reference holds
// this pen only until its slot is reused.
const QPen &TDrawCache::Pen(std::int32_t AColor, int AWidth, Qt::PenStyle AStyle) {
  for (const TPenEntry &E : FPens)
    if (E.Used && E.Color == AColor && E.Width == AWidth && E.Style == AStyle) return E.Pen;
  TPenEntry &E = FPens[FNextPen++ % FPens.size()];
  E = {true, AColor, AWidth, AStyle, QPen(QBrush(ToQColor(AColor)), AWidth, AStyle)};
  return E.Pen;
}

// Uses the same round-robin ring as Pen, for brushes keyed by colour alone.
const QBrush &TDrawCache::Brush(std::int32_t AColor) {
  for (const TBrushEntry &E : FBrushes)
    if (E.Used && E.Color == AColor) return E.Brush;
  TBrushEntry &E = FBrushes[FNextBrush++ % FBrushes.size()];
  E = {true, AColor, QBrush(ToQColor(AColor))};
  return E.Brush;
}

// The default tick source handed to the widget in the constructor.
std::uint32_t GetTickCount() { return SearchTickCount(); }

// Moves each channel toward 255 by APercent of the remaining distance. For example, 100 at 70%
// gives 100 + Rounded(108.5) = 100 + 108 = 208.
std::int32_t TBoardWidget::LightenColor(std::int32_t AColor, double APercent) {
  const TRGB C = Resolve(AColor);
  auto L = [&](int V) { return V + Rounded((255 - V) * APercent / 100.0); };
  return FromRGB(L(C.R), L(C.G), L(C.B));
}

// Moves each channel toward 0 by APercent of its value. For example, 200 at 35% gives 200 − 70 =
// 130.
std::int32_t TBoardWidget::DarkenColor(std::int32_t AColor, double APercent) {
  const TRGB C = Resolve(AColor);
  auto D = [&](int V) { return V - Rounded(V * APercent / 100.0); };
  return FromRGB(D(C.R), D(C.G), D(C.B));
}

// Sizes are floored at 50. The tray takes 10% of the height but at least 46, yet never lets both
// trays exceed half the height. For 800×600: tray 60, A = 480, S = min(800/1.39 ≈ 575, 480) = 480.
// The half-height cap wins over the 46 floor: at H 150 the tray becomes 37.5.
void TBoardWidget::ComputeLayout() {
  const double W = std::max(50.0, static_cast<double>(width()));
  const double H = std::max(50.0, static_cast<double>(height()));
  FLayout.TrayHeight = std::max(46.0, 0.1 * H);
  if (2 * FLayout.TrayHeight > 0.5 * H) FLayout.TrayHeight = 0.5 * H / 2;
  // In a tall, narrow window nine tray pieces must still fit in a row.
  if (FLayout.TrayHeight > 46 && FLayout.TrayHeight > W / MaxTrayPerWidth)
    FLayout.TrayHeight = std::max(46.0, W / MaxTrayPerWidth);
  const double A = std::max(50.0, H - 2 * FLayout.TrayHeight);
  // The plane's near edge is the widest part of the board; it must fit too.
  const double S = std::min(W / PlaneWidthPerSize, A);
  FLayout.BoardCenterX = W / 2;
  FLayout.BoardThickness = 0.045 * S;
  const double G = (S - FLayout.BoardThickness) / 1.3666666666666667;
  FLayout.BoardTopY = FLayout.TrayHeight + (A - S) / 2 + G * 0.18333333333333335 + S * 0.02;
  FLayout.BoardBottomY = FLayout.BoardTopY + G;
  FLayout.NearWidth = 0.94 * S;
  FLayout.FarWidth = 0.52 * S;
  FLayout.BasePointR = 0.052 * FLayout.NearWidth;
  FLayout.BaseMarkR = 0.4 * FLayout.BasePointR;
  // This is 0.59 of the tray height, the middle of the tray below its top margin. A tray of 60
  // gives K 35, so TopTrayY is 35 and BottomTrayY is 600 − 35 = 565.
  const std::int32_t K = Rounded(FLayout.TrayHeight * 0.18 + (FLayout.TrayHeight - FLayout.TrayHeight * 0.18) / 2);
  FLayout.TopTrayY = K;
  FLayout.BottomTrayY = Rounded(H) - K;
}

// Grid y 0 lands on BoardTopY and y 6 on BoardBottomY. The row's half-width is interpolated
// between the far and near widths, and x 3 is the centre column. Values outside the grid, such as
// −1.1 and 7.1 for the plane, extrapolate the same way.
QPoint TBoardWidget::BoardToScreen(double AX, double AY) const {
  const double T = AY / 6;
  const double Half = (FLayout.FarWidth + T * (FLayout.NearWidth - FLayout.FarWidth)) / 2;
  return QPoint(Rounded(FLayout.BoardCenterX + (AX - 3) / 3 * Half),
                Rounded(FLayout.BoardTopY + T * (FLayout.BoardBottomY - FLayout.BoardTopY)));
}

double TBoardWidget::DepthScale(double AY) const {
  // The result is 1 for the near row (y 6) and FarWidth/NearWidth ≈ 0.553 for the far row (y 0).
  const double F = FLayout.FarWidth / FLayout.NearWidth;
  return F + AY / 6 * (1 - F);
}

std::int32_t TBoardWidget::PointAtPixel(std::int32_t AX, std::int32_t AY) {
  // The layout is recomputed because a click may come before any paint at the current size.
  ComputeLayout();
  std::int32_t Candidate = -1;
  std::int64_t Best = 2147483647;
  for (std::int32_t I = 0; I < PointCount; ++I) {
    const QPoint P = BoardToScreen(PointCoords[I][0], PointCoords[I][1]);
    const std::int64_t DX = static_cast<std::int64_t>(AX) - P.x();
    const std::int64_t DY = static_cast<std::int64_t>(AY) - P.y();
    const std::int64_t D = DX * DX + DY * DY;
    // The hit radius is the drawn radius plus 8 pixels, scaled by depth. The squared distances are
    // 64-bit, so even far-off coordinates cannot overflow. The nearest centre among the hits wins,
    // and the result is −1 when there is none.
    const std::int64_t R = Rounded((FLayout.BasePointR + 8) * DepthScale(PointCoords[I][1]));
    if (D <= R * R && D < Best) {
      Candidate = I;
      Best = D;
    }
  }
  return Candidate;
}

std::int32_t TBoardWidget::TrayPieceRadius() const {
  // A tray of 60 gives a radius of Rounded(14.4) = 14, a gap of 6 and a step of 34.
  return std::max<std::int32_t>(6, Rounded(0.24 * FLayout.TrayHeight));
}

std::int32_t TBoardWidget::TrayGap() const { return Rounded(0.45 * TrayPieceRadius()); }

std::int32_t TBoardWidget::TrayStep() const { return 2 * TrayPieceRadius() + TrayGap(); }

QPoint TBoardWidget::TrayFirstSlot(std::int32_t ACenterY, TTrayEnd AEnd) const {
  // The first slot sits two radii and two gaps in from the chosen edge: 40 pixels for a tray of
  // 60.
  const std::int32_t Inset = 2 * TrayPieceRadius() + 2 * TrayGap();
  return QPoint(AEnd == TTrayEnd::Left ? Inset : width() - Inset, ACenterY);
}

std::int32_t TBoardWidget::PieceBaseColor(TPieceColor AColor) const {
  return AColor == pcWhite ? FSettings.ColorWhitePiece : FSettings.ColorBlackPiece;
}

void TBoardWidget::RepaintBoard() {
  // The paint event renders the scene and copies it in one operation.
  repaint();
}

void TBoardWidget::PaintBox1Paint(QPainter &ACanvas) {
  // The frame is rendered into the back buffer and then copied in one drawImage.
  RenderBoard();
  ACanvas.drawImage(QPoint(0, 0), FBackBuffer);
}

void TBoardWidget::RenderBoard() {
  ComputeLayout();
  // The size is kept at least 1×1, so the image is never empty.
  const QSize Size = size().expandedTo(QSize(1, 1));
  const qreal Dpr = devicePixelRatioF();
  const QSize Device(Rounded(Size.width() * Dpr), Rounded(Size.height() * Dpr));
  // The image is rebuilt only when the device size or the pixel ratio changes. The open painter is
  // ended first, since it must not stay active on an image that is being replaced.
  if (FBackBuffer.size() != Device || FBackBuffer.devicePixelRatio() != Dpr) {
    FCanvas.reset();
    FBackBuffer = QImage(Device, QImage::Format_RGB32);
    FBackBuffer.setDevicePixelRatio(Dpr);
  }
  // The painter stays open on the back buffer between frames: opening one
  // costs heap allocations on every frame.
  if (!FCanvas) FCanvas.emplace(&FBackBuffer);
  QPainter &Canvas = *FCanvas;
  Canvas.setRenderHint(QPainter::Antialiasing, true);
  const TGameSettings &S = FSettings;

  // Background.
  Canvas.fillRect(QRect(QPoint(0, 0), Size), ToQColor(S.ColorFelt));

  // Front edge of the board.
  const QPoint A = BoardToScreen(-1.1, 7.1);
  const QPoint B = BoardToScreen(7.1, 7.1);
  const std::int32_t T = Rounded(FLayout.BoardThickness);
  const QPoint Edge[4] = {A, B, QPoint(B.x(), B.y() + T), QPoint(A.x(), A.y() + T)};
  Canvas.setPen(FDraw.Pen(S.ColorBoardBorder, 1));
  Canvas.setBrush(FDraw.Brush(DarkenColor(S.ColorBoard, 45)));
  Canvas.drawPolygon(Edge, 4);

  // Board plane.
  const QPoint Plane[4] = {BoardToScreen(-1.1, -1.1), BoardToScreen(7.1, -1.1),
                           BoardToScreen(7.1, 7.1), BoardToScreen(-1.1, 7.1)};
  Canvas.setPen(FDraw.Pen(S.ColorBoardBorder, 3));
  Canvas.setBrush(FDraw.Brush(S.ColorBoard));
  Canvas.drawPolygon(Plane, 4);

  // Screen positions are computed once per frame and shared by the halos, the lines and the
  // points.
  QPoint Pixel[PointCount];
  for (std::int32_t I = 0; I < PointCount; ++I)
    Pixel[I] = BoardToScreen(PointCoords[I][0], PointCoords[I][1]);

  // The last turn's points: a faint halo in the wood, under the lines and
  // everything else there. Mixed beforehand, since blending while painting
  // allocates.
  const TAIMove Last = FMatch.Game().LastMove();
  // A negative ToPos means there is no last move. FromPos and RemovePos may be negative too, for a
  // placement or a move without a capture, and those are skipped.
  if (Last.ToPos >= 0) {
    Canvas.setPen(FDraw.NoPen);
    Canvas.setBrush(FDraw.Brush(MixColors(S.ColorBoard, S.ColorLines, LastMoveShare)));
    for (std::int32_t I : {Last.FromPos, Last.ToPos, Last.RemovePos}) {
      if (I < 0) continue;
      const QPoint P = Pixel[I];
      const std::int32_t R = Rounded(FLayout.BasePointR * DepthScale(PointCoords[I][1]));
      const std::int32_t Q = Rounded(R * 0.62);
      // The height of 0.62 times the radius flattens circles into the board's perspective; every
      // point shape uses it.
      Ellipse(Canvas, P.x() - R - 5, P.y() - Q - 5, P.x() + R + 5, P.y() + Q + 5);
    }
  }

  // Lines, each connection once.
  Canvas.setPen(FDraw.Pen(S.ColorLines, 2));
  for (std::int32_t I = 0; I < PointCount; ++I)
    for (std::int32_t N : Adjacency[I])
      if (N > I) Canvas.drawLine(Pixel[I], Pixel[N]);

  // Points, far rows first so that nearer pieces cover farther ones.
  const TBoardArray &Board = FMatch.Engine().Board();
  // Removal rings appear only while a human must remove and no glide is running.
  const bool ShowRemovable =
      FMatch.Engine().MustRemove() && !FMatch.IsComputer(FMatch.Engine().CurrentPlayer()) && !Animating();
  const std::int32_t Selected = FMatch.Game().SelectedPos();
  const bool ShowTargets = Selected >= 0 && !Animating() && FMatch.Game().IsHumanTurn();
  const std::int32_t Fading = Animating() ? FMatch.Game().PendingRemove() : -1;
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
  const std::uint32_t Elapsed = TickCount() - FGlide.StartTick;
  const bool ShowCursor = FKeyboardUsed && FCursorPos >= 0 && hasFocus();
  for (std::int32_t Row = 0; Row <= 6; ++Row) {
    const double Scale = DepthScale(Row);
    const std::int32_t R = Rounded(FLayout.BasePointR * Scale);
    const std::int32_t M = Rounded(FLayout.BaseMarkR * Scale);
    const std::int32_t Q = Rounded(R * 0.62);
    for (std::int32_t I = 0; I < PointCount; ++I) {
      if (PointCoords[I][1] != Row) continue;
      const QPoint P = Pixel[I];
      // During a glide the destination is drawn empty, so the arriving piece is not shown twice.
      const TPieceColor Content = (Animating() && I == FGlide.ToPos) ? pcEmpty : Board[I];
      auto Ring = [&](std::int32_t AColor) {
        Canvas.setPen(FDraw.Pen(AColor, 3));
        Canvas.setBrush(FDraw.NoBrush);
        Ellipse(Canvas, P.x() - R - 6, P.y() - Q - 6, P.x() + R + 6, P.y() + Q + 6);
      };
      if (I == Selected) Ring(S.ColorSelection);
      if (ShowRemovable && FMatch.Engine().CanRemove(I)) Ring(S.ColorRemovable);
      if (FMatch.HintShown() && (I == FMatch.HintTo() || I == FMatch.HintFrom())) Ring(S.ColorHint);
      if (ShowCursor && I == FCursorPos) {
        Canvas.setPen(FDraw.Pen(S.ColorBoardBorder, 2, Qt::DashLine));
        Canvas.setBrush(FDraw.NoBrush);
        Ellipse(Canvas, P.x() - R - 10, P.y() - Q - 10, P.x() + R + 10, P.y() + Q + 10);
      }
      // The computer's capture fades into the wood once its own piece has
      // arrived; faded out, the point shows as empty.
      int FadeStep = 0;
      if (I == Fading && Elapsed >= AnimDurationMs) {
        const double Gone = (Elapsed - AnimDurationMs) / FadeDurationMs;
        // Step 0 draws the piece unfaded, steps 1..FadeSteps use the prepared colours, and
        // FadeSteps+1 shows the empty point. For example, at Elapsed 475, Gone is 0.5 and the step
        // is floor(0.5·(FadeSteps+1)).
        FadeStep = std::clamp(static_cast<int>(Gone * (FadeSteps + 1)), 0, FadeSteps + 1);
      }
      if ((Content == pcWhite || Content == pcBlack) && FadeStep <= FadeSteps) {
        DrawBoardPiece(Canvas, P, R, Content, FadeStep);
      } else {
        Canvas.setPen(FDraw.Pen(S.ColorLines, 2));
        Canvas.setBrush(FDraw.Brush(S.ColorBoard));
        Ellipse(Canvas, P.x() - M, P.y() - M, P.x() + M, P.y() + M);
        // A value mark takes the place of the target dot on the same point.
        if (FValueMarks[static_cast<std::size_t>(I)] != TValueMark::None) {
          DrawValueMark(Canvas, P, std::max(4, Rounded(M * 0.9)),
                        FValueMarks[static_cast<std::size_t>(I)]);
        } else if (ShowTargets && FMatch.Engine().CanMove(Selected, I)) {
          // Where the selected piece may go.
          const std::int32_t D = std::max(3, Rounded(M * 0.55));
          Canvas.setPen(FDraw.NoPen);
          Canvas.setBrush(FDraw.Brush(S.ColorSelection));
          Ellipse(Canvas, P.x() - D, P.y() - D, P.x() + D, P.y() + D);
        }
      }
    }
  }

  // The gliding piece is drawn after all points so that it lies on top of them, and the trays and
  // legend come last.
  if (Animating()) DrawAnimatedPiece(Canvas);
  DrawTrays(Canvas);
  if (FShowLegend) DrawLegend(Canvas);
}

// Only the legend texts whose wording changed are rebuilt. Preparing them with the widget's font
// makes their sizes available to DrawLegend.
void TBoardWidget::SetValueMarks(const TValueMarks &AMarks, bool ALegend) {
  const std::string *Texts[3] = {&FTexts.AnaLegendWin, &FTexts.AnaLegendDraw, &FTexts.AnaLegendLoss};
  for (std::size_t K = 0; K < 3; ++K) {
    const QString Text = QString::fromStdString(*Texts[K]);
    if (FLegendTexts[K].text() != Text) {
      FLegendTexts[K].setText(Text);
      FLegendTexts[K].setTextFormat(Qt::PlainText);
      FLegendTexts[K].prepare(QTransform(), font());
    }
  }
  // A repaint is requested only when the marks or the legend flag change.
  if (AMarks == FValueMarks && ALegend == FShowLegend) return;
  FValueMarks = AMarks;
  FShowLegend = ALegend;
  update();
}

// Win is a circle of radius ASize, draw is a square of side 1.7·ASize, and loss is a triangle
// pointing down.
void TBoardWidget::DrawValueMark(QPainter &ACanvas, QPoint ACenter, std::int32_t ASize,
                                 TValueMark AMark) {
  const int X = ACenter.x(), Y = ACenter.y(), D = ASize;
  ACanvas.setPen(FDraw.Pen(FSettings.ColorBoardBorder, 1));
  switch (AMark) {
  case TValueMark::Win:
    ACanvas.setBrush(FDraw.Brush(ColorWinMark));
    Ellipse(ACanvas, X - D, Y - D, X + D, Y + D);
    break;
  case TValueMark::Draw: {
    ACanvas.setBrush(FDraw.Brush(ColorDrawMark));
    const int E = Rounded(D * 0.85);
    ACanvas.drawRect(X - E, Y - E, 2 * E, 2 * E);
    break;
  }
  case TValueMark::Loss: {
    ACanvas.setBrush(FDraw.Brush(ColorLossMark));
    const QPoint Triangle[3] = {QPoint(X - D, Y - Rounded(D * 0.8)), QPoint(X + D, Y - Rounded(D * 0.8)),
                                QPoint(X, Y + D)};
    ACanvas.drawPolygon(Triangle, 3);
    break;
  }
  case TValueMark::None: break;
  }
}

// At the right edge, half-way down: the three marks and their words.
void TBoardWidget::DrawLegend(QPainter &ACanvas) {
  const int Size = std::max(5, Rounded(FLayout.BaseMarkR * 0.9));
  int TextWidth = 0, TextHeight = 0;
  for (const QStaticText &T : FLegendTexts) {
    TextWidth = std::max(TextWidth, Rounded(T.size().width()));
    TextHeight = std::max(TextHeight, Rounded(T.size().height()));
  }
  // Each row is as tall as the larger of the mark's diameter and the text, plus 6. For Size 5 and
  // a 60×14 text: Row 20, Width 94, Height 68.
  const int Row = std::max(2 * Size, TextHeight) + 6;
  const int Width = 2 * Size + 8 + TextWidth + 16;
  const int Height = 3 * Row + 8;
  const int Left = width() - Width - 10;
  const int Top = (height() - Height) / 2;
  ACanvas.setPen(FDraw.Pen(FSettings.ColorBoardBorder, 1));
  ACanvas.setBrush(FDraw.Brush(FSettings.ColorBoard));
  ACanvas.drawRect(Left, Top, Width, Height);
  const TValueMark Marks[3] = {TValueMark::Win, TValueMark::Draw, TValueMark::Loss};
  for (int K = 0; K < 3; ++K) {
    const int CenterY = Top + 4 + K * Row + Row / 2;
    DrawValueMark(ACanvas, QPoint(Left + 8 + Size, CenterY), Size, Marks[K]);
    ACanvas.setPen(FDraw.Pen(FSettings.ColorLines, 1));
    const QStaticText &Text = FLegendTexts[static_cast<std::size_t>(K)];
    ACanvas.drawStaticText(QPoint(Left + 8 + 2 * Size + 8, CenterY - Rounded(Text.size().height() / 2)),
                           Text);
  }
}

// Four ellipses are drawn from the bottom up: a shadow shifted down, the side darkened by 35%, the
// top, and a highlight in the upper left. Step 0 uses the cached pens and brushes, while a higher
// step uses that step's prepared colours.
void TBoardWidget::DrawBoardPiece(QPainter &ACanvas, QPoint ACenter, std::int32_t ARadius,
                              TPieceColor AColor, int AFadeStep) {
  const std::int32_t RX = ARadius;
  const std::int32_t RY = Rounded(RX * 0.62);
  // The thickness of the piece's side: a quarter of the radius, at least 2.
  const std::int32_t S = std::max(2, RX / 4);
  const std::int32_t Base = PieceBaseColor(AColor);
  const int X = ACenter.x(), Y = ACenter.y();
  // Row 0 holds the white piece and row 1 the black one. Callers pass steps from 0 to FadeSteps
  // only.
  const TFadeStep *Fade =
      AFadeStep > 0 ? &FFade[AColor == pcWhite ? 0 : 1][static_cast<std::size_t>(AFadeStep - 1)]
                    : nullptr;

  ACanvas.setPen(FDraw.NoPen);
  ACanvas.setBrush(Fade ? Fade->Shadow : FDraw.Brush(FSettings.ColorFelt));
  Ellipse(ACanvas, X - RX, Y - RY + S + 3, X + RX, Y + RY + S + 5);

  ACanvas.setPen(Fade ? Fade->Outline : FDraw.Pen(clBlack, 1));
  ACanvas.setBrush(Fade ? Fade->Side : FDraw.Brush(DarkenColor(Base, 35)));
  Ellipse(ACanvas, X - RX, Y - RY + S, X + RX, Y + RY + S);

  ACanvas.setBrush(Fade ? Fade->Top : FDraw.Brush(Base));
  Ellipse(ACanvas, X - RX, Y - RY, X + RX, Y + RY);

  ACanvas.setPen(FDraw.NoPen);
  ACanvas.setBrush(Fade ? Fade->Light : FDraw.Brush(LightenColor(Base, 70)));
  Ellipse(ACanvas, X - Rounded(RX * 0.55), Y - Rounded(RY * 0.55), X - Rounded(RX * 0.05),
          Y - Rounded(RY * 0.05));
}

// The colours of a piece at every step of its fade, made when the colours
// change, so that a fading frame makes no pen or brush.
void TBoardWidget::PrepareFade() {
  // Step K is mixed (K+1)/(FadeSteps+1) of the way toward the board colour, so even the last step
  // still shows a trace of the piece. This must run again whenever the piece, board or felt
  // colours change.
  const TGameSettings &S = FSettings;
  for (int Side = 0; Side < 2; ++Side) {
    const std::int32_t Base = Side == 0 ? S.ColorWhitePiece : S.ColorBlackPiece;
    for (int K = 0; K < FadeSteps; ++K) {
      const double Gone = static_cast<double>(K + 1) / (FadeSteps + 1);
      auto Into = [&](std::int32_t AColor) { return MixColors(AColor, S.ColorBoard, Gone); };
      TFadeStep &F = FFade[static_cast<std::size_t>(Side)][static_cast<std::size_t>(K)];
      F.Shadow = QBrush(ToQColor(Into(S.ColorFelt)));
      F.Side = QBrush(ToQColor(Into(DarkenColor(Base, 35))));
      F.Top = QBrush(ToQColor(Into(Base)));
      F.Light = QBrush(ToQColor(Into(LightenColor(Base, 70))));
      F.Outline = QPen(ToQColor(Into(clBlack)), 1);
    }
  }
}

std::int32_t TBoardWidget::MixColors(std::int32_t AFrom, std::int32_t ATo, double AShare) {
  const TRGB A = Resolve(AFrom), B = Resolve(ATo);
  auto M = [&](int AX, int AY) { return AX + Rounded((AY - AX) * AShare); };
  return FromRGB(M(A.R, B.R), M(A.G, B.G), M(A.B, B.B));
}

void TBoardWidget::DrawTrayPiece(QPainter &ACanvas, std::int32_t AX, std::int32_t AY,
                             std::int32_t ARadius, TPieceColor AColor, bool ACrossed) {
  const std::int32_t Base = PieceBaseColor(AColor);
  const std::int32_t R = ARadius;
  ACanvas.setPen(FDraw.Pen(clBlack, 1));
  ACanvas.setBrush(FDraw.Brush(Base));
  Ellipse(ACanvas, AX - R, AY - R, AX + R, AY + R);

  ACanvas.setPen(FDraw.NoPen);
  ACanvas.setBrush(FDraw.Brush(LightenColor(Base, 70)));
  Ellipse(ACanvas, AX - Rounded(R * 0.5), AY - Rounded(R * 0.5), AX - Rounded(R * 0.05),
          AY - Rounded(R * 0.05));

  // The cross marks a piece that has been taken.
  if (ACrossed) {
    ACanvas.setPen(FDraw.Pen(clCross, std::max(2, R / 5)));
    const std::int32_t D = Rounded(R * 0.62);
    ACanvas.drawLine(AX - D, AY - D, AX + D, AY + D);
    ACanvas.drawLine(AX + D, AY - D, AX - D, AY + D);
  }
}

void TBoardWidget::DrawTrayRow(QPainter &ACanvas, std::int32_t ACenterY, std::int32_t ACount,
                           TPieceColor AColor, TTrayEnd AEnd, bool ACrossed) {
  if (ACount <= 0) return;
  const std::int32_t PR = TrayPieceRadius();
  const std::int32_t Step = TrayStep();
  const std::int32_t X0 = TrayFirstSlot(ACenterY, AEnd).x();
  for (std::int32_t K = 0; K < ACount; ++K) {
    // Pieces are laid from the chosen edge toward the middle, one step apart.
    const std::int32_t X = AEnd == TTrayEnd::Left ? X0 + K * Step : X0 - K * Step;
    DrawTrayPiece(ACanvas, X, ACenterY, PR, AColor, ACrossed);
  }
}

void TBoardWidget::DrawTrays(QPainter &ACanvas) {
  const TMillEngine &E = FMatch.Engine();
  // The top tray holds black's pieces in hand from the left and white's taken pieces, crossed,
  // from the right. Taken pieces are those neither on the board nor in hand. The bottom tray
  // mirrors this for the other colours.
  DrawTrayRow(ACanvas, FLayout.TopTrayY, E.BlackInHand(), pcBlack, TTrayEnd::Left, false);
  DrawTrayRow(ACanvas, FLayout.TopTrayY, PiecesPerSide - E.WhiteOnBoard() - E.WhiteInHand(), pcWhite,
              TTrayEnd::Right, true);
  DrawTrayRow(ACanvas, FLayout.BottomTrayY, E.WhiteInHand(), pcWhite, TTrayEnd::Left, false);
  DrawTrayRow(ACanvas, FLayout.BottomTrayY, PiecesPerSide - E.BlackOnBoard() - E.BlackInHand(), pcBlack,
              TTrayEnd::Right, true);
}

void TBoardWidget::AnimTimerTick() {
  // The timer stops itself when no glide is running.
  if (!Animating()) return FAnimTimer->stop();
  const std::uint32_t Elapsed = TickCount() - FGlide.StartTick;
  // A glide with a pending capture runs 350 + 250 = 600 ms before OnGlideEnd is called.
  const double Duration = AnimDurationMs + (FMatch.Game().PendingRemove() >= 0 ? FadeDurationMs : 0.0);
  if (Elapsed < Duration) return RepaintBoard();
  FAnimTimer->stop();
  if (OnGlideEnd) OnGlideEnd();
}

void TBoardWidget::StopAnimation() { FAnimTimer->stop(); }

void TBoardWidget::DrawAnimatedPiece(QPainter &ACanvas) {
  const std::uint32_t Elapsed = TickCount() - FGlide.StartTick;
  const double T = std::clamp(Elapsed / AnimDurationMs, 0.0, 1.0);
  // Ease-out: at T 0.5, E is 0.75, so the piece covers three quarters of the way in half the time.
  const double E = 1 - (1 - T) * (1 - T);
  const QPoint C(Rounded(FGlide.From.x() + (FGlide.To.x() - FGlide.From.x()) * E),
                 Rounded(FGlide.From.y() + (FGlide.To.y() - FGlide.From.y()) * E));
  const std::int32_t R = Rounded(FGlide.FromRadius + (FGlide.ToRadius - FGlide.FromRadius) * E);
  DrawBoardPiece(ACanvas, C, R, FGlide.Color);
}

// A placement glides from the mover's tray, a move from its old point.
void TBoardWidget::AnimateStep(const TStepResult &AStep) {
  // The layout is recomputed so that the glide's end points match the current size.
  ComputeLayout();
  const std::int32_t To = AStep.ToPos;
  const QPoint ToScreen = BoardToScreen(PointCoords[To][0], PointCoords[To][1]);
  const double ToRadius = FLayout.BasePointR * DepthScale(PointCoords[To][1]);
  QPoint FromScreen;
  double FromRadius;
  if (AStep.FromPos < 0) {
    // A white piece starts in the bottom tray and a black one in the top tray, at the left first
    // slot, as DrawTrays lays them out. The radius matches TrayPieceRadius before its rounding and
    // its floor of 6.
    const std::int32_t TrayY = AStep.Side == pcWhite ? FLayout.BottomTrayY : FLayout.TopTrayY;
    FromScreen = TrayFirstSlot(TrayY, TTrayEnd::Left);
    FromRadius = 0.24 * FLayout.TrayHeight;
  } else {
    const std::int32_t From = AStep.FromPos;
    FromScreen = BoardToScreen(PointCoords[From][0], PointCoords[From][1]);
    FromRadius = FLayout.BasePointR * DepthScale(PointCoords[From][1]);
  }
  // The start tick is recorded before the timer starts, and both the frame and the fade measure
  // from it.
  FGlide = {FromScreen, ToScreen, FromRadius, ToRadius, AStep.Side, To, TickCount()};
  FAnimTimer->start();
  RepaintBoard();
}

TBoardWidget::TBoardWidget(QWidget *AParent, const TMatch &AMatch, const TGameSettings &ASettings,
                           const TUIStrings &ATexts)
    : QWidget(AParent), FMatch(AMatch), FSettings(ASettings), FTexts(ATexts),
      FTickSource(GetTickCount) {
  // Every pixel is copied from the back buffer, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(1, 1);
  FBackBuffer = QImage(QSize(1, 1), QImage::Format_RGB32);
  FAnimTimer = new QTimer(this);
  // The timer ticks about every 16 ms while a glide runs.
  FAnimTimer->setInterval(16);
  connect(FAnimTimer, &QTimer::timeout, this, [this] { AnimTimerTick(); });
  // The fade colours must be ready before the first paint.
  PrepareFade();
}

// The widget serves as its own view.
void TBoardWidget::InstallAccessibility() { InstallBoardAccessibility(this, this); }

TBoardWidget::~TBoardWidget() {
  // Assistive technology must not ask anything from here on.
  InstallBoardAccessibility(this, nullptr);
  // The painter is ended while the back buffer it paints on still exists.
  FCanvas.reset();
}

void TBoardWidget::paintEvent(QPaintEvent *) {
  QPainter Canvas(this);
  PaintBox1Paint(Canvas);
}

void TBoardWidget::mousePressEvent(QMouseEvent *AEvent) {
  const QPointF P = AEvent->position();
  PaintBox1MouseDown(AEvent->button(), Rounded(P.x()), Rounded(P.y()));
}

void TBoardWidget::keyPressEvent(QKeyEvent *AEvent) {
  // Keys with Ctrl, Alt or Meta, and keys the board does not handle, go to the base class, which
  // lets them reach the parent.
  if (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
      !PaintBox1KeyDown(AEvent->key()))
    QWidget::keyPressEvent(AEvent);
}

void TBoardWidget::contextMenuEvent(QContextMenuEvent *AEvent) {
  if (OnContextMenu) OnContextMenu(AEvent->globalPos());
}

void TBoardWidget::focusInEvent(QFocusEvent *AEvent) {
  QWidget::focusInEvent(AEvent);
  PaintBox1FocusChanged();
}

void TBoardWidget::focusOutEvent(QFocusEvent *AEvent) {
  QWidget::focusOutEvent(AEvent);
  PaintBox1FocusChanged();
}

void TBoardWidget::PaintBox1MouseDown(Qt::MouseButton AButton, std::int32_t AX, std::int32_t AY) {
  // The mouse plays: the keyboard's ring goes until the next arrow key, which
  // goes on from the point last clicked.
  if (FKeyboardUsed) {
    FKeyboardUsed = false;
    update();
    AccessibleBoardChanged();
  }
  // Only the left button picks a point.
  if (AButton != Qt::LeftButton) return;
  const std::int32_t Pos = PointAtPixel(AX, AY);
  if (Pos < 0) return;
  // The cursor follows the clicked point, so the next arrow key goes on from there.
  FCursorPos = Pos;
  ActivatePoint(Pos);
}

void TBoardWidget::ActivatePoint(int APos) {
  if (OnActivate) OnActivate(APos);
}

bool TBoardWidget::PaintBox1KeyDown(int AKey) {
  int DX = 0, DY = 0;
  switch (AKey) {
  case Qt::Key_Left: DX = -1; break;
  case Qt::Key_Right: DX = 1; break;
  case Qt::Key_Up: DY = -1; break;
  case Qt::Key_Down: DY = 1; break;
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    FKeyboardUsed = true;
    update();
    // The current cursor point is handed on whatever its value; OnActivate receives it as it is.
    ActivatePoint(FCursorPos);
    return true;
  // Escape counts as handled only if OnDropSelection is set and returns true.
  case Qt::Key_Escape: return OnDropSelection && OnDropSelection();
  default: return false;
  }
  FKeyboardUsed = true;
  FCursorPos = PointToward(FCursorPos, DX, DY);
  update();
  AccessibleBoardChanged();
  return true;
}

void TBoardWidget::PaintBox1FocusChanged() {
  if (FKeyboardUsed) update();
}

std::int32_t TBoardWidget::PointToward(std::int32_t APos, int ADX, int ADY) {
  // A position that is not a point goes to point 0, so an arrow key with no cursor starts there.
  if (!IsPoint(APos)) return 0;
  const int X = PointCoords[APos][0], Y = PointCoords[APos][1];
  // A line from this point in that direction.
  for (std::int32_t N : Adjacency[APos]) {
    // A negative entry ends the point's adjacency list.
    if (N < 0) break;
    const int DX = PointCoords[N][0] - X, DY = PointCoords[N][1] - Y;
    if ((ADX != 0 && DY == 0 && DX * ADX > 0) || (ADY != 0 && DX == 0 && DY * ADY > 0)) return N;
  }
  // Otherwise the nearest point that way, straight ahead counting most.
  std::int32_t Best = APos;
  int BestScore = 0;
  for (std::int32_t P = 0; P < PointCount; ++P) {
    const int DX = PointCoords[P][0] - X, DY = PointCoords[P][1] - Y;
    const int Ahead = DX * ADX + DY * ADY;
    if (Ahead <= 0) continue;
    const int Aside = ADX != 0 ? DY : DX;
    // Sideways distance counts four times as much as distance ahead. Moving right from (0,0), a
    // point at (3,0) scores 9 and one at (1,3) scores 37, so (3,0) wins. Ties keep the lower
    // index, and with nothing ahead the position stays put.
    const int Score = Ahead * Ahead + 4 * Aside * Aside;
    if (Best == APos || Score < BestScore) {
      Best = P;
      BestScore = Score;
    }
  }
  return Best;
}

void TBoardWidget::AccessibleBoardChanged() { NotifyBoardChanged(this); }

TPieceColor TBoardWidget::PointContent(int APos) const { return FMatch.Engine().Board()[APos]; }

bool TBoardWidget::IsSelected(int APos) const { return FMatch.Game().SelectedPos() == APos; }

bool TBoardWidget::IsRemovable(int APos) const {
  // This relies on the turn state, while RenderBoard's removal rings rely on the engine and on who
  // is to play.
  return FMatch.Game().State() == TTurnState::HumanRemoving && FMatch.Engine().CanRemove(APos);
}

bool TBoardWidget::IsHinted(int APos) const {
  return FMatch.HintShown() && (APos == FMatch.HintFrom() || APos == FMatch.HintTo());
}

bool TBoardWidget::IsLastMove(int APos) const {
  const TAIMove Last = FMatch.Game().LastMove();
  return Last.ToPos >= 0 && (APos == Last.FromPos || APos == Last.ToPos || APos == Last.RemovePos);
}

QRect TBoardWidget::PointRect(int APos) const {
  // From the layout of the last paint or click, as the user sees it.
  const QPoint P = BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
  const int R = Rounded(FLayout.BasePointR * DepthScale(PointCoords[APos][1])) + 4;
  // The rectangle reaches 4 pixels beyond the drawn radius, and its odd size keeps the centre
  // pixel in the middle.
  return QRect(P.x() - R, P.y() - R, 2 * R + 1, 2 * R + 1);
}
