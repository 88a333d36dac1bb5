// TfrmMain: the commands beyond the button bar (redo, copy and paste, game
// files, full screen), their keys and the board's menu, the move list, and
// the unfinished game kept for the next start.
#include "uMain.h"
#include "uWidgets.h"

#include "uApplication.h"
#include "uLogging.h"
#include "uMoveList.h"
#include "uNotation.h"
#include "uStoredGame.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

// A game file larger than this is no game written by a person or a program.
constexpr qint64 MaxGameFileBytes = 4 * 1024 * 1024;

QString WithShortcut(const QString &AText, const QAction *AAction) {
  const QKeySequence Key = AAction->shortcut();
  if (Key.isEmpty()) return AText;
  return AText + QStringLiteral(" (") + Key.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

// "Settings..." in a menu, "Settings" in a tooltip.
QString WithoutDots(QString AText) {
  while (AText.endsWith(QLatin1Char('.'))) AText.chop(1);
  return AText;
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
  Make(FActCopy, {QKeySequence(Qt::CTRL | Qt::Key_C)}, [this] { CopyClick(); });
  Make(FActPaste, {QKeySequence(Qt::CTRL | Qt::Key_V)}, [this] { PasteClick(); });
  Make(FActSave, {QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { SaveClick(); });
  Make(FActOpen, {QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { OpenClick(); });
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

void TfrmMain::CopyClick() {
  QGuiApplication::clipboard()->setText(ToQString(WriteRecord(FMatch->Game().Record())));
}

void TfrmMain::PasteClick() {
  LoadGameText(QGuiApplication::clipboard()->text().toStdString());
}

static QString BadRecordText(const TUIStrings &AUI, const TRecordError &AError) {
  const std::string *Why = &AUI.RecordUnknown;
  switch (AError.Problem) {
  case TRecordProblem::Empty: return ToQString(AUI.RecordEmpty);
  case TRecordProblem::BadStart: Why = &AUI.RecordBadStart; break;
  case TRecordProblem::UnknownToken: Why = &AUI.RecordUnknown; break;
  case TRecordProblem::IllegalTurn: Why = &AUI.RecordIllegal; break;
  case TRecordProblem::MissingRemoval: Why = &AUI.RecordMissingRemoval; break;
  case TRecordProblem::ForbiddenRemoval: Why = &AUI.RecordForbiddenRemoval; break;
  case TRecordProblem::UnexpectedRemoval: Why = &AUI.RecordUnexpectedRemoval; break;
  case TRecordProblem::GameOver: Why = &AUI.RecordGameOver; break;
  }
  // A very long item is cut: the box must stay readable.
  std::string Item = AError.Token;
  if (Item.size() > 60) Item = Item.substr(0, 57) + "...";
  return ToQString(FormatUI(AUI.FmtBadRecord, {*Why, AError.TokenNumber, Item}));
}

void TfrmMain::LoadGameText(const std::string &AText) {
  TGameRecord Record;
  TRecordError Error;
  if (!ReadRecord(AText, Record, Error)) return ShowMessage(BadRecordText(FUI, Error));
  if (!ConfirmLeavingGame()) return;
  FMatch->LoadRecord(Record);
}

// Where the file dialogs open: the folder last used, else the documents.
QString TfrmMain::GameFolder() const {
  return FLastFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : FLastFolder;
}

void TfrmMain::SaveClick() {
  QString Name;
  RunModal([&] {
    Name = QFileDialog::getSaveFileName(this, WithoutDots(ToQString(FUI.ActSave)), GameFolder(),
                                        ToQString(FUI.FileFilter));
  });
  if (Name.isEmpty()) return;
  if (!Name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) Name += QStringLiteral(".txt");
  FLastFolder = QFileInfo(Name).absolutePath();
  SaveGameTo(Name);
}

bool TfrmMain::SaveGameTo(const QString &AFile) {
  // Written beside the target and renamed over it: a failure keeps the old file.
  QSaveFile File(AFile);
  const QByteArray Text = QByteArray::fromStdString(WriteRecord(FMatch->Game().Record()));
  if (File.open(QIODevice::WriteOnly) && File.write(Text) == Text.size() && File.commit())
    return true;
  ShowMessage(ToQString(
      FormatUI(FUI.FmtSaveFailed, {AFile.toStdString(), File.errorString().toStdString()})));
  return false;
}

void TfrmMain::OpenClick() {
  QString Name;
  RunModal([&] {
    Name = QFileDialog::getOpenFileName(this, WithoutDots(ToQString(FUI.ActOpen)), GameFolder(),
                                        ToQString(FUI.FileFilter));
  });
  if (Name.isEmpty()) return;
  FLastFolder = QFileInfo(Name).absolutePath();
  OpenGameFrom(Name);
}

void TfrmMain::OpenGameFrom(const QString &AFile) {
  QFile File(AFile);
  if (!File.open(QIODevice::ReadOnly))
    return ShowMessage(ToQString(
        FormatUI(FUI.FmtOpenFailed, {AFile.toStdString(), File.errorString().toStdString()})));
  const QByteArray Bytes = File.read(MaxGameFileBytes + 1);
  if (Bytes.size() > MaxGameFileBytes)
    return ShowMessage(
        ToQString(FormatUI(FUI.FmtOpenFailed, {AFile.toStdString(), FUI.FileTooLarge})));
  LoadGameText(Bytes.toStdString());
}

void TfrmMain::FullScreenClick() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

void TfrmMain::StoreGame() {
  // A finished game, or one where nothing happened yet, leaves nothing to resume.
  const TGameRecord Record = FMatch->Game().Record();
  const bool Keep = !FMatch->Engine().GameOver() && (!Record.Turns.empty() || !Record.Start.empty());
  const std::string Text = Keep ? WriteRecord(Record) : std::string();
  if (Text == FStoredGame) return;
  std::string Error;
  if (SaveStoredGame(Text, Error))
    FStoredGame = Text;
  else
    qCWarning(LogUI) << "the unfinished game could not be kept:" << QString::fromStdString(Error);
}

bool TfrmMain::RestoreStoredGame() {
  const std::string Text = LoadStoredGame();
  if (Text.empty()) return false;
  FStoredGame = Text;
  TGameRecord Record;
  TRecordError Error;
  // A record that does not read stays in the store as it is, untouched.
  if (!ReadRecord(Text, Record, Error)) {
    qCInfo(LogUI) << "the kept game does not read, item" << Error.TokenNumber
                  << QString::fromStdString(Error.Token) << "; the store keeps it as it is";
    return false;
  }
  return FMatch->Resume(Record);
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

