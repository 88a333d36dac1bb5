#include "uGameFiles.h"
#include "uWidgets.h"

#include "uLogging.h"
#include "uNotation.h"
#include "uQtTranslations.h"
#include "uStoredGame.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A game file larger than this is no game written by a person or a program.
constexpr qint64 MaxGameFileBytes = 4 * 1024 * 1024;

QString BadRecordText(const TUIStrings &AUI, const TRecordError &AError);

} // namespace

TGameFiles::TGameFiles(QWidget &AWindow, TBoxHost &ABoxes, TMatch &AMatch, const TUIStrings &ATexts)
    : FWindow(AWindow), FBoxes(ABoxes), FMatch(AMatch), FUI(ATexts) {}

void TGameFiles::CopyClick() {
  QGuiApplication::clipboard()->setText(ToQString(WriteRecord(FMatch.Game().Record())));
}

void TGameFiles::PasteClick() {
  LoadGameText(QGuiApplication::clipboard()->text().toStdString());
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
  QFile File(AFile);
  if (!File.open(QIODevice::ReadOnly))
    return ToQString(
        FormatUI(FUI.FmtOpenFailed, {AFile.toStdString(), File.errorString().toStdString()}));
  const QByteArray Bytes = File.read(MaxGameFileBytes + 1);
  if (Bytes.size() > MaxGameFileBytes)
    return ToQString(FormatUI(FUI.FmtOpenFailed, {AFile.toStdString(), FUI.FileTooLarge}));
  TRecordError Error;
  if (!ReadRecord(Bytes.toStdString(), ARecord, Error)) return BadRecordText(FUI, Error);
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
  // A finished game, or one where nothing happened yet, leaves nothing to resume.
  // A step still running (only on closing) counts as ended.
  const TGameRecord Record = FMatch.Game().RecordWithRunningStep();
  const bool Keep = !FMatch.Engine().GameOver() && (!Record.Turns.empty() || !Record.Start.empty());
  const std::string Text = Keep ? WriteRecord(Record) : std::string();
  if (Text == FStoredGame) return;
  std::string Error;
  if (SaveStoredGame(Text, Error))
    FStoredGame = Text;
  else
    qCWarning(LogUI) << "the unfinished game could not be kept:" << QString::fromStdString(Error);
}

bool TGameFiles::RestoreStoredGame() {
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
  return FMatch.Resume(Record);
}


namespace {

QString BadRecordText(const TUIStrings &AUI, const TRecordError &AError) {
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

} // namespace
