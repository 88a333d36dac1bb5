// TfrmMain: window life, layout, settings, boxes, and what the match reports.
#include "uMain.h"
#include "uDrawRulesOption.h"
#include "uMasterOption.h"
#include "uSoundOption.h"
#include "uSoundPlayer.h"
#include "uStatistics.h"
#include "uWidgets.h"

#include "uAbout102.h"
#include "uAnalysisWindow.h"
#include "uApplication.h"
#include "uButtonBar.h"
#include "uDonationPrompt.h"
#include "uSettings.h"
#include "uStatusText.h"
#include "uSystem.h"
#include "uTablesProgress.h"
#include "uThinkingBar.h"
#include "uWindowAccessible.h"
#include "uWindowFit.h"
#include "uWindowState.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#ifndef BRELVANE_DONATION_URL
#define BRELVANE_DONATION_URL "https://donate.brelvane.example/donate"
#endif

TfrmMain::TfrmMain(QWidget *AParent)
    : QWidget(AParent),
      SVGIconImageList16(
          16, {"game", "people-customers", "people-engineer-filled", "colors-filled", "language"}),
      SVGIconImageList24(24, {"settings-options", "game", "robot", "people-customer-man",
                              "button-cancel", "button-ok", "command-undo-2", "magic-wand",
                              "language-deutsch-filled", "language-english-filled",
                              "language-french-filled", "button-info", "exit"}) {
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

  FSettings = std::make_unique<TGameSettings>();
  FSettings->LoadFromRegistry();
  FMatch = std::make_unique<TMatch>(
      static_cast<TMatchListener &>(*this), [this](TPieceColor P) { return IsComputer(P); },
      FSettings->GamesPlayed);
  FMasterPlays = LoadMasterOption();
  FSoundPlayer = std::make_unique<TSoundPlayer>();
  FSoundCues = std::make_unique<TSoundCues>(*FSoundPlayer);
  FSoundCues->SetOn(LoadSoundOption());
  FDrawRules = LoadDrawRulesOption();
  FMatch->SetDrawRules(FDrawRules);
  FBoxes = std::make_unique<TModalBoxes>(
      *this, *FMatch, FUI, [this] { FMatch->ResumeAfterModal(); });
  FFiles = std::make_unique<TGameFiles>(*this, *FBoxes, *FMatch, FUI);
  PaintBox1 = new TBoardWidget(this, *FMatch, *FSettings, FUI);
  FBoxes->SetBoard(PaintBox1);
  PaintBox1->OnActivate = [this](int APos) { BoardActivated(APos); };
  PaintBox1->OnDropSelection = [this] { return FMatch->ClearSelection(); };
  PaintBox1->OnContextMenu = [this](QPoint AGlobal) { PaintBox1ContextMenu(AGlobal); };
  PaintBox1->OnGlideEnd = [this] { FMatch->GlideFinished(); };
  Layout->addWidget(PaintBox1, 1);

  auto *Bar = new TButtonBar(this, SVGIconImageList24);
  Layout->addWidget(Bar);
  FButtonBar = Bar;
  PanelBottom = Bar;
  bbtAbout = Bar->About;
  ButtonNewGame = Bar->NewGame;
  ButtonSettings = Bar->Settings;
  ButtonUndo = Bar->Undo;
  ButtonHint = Bar->Hint;
  BitBtn1 = Bar->Close;
  connect(bbtAbout, &QPushButton::clicked, this, [this] { bbtAboutClick(); });
  connect(ButtonNewGame, &QPushButton::clicked, this, [this] { ButtonNewGameClick(); });
  connect(ButtonSettings, &QPushButton::clicked, this, [this] { ButtonSettingsClick(); });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] { ButtonUndoClick(); });
  connect(ButtonHint, &QPushButton::clicked, this, [this] { ButtonHintClick(); });
  QWidget::setTabOrder(PaintBox1, bbtAbout);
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
  // The board reads the match: it goes first, then the match and its search
  // thread, which may still be reporting to this window. Nothing is saved
  // here: settings are written when they change and when a game ends. The
  // analysis window before the board, whose marks it sets.
  if (FTablesProgress != nullptr) FTablesProgress->Cancel();
  delete FAnalysis;
  FAnalysis = nullptr;
  delete PaintBox1;
  PaintBox1 = nullptr;
  FMatch.reset();
}

void TfrmMain::FormCreate() {
  FThinkingBar = new TThinkingBar(LabelStatus, [this] { return FMatch->ThinkingShare(); });
  FTablesProgress = new TTablesProgress(
      LabelStatus, [this](TEndgameTables &&ATables) { TablesArrived(std::move(ATables)); });
  ApplySettings();
  FindOrMakeTables();
  FFiles->RestoreStoredGame();
  UpdateStatus();
  // Once the texts and the game are in place: what assistive technology is
  // told from here on are changes, not the start.
  PaintBox1->InstallAccessibility();
  FMatch->ScheduleComputerMove();
  PaintBox1->setFocus();
  if (FSoundCues->On()) QTimer::singleShot(0, this, [this] { FSoundPlayer->Prepare(); });
}

void TfrmMain::resizeEvent(QResizeEvent *AEvent) {
  QWidget::resizeEvent(AEvent);
  FitButtonRow();
  PaintBox1->update();
}

void TfrmMain::closeEvent(QCloseEvent *AEvent) {
  // Closing ends the program: a running glide, search or pending computer
  // turn is dropped, never applied; but a turn already on its way is kept
  // for the next start as it would have ended.
  FMatch->Stop();
  // The tables' files finished so far stay; the next start goes on from them.
  FTablesProgress->Cancel();
  if (FMatch->Gliding()) FFiles->StoreGame();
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

void TfrmMain::FitButtonRow() {
  if (FButtonBar != nullptr) FButtonBar->FitRow(width(), FUI); // not while being built
}

void TfrmMain::FitMinimumWidth() {
  if (FButtonBar != nullptr) setMinimumWidth(FButtonBar->MinimumWindowWidth(FUI));
}

void TfrmMain::ApplySettings() {
  // A running search reads the computer player; whoever changes its settings
  // cancels the search first, so here they can only be the same.
  if (!FMatch->Searching()) {
    // The level first, so that the tuning wins over what it sets.
    FMatch->Player().SetDifficulty(FSettings->Difficulty);
    FMatch->Player().SetTuning(FSettings->AITuning());
    FMatch->Master().SetTimeBudgetMs(FSettings->AITimeBudgetMs);
    FMatch->SetMasterPlays(FMasterPlays);
  }
  FUI = GetUIStrings(FSettings->Language);
  if (FTablesProgress != nullptr) FTablesProgress->SetTexts(FUI);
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
  FHelp.Update(FUI);
  UpdateStatisticsWindow();
  PaintBox1->PrepareFade();
  PaintBox1->update();
  PaintBox1->AccessibleBoardChanged(); // the points' names follow the language
  FollowAnalysis();
  UpdateStatus();
}

void TfrmMain::SetTickSource(TTickSource ASource) {
  PaintBox1->SetTickSource(ASource);
  FMatch->SetTickSource(std::move(ASource));
}

bool TfrmMain::IsComputer(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FSettings->Player1Kind == pkComputer
                            : FSettings->Player2Kind == pkComputer;
}

std::string TfrmMain::PlayerName(TPieceColor APlayer) const {
  return APlayer == pcWhite ? FUI.Player1Name : FUI.Player2Name;
}

void TfrmMain::Timer1Timer() {
  Timer1->stop();
  FMatch->Timer1Timer();
}

void TfrmMain::FindOrMakeTables() {
  // Without tables the Master searches the endgames like the rest.
  const TTablesPlan &Plan = WindowTablesPlan();
  TEndgameTables Found;
  if (OpenCompleteTables(Found, TablesFolders(GetExecutablePath()), Plan.MaxPieces))
    return TablesArrived(std::move(Found));
  const std::string Folder = DefaultTablesFolder();
  if (!Folder.empty()) FTablesProgress->Start(Folder, Plan);
}

void TfrmMain::TablesArrived(TEndgameTables &&ATables) {
  FTablesWaiting = std::make_unique<TEndgameTables>(std::move(ATables));
  HandOverTables();
}

void TfrmMain::HandOverTables() {
  // A running search reads the tables it was given: they change only after it.
  if (!FTablesWaiting || !FMatch || FMatch->Searching()) return;
  // The analysis lets the old ones go (waiting for its search) before they change.
  if (FAnalysis != nullptr) FAnalysis->Analysis().SetTables(nullptr);
  FTables = std::move(*FTablesWaiting);
  FTablesWaiting.reset();
  FMatch->Master().SetTables(OpenTables());
  if (FAnalysis != nullptr) FAnalysis->Analysis().SetTables(OpenTables());
}

void TfrmMain::ScheduleComputerTurn(std::uint32_t ADelayMs) { Timer1->start(static_cast<int>(ADelayMs)); }

void TfrmMain::CancelComputerTurn() { Timer1->stop(); }

void TfrmMain::GlideStep(const TStepResult &AStep) {
  FSoundCues->StepStarted(AStep, FMatch->Engine(), IsComputer(AStep.Side));
  PaintBox1->AnimateStep(AStep);
}

void TfrmMain::StopGlide() {
  FSoundCues->StepDropped();
  PaintBox1->StopAnimation();
}

void TfrmMain::BoardActivated(int APos) {
  // A person's removal completes at once, without a glide: heard here.
  const bool Removing = FMatch->Engine().MustRemove() && FMatch->Game().IsHumanTurn();
  FMatch->HandleBoardClick(APos);
  if (Removing && !FMatch->Engine().MustRemove()) FSoundCues->PieceRemoved(FMatch->Engine());
}

void TfrmMain::StatusChanged() { UpdateStatus(); }

// After anything that moved the game: the board, the status, the move list,
// the kept game and what assistive technology knows of the board.
void TfrmMain::GameMoved() {
  if (!FMatch->Gliding()) FSoundCues->StepLanded(FMatch->Engine());
  PaintBox1->update();
  UpdateStatus();
  FFiles->StoreGame();
  PaintBox1->AccessibleBoardChanged();
  FollowAnalysis();
}

void TfrmMain::MarksChanged() {
  UpdateValueMarks();
  PaintBox1->update();
  PaintBox1->AccessibleBoardChanged();
}

void TfrmMain::SearchStateChanged(bool ASearching) {
  PauseAnalysis(ASearching);
  FThinkingBar->Follow(ASearching);
  // A pending draw offer holds the offer and the hint back.
  UpdateButtons();
  if (!ASearching) HandOverTables();
  if (ASearching)
    PaintBox1->setCursor(Qt::BusyCursor);
  else
    PaintBox1->unsetCursor();
}

void TfrmMain::Post(std::function<void()> ACall) {
  QMetaObject::invokeMethod(this, std::move(ACall), Qt::QueuedConnection);
}

void TfrmMain::Notice(TMatchNotice ANotice) {
  const std::string *Text = &FUI.HintNoMove;
  switch (ANotice) {
  case TMatchNotice::HintGameOver: Text = &FUI.HintGameOver; break;
  case TMatchNotice::HintMustRemove: Text = &FUI.HintMustRemove; break;
  case TMatchNotice::HintComputerTurn: Text = &FUI.HintAITurn; break;
  case TMatchNotice::HintNoMove: Text = &FUI.HintNoMove; break;
  }
  FBoxes->ShowMessage(ToQString(*Text));
}

bool TfrmMain::BoxOpen() const { return FBoxes->Open(); }

void TfrmMain::WaitForBoxes() { FBoxes->WaitForClose(); }

void TfrmMain::UpdateStatus() {
  const TStatusText Text = StatusText(FMatch->Status(), FUI);
  static_cast<TStatusLine *>(LabelStatus)->SetStatus(Text.Shown, Text.Spoken);
  UpdateButtons();
}

void TfrmMain::UpdateButtons() {
  ButtonUndo->setEnabled(FMatch->CanUndo());
  ButtonHint->setEnabled(FMatch->CanHint());
  FActions[cmUndo]->setEnabled(ButtonUndo->isEnabled());
  FActions[cmRedo]->setEnabled(FMatch->CanRedo());
  FActions[cmHint]->setEnabled(ButtonHint->isEnabled());
  FActions[cmOfferDraw]->setEnabled(FMatch->CanOfferDraw());
  UpdateMoveList(); // its turns can be chosen on a person's turn only
}

void TfrmMain::GameEnded(const TGameEnd &AEnd) {
  UpdateStatus();
  // Counted before any box: a program closed under the box keeps the game.
  // A draw arrives as Winner pcEmpty. A store that fails is logged there.
  RecordGameResult(IsComputer(pcWhite), IsComputer(pcBlack), FSettings->Difficulty, FMasterPlays,
                   AEnd.Winner);
  UpdateStatisticsWindow();
  FSoundCues->GameEnded(AEnd.Winner, IsComputer(pcWhite), IsComputer(pcBlack));
  FBoxes->ShowMessage(ToQString(AEnd.Winner == pcEmpty
                                    ? DrawText(AEnd.Draw, FUI)
                                    : FormatUI(FUI.FmtWinner, {PlayerName(AEnd.Winner)})));
  // The count stays in memory and goes out with the next successful save.
  if (!SaveSettings()) ReportSaveFailure();
  if (!AEnd.DonationMilestone) return;
  TDonationPrompt Prompt(this, FUI, AEnd.GamesPlayed);
  if (FBoxes->RunModal(Prompt) == QDialog::Accepted)
    QDesktopServices::openUrl(QUrl(QStringLiteral(BRELVANE_DONATION_URL)));
}

void TfrmMain::ButtonNewGameClick() {
  if (FBoxes->ConfirmLeavingGame()) FMatch->NewGame();
}

void TfrmMain::ButtonUndoClick() { FMatch->Undo(); }

void TfrmMain::OfferDrawClick() {
  if (!FMatch->CanOfferDraw() || FBoxes->Open()) return;
  const TPieceColor Offering = FMatch->Engine().CurrentPlayer();
  const TPieceColor Other = Offering == pcWhite ? pcBlack : pcWhite;
  const TDrawOfferAnswer Answer = FMatch->JudgeDrawOffer();
  switch (Answer) {
  case TDrawOfferAnswer::NotNow:
  case TDrawOfferAnswer::Thinking: return; // DrawOfferAnswered tells the answer
  case TDrawOfferAnswer::Accepted: FMatch->AgreeDraw(); return; // told as the game's end
  case TDrawOfferAnswer::Refused: return FBoxes->ShowMessage(ToQString(FUI.MsgDrawRefused));
  case TDrawOfferAnswer::AskOpponent: break;
  }
  QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                  ToQString(FormatUI(FUI.FmtDrawOffered, {PlayerName(Offering), PlayerName(Other)})),
                  QMessageBox::Yes | QMessageBox::No, this);
  Box.setDefaultButton(QMessageBox::No);
  Box.setEscapeButton(QMessageBox::No);
  if (FBoxes->RunModal(Box) == QMessageBox::Yes) FMatch->AgreeDraw();
}

void TfrmMain::DrawOfferAnswered(TDrawOfferAnswer AAnswer) {
  // Accepted was told as the game's end.
  if (AAnswer == TDrawOfferAnswer::Refused) FBoxes->ShowMessage(ToQString(FUI.MsgDrawRefused));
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
  bool Master = FMasterPlays;
  bool Draws = FDrawRules;
  FBoxes->RunModal([&] { Confirmed = frmSettings->Execute(*FSettings, Master, Draws); });
  if (Confirmed) SettingsConfirmed(Before, Master, Draws);
}

void TfrmMain::SettingsConfirmed(const TGameSettings &ABefore, bool AMaster, bool ADrawRules) {
  const TGameSettings &Before = ABefore;
  // A search under other sides, strength, weights or time would play a turn
  // the user no longer asked for.
  const TGameSettings &S = *FSettings;
  bool Changed = S.Player1Kind != Before.Player1Kind || S.Player2Kind != Before.Player2Kind;
  Changed = Changed || S.Difficulty != Before.Difficulty || S.AITuning() != Before.AITuning();
  Changed = Changed || AMaster != FMasterPlays || ADrawRules != FDrawRules;
  if (Changed) FMatch->CancelSearch();
  if (AMaster != FMasterPlays) {
    FMasterPlays = AMaster;
    // Kept beside the settings; a store that cannot take it is told with them.
    SaveMasterOption(AMaster);
  }
  if (ADrawRules != FDrawRules) {
    // From the next turn on; the counts of the game so far are kept either way.
    FDrawRules = ADrawRules;
    FMatch->SetDrawRules(ADrawRules);
    SaveDrawRulesOption(ADrawRules);
  }
  // A failed save must not leave the window half switched (a side handed to
  // the computer with no turn scheduled): the confirmed settings are applied
  // in any case, and the failure is told afterwards.
  const bool Saved = SaveSettings();
  ApplySettings();
  FMatch->PlayersChanged(false);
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
  FBoxes->RunModal(Box);
}

void TfrmMain::bbtAboutClick() {
  FBoxes->RunModal([this] { ShowAbout(FSettings->Language); });
}
