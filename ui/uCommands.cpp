// TfrmMain: the commands beyond the button bar, their keys and the board's
// menu, full screen and the move list.
#include "uMain.h"
#include "uWidgets.h"

#include "uApplication.h"
#include "uButtonBar.h"
#include "uHelp.h"
#include "uMoveList.h"
#include "uSoundOption.h"
#include "uSoundPlayer.h"
#include "uStatisticsWindow.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Appends the action's first shortcut in the platform's notation, e.g. "New game (Ctrl+N)"; an
// action without a key gets the bare text.
QString WithShortcut(const QString &AText, const QAction *AAction) {
  const QKeySequence Key = AAction->shortcut();
  if (Key.isEmpty()) return AText;
  return AText + QStringLiteral(" (") + Key.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

} // namespace

// Creates one QAction per command, owned by the window and stored in FActions under its TCommand
// number. Settings and About have no key and are reached only through their buttons and the menu.
// Each action is added to the window, so its keys work wherever the focus is inside it.
void TfrmMain::CreateActions() {
  using K = QKeySequence;
  const struct {
    TCommand Id;
    QList<QKeySequence> Keys;
    std::function<void()> Run;
  } Commands[] = {
      {cmNewGame, {K(Qt::CTRL | Qt::Key_N)}, [this] { ButtonNewGameClick(); }},
      {cmUndo, {K(Qt::CTRL | Qt::Key_Z)}, [this] { ButtonUndoClick(); }},
      {cmRedo, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), K(Qt::CTRL | Qt::Key_Y)}, [this] { RedoClick(); }},
      {cmHint, {K(Qt::Key_H)}, [this] { ButtonHintClick(); }},
      {cmCopy, {K(Qt::CTRL | Qt::Key_C)}, [this] { FFiles->CopyClick(); }},
      {cmPaste, {K(Qt::CTRL | Qt::Key_V)}, [this] { FFiles->PasteClick(); }},
      {cmSave, {K(Qt::CTRL | Qt::Key_S)}, [this] { FFiles->SaveClick(); }},
      {cmOpen, {K(Qt::CTRL | Qt::Key_O)}, [this] { FFiles->OpenClick(); }},
      {cmMoveList, {K(Qt::CTRL | Qt::Key_L)}, [this] { MoveListClick(); }},
      {cmStatistics, {K(Qt::CTRL | Qt::Key_T)}, [this] { StatisticsClick(); }},
      {cmAnalysis, {K(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}, [this] { AnalysisClick(); }},
      {cmFullScreen, {K(Qt::Key_F11)}, [this] { FullScreenClick(); }},
      {cmSound, {K(Qt::Key_M)}, [this] { SoundClick(); }},
      {cmSettings, {}, [this] { ButtonSettingsClick(); }},
      {cmAbout, {}, [this] { bbtAboutClick(); }},
      {cmQuit, {K(Qt::CTRL | Qt::Key_Q)}, [this] { close(); }},
      {cmHelp, {K(Qt::Key_F1)}, [this] { FHelp.ShowHelp(FUI); }},
      {cmShortcuts, {K(Qt::CTRL | Qt::Key_Question)}, [this] { FHelp.ShowShortcuts(FUI); }},
  };
  for (const auto &C : Commands) {
    QAction *Act = FActions[C.Id] = new QAction(this);
    Act->setShortcuts(C.Keys);
    // WindowShortcut keeps the keys active in the main window only, so they do not fire while
    // another top-level window has the focus.
    Act->setShortcutContext(Qt::WindowShortcut);
    connect(Act, &QAction::triggered, this, C.Run);
    addAction(Act);
  }
  // These five show a check mark that mirrors an on/off state; Sound starts from the stored
  // choice, and the others are set when the menu opens or when their windows report a change.
  FActions[cmFullScreen]->setCheckable(true);
  FActions[cmMoveList]->setCheckable(true);
  FActions[cmStatistics]->setCheckable(true);
  FActions[cmSound]->setCheckable(true);
  FActions[cmSound]->setChecked(FSoundCues->On());
  FActions[cmAnalysis]->setCheckable(true);
}

void TfrmMain::ApplyActionTexts() {
  // Indexed by the command's number, so the entries must follow the TCommand order rather than the
  // order of the Commands table above, which places each action by its Id.
  static constexpr std::string TUIStrings::*Texts[cmCount] = {
      &TUIStrings::BtnNewGame, &TUIStrings::BtnUndo,     &TUIStrings::ActRedo,
      &TUIStrings::BtnHint,    &TUIStrings::ActCopy,     &TUIStrings::ActPaste,
      &TUIStrings::ActSave,    &TUIStrings::ActOpen,     &TUIStrings::ActMoveList,
      &TUIStrings::ActAnalysis, &TUIStrings::ActStatistics,
      &TUIStrings::ActFullScreen, &TUIStrings::ActSound, &TUIStrings::BtnSettings, &TUIStrings::ActHelp,
      &TUIStrings::ActShortcuts, &TUIStrings::ActAbout, &TUIStrings::ActQuit};
  for (int I = 0; I < cmCount; ++I) FActions[I]->setText(ToQString(FUI.*Texts[I]));
  ButtonNewGame->setToolTip(WithShortcut(ToQString(FUI.BtnNewGame), FActions[cmNewGame]));
  ButtonUndo->setToolTip(WithShortcut(ToQString(FUI.BtnUndo), FActions[cmUndo]));
  ButtonHint->setToolTip(WithShortcut(ToQString(FUI.BtnHint), FActions[cmHint]));
  ButtonSettings->setToolTip(WithoutDots(ToQString(FUI.BtnSettings)));
  bbtAbout->setToolTip(ToQString(FUI.ActAbout));
  bbtAbout->setAccessibleName(ToQString(FUI.ActAbout));
  // The toolkit's Close caption may carry an '&' mnemonic marker, which is taken out before it is
  // shown as a tooltip.
  BitBtn1->setToolTip(
      WithShortcut(QString(FButtonBar->CloseCaption()).remove(QLatin1Char('&')), FActions[cmQuit]));
  PaintBox1->setAccessibleName(ToQString(FUI.BoardName));
}

// Lists every action in TCommand order, with a separator before Copy, Move list and Quit. The
// check marks are brought up to date just before the menu opens, so a window closed some other way
// is shown correctly.
void TfrmMain::PaintBox1ContextMenu(QPoint AGlobal) {
  QMenu Menu(this);
  for (int I = 0; I < cmCount; ++I) {
    // Groups: the turns, the game as text, the window, leaving.
    if (I == cmCopy || I == cmMoveList || I == cmQuit) Menu.addSeparator();
    Menu.addAction(FActions[I]);
  }
  FActions[cmMoveList]->setChecked(MoveListVisible());
  FActions[cmStatistics]->setChecked(FStatistics != nullptr && FStatistics->isVisible());
  FActions[cmAnalysis]->setChecked(AnalysisVisible());
  FActions[cmFullScreen]->setChecked(isFullScreen());
  // The menu runs through FBoxes->RunModal, like the window's other modal boxes.
  FBoxes->RunModal([&] { Menu.exec(AGlobal); });
}

void TfrmMain::RedoClick() { FMatch->Redo(); }

void TfrmMain::FullScreenClick() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

// The move list is created on first use and kept; later calls toggle it between shown and closed.
// Its callbacks move the game to a chosen turn and keep the menu's check mark in step when the
// list is shown or closed.
void TfrmMain::MoveListClick() {
  if (FMoveList == nullptr) {
    FMoveList = new TfrmMoveList(this);
    FMoveList->OnGoToTurn = [this](int ATurnCount) { FMatch->GoToTurn(ATurnCount); };
    FMoveList->OnVisibleChanged = [this](bool AVisible) { FActions[cmMoveList]->setChecked(AVisible); };
  }
  if (FMoveList->isVisible()) {
    FMoveList->close();
    return;
  }
  FMoveList->show(); // shown first: a hidden list is not kept up to date
  UpdateMoveList();
}

bool TfrmMain::MoveListVisible() const { return FMoveList != nullptr && FMoveList->isVisible(); }

void TfrmMain::UpdateMoveList() {
  // Does nothing while the list is hidden; MoveListClick calls this right after showing it, so the
  // list is filled when it appears.
  if (!MoveListVisible()) return;
  const TGameController &Game = FMatch->Game();
  FMoveList->ShowGame(Game.FullRecord(), Game.TurnCount(), Game.IsHumanTurn(), FUI, Verdicts());
}


// Like the move list, the statistics window is created once and then toggled. Its Reset callback
// goes through the same confirmation as the menu command.
void TfrmMain::StatisticsClick() {
  if (FStatistics == nullptr) {
    FStatistics = new TfrmStatistics(this);
    FStatistics->OnReset = [this] { ResetStatisticsClick(); };
    FStatistics->OnVisibleChanged = [this](bool AVisible) {
      FActions[cmStatistics]->setChecked(AVisible);
    };
    // Ctrl+T closes it again from either window.
    FStatistics->addAction(FActions[cmStatistics]);
  }
  if (FStatistics->isVisible()) {
    FStatistics->close();
    return;
  }
  // The statistics are read anew from the store on every opening, so the figures are current when
  // the window appears.
  FStatistics->ShowStatistics(TStatistics::Load(), FUI);
  FStatistics->show();
}

void TfrmMain::UpdateStatisticsWindow() {
  if (FStatistics != nullptr && FStatistics->isVisible())
    FStatistics->ShowStatistics(TStatistics::Load(), FUI);
}

// The question is parented to the statistics window while that is visible, so it appears over the
// window the user is looking at. The return value is true only when the user answered Yes and
// ResetStatistics succeeded.
bool TfrmMain::ResetStatisticsClick() {
  QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                  ToQString(FUI.ConfirmResetStatistics), QMessageBox::Yes | QMessageBox::No,
                  FStatistics != nullptr && FStatistics->isVisible() ? static_cast<QWidget *>(FStatistics)
                                                                     : this);
  // Only an explicit Yes erases them: a stray Enter or Space answers No.
  Box.setDefaultButton(QMessageBox::No);
  if (FBoxes->RunModal(Box) != QMessageBox::Yes) return false;
  const bool Cleared = ResetStatistics();
  UpdateStatisticsWindow();
  return Cleared;
}

// The sound player is prepared only when sound is turned on, so the first cue after the switch
// does not wait for it.
void TfrmMain::SoundClick() {
  FSoundCues->SetOn(!FSoundCues->On());
  FActions[cmSound]->setChecked(FSoundCues->On());
  if (FSoundCues->On()) FSoundPlayer->Prepare();
  // A store that cannot take it is logged; the choice holds for this run.
  SaveSoundOption(FSoundCues->On());
}
