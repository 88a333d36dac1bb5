// TfrmMain: the commands beyond the button bar (redo, copy and paste, game
// files, full screen), their keys and the board's menu, keyboard play, and
// the unfinished game kept for the next start.
#include "uMain.h"
#include "uWidgets.h"

#include "uApplication.h"
#include "uHelp.h"
#include "uLogging.h"
#include "uMoveList.h"
#include "uNotation.h"
#include "uQtTranslations.h"
#include "uStoredGame.h"
#include "uSystem.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>

namespace {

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

void TPaintBox::keyPressEvent(QKeyEvent *AEvent) {
  if (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
      !FOwner->PaintBox1KeyDown(AEvent->key()))
    QWidget::keyPressEvent(AEvent);
}

void TPaintBox::contextMenuEvent(QContextMenuEvent *AEvent) {
  FOwner->PaintBox1ContextMenu(AEvent->globalPos());
}

void TPaintBox::focusInEvent(QFocusEvent *AEvent) {
  QWidget::focusInEvent(AEvent);
  FOwner->PaintBox1FocusChanged();
}

void TPaintBox::focusOutEvent(QFocusEvent *AEvent) {
  QWidget::focusOutEvent(AEvent);
  FOwner->PaintBox1FocusChanged();
}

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
  Make(FActHelp, {QKeySequence(Qt::Key_F1)}, [this] { HelpClick(); });
  Make(FActShortcuts, {QKeySequence(Qt::CTRL | Qt::Key_Question)}, [this] { ShortcutsClick(); });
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
  FActHelp->setText(ToQString(FUI.ActHelp));
  FActShortcuts->setText(ToQString(FUI.ActShortcuts));
  ButtonNewGame->setToolTip(WithShortcut(ToQString(FUI.BtnNewGame), FActNewGame));
  ButtonUndo->setToolTip(WithShortcut(ToQString(FUI.BtnUndo), FActUndo));
  ButtonHint->setToolTip(WithShortcut(ToQString(FUI.BtnHint), FActHint));
  ButtonSettings->setToolTip(WithoutDots(ToQString(FUI.BtnSettings)));
  bbtAbout->setToolTip(ToQString(FUI.ActAbout));
  bbtAbout->setAccessibleName(ToQString(FUI.ActAbout));
  BitBtn1->setToolTip(WithShortcut(QString(FCloseCaption).remove(QLatin1Char('&')), FActQuit));
  PaintBox1->setAccessibleName(ToQString(FUI.BoardName));
}

void TfrmMain::HelpClick() {
  if (FHelp == nullptr) FHelp = new TfrmHelp(this, "HelpWindow", QSize(640, 600));
  FHelp->ShowText(ToQString(FUI.HelpTitle), HelpHtml(FUI, ShortcutRows(actions(), FUI)));
}

void TfrmMain::ShortcutsClick() {
  if (FShortcuts == nullptr) FShortcuts = new TfrmHelp(this, "ShortcutsWindow", QSize(460, 420));
  FShortcuts->ShowText(WithoutDots(ToQString(FUI.ActShortcuts)),
                       ShortcutTableHtml(ShortcutRows(actions(), FUI), FUI));
}

void TfrmMain::UpdateHelp() {
  if (FHelp != nullptr && FHelp->isVisible()) HelpClick();
  if (FShortcuts != nullptr && FShortcuts->isVisible()) ShortcutsClick();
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
  Menu.addAction(FActHelp);
  Menu.addAction(FActShortcuts);
  Menu.addAction(FActAbout);
  Menu.addSeparator();
  Menu.addAction(FActQuit);
  FActMoveList->setChecked(MoveListVisible());
  FActFullScreen->setChecked(isFullScreen());
  RunModal([&] { Menu.exec(AGlobal); });
}

void TfrmMain::RedoClick() {
  if (!FGame->IsHumanTurn() || !FGame->CanRedo()) return;
  StopTurnFlow();
  FGame->Redo();
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  ScheduleComputerMove();
}

void TfrmMain::CopyClick() {
  QGuiApplication::clipboard()->setText(ToQString(WriteRecord(FGame->Record())));
}

void TfrmMain::PasteClick() {
  const QString Text = QGuiApplication::clipboard()->text();
  // Judged before it is converted: each unit is at least one byte of text.
  if (static_cast<std::size_t>(Text.size()) > MaxRecordBytes)
    return ShowMessage(BadRecordText({0, {}, TRecordProblem::TooLarge}));
  LoadGameText(Text.toStdString());
}

QString TfrmMain::BadRecordText(const TRecordError &AError) const {
  const std::string *Why = &FUI.RecordUnknown;
  switch (AError.Problem) {
  case TRecordProblem::Empty: return ToQString(FUI.RecordEmpty);
  case TRecordProblem::TooLarge:
    return ToQString(FormatUI(FUI.FmtPasteRefused, {GameTooLargeText()}));
  case TRecordProblem::NotAGame:
    return ToQString(FormatUI(FUI.FmtPasteRefused, {FUI.TextNotAGame}));
  case TRecordProblem::BadStart: Why = &FUI.RecordBadStart; break;
  case TRecordProblem::UnknownToken: Why = &FUI.RecordUnknown; break;
  case TRecordProblem::IllegalTurn: Why = &FUI.RecordIllegal; break;
  case TRecordProblem::MissingRemoval: Why = &FUI.RecordMissingRemoval; break;
  case TRecordProblem::ForbiddenRemoval: Why = &FUI.RecordForbiddenRemoval; break;
  case TRecordProblem::UnexpectedRemoval: Why = &FUI.RecordUnexpectedRemoval; break;
  case TRecordProblem::GameOver: Why = &FUI.RecordGameOver; break;
  }
  // A very long item is cut: the box must stay readable.
  return ToQString(
      FormatUI(FUI.FmtBadRecord, {*Why, AError.TokenNumber, QuotableItem(AError.Token)}));
}

std::string TfrmMain::GameTooLargeText() const {
  return FormatUI(FUI.FmtGameTooLarge, {static_cast<std::int32_t>(MaxRecordTurns),
                                        static_cast<std::int32_t>(MaxRecordBytes / 1024)});
}

void TfrmMain::LoadGameText(const std::string &AText) {
  TGameRecord Record;
  TRecordError Error;
  if (!ReadRecord(AText, Record, Error)) return ShowMessage(BadRecordText(Error));
  if (!ConfirmLeavingGame()) return;
  ReplaceGame(Record);
}

void TfrmMain::ReplaceGame(const TGameRecord &ARecord) {
  StopTurnFlow();
  // The record was read through the rules already; a load can only fail
  // for one that was not, and then the game stays as it stands.
  if (!FGame->LoadRecord(ARecord))
    qCWarning(LogUI) << "a game record that does not play was refused";
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  ScheduleComputerMove();
}

// Where the file dialogs open: the folder of the file last used, else the
// documents folder where there is one, else the home folder.
QString TfrmMain::GameFolder() const {
  if (!FLastFile.isEmpty()) {
    const QString Folder = QFileInfo(FLastFile).absolutePath();
    if (QFileInfo(Folder).isDir()) return Folder;
  }
  const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

// Games are written as .mill files; older ones, and games from elsewhere,
// are text files of any name.
void TfrmMain::PrepareFileDialog(QFileDialog &ADialog) const {
  const QString Text = ToQString(FUI.FileFilterText);
  ADialog.setProxyModel(new TFileListTexts(&ADialog)); // the dialog takes it
  ADialog.setDirectory(GameFolder());
  ADialog.setNameFilters({ToQString(FUI.FileFilter), Text, ToQString(FUI.FileFilterAll)});
  if (FLastFile.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) ADialog.selectNameFilter(Text);
}

void TfrmMain::SaveClick() {
  QFileDialog Dialog(this, WithoutDots(ToQString(FUI.ActSave)));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  PrepareFileDialog(Dialog);
  Dialog.setDefaultSuffix(QStringLiteral("mill"));
  Dialog.selectFile(FLastFile.isEmpty() ? QStringLiteral("game.mill") : QFileInfo(FLastFile).fileName());
  if (RunModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  QString Name = Dialog.selectedFiles().constFirst();
  if (Name.isEmpty()) return;
  // A desktop's own dialog may not add the ending.
  if (QFileInfo(Name).suffix().isEmpty()) Name += QStringLiteral(".mill");
  FLastFile = Name;
  SaveGameTo(Name);
}

bool TfrmMain::SaveGameTo(const QString &AFile) {
  // Written beside the target and renamed over it: a failure keeps the old file.
  QSaveFile File(AFile);
  const QByteArray Text = QByteArray::fromStdString(WriteGameFile(FGame->Record()));
  if (File.open(QIODevice::WriteOnly) && File.write(Text) == Text.size() && File.commit())
    return true;
  ShowMessage(ToQString(
      FormatUI(FUI.FmtSaveFailed, {AFile.toStdString(), File.errorString().toStdString()})));
  return false;
}

void TfrmMain::OpenClick() {
  QFileDialog Dialog(this, WithoutDots(ToQString(FUI.ActOpen)));
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  PrepareFileDialog(Dialog);
  if (RunModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  const QString Name = Dialog.selectedFiles().constFirst();
  if (Name.isEmpty()) return;
  FLastFile = Name;
  OpenGameFrom(Name);
}

QString TfrmMain::ReadGameFile(const QString &AFile, TGameRecord &ARecord) const {
  const std::string Name = AFile.toStdString();
  const auto Refused = [&](const std::string &AWhy) {
    // A name is anyone's text: it must not turn the message around either.
    return ToQString(FormatUI(FUI.FmtOpenFailed, {QuotableItem(Name, 1024), AWhy}));
  };
  std::string Text;
  int Errno = 0;
  switch (ReadRegularFile(Name, MaxRecordBytes, Text, Errno)) {
  case TReadFileResult::Ok: break;
  case TReadFileResult::CannotOpen:
  case TReadFileResult::CannotRead: return Refused(std::strerror(Errno));
  case TReadFileResult::Folder: return Refused(FUI.FileIsFolder);
  case TReadFileResult::Pipe: return Refused(FUI.FileIsPipe);
  case TReadFileResult::Device: return Refused(FUI.FileIsDevice);
  case TReadFileResult::NotRegular: return Refused(FUI.FileNotRegular);
  case TReadFileResult::TooLarge: return Refused(GameTooLargeText());
  }
  TRecordError Error;
  if (!ReadRecord(Text, ARecord, Error)) {
    if (Error.Problem == TRecordProblem::NotAGame) return Refused(FUI.FileNotAGame);
    if (Error.Problem == TRecordProblem::TooLarge) return Refused(GameTooLargeText());
    return BadRecordText(Error);
  }
  return {};
}

void TfrmMain::OpenGameFrom(const QString &AFile) {
  TGameRecord Record;
  const QString Problem = ReadGameFile(AFile, Record);
  if (!Problem.isEmpty()) return ShowMessage(Problem);
  if (!ConfirmLeavingGame()) return;
  ReplaceGame(Record);
}

void TfrmMain::OpenFileAtStart(const QString &AFile) {
  FLastFile = QFileInfo(AFile).absoluteFilePath();
  TGameRecord Record;
  const QString Problem = ReadGameFile(AFile, Record);
  // Asked for by name: it takes the place of the game kept from the last run
  // without a question.
  if (Problem.isEmpty()) return ReplaceGame(Record);
  // A file that does not read leaves the opening on the board; the kept game
  // stays in the store until the next turn.
  StopTurnFlow();
  FGame->NewGame();
  PaintBox1->update();
  UpdateStatus();
  AccessibleBoardChanged();
  ScheduleComputerMove();
  ShowMessage(Problem);
}

void TfrmMain::FullScreenClick() {
  if (isFullScreen())
    showNormal();
  else
    showFullScreen();
}

void TfrmMain::GameChanged() {
  StoreGame();
  AccessibleBoardChanged();
}

void TfrmMain::StoreGame() {
  const TMillEngine &E = *FEngine;
  // A finished game, or one where nothing happened yet, leaves nothing to resume;
  // nor does one over the bound, which would not read back. A step still
  // running (only on closing) counts as ended.
  const TGameRecord Record = FGame->RecordWithRunningStep();
  const bool Keep = !E.GameOver() && (!Record.Turns.empty() || !Record.Start.empty()) &&
                    Record.Turns.size() <= MaxRecordTurns;
  const std::string Text = Keep ? WriteRecord(Record) : std::string();
  if (Text == FStoredGame) return;
  FStoredGame = Text;
  // Written on a thread of its own: a long game or a slow disk never holds the window.
  QPointer<TfrmMain> Self(this);
  SaveStoredGameLater(Text, [Self](const std::string &ARecord, const std::string &AError) {
    QMetaObject::invokeMethod(
        qApp,
        [Self, ARecord, AError] {
          if (Self) Self->GameKeptResult(ARecord, AError);
        },
        Qt::QueuedConnection);
  });
}

void TfrmMain::GameKeptResult(const std::string &ARecord, const std::string &AError) {
  if (AError.empty()) {
    FGameNotKeptTold = false;
    return;
  }
  qCWarning(LogUI) << "the unfinished game could not be kept:" << QString::fromStdString(AError);
  // No record has a zero in it: the next turn's record is written whatever it is.
  if (FStoredGame == ARecord) FStoredGame = std::string(1, '\0');
  // Once, like the settings: the game goes on and later turns try again.
  if (FGameNotKeptTold) return;
  FGameNotKeptTold = true;
  QMessageBox Box(QMessageBox::Warning, TBrelvaneApplication::Title(),
                  ToQString(FormatUI(FUI.FmtGameNotKept, {AError})), QMessageBox::Ok, this);
  RunModal(Box);
}

bool TfrmMain::RestoreStoredGame() {
  const std::string Text = LoadStoredGame();
  if (Text.empty()) return false;
  FStoredGame = Text;
  TGameRecord Record;
  TRecordError Error;
  // A record that does not read is kept aside before a later turn replaces it.
  if (!ReadRecord(Text, Record, Error) || !FGame->LoadRecord(Record)) {
    const std::string Kept = KeepUnreadableStoredGame(Text);
    qCInfo(LogUI) << "the kept game does not read, item" << Error.TokenNumber
                  << QString::fromStdString(QuotableItem(Error.Token)) << "; kept as"
                  << QString::fromStdString(Kept);
    return false;
  }
  if (FEngine->GameOver()) {
    FGame->NewGame();
    return false;
  }
  return true;
}

bool TfrmMain::PaintBox1KeyDown(int AKey) {
  int DX = 0, DY = 0;
  switch (AKey) {
  case Qt::Key_Left: DX = -1; break;
  case Qt::Key_Right: DX = 1; break;
  case Qt::Key_Up: DY = -1; break;
  case Qt::Key_Down: DY = 1; break;
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    FKeyboardUsed = true;
    PaintBox1->update();
    HandleBoardClick(FCursorPos);
    return true;
  case Qt::Key_Escape:
    if (FGame->SelectedPos() < 0) return false;
    FGame->ClearSelection();
    PaintBox1->update();
    AccessibleBoardChanged();
    return true;
  default: return false;
  }
  FKeyboardUsed = true;
  FCursorPos = PointToward(FCursorPos, DX, DY);
  PaintBox1->update();
  AccessibleBoardChanged();
  return true;
}

void TfrmMain::PaintBox1FocusChanged() {
  if (FKeyboardUsed) PaintBox1->update();
}

std::int32_t TfrmMain::PointToward(std::int32_t APos, int ADX, int ADY) {
  if (APos < 0 || APos >= 24) return 0;
  const int X = PointCoords[APos][0], Y = PointCoords[APos][1];
  // A line from this point in that direction.
  for (std::int32_t N : Adjacency[APos]) {
    if (N < 0) break;
    const int DX = PointCoords[N][0] - X, DY = PointCoords[N][1] - Y;
    if ((ADX != 0 && DY == 0 && DX * ADX > 0) || (ADY != 0 && DX == 0 && DY * ADY > 0)) return N;
  }
  // Otherwise the nearest point that way, straight ahead counting most.
  std::int32_t Best = APos;
  int BestScore = 0;
  for (std::int32_t P = 0; P < 24; ++P) {
    const int DX = PointCoords[P][0] - X, DY = PointCoords[P][1] - Y;
    const int Ahead = DX * ADX + DY * ADY;
    if (Ahead <= 0) continue;
    const int Aside = ADX != 0 ? DY : DX;
    const int Score = Ahead * Ahead + 4 * Aside * Aside;
    if (Best == APos || Score < BestScore) {
      Best = P;
      BestScore = Score;
    }
  }
  return Best;
}

void TfrmMain::MoveListClick() {
  if (FMoveList == nullptr) {
    FMoveList = new TfrmMoveList(this);
    FMoveList->OnGoToTurn = [this](int ATurnCount) { GoToTurnClick(ATurnCount); };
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
  FMoveList->ShowGame(FGame->FullRecord(), FGame->TurnCount(),
                      FGame->IsHumanTurn(), FUI);
}

// A turn of the move list double-clicked: back or forward to it, as Undo and
// Redo go.
void TfrmMain::GoToTurnClick(int ATurnCount) {
  if (!FGame->IsHumanTurn()) return;
  StopTurnFlow();
  if (!FGame->GoToTurn(ATurnCount)) return;
  PaintBox1->update();
  UpdateStatus();
  GameChanged();
  ScheduleComputerMove();
}

void TfrmMain::AccessibleBoardChanged() { NotifyBoardChanged(PaintBox1); }

TPieceColor TfrmMain::PointContent(int APos) const { return FEngine->Board()[APos]; }

bool TfrmMain::IsSelected(int APos) const { return FGame->SelectedPos() == APos; }

bool TfrmMain::IsRemovable(int APos) const {
  return FGame->State() == TTurnState::HumanRemoving && FEngine->CanRemove(APos);
}

bool TfrmMain::IsHinted(int APos) const {
  return FHintActive && (APos == FHintFromPos || APos == FHintToPos);
}

bool TfrmMain::IsLastMove(int APos) const {
  const TAIMove Last = FGame->LastMove();
  return Last.ToPos >= 0 && (APos == Last.FromPos || APos == Last.ToPos || APos == Last.RemovePos);
}

QRect TfrmMain::PointRect(int APos) const {
  // From the layout of the last paint or click, as the user sees it.
  const QPoint P = BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
  const int R = static_cast<int>(std::nearbyint(FBasePointR * DepthScale(PointCoords[APos][1]))) + 4;
  return QRect(P.x() - R, P.y() - R, 2 * R + 1, 2 * R + 1);
}
