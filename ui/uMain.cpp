// TfrmMain: window life, settings, and the turn controller.
#include "uMain.h"
#include "uWidgets.h"

#include "uAbout102.h"
#include "uApplication.h"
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

// Restores the normal cursor however the guarded block ends.
struct TBusyCursor {
  TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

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

  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  resize(1000, 800);
  FormCreate();
  CenterOnScreen(this);
}

TfrmMain::~TfrmMain() {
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
  FSelectedPos = -1;
  FAnimating = false;
  FAnimPendingRemove = -1;
  FHintActive = false;
  FHintFromPos = -1;
  FHintToPos = -1;
  FBackBuffer = QImage(QSize(1, 1), QImage::Format_RGB32);
  FAnimTimer = new QTimer(this);
  FAnimTimer->setInterval(16);
  connect(FAnimTimer, &QTimer::timeout, this, [this] { AnimTimerTick(); });
  ApplySettings();
  UpdateStatus();
  ScheduleComputerMove();
}

void TfrmMain::resizeEvent(QResizeEvent *AEvent) {
  QWidget::resizeEvent(AEvent);
  FormResize();
}

void TfrmMain::closeEvent(QCloseEvent *AEvent) {
  // Closing ends the program: a running glide or a pending computer turn is
  // dropped, never applied.
  Timer1->stop();
  FAnimTimer->stop();
  QWidget::closeEvent(AEvent);
}

void TfrmMain::FormResize() { PaintBox1->update(); }

void TfrmMain::ApplySettings() {
  FAI->SetDifficulty(FSettings->Difficulty);
  FAI->SetWeightMaterial(FSettings->AIWeightMaterial);
  FAI->SetWeightMaterialHand(FSettings->AIWeightMaterialHand);
  FAI->SetWeightMobility(FSettings->AIWeightMobility);
  FAI->SetWeightMill(FSettings->AIWeightMill);
  FAI->SetWeightOpenMill(FSettings->AIWeightOpenMill);
  FAI->SetRepetitionPenalty(FSettings->AIWeightRepetition);
  FAI->SetTimeBudgetMs(FSettings->AITimeBudgetMs);
  FUI = GetUIStrings(FSettings->Language);
  setWindowTitle(ToQString(FUI.MainTitle));
  TBrelvaneApplication::SetTitle(ToQString(FUI.MainTitle));
  ButtonNewGame->setText(ToQString(FUI.BtnNewGame));
  ButtonSettings->setText(ToQString(FUI.BtnSettings));
  ButtonUndo->setText(ToQString(FUI.BtnUndo));
  ButtonHint->setText(ToQString(FUI.BtnHint));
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
  TMillEngine &E = *FEngine;
  if (E.GameOver() || IsComputer(E.CurrentPlayer()) || FAnimating) return;
  if (FHintActive) {
    FHintActive = false;
    PaintBox1->update(); // the rings go even when the click itself is ignored
  }
  const TPieceColor Side = E.CurrentPlayer();

  if (E.MustRemove()) {
    if (!E.CanRemove(APos)) return;
    E.RemovePiece(APos);
    CompleteTurnStep();
    return;
  }

  const std::int32_t InHand = Side == pcWhite ? E.WhiteInHand() : E.BlackInHand();
  if (InHand > 0) {
    if (!E.CanPlace(APos)) return;
    const std::int32_t TrayY = Side == pcWhite ? FBottomTrayCenterY : FTopTrayCenterY;
    const QPoint From = TrayFirstSlot(TrayY, TTrayEnd::Left);
    const double FromRadius = 0.24 * FTrayHeight;
    const QPoint To = BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    const double ToRadius = FBasePointR * DepthScale(PointCoords[APos][1]);
    E.PlacePiece(APos);
    UpdateStatus();
    StartAnimation(From, To, FromRadius, ToRadius, Side, APos, -1);
    return;
  }

  if (FSelectedPos < 0) {
    if (E.Board()[APos] == Side) FSelectedPos = APos;
    PaintBox1->update();
    return;
  }
  if (APos == FSelectedPos) {
    FSelectedPos = -1;
    PaintBox1->update();
    return;
  }
  if (!E.CanMove(FSelectedPos, APos)) {
    if (E.Board()[APos] == Side) {
      FSelectedPos = APos;
      PaintBox1->update();
    }
    return;
  }
  const std::int32_t FromPos = FSelectedPos;
  const QPoint From = BoardToScreen(PointCoords[FromPos][0], PointCoords[FromPos][1]);
  const double FromRadius = FBasePointR * DepthScale(PointCoords[FromPos][1]);
  const QPoint To = BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
  const double ToRadius = FBasePointR * DepthScale(PointCoords[APos][1]);
  E.MovePiece(FromPos, APos);
  FSelectedPos = -1;
  UpdateStatus();
  StartAnimation(From, To, FromRadius, ToRadius, Side, APos, -1);
}

void TfrmMain::ScheduleComputerMove() {
  if (!FEngine->GameOver() && !FAnimating && IsComputer(FEngine->CurrentPlayer())) Timer1->start();
}

void TfrmMain::Timer1Timer() {
  Timer1->stop();
  PlayComputerMove();
}

void TfrmMain::PlayComputerMove() {
  TMillEngine &E = *FEngine;
  if (E.GameOver() || !IsComputer(E.CurrentPlayer())) return;
  ComputeLayout();
  const TPieceColor Side = E.CurrentPlayer();
  if (E.MustRemove()) {
    // A side handed to the computer while it owed a removal: the search
    // only plans whole turns, so take the first piece the rules allow.
    for (std::int32_t R = 0; R < 24; ++R) {
      if (!E.CanRemove(R)) continue;
      E.RemovePiece(R);
      CompleteTurnStep();
      return;
    }
    return;
  }
  const TAIMove Move = FAI->GetBestMove(E, Side);
  if (Move.ToPos < 0) return;
  const QPoint To = BoardToScreen(PointCoords[Move.ToPos][0], PointCoords[Move.ToPos][1]);
  const double ToRadius = FBasePointR * DepthScale(PointCoords[Move.ToPos][1]);
  QPoint From;
  double FromRadius;
  if (Move.FromPos < 0) {
    const std::int32_t TrayY = Side == pcWhite ? FBottomTrayCenterY : FTopTrayCenterY;
    From = TrayFirstSlot(TrayY, TTrayEnd::Left);
    FromRadius = 0.24 * FTrayHeight;
    E.PlacePiece(Move.ToPos);
  } else {
    From = BoardToScreen(PointCoords[Move.FromPos][0], PointCoords[Move.FromPos][1]);
    FromRadius = FBasePointR * DepthScale(PointCoords[Move.FromPos][1]);
    E.MovePiece(Move.FromPos, Move.ToPos);
  }
  if (E.Board()[Move.ToPos] != Side) return; // refused: nothing to show, nothing to record
  const std::int32_t Pending = (E.MustRemove() && Move.RemovePos >= 0) ? Move.RemovePos : -1;
  UpdateStatus();
  StartAnimation(From, To, FromRadius, ToRadius, Side, Move.ToPos, Pending);
}

void TfrmMain::CompleteTurnStep() {
  FHintActive = false;
  FAI->RecordPosition(FEngine->Board(), FEngine->CurrentPlayer());
  PaintBox1->update();
  UpdateStatus();
  CheckGameOver();
  ScheduleComputerMove();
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
}

void TfrmMain::ShowMessage(const QString &AText) {
  QMessageBox Box(QMessageBox::NoIcon, TBrelvaneApplication::Title(), AText, QMessageBox::Ok, this);
  Box.exec();
}

void TfrmMain::CheckGameOver() {
  if (!FEngine->GameOver()) return;
  UpdateStatus();
  ShowMessage(ToQString(FormatUI(FUI.FmtWinner, {PlayerName(FEngine->Winner())})));
  ++FSettings->GamesPlayed;
  try {
    FSettings->SaveToRegistry();
  } catch (...) {
    // The count stays in memory and goes out with the next successful save.
  }
  if (IsDonationMilestone(FSettings->GamesPlayed)) ShowDonationPrompt(FSettings->GamesPlayed);
}

bool TfrmMain::IsGameInProgress() const {
  const TMillEngine &E = *FEngine;
  return !E.GameOver() && (E.WhiteOnBoard() > 0 || E.BlackOnBoard() > 0 || E.WhiteInHand() < 9 ||
                           E.BlackInHand() < 9);
}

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
  if (Dialog.exec() == QDialog::Accepted)
    QDesktopServices::openUrl(QUrl(QStringLiteral(BRELVANE_DONATION_URL)));
}

void TfrmMain::ButtonNewGameClick() {
  if (IsGameInProgress()) {
    QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                    ToQString(FUI.ConfirmNewGame), QMessageBox::Yes | QMessageBox::No, this);
    if (Box.exec() != QMessageBox::Yes) return;
  }
  Timer1->stop();
  FAnimTimer->stop();
  FAnimating = false;
  FAnimPendingRemove = -1;
  FHintActive = false;
  FEngine->NewGame();
  FAI->ClearHistory();
  FSelectedPos = -1;
  PaintBox1->update();
  UpdateStatus();
  ScheduleComputerMove();
}

void TfrmMain::ButtonUndoClick() {
  if (FAnimating || !FEngine->CanUndo()) return;
  Timer1->stop();
  FAnimTimer->stop();
  FAnimating = false;
  FAnimPendingRemove = -1;
  FHintActive = false;
  FSelectedPos = -1;
  FEngine->Undo();
  while (FEngine->CanUndo() && IsComputer(FEngine->CurrentPlayer())) FEngine->Undo();
  FAI->ClearHistory();
  PaintBox1->update();
  UpdateStatus();
  ScheduleComputerMove();
}

void TfrmMain::ButtonHintClick() {
  const TMillEngine &E = *FEngine;
  if (E.GameOver()) return ShowMessage(ToQString(FUI.HintGameOver));
  if (FAnimating) return;
  if (E.MustRemove()) return ShowMessage(ToQString(FUI.HintMustRemove));
  if (IsComputer(E.CurrentPlayer())) return ShowMessage(ToQString(FUI.HintAITurn));
  TAIMove Move;
  {
    TBusyCursor Busy;
    Move = FAI->GetBestMove(E, E.CurrentPlayer());
  }
  if (Move.ToPos < 0) return ShowMessage(ToQString(FUI.HintNoMove));
  FHintActive = true;
  FHintFromPos = Move.FromPos;
  FHintToPos = Move.ToPos;
  PaintBox1->update();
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
  if (!frmSettings->Execute(*FSettings)) return;
  // A failed save must not leave the window half switched (a side handed to
  // the computer with no turn scheduled): the confirmed settings are applied
  // in any case, and the error is shown afterwards.
  std::exception_ptr SaveError;
  try {
    FSettings->SaveToRegistry();
  } catch (...) {
    SaveError = std::current_exception();
  }
  ApplySettings();
  UpdateStatus();
  ScheduleComputerMove();
  if (SaveError) std::rethrow_exception(SaveError);
}

void TfrmMain::bbtAboutClick() { ShowAbout(); }
