// TfrmMain: window life, settings, and the turn controller.
#include "uMain.h"
#include "uWidgets.h"

#include "uAbout102.h"
#include "uApplication.h"
#include "uLogging.h"
#include "uSearchTask.h"
#include "uSettings.h"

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

  LabelStatus = new QLabel(this);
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
    if (I > 0) Buttons->addSpacing(32);
    Buttons->addWidget(Left[I]);
  }
  Buttons->addStretch(1);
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

  resize(1000, 800);
  // Below this the board is too small to play on; the width is the button bar's.
  setMinimumSize(881, 480);
  FormCreate();
  CenterOnScreen(this);
}

TfrmMain::~TfrmMain() {
  // The board outlives this part of the window: assistive technology must
  // not ask it anything from here on.
  InstallBoardAccessibility(PaintBox1, nullptr);
  // The search thread goes first: it may still be reporting to this window.
  FSearchTask.reset();
  // Nothing is saved here: settings are written when they change and when a game ends.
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
  InstallBoardAccessibility(PaintBox1, this);
  ApplySettings();
  RestoreStoredGame();
  UpdateStatus();
  ScheduleComputerMove();
  PaintBox1->setFocus();
}

void TfrmMain::resizeEvent(QResizeEvent *AEvent) {
  QWidget::resizeEvent(AEvent);
  FormResize();
}

void TfrmMain::closeEvent(QCloseEvent *AEvent) {
  // Closing ends the program: a running glide, search or pending computer
  // turn is dropped, never applied.
  CancelSearch();
  Timer1->stop();
  FAnimTimer->stop();
  QWidget::closeEvent(AEvent);
}

void TfrmMain::FormResize() { PaintBox1->update(); }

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
  PrepareFade();
  PaintBox1->update();
}

bool TfrmMain::IsComputer(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FSettings->Player1Kind == pkComputer
                            : FSettings->Player2Kind == pkComputer;
}

std::string TfrmMain::PlayerName(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FUI.Player1Name : FUI.Player2Name;
}

void TfrmMain::PaintBox1MouseDown(Qt::MouseButton AButton, std::int32_t AX, std::int32_t AY) {
  if (AButton != Qt::LeftButton) return;
  const std::int32_t Pos = PointAtPixel(AX, AY);
  if (Pos < 0) return;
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
  const TStepResult Step = FGame->PlayComputerTurn(AMove);
  if (Step.Kind == TStepKind::None) return;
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
      // What waited is resumed once the handler that opened the box is done.
      if (--Form->FModalDepth == 0)
        QTimer::singleShot(0, Form, [F = Form] { F->ResumeAfterModal(); });
    }
  } Leave{this};
  AShow();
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
  LabelStatus->setText(ToQString(Text));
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

void TfrmMain::bbtAboutClick() { RunModal([] { ShowAbout(); }); }
