// Board geometry, hit testing, drawing and the piece animation of TfrmMain.
#include "uMain.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest integer under the current rounding mode. By default, halves go to the even
// neighbour, so 108.5 gives 108.
std::int32_t Rounded(double AValue) { return static_cast<std::int32_t>(std::nearbyint(AValue)); }

// The length of the glide. AnimTimerTick adds FadeDurationMs when the step also removes a piece.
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
  // For a plain colour, the low byte is red. For example, 0x00112233 resolves to R 0x33, G 0x22
  // and B 0x11.
  const std::uint32_t V = static_cast<std::uint32_t>(AColor);
  if ((V & 0xFF000000u) == 0x80000000u) {
    // System colours are read from the palette at each call, so they follow a palette change.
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
  return {static_cast<int>(V & 0xFF), static_cast<int>((V >> 8) & 0xFF),
          static_cast<int>((V >> 16) & 0xFF)};
}

// This is the inverse of the plain branch of Resolve. The result has a zero high byte, so colours
// derived by Lighten, Darken or Mix are always plain.
std::int32_t FromRGB(int AR, int AG, int AB) { return AR | (AG << 8) | (AB << 16); }

QColor ToQColor(std::int32_t AColor) {
  const TRGB C = Resolve(AColor);
  return QColor(C.R, C.G, C.B);
}

// Ellipse in the bounding box (x1, y1)-(x2, y2), right and bottom edges excluded.
void Ellipse(QPainter &ACanvas, int AX1, int AY1, int AX2, int AY2) {
  // The width and height are AX2 - AX1 and AY2 - AY1, drawn with a floating-point rectangle.
  ACanvas.drawEllipse(QRectF(AX1, AY1, AX2 - AX1, AY2 - AY1));
}

constexpr std::int32_t clBlack = 0x000000;
// The colour of the cross over captured pieces in the trays.
constexpr std::int32_t clCross = 0x2828C8;

} // namespace

const QPen &TDrawCache::Pen(std::int32_t AColor, int AWidth, Qt::PenStyle AStyle) {
  // The cache is a linear search over a fixed array. A miss overwrites slots in round-robin order,
  // so with more distinct pens than slots, the oldest entry is replaced and a reference to it then
  // holds the new pen. Callers pass the reference straight to setPen.
  for (const TPenEntry &E : FPens)
    if (E.Used && E.Color == AColor && E.Width == AWidth && E.Style == AStyle) return E.Pen;
  TPenEntry &E = FPens[FNextPen++ % FPens.size()];
  E = {true, AColor, AWidth, AStyle, QPen(QBrush(ToQColor(AColor)), AWidth, AStyle)};
  return E.Pen;
}

const QBrush &TDrawCache::Brush(std::int32_t AColor) {
  // Works the same way as Pen, for brushes, with its own ring counter.
  for (const TBrushEntry &E : FBrushes)
    if (E.Used && E.Color == AColor) return E.Brush;
  TBrushEntry &E = FBrushes[FNextBrush++ % FBrushes.size()];
  E = {true, AColor, QBrush(ToQColor(AColor))};
  return E.Brush;
}

std::uint32_t GetTickCount() { return SearchTickCount(); }

// Moves each channel toward 255 by APercent of the remaining distance. For example, red 100 at 70%
// gives 100 + Rounded(108.5) = 208.
std::int32_t TfrmMain::LightenColor(std::int32_t AColor, double APercent) {
  const TRGB C = Resolve(AColor);
  auto L = [&](int V) { return V + Rounded((255 - V) * APercent / 100.0); };
  return FromRGB(L(C.R), L(C.G), L(C.B));
}

// Moves each channel toward 0 by APercent of its value. For example, 200 at 35% gives 200 - 70 =
// 130.
std::int32_t TfrmMain::DarkenColor(std::int32_t AColor, double APercent) {
  const TRGB C = Resolve(AColor);
  auto D = [&](int V) { return V - Rounded(V * APercent / 100.0); };
  return FromRGB(D(C.R), D(C.G), D(C.B));
}

void TfrmMain::ComputeLayout() {
  // The 50-pixel floor keeps the layout finite for a tiny or not-yet-sized paint box.
  const double W = std::max(50.0, static_cast<double>(PaintBox1->width()));
  const double H = std::max(50.0, static_cast<double>(PaintBox1->height()));
  // The tray is 10% of the height but at least 46 pixels. For example, at 800×600 it is 60 pixels,
  // leaving A = 480 for the board.
  FTrayHeight = std::max(46.0, 0.1 * H);
  // The two trays take at most half the height. For example, H = 150 gives 2 × 46 > 75, so each
  // tray becomes 37.5 pixels.
  if (2 * FTrayHeight > 0.5 * H) FTrayHeight = 0.5 * H / 2;
  // In a tall, narrow window nine tray pieces must still fit in a row.
  if (FTrayHeight > 46 && FTrayHeight > W / MaxTrayPerWidth)
    FTrayHeight = std::max(46.0, W / MaxTrayPerWidth);
  const double A = std::max(50.0, H - 2 * FTrayHeight);
  // The plane's near edge is the widest part of the board; it must fit too.
  const double S = std::min(W / PlaneWidthPerSize, A);
  FBoardCenterX = W / 2;
  FBoardThickness = 0.045 * S;
  // G is the height from grid row 0 to row 6. The divisor equals 8.2 / 6, the plane's span from
  // grid -1.1 to 7.1, so the plane plus the front edge's thickness is exactly S. The offset of
  // 0.1833 equals 1.1 / 6, for the plane's margin above row 0.
  const double G = (S - FBoardThickness) / 1.3666666666666667;
  FBoardTopY = FTrayHeight + (A - S) / 2 + G * 0.18333333333333335 + S * 0.02;
  FBoardBottomY = FBoardTopY + G;
  FNearWidthPx = 0.94 * S;
  FFarWidthPx = 0.52 * S;
  FBasePointR = 0.052 * FNearWidthPx;
  FBaseMarkR = 0.4 * FBasePointR;
  // The tray's piece centre is 18% of the tray height below its edge, plus half of the rest. For
  // example, a 60-pixel tray gives Rounded(24.6) = 25, so the top centre is at 25 and the bottom
  // at H - 25.
  const std::int32_t K = Rounded(FTrayHeight * 0.18 + (FTrayHeight - FTrayHeight * 0.18) / 2);
  FTopTrayCenterY = K;
  FBottomTrayCenterY = Rounded(H) - K;
}

QPoint TfrmMain::BoardToScreen(double AX, double AY) const {
  // Grid rows run from 0 (far) to 6 (near), and the row's half-width is interpolated between the
  // far and near widths. Column 3 maps to the centre, and columns 0 and 6 map to the row's edges.
  // Coordinates outside 0 to 6 extrapolate, which is how the plane's corners at -1.1 and 7.1 are
  // found.
  const double T = AY / 6;
  const double Half = (FFarWidthPx + T * (FNearWidthPx - FFarWidthPx)) / 2;
  return QPoint(Rounded(FBoardCenterX + (AX - 3) / 3 * Half),
                Rounded(FBoardTopY + T * (FBoardBottomY - FBoardTopY)));
}

double TfrmMain::DepthScale(double AY) const {
  const double F = FFarWidthPx / FNearWidthPx;
  // The scale is 1 on the near row and FFarWidthPx / FNearWidthPx on the far row, linear in
  // between.
  return F + AY / 6 * (1 - F);
}

std::int32_t TfrmMain::PointAtPixel(std::int32_t AX, std::int32_t AY) {
  // The layout is recomputed first, since input may arrive before a paint has sized it.
  ComputeLayout();
  std::int32_t Candidate = -1;
  std::int64_t Best = 2147483647;
  for (std::int32_t I = 0; I < 24; ++I) {
    const QPoint P = BoardToScreen(PointCoords[I][0], PointCoords[I][1]);
    const std::int64_t DX = static_cast<std::int64_t>(AX) - P.x();
    const std::int64_t DY = static_cast<std::int64_t>(AY) - P.y();
    const std::int64_t D = DX * DX + DY * DY;
    // A point is hit within its drawn radius plus 8 pixels, scaled for depth. The nearest hit
    // point wins, and -1 means no point was hit. Squared distances are kept in 64 bits.
    const std::int64_t R = Rounded((FBasePointR + 8) * DepthScale(PointCoords[I][1]));
    if (D <= R * R && D < Best) {
      Candidate = I;
      Best = D;
    }
  }
  return Candidate;
}

std::int32_t TfrmMain::TrayPieceRadius() const {
  // For example, a 60-pixel tray gives a radius of Rounded(14.4) = 14. TrayGap then gives
  // Rounded(6.3) = 6 and a step of 34.
  return std::max<std::int32_t>(6, Rounded(0.24 * FTrayHeight));
}

std::int32_t TfrmMain::TrayGap() const { return Rounded(0.45 * TrayPieceRadius()); }

std::int32_t TfrmMain::TrayStep() const { return 2 * TrayPieceRadius() + TrayGap(); }

QPoint TfrmMain::TrayFirstSlot(std::int32_t ACenterY, TTrayEnd AEnd) const {
  // The first piece's centre is two diameters' worth (2R + 2 gaps) from the chosen edge.
  const std::int32_t Inset = 2 * TrayPieceRadius() + 2 * TrayGap();
  return QPoint(AEnd == TTrayEnd::Left ? Inset : PaintBox1->width() - Inset, ACenterY);
}

std::int32_t TfrmMain::PieceBaseColor(TPieceColor AColor) const {
  return AColor == pcWhite ? FSettings->ColorWhitePiece : FSettings->ColorBlackPiece;
}

void TfrmMain::RepaintBoard() {
  // The paint event renders the scene and copies it in one operation.
  PaintBox1->repaint();
}

void TfrmMain::PaintBox1Paint(QPainter &ACanvas) {
  RenderBoard();
  ACanvas.drawImage(QPoint(0, 0), FBackBuffer);
}

void TfrmMain::RenderBoard() {
  ComputeLayout();
  // The size is at least 1×1, so the back buffer is never an empty image.
  const QSize Size = PaintBox1->size().expandedTo(QSize(1, 1));
  const qreal Dpr = PaintBox1->devicePixelRatioF();
  const QSize Device(Rounded(Size.width() * Dpr), Rounded(Size.height() * Dpr));
  // The open painter is ended before its image is replaced, because an active painter must not
  // outlive the device it paints on.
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
  const TGameSettings &S = *FSettings;

  // Background.
  Canvas.fillRect(QRect(QPoint(0, 0), Size), ToQColor(S.ColorFelt));

  // Front edge of the board.
  const QPoint A = BoardToScreen(-1.1, 7.1);
  const QPoint B = BoardToScreen(7.1, 7.1);
  const std::int32_t T = Rounded(FBoardThickness);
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

  QPoint Pixel[24];
  for (std::int32_t I = 0; I < 24; ++I)
    Pixel[I] = BoardToScreen(PointCoords[I][0], PointCoords[I][1]);

  // The last turn's points: a faint halo in the wood, under the lines and
  // everything else there. Mixed beforehand, since blending while painting
  // allocates.
  const TAIMove Last = FGame->LastMove();
  // A negative ToPos means there is no last turn. RemovePos or FromPos below 0 are skipped in the
  // loop.
  if (Last.ToPos >= 0) {
    Canvas.setPen(FDraw.NoPen);
    Canvas.setBrush(FDraw.Brush(MixColors(S.ColorBoard, S.ColorLines, LastMoveShare)));
    for (std::int32_t I : {Last.FromPos, Last.ToPos, Last.RemovePos}) {
      if (I < 0) continue;
      const QPoint P = Pixel[I];
      const std::int32_t R = Rounded(FBasePointR * DepthScale(PointCoords[I][1]));
      const std::int32_t Q = Rounded(R * 0.62);
      // The halo extends 5 pixels beyond the point's radius. The 0.62 factor flattens circles into
      // ellipses for the tilted view.
      Ellipse(Canvas, P.x() - R - 5, P.y() - Q - 5, P.x() + R + 5, P.y() + Q + 5);
    }
  }

  // Lines, each connection once.
  Canvas.setPen(FDraw.Pen(S.ColorLines, 2));
  for (std::int32_t I = 0; I < 24; ++I)
    for (std::int32_t N : Adjacency[I])
      if (N > I) Canvas.drawLine(Pixel[I], Pixel[N]);

  // Points, far rows first so that nearer pieces cover farther ones.
  const TBoardArray &Board = FEngine->Board();
  // Removable rings are shown only to a human who must remove, and never during a glide.
  const bool ShowRemovable =
      FEngine->MustRemove() && !IsComputer(FEngine->CurrentPlayer()) && !FAnimating;
  const std::int32_t Selected = FGame->SelectedPos();
  const bool ShowTargets = Selected >= 0 && !FAnimating && FGame->IsHumanTurn();
  const std::int32_t Fading = FAnimating ? FGame->PendingRemove() : -1;
  // Unsigned subtraction gives the right elapsed time across a wrap of the tick counter.
  const std::uint32_t Elapsed = TickCount() - FAnimStartTick;
  const bool ShowCursor = FKeyboardUsed && FCursorPos >= 0 && PaintBox1->hasFocus();
  for (std::int32_t Row = 0; Row <= 6; ++Row) {
    const double Scale = DepthScale(Row);
    const std::int32_t R = Rounded(FBasePointR * Scale);
    const std::int32_t M = Rounded(FBaseMarkR * Scale);
    const std::int32_t Q = Rounded(R * 0.62);
    for (std::int32_t I = 0; I < 24; ++I) {
      if (PointCoords[I][1] != Row) continue;
      const QPoint P = Pixel[I];
      // The destination point reads as empty while the piece glides there, so the piece is drawn
      // only once.
      const TPieceColor Content = (FAnimating && I == FAnimToPos) ? pcEmpty : Board[I];
      auto Ring = [&](std::int32_t AColor) {
        Canvas.setPen(FDraw.Pen(AColor, 3));
        Canvas.setBrush(FDraw.NoBrush);
        Ellipse(Canvas, P.x() - R - 6, P.y() - Q - 6, P.x() + R + 6, P.y() + Q + 6);
      };
      if (I == Selected) Ring(S.ColorSelection);
      if (ShowRemovable && FEngine->CanRemove(I)) Ring(S.ColorRemovable);
      if (FHintActive && (I == FHintToPos || I == FHintFromPos)) Ring(S.ColorHint);
      if (ShowCursor && I == FCursorPos) {
        Canvas.setPen(FDraw.Pen(S.ColorBoardBorder, 2, Qt::DashLine));
        Canvas.setBrush(FDraw.NoBrush);
        Ellipse(Canvas, P.x() - R - 10, P.y() - Q - 10, P.x() + R + 10, P.y() + Q + 10);
      }
      // The computer's capture fades into the wood once its own piece has
      // arrived; faded out, the point shows as empty.
      int FadeStep = 0;
      // Across the fade, Gone runs from 0 to 1 and maps to steps 0 to FadeSteps + 1. Halfway
      // through, the step is int(0.5 × (FadeSteps + 1)). The last step is past the prepared steps,
      // so the point is drawn empty.
      if (I == Fading && Elapsed >= AnimDurationMs) {
        const double Gone = (Elapsed - AnimDurationMs) / FadeDurationMs;
        FadeStep = std::clamp(static_cast<int>(Gone * (FadeSteps + 1)), 0, FadeSteps + 1);
      }
      if ((Content == pcWhite || Content == pcBlack) && FadeStep <= FadeSteps) {
        DrawBoardPiece(Canvas, P, R, Content, FadeStep);
      } else {
        Canvas.setPen(FDraw.Pen(S.ColorLines, 2));
        Canvas.setBrush(FDraw.Brush(S.ColorBoard));
        Ellipse(Canvas, P.x() - M, P.y() - M, P.x() + M, P.y() + M);
        // Target dots appear only on empty points the selected piece may move to.
        if (ShowTargets && FEngine->CanMove(Selected, I)) {
          // Where the selected piece may go.
          const std::int32_t D = std::max(3, Rounded(M * 0.55));
          Canvas.setPen(FDraw.NoPen);
          Canvas.setBrush(FDraw.Brush(S.ColorSelection));
          Ellipse(Canvas, P.x() - D, P.y() - D, P.x() + D, P.y() + D);
        }
      }
    }
  }

  // The gliding piece is drawn after every point, so it passes over them, and the trays are drawn
  // last.
  if (FAnimating) DrawAnimatedPiece(Canvas);
  DrawTrays(Canvas);
}

void TfrmMain::DrawBoardPiece(QPainter &ACanvas, QPoint ACenter, std::int32_t ARadius,
                              TPieceColor AColor, int AFadeStep) {
  const std::int32_t RX = ARadius;
  const std::int32_t RY = Rounded(RX * 0.62);
  const std::int32_t S = std::max(2, RX / 4);
  const std::int32_t Base = PieceBaseColor(AColor);
  const int X = ACenter.x(), Y = ACenter.y();
  // Step 0 is the unfaded piece, so fade step k reads entry k - 1 of the side's prepared colours.
  const TFadeStep *Fade =
      AFadeStep > 0 ? &FFade[AColor == pcWhite ? 0 : 1][static_cast<std::size_t>(AFadeStep - 1)]
                    : nullptr;

  ACanvas.setPen(FDraw.NoPen);
  ACanvas.setBrush(Fade ? Fade->Shadow : FDraw.Brush(FSettings->ColorFelt));
  // The layers are drawn in order: a felt-coloured shadow, a darkened side shifted down by S, the
  // top, and a highlight in the upper left.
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
void TfrmMain::PrepareFade() {
  const TGameSettings &S = *FSettings;
  for (int Side = 0; Side < 2; ++Side) {
    const std::int32_t Base = Side == 0 ? S.ColorWhitePiece : S.ColorBlackPiece;
    for (int K = 0; K < FadeSteps; ++K) {
      // Step K mixes each colour toward the board by (K + 1) / (FadeSteps + 1). Even the last
      // prepared step is not entirely board-coloured; full disappearance is the empty point.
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

std::int32_t TfrmMain::MixColors(std::int32_t AFrom, std::int32_t ATo, double AShare) {
  const TRGB A = Resolve(AFrom), B = Resolve(ATo);
  // For example, mixing 0 toward 255 at share 0.5 gives Rounded(127.5) = 128. Share 0 returns
  // AFrom and share 1 returns ATo, both resolved.
  auto M = [&](int AX, int AY) { return AX + Rounded((AY - AX) * AShare); };
  return FromRGB(M(A.R, B.R), M(A.G, B.G), M(A.B, B.B));
}

void TfrmMain::DrawTrayPiece(QPainter &ACanvas, std::int32_t AX, std::int32_t AY,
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

  if (ACrossed) {
    // The cross's stroke is at least 2 pixels. Its arms reach 62% of the radius from the centre.
    ACanvas.setPen(FDraw.Pen(clCross, std::max(2, R / 5)));
    const std::int32_t D = Rounded(R * 0.62);
    ACanvas.drawLine(AX - D, AY - D, AX + D, AY + D);
    ACanvas.drawLine(AX + D, AY - D, AX - D, AY + D);
  }
}

void TfrmMain::DrawTrayRow(QPainter &ACanvas, std::int32_t ACenterY, std::int32_t ACount,
                           TPieceColor AColor, TTrayEnd AEnd, bool ACrossed) {
  if (ACount <= 0) return;
  const std::int32_t PR = TrayPieceRadius();
  const std::int32_t Step = TrayStep();
  const std::int32_t X0 = TrayFirstSlot(ACenterY, AEnd).x();
  for (std::int32_t K = 0; K < ACount; ++K) {
    // A left-hand row grows rightwards and a right-hand row grows leftwards, each from its inset.
    const std::int32_t X = AEnd == TTrayEnd::Left ? X0 + K * Step : X0 - K * Step;
    DrawTrayPiece(ACanvas, X, ACenterY, PR, AColor, ACrossed);
  }
}

void TfrmMain::DrawTrays(QPainter &ACanvas) {
  const TMillEngine &E = *FEngine;
  // Each tray holds one side's pieces in hand on the left and the other side's lost pieces,
  // crossed, on the right. For example, with White at 5 on the board and 2 in hand, 9 - 5 - 2 = 2
  // crossed white pieces appear at the top right.
  DrawTrayRow(ACanvas, FTopTrayCenterY, E.BlackInHand(), pcBlack, TTrayEnd::Left, false);
  DrawTrayRow(ACanvas, FTopTrayCenterY, 9 - E.WhiteOnBoard() - E.WhiteInHand(), pcWhite,
              TTrayEnd::Right, true);
  DrawTrayRow(ACanvas, FBottomTrayCenterY, E.WhiteInHand(), pcWhite, TTrayEnd::Left, false);
  DrawTrayRow(ACanvas, FBottomTrayCenterY, 9 - E.BlackOnBoard() - E.BlackInHand(), pcBlack,
              TTrayEnd::Right, true);
}

void TfrmMain::StartAnimation(QPoint AFrom, QPoint ATo, double AFromRadius, double AToRadius,
                              TPieceColor AColor, std::int32_t AToPos) {
  FAnimFromScreen = AFrom;
  FAnimToScreen = ATo;
  FAnimFromRadius = AFromRadius;
  FAnimToRadius = AToRadius;
  FAnimColor = AColor;
  FAnimToPos = AToPos;
  FAnimStartTick = TickCount();
  // FAnimating is set before UpdateButtons, so the buttons already see the glide.
  FAnimating = true;
  UpdateButtons();
  FAnimTimer->start();
  RepaintBoard();
}

void TfrmMain::AnimTimerTick() {
  const std::uint32_t Elapsed = TickCount() - FAnimStartTick;
  // When the step also removes a piece, the animation runs on through the fade of that piece.
  const double Duration = AnimDurationMs + (FGame->PendingRemove() >= 0 ? FadeDurationMs : 0.0);
  if (Elapsed < Duration)
    RepaintBoard();
  else
    FinishAnimation();
}

void TfrmMain::DrawAnimatedPiece(QPainter &ACanvas) {
  const std::uint32_t Elapsed = TickCount() - FAnimStartTick;
  const double T = std::clamp(Elapsed / AnimDurationMs, 0.0, 1.0);
  // This is a quadratic ease-out. At T = 0.5, E = 0.75, so the piece covers three quarters of the
  // way in half the time, and its radius follows the same curve.
  const double E = 1 - (1 - T) * (1 - T);
  const QPoint C(Rounded(FAnimFromScreen.x() + (FAnimToScreen.x() - FAnimFromScreen.x()) * E),
                 Rounded(FAnimFromScreen.y() + (FAnimToScreen.y() - FAnimFromScreen.y()) * E));
  const std::int32_t R = Rounded(FAnimFromRadius + (FAnimToRadius - FAnimFromRadius) * E);
  DrawBoardPiece(ACanvas, C, R, FAnimColor);
}

// A placement glides from the mover's tray, a move from its old point.
void TfrmMain::AnimateStep(const TStepResult &AStep) {
  ComputeLayout();
  const std::int32_t To = AStep.ToPos;
  const QPoint ToScreen = BoardToScreen(PointCoords[To][0], PointCoords[To][1]);
  const double ToRadius = FBasePointR * DepthScale(PointCoords[To][1]);
  QPoint FromScreen;
  double FromRadius;
  if (AStep.FromPos < 0) {
    // A placement starts from the first left slot of the mover's in-hand row, as DrawTrays draws
    // it: White at the bottom and Black at the top. Its starting radius is the tray radius before
    // rounding.
    const std::int32_t TrayY = AStep.Side == pcWhite ? FBottomTrayCenterY : FTopTrayCenterY;
    FromScreen = TrayFirstSlot(TrayY, TTrayEnd::Left);
    FromRadius = 0.24 * FTrayHeight;
  } else {
    const std::int32_t From = AStep.FromPos;
    FromScreen = BoardToScreen(PointCoords[From][0], PointCoords[From][1]);
    FromRadius = FBasePointR * DepthScale(PointCoords[From][1]);
  }
  // Already gliding for the buttons: they must not flash on for the turn
  // that only starts once the piece lands.
  FAnimating = true;
  UpdateStatus();
  StartAnimation(FromScreen, ToScreen, FromRadius, ToRadius, AStep.Side, To);
}

void TfrmMain::FinishAnimation() {
  FAnimTimer->stop();
  // T clamps at 1, so while deferred the piece is drawn at its destination and FAnimating stays
  // set.
  if (BoxOpen()) {
    // The piece rests on its point; the turn goes on once the box is closed.
    FFinishDeferred = true;
    WaitForBoxes();
    return;
  }
  FFinishDeferred = false;
  FAnimating = false;
  CompleteTurnStep();
}
