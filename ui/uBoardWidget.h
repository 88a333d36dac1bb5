// The board widget: draws the board in perspective from a read-only view of
// the match, finds the point under a click, glides and fades pieces, keeps
// the keyboard cursor and answers assistive technology. What a click, a key
// or the end of a glide means is its owner's business.
#pragma once

#include "uBoardAccessible.h"
#include "uGameSettings.h"
#include "uLocalization.h"
#include "uMatch.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QTimer;

enum class TTrayEnd { Left, Right };

// Pens and brushes made once per colour and width, so that drawing a frame
// allocates nothing while the colours stay the same.
class TDrawCache {
public:
  const QPen &Pen(std::int32_t AColor, int AWidth, Qt::PenStyle AStyle = Qt::SolidLine);
  const QBrush &Brush(std::int32_t AColor);
  const QPen NoPen{Qt::NoPen};
  const QBrush NoBrush{Qt::NoBrush};

private:
  struct TPenEntry {
    bool Used = false;
    std::int32_t Color = 0;
    int Width = 0;
    Qt::PenStyle Style = Qt::SolidLine;
    QPen Pen;
  };
  struct TBrushEntry {
    bool Used = false;
    std::int32_t Color = 0;
    QBrush Brush;
  };
  std::array<TPenEntry, 24> FPens;
  std::array<TBrushEntry, 24> FBrushes;
  std::size_t FNextPen = 0;
  std::size_t FNextBrush = 0;
};

// What a destination on the board is worth to the side that goes there.
enum class TValueMark : std::uint8_t { None, Win, Draw, Loss };
using TValueMarks = std::array<TValueMark, PointCount>;

// Millisecond tick counter; replaceable so that tests can drive the animation.
using TTickSource = std::function<std::uint32_t()>;
std::uint32_t GetTickCount();

// Where the board lies in the widget, in pixels at 96 dpi.
struct TBoardLayout {
  double BoardTopY = 0, BoardBottomY = 0, BoardCenterX = 0, FarWidth = 0, NearWidth = 0,
         BoardThickness = 0, BasePointR = 0, BaseMarkR = 0, TrayHeight = 0;
  std::int32_t TopTrayY = 0;
  std::int32_t BottomTrayY = 0;
};

// The piece on its way: from a tray or a point to a point.
struct TGlide {
  QPoint From, To;
  double FromRadius = 0, ToRadius = 0;
  TPieceColor Color = pcEmpty;
  std::int32_t ToPos = -1;
  std::uint32_t StartTick = 0;
};

class TBoardWidget : public QWidget, public TBoardView {
public:
  TBoardWidget(QWidget *AParent, const TMatch &AMatch, const TGameSettings &ASettings,
               const TUIStrings &ATexts);
  ~TBoardWidget() override;

  // What the owner does with the user's acts.
  std::function<void(int APos)> OnActivate;     // a click, Space/Enter or an assistive press
  std::function<bool()> OnDropSelection;        // Escape; false when nothing was selected
  std::function<void(QPoint AGlobal)> OnContextMenu;
  std::function<void()> OnGlideEnd;             // the glide and its fade are over

  // Geometry.
  void ComputeLayout();
  const TBoardLayout &Layout() const { return FLayout; }
  QPoint BoardToScreen(double AX, double AY) const;
  double DepthScale(double AY) const;
  std::int32_t PointAtPixel(std::int32_t AX, std::int32_t AY);
  QPoint TrayFirstSlot(std::int32_t ACenterY, TTrayEnd AEnd) const;
  std::int32_t TrayPieceRadius() const;
  std::int32_t TrayGap() const;
  std::int32_t TrayStep() const;

  // Drawing.
  void RenderBoard();
  void RepaintBoard();
  const QImage &BackBuffer() const { return FBackBuffer; }
  // The colours of a fading piece, made again when the colours change.
  void PrepareFade();
  static std::int32_t LightenColor(std::int32_t AColor, double APercent);
  static std::int32_t DarkenColor(std::int32_t AColor, double APercent);
  // AFrom with the share AShare (0..1) of ATo mixed in.
  static std::int32_t MixColors(std::int32_t AFrom, std::int32_t ATo, double AShare);

  // The glide of a step, 16 ms frames: 350 ms, then 250 ms of fade when
  // the computer takes a piece.
  void AnimateStep(const TStepResult &AStep);
  void StopAnimation();
  void AnimTimerTick();
  const TGlide &Glide() const { return FGlide; }
  const QTimer *AnimTimer() const { return FAnimTimer; }
  void SetTickSource(TTickSource ASource) { FTickSource = std::move(ASource); }

  // The analysis' values of the destinations, drawn on the free points in
  // three colours and shapes, with a legend while ALegend holds.
  void SetValueMarks(const TValueMarks &AMarks, bool ALegend);
  TValueMark ValueMarkAt(int APos) const { return FValueMarks[static_cast<std::size_t>(APos)]; }
  bool LegendShown() const { return FShowLegend; }
  // The marks' colours (0x00BBGGRR): blue, grey and orange, told apart by
  // colour-blind players too, and their shapes differ (disc, square, triangle).
  static constexpr std::int32_t ColorWinMark = 0x00B56D2F;
  static constexpr std::int32_t ColorDrawMark = 0x008C8C8C;
  static constexpr std::int32_t ColorLossMark = 0x00287BE0;

  // The keyboard's point on the board, shown once the keyboard was used there.
  int Cursor() const { return FCursorPos; }
  bool KeyboardUsed() const { return FKeyboardUsed; }
  // The point the cursor reaches from APos going in direction (ADX, ADY):
  // along a line where there is one, otherwise the nearest point that way.
  static std::int32_t PointToward(std::int32_t APos, int ADX, int ADY);
  // Once the texts and the game are in place: what assistive technology is
  // told from then on are changes, not the start.
  void InstallAccessibility();
  // Tells assistive technology what changed.
  void AccessibleBoardChanged();

  // Event handlers.
  void PaintBox1Paint(QPainter &ACanvas);
  void PaintBox1MouseDown(Qt::MouseButton AButton, std::int32_t AX, std::int32_t AY);
  // Arrows move the cursor, Space or Enter clicks, Escape drops the
  // selection. True when the key was used.
  bool PaintBox1KeyDown(int AKey);
  void PaintBox1FocusChanged();

  // What assistive technology asks about the board.
  TPieceColor PointContent(int APos) const override;
  bool IsSelected(int APos) const override;
  bool IsRemovable(int APos) const override;
  bool IsHinted(int APos) const override;
  bool IsLastMove(int APos) const override;
  QRect PointRect(int APos) const override;
  const TUIStrings &Texts() const override { return FTexts; }
  int FocusPoint() const override { return FKeyboardUsed ? FCursorPos : -1; }
  void ActivatePoint(int APos) override;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;

private:
  bool Animating() const { return FMatch.Gliding(); }
  void DrawAnimatedPiece(QPainter &ACanvas);
  // AFadeStep 1..FadeSteps draws the piece that far faded into the wood.
  void DrawBoardPiece(QPainter &ACanvas, QPoint ACenter, std::int32_t ARadius, TPieceColor AColor,
                      int AFadeStep = 0);
  void DrawTrayPiece(QPainter &ACanvas, std::int32_t AX, std::int32_t AY, std::int32_t ARadius,
                     TPieceColor AColor, bool ACrossed);
  void DrawTrayRow(QPainter &ACanvas, std::int32_t ACenterY, std::int32_t ACount,
                   TPieceColor AColor, TTrayEnd AEnd, bool ACrossed);
  void DrawTrays(QPainter &ACanvas);
  std::int32_t PieceBaseColor(TPieceColor AColor) const;
  void DrawValueMark(QPainter &ACanvas, QPoint ACenter, std::int32_t ASize, TValueMark AMark);
  void DrawLegend(QPainter &ACanvas);
  std::uint32_t TickCount() const { return FTickSource(); }

  const TMatch &FMatch;
  const TGameSettings &FSettings;
  const TUIStrings &FTexts;
  TBoardLayout FLayout;
  TGlide FGlide;
  QTimer *FAnimTimer = nullptr;
  QImage FBackBuffer;
  TDrawCache FDraw;
  static constexpr int FadeSteps = 7;
  struct TFadeStep {
    QBrush Shadow, Side, Top, Light;
    QPen Outline;
  };
  std::array<std::array<TFadeStep, FadeSteps>, 2> FFade;
  std::optional<QPainter> FCanvas;
  TTickSource FTickSource;
  TValueMarks FValueMarks{};
  bool FShowLegend = false;
  // Laid out when the marks are set, never while painting.
  std::array<QStaticText, 3> FLegendTexts;
  std::int32_t FCursorPos = 9;
  bool FKeyboardUsed = false;
};
