// The main window: owns the game, draws the board in perspective and runs the
// turn controller and the piece animation.
#pragma once

#include "uAI.h"
#include "uBoardAccessible.h"
#include "uEngine.h"
#include "uGameController.h"
#include "uGameSettings.h"
#include "uIconList.h"
#include "uLocalization.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QTimer;
class TSearchTask;
class TfrmMain;
class TfrmHelp;
class TfrmMoveList;

// The board area: an opaque surface whose paint and mouse-press events go to
// the main window.
class TPaintBox : public QWidget {
public:
  explicit TPaintBox(TfrmMain *AOwner);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void contextMenuEvent(QContextMenuEvent *AEvent) override;
  void focusInEvent(QFocusEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;

private:
  TfrmMain *FOwner;
};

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

// Millisecond tick counter; replaceable so that tests can drive the animation.
using TTickSource = std::function<std::uint32_t()>;
std::uint32_t GetTickCount();

// The window answers assistive technology's questions about its board.
class TfrmMain : public QWidget, public TBoardView {
public:
  explicit TfrmMain(QWidget *AParent = nullptr);
  ~TfrmMain() override;

  bool IsComputer(TPieceColor APlayer) const;
  std::string PlayerName(TPieceColor APlayer) const;
  void ApplySettings();

  // Board geometry, in pixels of the board area at 96 dpi.
  void ComputeLayout();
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
  static std::int32_t LightenColor(std::int32_t AColor, double APercent);
  static std::int32_t DarkenColor(std::int32_t AColor, double APercent);
  // AFrom with the share AShare (0..1) of ATo mixed in.
  static std::int32_t MixColors(std::int32_t AFrom, std::int32_t ATo, double AShare);

  // Paint-box events.
  void PaintBox1Paint(QPainter &ACanvas);
  void PaintBox1MouseDown(Qt::MouseButton AButton, std::int32_t AX, std::int32_t AY);
  // Keyboard play: arrows move the cursor, Space or Enter clicks, Escape
  // drops the selection. True when the key was used.
  bool PaintBox1KeyDown(int AKey);
  void PaintBox1ContextMenu(QPoint AGlobal);
  void PaintBox1FocusChanged();
  // The point the cursor reaches from APos going in direction (ADX, ADY):
  // along a line where there is one, otherwise the nearest point that way.
  static std::int32_t PointToward(std::int32_t APos, int ADX, int ADY);

  // The game file named on the command line, read as Open reads it.
  void OpenFileAtStart(const QString &AFile);

  const QImage &BackBuffer() const { return FBackBuffer; }
  void SetTickSource(TTickSource ASource) { FTickSource = std::move(ASource); }

protected:
  void resizeEvent(QResizeEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;

private:
  friend struct TfrmMainTestAccess;

  void FormCreate();
  void FormResize();
  // The button row for the window's width and font: the design's sizes, larger
  // for a larger font, then closer gaps, narrower buttons and icons alone.
  void FitButtonRow();
  // The window's smallest width: the design's, or wider for a larger font.
  void FitMinimumWidth();
  struct TRowSizes {
    QSize Button{150, 33}, Close{112, 33};
  };
  // The buttons' sizes at the window's font before the row gives way.
  TRowSizes FullRowSizes();

  // Turn controller: the window's side of the game's turn flow (timers,
  // animation, dialogs and message boxes); the rules of the flow are FGame's.
  void HandleBoardClick(std::int32_t APos);
  void ScheduleComputerMove();
  void Timer1Timer();
  void PlayComputerMove();
  void ApplyComputerMove(const TAIMove &AMove);
  void CompleteTurnStep();
  void UpdateStatus();
  void UpdateButtons();
  void CheckGameOver();
  bool IsGameInProgress() const;
  static bool IsDonationMilestone(std::int32_t ACount);
  void ShowDonationPrompt(std::int32_t ACount);
  // Asks before a game in progress is left; true to go on.
  bool ConfirmLeavingGame();
  // Before the game is reset, taken back or replaced: no search, timer,
  // glide, pending removal or hint is left over.
  void StopTurnFlow();
  void ButtonNewGameClick();
  void ButtonUndoClick();
  void ButtonHintClick();
  void ButtonSettingsClick();
  void SettingsConfirmed(const TGameSettings &ABefore);
  // Saves the settings; false when the store could not take them.
  bool SaveSettings();
  void ReportSaveFailure();
  void bbtAboutClick();
  void ShowMessage(const QString &AText);

  // The computer's searches run on a task of their own; their results come
  // back here, on the window's thread.
  enum class TSearchKind { None, Computer, Hint };
  void StartSearch(TSearchKind AKind);
  void SearchFinished(std::uint64_t ATicket, const TAIMove &AMove);
  void CancelSearch();
  void EndSearch();
  bool Searching() const { return FSearchKind != TSearchKind::None; }
  void UpdateThinking();

  // Commands beyond the button bar, each also in the board's menu and on a key.
  void CreateActions();
  void ApplyActionTexts();
  void RedoClick();
  void MoveListClick();
  bool MoveListVisible() const;
  void UpdateMoveList();
  void GoToTurnClick(int ATurnCount);
  void HelpClick();
  void ShortcutsClick();
  // The help windows follow the language while they are open.
  void UpdateHelp();
  void AccessibleBoardChanged();

  // What assistive technology asks about the board.
  TPieceColor PointContent(int APos) const override;
  bool IsSelected(int APos) const override;
  bool IsRemovable(int APos) const override;
  bool IsHinted(int APos) const override;
  bool IsLastMove(int APos) const override;
  QRect PointRect(int APos) const override;
  const TUIStrings &Texts() const override { return FUI; }
  int FocusPoint() const override { return FKeyboardUsed ? FCursorPos : -1; }
  void ActivatePoint(int APos) override { HandleBoardClick(APos); }
  void CopyClick();
  void PasteClick();
  void SaveClick();
  void OpenClick();
  bool SaveGameTo(const QString &AFile);
  QString GameFolder() const;
  void PrepareFileDialog(QFileDialog &ADialog) const;
  void OpenGameFrom(const QString &AFile);
  // Empty when AFile holds a game, else the message that says why not.
  QString ReadGameFile(const QString &AFile, TGameRecord &ARecord) const;
  void FullScreenClick();
  // Replaces the game by one read from text (pasted or opened): a text that
  // is not a game is reported with its first bad item and changes nothing.
  void LoadGameText(const std::string &AText);
  void ReplaceGame(const TGameRecord &ARecord);
  // After anything that moves the game: the stored unfinished game, the move
  // list and what assistive technology knows of the board.
  void GameChanged();
  void StoreGame();
  // On the window's thread, after the kept game was written (AError empty) or not.
  void GameKeptResult(const std::string &ARecord, const std::string &AError);
  bool RestoreStoredGame();
  QString BadRecordText(const TRecordError &AError) const;
  std::string GameTooLargeText() const;

  // Modal boxes belong to the user: while one is open no turn, glide end or
  // search result is applied; they wait until it closes.
  int RunModal(QDialog &ADialog);
  void RunModal(const std::function<void()> &AShow);
  void ResumeAfterModal();
  // After a box: the keyboard is the board's again.
  void FocusBoard();
  bool BoxOpen() const;
  void WaitForBoxes();

  // Animation.
  void StartAnimation(QPoint AFrom, QPoint ATo, double AFromRadius, double AToRadius,
                      TPieceColor AColor, std::int32_t AToPos);
  void AnimateStep(const TStepResult &AStep);
  void AnimTimerTick();
  void DrawAnimatedPiece(QPainter &ACanvas);
  void FinishAnimation();

  // Drawing steps.
  // AFadeStep 1..FadeSteps draws the piece that far faded into the wood.
  void DrawBoardPiece(QPainter &ACanvas, QPoint ACenter, std::int32_t ARadius, TPieceColor AColor,
                      int AFadeStep = 0);
  void PrepareFade();
  void DrawTrayPiece(QPainter &ACanvas, std::int32_t AX, std::int32_t AY, std::int32_t ARadius,
                     TPieceColor AColor, bool ACrossed);
  void DrawTrayRow(QPainter &ACanvas, std::int32_t ACenterY, std::int32_t ACount,
                   TPieceColor AColor, TTrayEnd AEnd, bool ACrossed);
  void DrawTrays(QPainter &ACanvas);
  std::int32_t PieceBaseColor(TPieceColor AColor) const;
  std::uint32_t TickCount() const { return FTickSource(); }

public:
  // Controls, named as in the form.
  TPaintBox *PaintBox1 = nullptr;
  QLabel *LabelStatus = nullptr;
  QWidget *PanelBottom = nullptr;
  QTimer *Timer1 = nullptr;
  TSVGIconImageList SVGIconImageList16;
  TSVGIconImageList SVGIconImageList24;
  QPushButton *ButtonNewGame = nullptr;
  QPushButton *ButtonSettings = nullptr;
  QPushButton *ButtonUndo = nullptr;
  QPushButton *ButtonHint = nullptr;
  QPushButton *bbtAbout = nullptr;
  QPushButton *BitBtn1 = nullptr;

private:
  std::unique_ptr<TMillEngine> FEngine;
  std::unique_ptr<TMillAI> FAI;
  std::unique_ptr<TGameSettings> FSettings;
  std::unique_ptr<TGameController> FGame;
  std::unique_ptr<TSearchTask> FSearchTask;
  TUIStrings FUI;
  bool FHintActive = false;
  std::int32_t FHintFromPos = -1;
  std::int32_t FHintToPos = -1;
  double FBoardTopY = 0, FBoardBottomY = 0, FBoardCenterX = 0, FFarWidthPx = 0, FNearWidthPx = 0,
         FBoardThickness = 0, FBasePointR = 0, FBaseMarkR = 0, FTrayHeight = 0;
  std::int32_t FTopTrayCenterY = 0;
  std::int32_t FBottomTrayCenterY = 0;
  QTimer *FAnimTimer = nullptr;
  bool FAnimating = false;
  QPoint FAnimFromScreen;
  QPoint FAnimToScreen;
  double FAnimFromRadius = 0;
  double FAnimToRadius = 0;
  TPieceColor FAnimColor = pcEmpty;
  std::int32_t FAnimToPos = -1;
  std::uint32_t FAnimStartTick = 0;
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

  QAction *FActNewGame = nullptr;
  QAction *FActUndo = nullptr;
  QAction *FActRedo = nullptr;
  QAction *FActHint = nullptr;
  QAction *FActCopy = nullptr;
  QAction *FActPaste = nullptr;
  QAction *FActSave = nullptr;
  QAction *FActOpen = nullptr;
  QAction *FActMoveList = nullptr;
  QAction *FActFullScreen = nullptr;
  QAction *FActSettings = nullptr;
  QAction *FActAbout = nullptr;
  QAction *FActQuit = nullptr;
  QAction *FActHelp = nullptr;
  QAction *FActShortcuts = nullptr;
  TfrmHelp *FHelp = nullptr;
  TfrmHelp *FShortcuts = nullptr;
  // The game file last saved or opened.
  QString FLastFile;
  std::array<QSpacerItem *, 4> FButtonGaps{};
  // The Close button's caption, the toolkit's own, in the current language.
  QString FCloseCaption;
  TfrmMoveList *FMoveList = nullptr;
  std::string FStoredGame;
  bool FSaveFailureTold = false;
  // What the computer just played, for the status line's announcement.
  std::string FComputerTurnSpoken;
  bool FGameNotKeptTold = false;
  // The keyboard's point on the board, shown once the keyboard was used there.
  std::int32_t FCursorPos = 9;
  bool FKeyboardUsed = false;

  TSearchKind FSearchKind = TSearchKind::None;
  std::uint64_t FSearchTicket = 0;
  std::uint32_t FSearchStartTick = 0;
  QTimer *FThinkingTimer = nullptr;
  QProgressBar *FThinkingBar = nullptr;
  int FModalDepth = 0;
  bool FFinishDeferred = false;
  bool FResultDeferred = false;
  bool FTurnDeferred = false;
  TAIMove FDeferredMove{-1, -1, -1};
  std::uint64_t FDeferredTicket = 0;
};
