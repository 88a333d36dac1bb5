// TfrmMain: window life, settings, and the turn controller.
#include "uMain.h"
#include "uStoredGame.h"
#include "uWidgets.h"
#include "uWindowFit.h"

#include "uAbout102.h"
#include "uApplication.h"
#include "uLogging.h"
#include "uNotation.h"
#include "uSearchTask.h"
#include "uSettings.h"
#include "uWindowAccessible.h"
#include "uWindowState.h"

#include <QScreen>

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

#include <exception>

#ifndef BRELVANE_DONATION_URL
#define BRELVANE_DONATION_URL "https://donate.brelvane.example/donate"
#endif

namespace {

constexpr std::int32_t DonationMilestones[6] = {50, 100, 200, 500, 1000, 2000};

// A search shows its progress only once it has taken this long, so that
// quick turns do not flash a bar.
constexpr std::uint32_t ThinkingBarDelayMs = 300;

} // namespace

TPaintBox::TPaintBox(TfrmMain *AOwner) : QWidget(AOwner), FOwner(AOwner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintBox::paintEvent(QPaintEvent *) {
  QPainter Canvas(this);
  FOwner->PaintBox1Paint(Canvas);
}

void TPaintBox::mousePressEvent(QMouseEvent *AEvent) {
  const QPointF P = AEvent->position();
  FOwner->PaintBox1MouseDown(AEvent->button(), static_cast<std::int32_t>(std::nearbyint(P.x())),
                             static_cast<std::int32_t>(std::nearbyint(P.y())));
}

TfrmMain::TfrmMain(QWidget *AParent)
    : QWidget(AParent),
      SVGIconImageList16(
          16, {"game", "people-customers", "people-engineer-filled", "colors-filled", "language"}),
      SVGIconImageList24(24, {"settings-options", "game", "robot", "people-customer-man",
                              "button-cancel", "button-ok", "command-undo-2", "magic-wand",
                              "language-deutsch-filled", "language-english-filled",
                              "language-french-filled", "button-info", "exit"}),
      FTickSource(GetTickCount) {
  if (QFontDatabase::hasFamily(QStringLiteral("Segoe UI")))
    setFont(QFont(QStringLiteral("Segoe UI"), 9));

  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  LabelStatus = new TStatusLine(this);
  LabelStatus->setFixedHeight(34);
  LabelStatus->setAlignment(Qt::AlignCenter);
  LabelStatus->setWordWrap(true);
  Layout->addWidget(LabelStatus);

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setMinimumSize(1, 1);
  Layout->addWidget(PaintBox1, 1);

  PanelBottom = new QWidget(this);
  PanelBottom->setFixedHeight(41);
  auto *Buttons = new QHBoxLayout(PanelBottom);
  Buttons->setContentsMargins(4, 4, 4, 4);
  Buttons->setSpacing(0);
  Layout->addWidget(PanelBottom);

  const QSize IconSize(SVGIconImageList24.Size(), SVGIconImageList24.Size());
  auto MakeButton = [&](const char *AIcon, int AWidth) {
    auto *B = new QPushButton(PanelBottom);
    B->setIcon(SVGIconImageList24.Icon(QString::fromLatin1(AIcon)));
    B->setIconSize(IconSize);
    B->setFixedSize(AWidth, 33);
    B->setFocusPolicy(Qt::TabFocus);
    return B;
  };
  bbtAbout = MakeButton("button-info", 33);
  ButtonNewGame = MakeButton("game", 150);
  ButtonSettings = MakeButton("settings-options", 150);
  ButtonUndo = MakeButton("command-undo-2", 150);
  ButtonHint = MakeButton("magic-wand", 150);
  QPushButton *Left[] = {bbtAbout, ButtonNewGame, ButtonSettings, ButtonUndo, ButtonHint};
  for (int I = 0; I < 5; ++I) {
    if (I > 0) {
      FButtonGaps[I - 1] = new QSpacerItem(32, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      Buttons->addSpacerItem(FButtonGaps[I - 1]);
    }
    Buttons->addWidget(Left[I]);
  }
  // What is left goes between Hint and Close, never less than a small gap.
  Buttons->addSpacerItem(
      new QSpacerItem(ButtonRowMinGap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
  Buttons->setStretch(Buttons->count() - 1, 1);
  // The toolkit's own Close button, with its own (untranslated) caption.
  auto *CloseBox = new QDialogButtonBox(QDialogButtonBox::Close, PanelBottom);
  BitBtn1 = CloseBox->button(QDialogButtonBox::Close);
  BitBtn1->setIcon(SVGIconImageList24.Icon(QStringLiteral("exit")));
  BitBtn1->setIconSize(IconSize);
  BitBtn1->setFixedSize(112, 33);
  BitBtn1->setAutoDefault(false);
  Buttons->addWidget(CloseBox);
  connect(CloseBox, &QDialogButtonBox::rejected, this, &QWidget::close);

  connect(bbtAbout, &QPushButton::clicked, this, [this] { bbtAboutClick(); });
  connect(ButtonNewGame, &QPushButton::clicked, this, [this] { ButtonNewGameClick(); });
  connect(ButtonSettings, &QPushButton::clicked, this, [this] { ButtonSettingsClick(); });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] { ButtonUndoClick(); });
  connect(ButtonHint, &QPushButton::clicked, this, [this] { ButtonHintClick(); });

  PaintBox1->setFocusPolicy(Qt::StrongFocus);
  QWidget::setTabOrder(PaintBox1, bbtAbout);
  for (int I = 0; I + 1 < 5; ++I) QWidget::setTabOrder(Left[I], Left[I + 1]);
  QWidget::setTabOrder(ButtonHint, BitBtn1);
  CreateActions();

  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  InstallWindowAccessibility(this);
  // Below 881 x 480 the board is too small to play on and the button bar too
  // narrow; on a smaller screen both give way, so that the window fits it.
  FitToScreen(this, screen(), QSize(1000, 800), QSize(881, 480), QSize(ButtonRowSmallest, 240));
  FormCreate();
  RestoreWindowPlacement(this);
}

TfrmMain::~TfrmMain() {
  // The board outlives this part of the window: assistive technology must
  // not ask it anything from here on.
  InstallBoardAccessibility(PaintBox1, nullptr);
  // The search thread goes first: it may still be reporting to this window.
  FSearchTask.reset();
  // Nothing is saved here: settings are written when they change and when a
  // game ends; the kept game handed to its writer is waited for.
  FlushStoredGame();
  FCanvas.reset();
  FBackBuffer = QImage();
  FSettings.reset();
  FEngine.reset();
  FAI.reset();
}

void TfrmMain::FormCreate() {
  FEngine = std::make_unique<TMillEngine>();
  FAI = std::make_unique<TMillAI>();
  FSettings = std::make_unique<TGameSettings>();
  FSettings->LoadFromRegistry();
  FGame = std::make_unique<TGameController>(*FEngine, *FAI, *FAI,
                                            [this](TPieceColor P) { return IsComputer(P); });
  FSearchTask = std::make_unique<TSearchTask>(*FAI, [this](std::uint64_t T, const TAIMove &M) {
    // On the search's thread: hand the result to the window's thread.
    QMetaObject::invokeMethod(this, [this, T, M] { SearchFinished(T, M); }, Qt::QueuedConnection);
  });
  FAnimating = false;
  FHintActive = false;
  FHintFromPos = -1;
  FHintToPos = -1;
  FBackBuffer = QImage(QSize(1, 1), QImage::Format_RGB32);
  FAnimTimer = new QTimer(this);
  FAnimTimer->setInterval(16);
  connect(FAnimTimer, &QTimer::timeout, this, [this] { AnimTimerTick(); });
  FThinkingBar = new QProgressBar(LabelStatus);
  FThinkingBar->setObjectName(QStringLiteral("ThinkingBar"));
  FThinkingBar->setRange(0, 1000);
  FThinkingBar->setTextVisible(false);
  FThinkingBar->hide();
  FThinkingTimer = new QTimer(this);
  FThinkingTimer->setInterval(50);
  connect(FThinkingTimer, &QTimer::timeout, this, [this] { UpdateThinking(); });
  ApplySettings();
  RestoreStoredGame();
  UpdateStatus();
  // Once the texts and the game are in place: what assistive technology is
  // told from here on are changes, not the start.
  InstallBoardAccessibility(PaintBox1, this);
  ScheduleComputerMove();
  PaintBox1->setFocus();
}

void TfrmMain::resizeEvent(QResizeEvent *AEvent) {
  QWidget::resizeEvent(AEvent);
  FormResize();
}

void TfrmMain::closeEvent(QCloseEvent *AEvent) {
  // Closing ends the program: a running glide, search or pending computer
  // turn is dropped, never applied; but a turn already on its way is kept
  // for the next start as it would have ended.
  CancelSearch();
  Timer1->stop();
  FAnimTimer->stop();
  if (FAnimating) StoreGame();
  KeepWindowPlacement(this);
  QWidget::closeEvent(AEvent);
}

void TfrmMain::changeEvent(QEvent *AEvent) {
  QWidget::changeEvent(AEvent);
  if (AEvent->type() == QEvent::FontChange) {
    FitButtonRow();
    FitMinimumWidth();
  }
}

void TfrmMain::FormResize() {
  FitButtonRow();
  PaintBox1->update();
}

TfrmMain::TRowSizes TfrmMain::FullRowSizes() {
  TRowSizes R;
  // The design's sizes at the default font; a larger font asks for more.
  for (const std::string *Caption : {&FUI.BtnNewGame, &FUI.BtnSettings, &FUI.BtnUndo, &FUI.BtnHint})
    R.Button = R.Button.expandedTo(ButtonSizeFor(ButtonNewGame->font(), ToQString(*Caption),
                                                 SVGIconImageList24.Size(), QSize(150, 33)));
  if (!BitBtn1->text().isEmpty()) FCloseCaption = BitBtn1->text();
  R.Close = ButtonSizeFor(BitBtn1->font(), QString(FCloseCaption).remove(QLatin1Char('&')),
                          BitBtn1->icon().isNull() ? 0 : BitBtn1->iconSize().width(),
                          QSize(112, 33));
  return R;
}

void TfrmMain::FitMinimumWidth() {
  if (BitBtn1 == nullptr) return;
  const TRowSizes R = FullRowSizes();
  // A font that needs wider buttons widens the window until the row stands as
  // designed, its gaps whole and Hint clear of Close; where the screen allows.
  const int Extra = 4 * (R.Button.width() - 150) + (R.Close.width() - 112);
  const int Wanted = Extra > 0 ? 881 + ButtonRowMinGap + Extra : 881;
  if (screen() == nullptr) return setMinimumWidth(Wanted);
  const TWindowFit Fit = FitOnScreen(this, screen(), QSize(std::max(1000, Wanted), 800),
                                     QSize(Wanted, 480), QSize(ButtonRowSmallest, 240));
  setMinimumWidth(Fit.Minimum.width());
}

void TfrmMain::FitButtonRow() {
  if (BitBtn1 == nullptr) return; // a font set while the window is being built
  QPushButton *const Captioned[] = {ButtonNewGame, ButtonSettings, ButtonUndo, ButtonHint};
  const std::string *const Captions[] = {&FUI.BtnNewGame, &FUI.BtnSettings, &FUI.BtnUndo,
                                         &FUI.BtnHint};
  const TRowSizes R = FullRowSizes();
  const QSize Full = R.Button, CloseFull = R.Close;
  const int Height = std::max(Full.height(), CloseFull.height());
  // The widest caption with its icon and the button's own margins.
  int Need = 0;
  const QFontMetrics Metrics(ButtonNewGame->font());
  for (const std::string *Caption : Captions)
    Need = std::max(Need, Metrics.horizontalAdvance(ToQString(*Caption)));
  Need += SVGIconImageList24.Size() + 20;
  const TButtonRowPlan Plan = PlanButtonRow(width(), Need, Full.width(), CloseFull.width());
  for (QSpacerItem *Gap : FButtonGaps)
    Gap->changeSize(Plan.Gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  for (int I = 0; I < 4; ++I) {
    const QString Caption = ToQString(*Captions[I]);
    Captioned[I]->setFixedSize(Plan.ButtonWidth, Height);
    Captioned[I]->setText(Plan.Captions ? Caption : QString());
    Captioned[I]->setAccessibleName(Plan.Captions ? QString()
                                                  : QString(Caption).remove(QStringLiteral("...")));
  }
  bbtAbout->setFixedSize(ButtonRowIcon, Height);
  // The toolkit's own caption, kept aside while the button shows its icon alone.
  BitBtn1->setText(Plan.CloseCaption ? FCloseCaption : QString());
  BitBtn1->setAccessibleName(Plan.CloseCaption ? QString()
                                                : QString(FCloseCaption).remove(QLatin1Char('&')));
  BitBtn1->setFixedSize(Plan.CloseWidth, Height);
  PanelBottom->setFixedHeight(Height + 8);
  PanelBottom->layout()->invalidate();
}

void TfrmMain::ApplySettings() {
  // A running search reads the computer player; whoever changes its settings
  // cancels the search first, so here they can only be the same.
  if (!Searching()) {
    // The level first, so that the tuning wins over what it sets.
    FAI->SetDifficulty(FSettings->Difficulty);
    FAI->SetTuning(FSettings->AITuning());
  }
  FUI = GetUIStrings(FSettings->Language);
  InstallQtTranslations(FSettings->Language);
  setWindowTitle(ToQString(FUI.MainTitle));
  TBrelvaneApplication::SetTitle(ToQString(FUI.MainTitle));
  ButtonNewGame->setText(ToQString(FUI.BtnNewGame));
  ButtonSettings->setText(ToQString(FUI.BtnSettings));
  ButtonUndo->setText(ToQString(FUI.BtnUndo));
  ButtonHint->setText(ToQString(FUI.BtnHint));
  ApplyActionTexts();
  FitButtonRow();
  FitMinimumWidth();
  UpdateHelp();
  PrepareFade();
  PaintBox1->update();
  AccessibleBoardChanged(); // the points' names follow the language
}

bool TfrmMain::IsComputer(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FSettings->Player1Kind == pkComputer
                            : FSettings->Player2Kind == pkComputer;
}

std::string TfrmMain::PlayerName(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FUI.Player1Name : FUI.Player2Name;
}

void TfrmMain::PaintBox1MouseDown(Qt::MouseButton AButton, std::int32_t AX, std::int32_t AY) {
  // The mouse plays: the keyboard's ring goes until the next arrow key, which
  // goes on from the point last clicked.
  if (FKeyboardUsed) {
    FKeyboardUsed = false;
    PaintBox1->update();
    AccessibleBoardChanged();
  }
  if (AButton != Qt::LeftButton) return;
  const std::int32_t Pos = PointAtPixel(AX, AY);
  if (Pos < 0) return;
  FCursorPos = Pos;
  HandleBoardClick(Pos);
}

void TfrmMain::HandleBoardClick(std::int32_t APos) {
  // Assistive technology can press a point past a modal box; a box belongs to the user.
  if (!FGame->IsHumanTurn() || BoxOpen()) return;
  if (FHintActive) {
    FHintActive = false;
    PaintBox1->update(); // the rings go even when the click itself is ignored
  }
  const TStepResult Step = FGame->HandleBoardClick(APos);
  if (Step.Kind != TStepKind::None) FComputerTurnSpoken.clear();
  switch (Step.Kind) {
  case TStepKind::None: return;
  case TStepKind::Select:
  case TStepKind::Deselect:
    PaintBox1->update();
    AccessibleBoardChanged();
    return;
  case TStepKind::Place:
  case TStepKind::Move:
  case TStepKind::Remove:
    // A hint still being searched belongs to the position just left.
    if (FSearchKind == TSearchKind::Hint) CancelSearch();
    if (Step.Kind == TStepKind::Remove)
      CompleteTurnStep();
    else
      AnimateStep(Step);
    return;
  }
}

void TfrmMain::ScheduleComputerMove() {
  if (!FEngine->GameOver() && !FAnimating && IsComputer(FEngine->CurrentPlayer())) Timer1->start();
}

void TfrmMain::Timer1Timer() {
  Timer1->stop();
  PlayComputerMove();
}

void TfrmMain::PlayComputerMove() {
  const TMillEngine &E = *FEngine;
  if (E.GameOver() || !IsComputer(E.CurrentPlayer()) || FAnimating || Searching()) return;
  if (FGame->ComputerOwesRemoval()) {
    // A search may start under a box; a piece may not be taken under one.
    if (BoxOpen()) {
      FTurnDeferred = true;
      WaitForBoxes();
      return;
    }
    FGame->TakeOwedRemoval();
    CompleteTurnStep();
    return;
  }
  StartSearch(TSearchKind::Computer);
}

void TfrmMain::ApplyComputerMove(const TAIMove &AMove) {
  if (AMove.ToPos < 0) return; // no move: the game stands, nothing is scheduled
  // Checked by the turn flow: a turn that no longer fits the game changes nothing.
  const TPieceColor Side = FEngine->CurrentPlayer();
  const TStepResult Step = FGame->PlayComputerTurn(AMove);
  if (Step.Kind == TStepKind::None) return;
  FComputerTurnSpoken = FormatUI(FUI.FmtPlayed, {PlayerName(Side), TurnText(AMove)});
  AnimateStep(Step);
}

void TfrmMain::CompleteTurnStep() {
  FHintActive = false;
  const bool Ended = FGame->CompleteTurnStep();
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  if (Ended) CheckGameOver();
  ScheduleComputerMove();
}

void TfrmMain::StartSearch(TSearchKind AKind) {
  CancelSearch();
  FSearchKind = AKind;
  FSearchStartTick = TickCount();
  FSearchTicket = FSearchTask->Start(*FEngine, FEngine->CurrentPlayer());
  PaintBox1->setCursor(Qt::BusyCursor);
  FThinkingTimer->start();
}

void TfrmMain::CancelSearch() {
  if (FSearchKind == TSearchKind::None) return;
  FSearchTask->Cancel();
  EndSearch();
}

void TfrmMain::EndSearch() {
  FSearchKind = TSearchKind::None;
  FSearchTicket = 0;
  FResultDeferred = false;
  FThinkingTimer->stop();
  FThinkingBar->hide();
  PaintBox1->unsetCursor();
}

void TfrmMain::SearchFinished(std::uint64_t ATicket, const TAIMove &AMove) {
  if (FSearchKind == TSearchKind::None || ATicket != FSearchTicket) return; // cancelled
  if (BoxOpen()) {
    FResultDeferred = true;
    FDeferredTicket = ATicket;
    FDeferredMove = AMove;
    WaitForBoxes();
    return;
  }
  const TSearchKind Kind = FSearchKind;
  qCDebug(LogAI).nospace() << (Kind == TSearchKind::Computer ? "turn" : "hint") << " for "
                           << (FEngine->CurrentPlayer() == pcWhite ? "white" : "black")
                           << ": depth " << FAI->LastDepth() << ", score " << FAI->LastScore()
                           << ", nodes " << FAI->NodesEvaluated() << ", "
                           << TickCount() - FSearchStartTick << " ms, " << FAI->Threads() << " threads, "
                           << QString::fromStdString(TurnText(AMove));
  EndSearch();
  if (Kind == TSearchKind::Computer) {
    ApplyComputerMove(AMove);
    return;
  }
  if (AMove.ToPos < 0) return ShowMessage(ToQString(FUI.HintNoMove));
  FHintActive = true;
  FHintFromPos = AMove.FromPos;
  FHintToPos = AMove.ToPos;
  PaintBox1->update();
  AccessibleBoardChanged();
}

void TfrmMain::UpdateThinking() {
  if (!Searching()) return;
  if (TickCount() - FSearchStartTick < ThinkingBarDelayMs) return;
  // Completed iterations, plus the share of root turns done in the running one.
  const TSearchProgress P = FAI->Progress();
  double Done = P.CompletedDepth;
  if (P.RootCount > 0) Done += static_cast<double>(P.RootsDone) / P.RootCount;
  const double Share = P.PlannedDepth > 0 ? std::min(1.0, Done / P.PlannedDepth) : 0.0;
  FThinkingBar->setGeometry(0, LabelStatus->height() - 4, LabelStatus->width(), 4);
  FThinkingBar->setValue(static_cast<int>(std::nearbyint(Share * 1000)));
  FThinkingBar->show();
}

int TfrmMain::RunModal(QDialog &ADialog) {
  // Message boxes stand in the middle of the screen. A box finds its size
  // only as it is shown, so it is placed once the loop runs.
  if (qobject_cast<QMessageBox *>(&ADialog) != nullptr) {
    ADialog.adjustSize();
    CenterOnScreen(&ADialog);
    QTimer::singleShot(0, &ADialog, [&ADialog] { CenterOnScreen(&ADialog); });
  }
  int Result = 0;
  RunModal([&] { Result = ADialog.exec(); });
  return Result;
}

void TfrmMain::RunModal(const std::function<void()> &AShow) {
  ++FModalDepth;
  struct TLeave {
    TfrmMain *Form;
    ~TLeave() {
      if (--Form->FModalDepth > 0) return;
      // The keys play on the board again, without a click; and again once
      // the toolkit has given the focus back where it was before the box.
      Form->FocusBoard();
      // What waited is resumed once the handler that opened the box is done.
      QTimer::singleShot(0, Form, [F = Form] {
        if (!F->BoxOpen()) F->FocusBoard();
        F->ResumeAfterModal();
      });
    }
  } Leave{this};
  AShow();
}

void TfrmMain::FocusBoard() {
  if (!isVisible()) return;
  // Without a window manager nothing gives the window back its activation
  // from a box that is gone.
  const QWidget *Active = QApplication::activeWindow();
  if (Active == nullptr || !Active->isVisible()) activateWindow();
  PaintBox1->setFocus(Qt::OtherFocusReason);
}

bool TfrmMain::BoxOpen() const {
  // Our own boxes, and any other modal window (the error box of an escaping
  // exception, a dialog of the toolkit's).
  return FModalDepth > 0 || QApplication::activeModalWidget() != nullptr;
}

void TfrmMain::WaitForBoxes() {
  // Closing one of our own boxes resumes; another kind of box is watched.
  if (FModalDepth == 0) QTimer::singleShot(50, this, [this] { ResumeAfterModal(); });
}

void TfrmMain::ResumeAfterModal() {
  if (BoxOpen()) {
    if (FFinishDeferred || FResultDeferred || FTurnDeferred) WaitForBoxes();
    return;
  }
  if (FFinishDeferred) FinishAnimation();
  if (FResultDeferred && !BoxOpen()) {
    FResultDeferred = false;
    SearchFinished(FDeferredTicket, FDeferredMove);
  }
  if (FTurnDeferred && !BoxOpen()) {
    FTurnDeferred = false;
    PlayComputerMove();
  }
}

void TfrmMain::UpdateStatus() {
  const TMillEngine &E = *FEngine;
  const TPieceColor Side = E.CurrentPlayer();
  std::string Text;
  if (E.GameOver())
    Text = FormatUI(FUI.FmtWinner, {PlayerName(E.Winner())});
  else if (IsComputer(Side))
    Text = FormatUI(FUI.FmtThinking, {PlayerName(Side)});
  else if (E.MustRemove())
    Text = FormatUI(FUI.FmtMustRemove, {PlayerName(Side)});
  else if ((Side == pcWhite ? E.WhiteInHand() : E.BlackInHand()) > 0)
    Text = FormatUI(FUI.FmtPlace,
                    {PlayerName(Side), Side == pcWhite ? E.WhiteInHand() : E.BlackInHand()});
  else
    Text = FormatUI(FUI.FmtMove, {PlayerName(Side)});
  // After the computer's turn, a screen reader first hears what it played.
  const std::string Spoken = FComputerTurnSpoken.empty() || (!E.GameOver() && IsComputer(Side))
                                 ? Text
                                 : FComputerTurnSpoken + " " + Text;
  static_cast<TStatusLine *>(LabelStatus)->SetStatus(ToQString(Text), ToQString(Spoken));
  UpdateButtons();
}

void TfrmMain::UpdateButtons() {
  const TMillEngine &E = *FEngine;
  const bool HumanTurn = !E.GameOver() && !FAnimating && !IsComputer(E.CurrentPlayer());
  ButtonUndo->setEnabled(HumanTurn && E.CanUndo());
  ButtonHint->setEnabled(HumanTurn && !E.MustRemove());
  FActUndo->setEnabled(ButtonUndo->isEnabled());
  FActRedo->setEnabled(HumanTurn && FGame->CanRedo());
  FActHint->setEnabled(ButtonHint->isEnabled());
  UpdateMoveList(); // its turns can be chosen on a person's turn only
}

void TfrmMain::ShowMessage(const QString &AText) {
  QMessageBox Box(QMessageBox::NoIcon, TBrelvaneApplication::Title(), AText, QMessageBox::Ok, this);
  RunModal(Box);
}

void TfrmMain::CheckGameOver() {
  if (!FEngine->GameOver()) return;
  UpdateStatus();
  ShowMessage(ToQString(FormatUI(FUI.FmtWinner, {PlayerName(FEngine->Winner())})));
  ++FSettings->GamesPlayed;
  // The count stays in memory and goes out with the next successful save.
  if (!SaveSettings()) ReportSaveFailure();
  if (IsDonationMilestone(FSettings->GamesPlayed)) ShowDonationPrompt(FSettings->GamesPlayed);
}

bool TfrmMain::IsGameInProgress() const { return FGame->IsGameInProgress(); }

bool TfrmMain::IsDonationMilestone(std::int32_t ACount) {
  for (std::int32_t M : DonationMilestones)
    if (M == ACount) return true;
  return false;
}

void TfrmMain::ShowDonationPrompt(std::int32_t ACount) {
  QDialog Dialog(this);
  Dialog.setObjectName(QStringLiteral("DonationPrompt"));
  Dialog.setWindowTitle(ToQString(FUI.DonationTitle));
  Dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Dialog.setFont(font());
  Dialog.setFixedSize(420, 190);
  auto *Message = new QLabel(ToQString(FormatUI(FUI.DonationMessage, {ACount})), &Dialog);
  Message->setGeometry(20, 20, 380, 100);
  Message->setWordWrap(true);
  Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto *Donate = new QPushButton(ToQString(FUI.BtnDonate), &Dialog);
  Donate->setObjectName(QStringLiteral("ButtonDonate"));
  Donate->setGeometry(90, 135, 150, 32);
  Donate->setDefault(true);
  auto *Later = new QPushButton(ToQString(FUI.BtnDonateLater), &Dialog);
  Later->setObjectName(QStringLiteral("ButtonDonateLater"));
  Later->setGeometry(250, 135, 150, 32);
  connect(Donate, &QPushButton::clicked, &Dialog, &QDialog::accept);
  connect(Later, &QPushButton::clicked, &Dialog, &QDialog::reject);
  CenterOnScreen(&Dialog);
  if (RunModal(Dialog) == QDialog::Accepted)
    QDesktopServices::openUrl(QUrl(QStringLiteral(BRELVANE_DONATION_URL)));
}

bool TfrmMain::ConfirmLeavingGame() {
  if (!IsGameInProgress()) return true;
  QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                  ToQString(FUI.ConfirmNewGame), QMessageBox::Yes | QMessageBox::No, this);
  // Only an explicit Yes ends the game: a stray Enter or Space answers No.
  Box.setDefaultButton(QMessageBox::No);
  return RunModal(Box) == QMessageBox::Yes;
}

void TfrmMain::StopTurnFlow() {
  CancelSearch();
  Timer1->stop();
  FAnimTimer->stop();
  FAnimating = false;
  FFinishDeferred = false;
  FGame->AbandonStep(); // a computer's removal still due is dropped
  FHintActive = false;
  FComputerTurnSpoken.clear();
}

void TfrmMain::ButtonNewGameClick() {
  if (!ConfirmLeavingGame()) return;
  StopTurnFlow();
  FGame->NewGame();
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  ScheduleComputerMove();
}

void TfrmMain::ButtonUndoClick() {
  if (FAnimating || !FGame->CanUndo()) return;
  StopTurnFlow();
  FGame->Undo();
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  ScheduleComputerMove();
}

void TfrmMain::ButtonHintClick() {
  switch (FGame->HintRefusal()) {
  case THintRefusal::GameOver: return ShowMessage(ToQString(FUI.HintGameOver));
  case THintRefusal::StepRunning: return;
  case THintRefusal::MustRemove: return ShowMessage(ToQString(FUI.HintMustRemove));
  case THintRefusal::ComputerTurn: return ShowMessage(ToQString(FUI.HintAITurn));
  case THintRefusal::None: break;
  }
  if (FSearchKind == TSearchKind::Hint) return; // already thinking about it
  StartSearch(TSearchKind::Hint);
}

void TfrmMain::ButtonSettingsClick() {
  if (frmSettings == nullptr) {
    // Kept for the whole run by the application, which frees it when its
    // message loop ends, while the toolkit can still take down widgets.
    frmSettings = new TfrmSettings(SVGIconImageList16, SVGIconImageList24);
    connect(qApp, &QCoreApplication::aboutToQuit, frmSettings, [] {
      delete frmSettings;
      frmSettings = nullptr;
    });
  }
  const TGameSettings Before = *FSettings;
  bool Confirmed = false;
  RunModal([&] { Confirmed = frmSettings->Execute(*FSettings); });
  if (Confirmed) SettingsConfirmed(Before);
}

void TfrmMain::SettingsConfirmed(const TGameSettings &ABefore) {
  const TGameSettings &Before = ABefore;
  // A search under other sides, strength, weights or time would play a turn
  // the user no longer asked for.
  const TGameSettings &S = *FSettings;
  bool Changed = S.Player1Kind != Before.Player1Kind || S.Player2Kind != Before.Player2Kind;
  Changed = Changed || S.Difficulty != Before.Difficulty || S.AITuning() != Before.AITuning();
  if (Changed) CancelSearch();
  // A failed save must not leave the window half switched (a side handed to
  // the computer with no turn scheduled): the confirmed settings are applied
  // in any case, and the failure is told afterwards.
  const bool Saved = SaveSettings();
  ApplySettings();
  UpdateStatus();
  ScheduleComputerMove();
  if (!Saved) ReportSaveFailure();
}

bool TfrmMain::SaveSettings() {
  // Save never throws: an exception must never leave a slot.
  if (!FSettings->Save()) return false;
  FSaveFailureTold = false;
  return true;
}

void TfrmMain::ReportSaveFailure() {
  // Once, not at every game's end: the settings live on in memory.
  if (FSaveFailureTold) return;
  FSaveFailureTold = true;
  QMessageBox Box(QMessageBox::Warning, TBrelvaneApplication::Title(),
                  ToQString(FormatUI(FUI.FmtSettingsNotSaved, {FSettings->LastSaveError()})),
                  QMessageBox::Ok, this);
  RunModal(Box);
}

void TfrmMain::bbtAboutClick() {
  RunModal([this] { ShowAbout(FSettings->Language); });
}
