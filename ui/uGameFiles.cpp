#include "uGameFiles.h"
#include "uWidgets.h"

#include "uLogging.h"
#include "uNotation.h"
#include "uQtTranslations.h"
#include "uStoredGame.h"
#include "uSystem.h"

#include "uApplication.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

namespace {

std::string GameTooLargeText(const TUIStrings &AUI);
QString BadRecordText(const TUIStrings &AUI, const TRecordError &AError);

} // namespace

TGameFiles::TGameFiles(QWidget &AWindow, TBoxHost &ABoxes, TMatch &AMatch, const TUIStrings &ATexts)
    : FWindow(AWindow), FBoxes(ABoxes), FMatch(AMatch), FUI(ATexts) {}

// The kept game handed to its writer is waited for.
TGameFiles::~TGameFiles() { FlushStoredGame(); }

void TGameFiles::CopyClick() {
  QGuiApplication::clipboard()->setText(ToQString(WriteRecord(FMatch.Game().Record())));
}

void TGameFiles::PasteClick() {
  const QString Text = QGuiApplication::clipboard()->text();
  // Judged before it is converted: each unit is at least one byte of text.
  if (static_cast<std::size_t>(Text.size()) > MaxRecordBytes)
    return FBoxes.ShowMessage(BadRecordText(FUI, {0, {}, TRecordProblem::TooLarge}));
  LoadGameText(Text.toStdString());
}

void TGameFiles::LoadGameText(const std::string &AText) {
  TGameRecord Record;
  TRecordError Error;
  if (!ReadRecord(AText, Record, Error)) return FBoxes.ShowMessage(BadRecordText(FUI, Error));
  if (!FBoxes.ConfirmLeavingGame()) return;
  FMatch.LoadRecord(Record);
}

// Where the file dialogs open: the folder of the file last used, else the
// documents folder where there is one, else the home folder.
QString TGameFiles::GameFolder() const {
  if (!FLastFile.isEmpty()) {
    const QString Folder = QFileInfo(FLastFile).absolutePath();
    if (QFileInfo(Folder).isDir()) return Folder;
  }
  const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

// Games are written as .mill files; older ones, and games from elsewhere,
// are text files of any name.
void TGameFiles::PrepareFileDialog(QFileDialog &ADialog) const {
  const QString Text = ToQString(FUI.FileFilterText);
  ADialog.setProxyModel(new TFileListTexts(&ADialog)); // the dialog takes it
  ADialog.setDirectory(GameFolder());
  ADialog.setNameFilters({ToQString(FUI.FileFilter), Text, ToQString(FUI.FileFilterAll)});
  if (FLastFile.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) ADialog.selectNameFilter(Text);
}

void TGameFiles::SaveClick() {
  QFileDialog Dialog(&FWindow, WithoutDots(ToQString(FUI.ActSave)));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  PrepareFileDialog(Dialog);
  Dialog.setDefaultSuffix(QStringLiteral("mill"));
  Dialog.selectFile(FLastFile.isEmpty() ? QStringLiteral("game.mill") : QFileInfo(FLastFile).fileName());
  if (FBoxes.RunModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  QString Name = Dialog.selectedFiles().constFirst();
  if (Name.isEmpty()) return;
  // A desktop's own dialog may not add the ending.
  if (QFileInfo(Name).suffix().isEmpty()) Name += QStringLiteral(".mill");
  FLastFile = Name;
  SaveGameTo(Name);
}

bool TGameFiles::SaveGameTo(const QString &AFile) {
  // Written beside the target and renamed over it: a failure keeps the old file.
  QSaveFile File(AFile);
  const QByteArray Text = QByteArray::fromStdString(WriteGameFile(FMatch.Game().Record()));
  if (File.open(QIODevice::WriteOnly) && File.write(Text) == Text.size() && File.commit())
    return true;
  FBoxes.ShowMessage(ToQString(
      FormatUI(FUI.FmtSaveFailed, {AFile.toStdString(), File.errorString().toStdString()})));
  return false;
}

void TGameFiles::OpenClick() {
  QFileDialog Dialog(&FWindow, WithoutDots(ToQString(FUI.ActOpen)));
  Dialog.setAcceptMode(QFileDialog::AcceptOpen);
  Dialog.setFileMode(QFileDialog::ExistingFile);
  PrepareFileDialog(Dialog);
  if (FBoxes.RunModal(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  const QString Name = Dialog.selectedFiles().constFirst();
  if (Name.isEmpty()) return;
  FLastFile = Name;
  OpenGameFrom(Name);
}

QString TGameFiles::ReadGameFile(const QString &AFile, TGameRecord &ARecord) const {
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
  case TReadFileResult::TooLarge: return Refused(GameTooLargeText(FUI));
  }
  TRecordError Error;
  if (!ReadRecord(Text, ARecord, Error)) {
    if (Error.Problem == TRecordProblem::NotAGame) return Refused(FUI.FileNotAGame);
    if (Error.Problem == TRecordProblem::TooLarge) return Refused(GameTooLargeText(FUI));
    return BadRecordText(FUI, Error);
  }
  return {};
}

void TGameFiles::OpenGameFrom(const QString &AFile) {
  TGameRecord Record;
  const QString Problem = ReadGameFile(AFile, Record);
  if (!Problem.isEmpty()) return FBoxes.ShowMessage(Problem);
  if (!FBoxes.ConfirmLeavingGame()) return;
  FMatch.LoadRecord(Record);
}

void TGameFiles::OpenFileAtStart(const QString &AFile) {
  FLastFile = QFileInfo(AFile).absoluteFilePath();
  TGameRecord Record;
  const QString Problem = ReadGameFile(AFile, Record);
  // Asked for by name: it takes the place of the game kept from the last run
  // without a question.
  if (Problem.isEmpty()) {
    FMatch.LoadRecord(Record);
    return;
  }
  // A file that does not read leaves the opening on the board; the kept game
  // stays in the store until the next turn (the opening itself keeps nothing).
  FStoredGame.clear();
  FMatch.NewGame();
  FBoxes.ShowMessage(Problem);
}

void TGameFiles::StoreGame() {
  // A finished game, or one where nothing happened yet, leaves nothing to resume;
  // nor does one over the bound, which would not read back. A step still
  // running (only on closing) counts as ended.
  const TGameRecord Record = FMatch.Game().RecordWithRunningStep();
  const bool Keep = !FMatch.Game().GameOver() &&
                    (!Record.Turns.empty() || !Record.Start.empty()) &&
                    Record.Turns.size() <= MaxRecordTurns;
  const std::string Text = Keep ? WriteRecord(Record) : std::string();
  if (Text == FStoredGame) return;
  FStoredGame = Text;
  // Written on a thread of its own: a long game or a slow disk never holds the window.
  QPointer<QWidget> Window(&FWindow);
  SaveStoredGameLater(Text, [Window, this](const std::string &ARecord, const std::string &AError) {
    QMetaObject::invokeMethod(
        qApp,
        [Window, this, ARecord, AError] {
          if (Window) GameKeptResult(ARecord, AError);
        },
        Qt::QueuedConnection);
  });
}

void TGameFiles::GameKeptResult(const std::string &ARecord, const std::string &AError) {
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
                  ToQString(FormatUI(FUI.FmtGameNotKept, {AError})), QMessageBox::Ok, &FWindow);
  FBoxes.RunModal(Box);
}

bool TGameFiles::RestoreStoredGame() {
  const std::string Text = LoadStoredGame();
  if (Text.empty()) return false;
  FStoredGame = Text;
  TGameRecord Record;
  TRecordError Error;
  // A record that does not read is kept aside before a later turn replaces it.
  if (!ReadRecord(Text, Record, Error) || !FMatch.Resume(Record)) {
    const std::string Kept = KeepUnreadableStoredGame(Text);
    qCInfo(LogUI) << "the kept game does not read, item" << Error.TokenNumber
                  << QString::fromStdString(QuotableItem(Error.Token)) << "; kept as"
                  << QString::fromStdString(Kept);
    return false;
  }
  return true;
}


namespace {

std::string GameTooLargeText(const TUIStrings &AUI) {
  return FormatUI(AUI.FmtGameTooLarge, {static_cast<std::int32_t>(MaxRecordTurns),
                                        static_cast<std::int32_t>(MaxRecordBytes / 1024)});
}

QString BadRecordText(const TUIStrings &AUI, const TRecordError &AError) {
  const std::string *Why = &AUI.RecordUnknown;
  switch (AError.Problem) {
  case TRecordProblem::Empty: return ToQString(AUI.RecordEmpty);
  case TRecordProblem::TooLarge:
    return ToQString(FormatUI(AUI.FmtPasteRefused, {GameTooLargeText(AUI)}));
  case TRecordProblem::NotAGame:
    return ToQString(FormatUI(AUI.FmtPasteRefused, {AUI.TextNotAGame}));
  case TRecordProblem::BadStart: Why = &AUI.RecordBadStart; break;
  case TRecordProblem::UnknownToken: Why = &AUI.RecordUnknown; break;
  case TRecordProblem::IllegalTurn: Why = &AUI.RecordIllegal; break;
  case TRecordProblem::MissingRemoval: Why = &AUI.RecordMissingRemoval; break;
  case TRecordProblem::ForbiddenRemoval: Why = &AUI.RecordForbiddenRemoval; break;
  case TRecordProblem::UnexpectedRemoval: Why = &AUI.RecordUnexpectedRemoval; break;
  case TRecordProblem::GameOver: Why = &AUI.RecordGameOver; break;
  }
  // A very long item is cut: the box must stay readable.
  return ToQString(
      FormatUI(AUI.FmtBadRecord, {*Why, AError.TokenNumber, QuotableItem(AError.Token)}));
}

} // namespace
