// TfrmMain: the commands beyond the button bar, their keys and the board's
// menu, full screen and the move list.
#include "uMain.h"
#include "uWidgets.h"

#include "uApplication.h"
#include "uMoveList.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

QString WithShortcut(const QString &AText, const QAction *AAction) {
  const QKeySequence Key = AAction->shortcut();
  if (Key.isEmpty()) return AText;
  return AText + QStringLiteral(" (") + Key.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

} // namespace

void TfrmMain::CreateActions() {
  auto Make = [this](QAction *&AAction, QList<QKeySequence> AKeys, auto AHandler) {
    AAction = new QAction(this);
    AAction->setShortcuts(AKeys);
    AAction->setShortcutContext(Qt::WindowShortcut);
    connect(AAction, &QAction::triggered, this, AHandler);
    addAction(AAction);
  };
  Make(FActNewGame, {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { ButtonNewGameClick(); });
  Make(FActUndo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { ButtonUndoClick(); });
  Make(FActRedo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
       [this] { RedoClick(); });
  Make(FActHint, {QKeySequence(Qt::Key_H)}, [this] { ButtonHintClick(); });
  Make(FActCopy, {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { FFiles->CopyClick(); });
  Make(FActPaste, {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { FFiles->PasteClick(); });
  Make(FActSave, {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { FFiles->SaveClick(); });
  Make(FActOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { FFiles->OpenClick(); });
  Make(FActMoveList, {QKeySequence(Qt::CTRL | Qt::Key_L)}, [this] { MoveListClick(); });
  Make(FActFullScreen, {QKeySequence(Qt::Key_F11)}, [this] { FullScreenClick(); });
  Make(FActSettings, {}, [this] { ButtonSettingsClick(); });
  Make(FActAbout, {}, [this] { bbtAboutClick(); });
  Make(FActQuit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { close(); });
  FActFullScreen->setCheckable(true);
  FActMoveList->setCheckable(true);
}

void TfrmMain::ApplyActionTexts() {
  FActNewGame->setText(ToQString(FUI.BtnNewGame));
  FActUndo->setText(ToQString(FUI.BtnUndo));
  FActRedo->setText(ToQString(FUI.ActRedo));
  FActHint->setText(ToQString(FUI.BtnHint));
  FActCopy->setText(ToQString(FUI.ActCopy));
  FActPaste->setText(ToQString(FUI.ActPaste));
  FActSave->setText(ToQString(FUI.ActSave));
  FActOpen->setText(ToQString(FUI.ActOpen));
  FActMoveList->setText(ToQString(FUI.ActMoveList));
  FActFullScreen->setText(ToQString(FUI.ActFullScreen));
  FActSettings->setText(ToQString(FUI.BtnSettings));
  FActAbout->setText(ToQString(FUI.ActAbout));
  FActQuit->setText(ToQString(FUI.ActQuit));
  ButtonNewGame->setToolTip(WithShortcut(ToQString(FUI.BtnNewGame), FActNewGame));
  ButtonUndo->setToolTip(WithShortcut(ToQString(FUI.BtnUndo), FActUndo));
  ButtonHint->setToolTip(WithShortcut(ToQString(FUI.BtnHint), FActHint));
  ButtonSettings->setToolTip(WithoutDots(ToQString(FUI.BtnSettings)));
  bbtAbout->setToolTip(ToQString(FUI.ActAbout));
  bbtAbout->setAccessibleName(ToQString(FUI.ActAbout));
  BitBtn1->setToolTip(WithShortcut(BitBtn1->text().remove(QLatin1Char('&')), FActQuit));
  PaintBox1->setAccessibleName(ToQString(FUI.BoardName));
}

void TfrmMain::PaintBox1ContextMenu(QPoint AGlobal) {
  QMenu Menu(this);
  Menu.addAction(FActNewGame);
  Menu.addAction(FActUndo);
  Menu.addAction(FActRedo);
  Menu.addAction(FActHint);
  Menu.addSeparator();
  Menu.addAction(FActCopy);
  Menu.addAction(FActPaste);
  Menu.addAction(FActSave);
  Menu.addAction(FActOpen);
  Menu.addSeparator();
  Menu.addAction(FActMoveList);
  Menu.addAction(FActFullScreen);
  Menu.addAction(FActSettings);
  Menu.addAction(FActAbout);
  Menu.addSeparator();
  Menu.addAction(FActQuit);
  FActMoveList->setChecked(MoveListVisible());
  FActFullScreen->setChecked(isFullScreen());
  RunModal([&] { Menu.exec(AGlobal); });
}

void TfrmMain::RedoClick() { FMatch->Redo(); }

void TfrmMain::FullScreenClick() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

void TfrmMain::MoveListClick() {
  if (FMoveList == nullptr) {
    FMoveList = new TfrmMoveList(this);
    FMoveList->OnGoToTurn = [this](int ATurnCount) { FMatch->GoToTurn(ATurnCount); };
    FMoveList->OnVisibleChanged = [this](bool AVisible) { FActMoveList->setChecked(AVisible); };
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
  if (!MoveListVisible()) return;
  const TGameController &Game = FMatch->Game();
  FMoveList->ShowGame(Game.FullRecord(), Game.TurnCount(), Game.IsHumanTurn(), FUI);
}

