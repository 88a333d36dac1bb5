/*
 * Builds the help pages as HTML from the UI texts and shows them in non-modal windows owned by the
 * main window. ShortcutRows reads the keys from the owner's actions, then adds the board's own
 * keys; ShortcutTableHtml turns the rows into a table, and HelpHtml joins the help sections, the
 * level ratings and that table. THelpWindows creates each window on first use and rebuilds its
 * text each time it is shown, so the key names and the language are current.
 */
#include "uHelp.h"

#include "uLevelRatings.h"
#include "uWidgets.h"

#include <QAction>
#include <QKeySequence>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// NativeText gives the key names as the platform shows them, e.g. "Ctrl+O", or the command symbols
// on macOS.
QString KeyText(QKeySequence AKey) { return AKey.toString(QKeySequence::NativeText); }

// "Settings..." and "&Open" as a command's plain name.
QString CommandName(QString AText) {
  // E.g. "&Settings..." becomes "Settings": the mnemonic marker goes, then the loop removes every
  // trailing dot.
  AText.remove(QLatin1Char('&'));
  while (AText.endsWith(QLatin1Char('.'))) AText.chop(1);
  return AText;
}

} // namespace

QList<TShortcutRow> ShortcutRows(const QList<QAction *> &AActions, const TUIStrings &ATexts) {
  QList<TShortcutRow> Rows;
  for (const QAction *Action : AActions) {
    // Actions without a key, such as Settings and About, get no row; an action with several keys
    // shows them in one row, separated by commas.
    if (Action->shortcuts().isEmpty()) continue;
    QStringList Keys;
    for (const QKeySequence &Key : Action->shortcuts()) Keys << KeyText(Key);
    Rows.push_back({Keys.join(QStringLiteral(", ")), CommandName(Action->text())});
  }
  // Keyboard play on the board, which no action carries.
  const auto Keys = [](std::initializer_list<int> AKeys) {
    QStringList Names;
    for (const int Key : AKeys) Names << KeyText(QKeySequence(Key));
    return Names.join(QStringLiteral(", "));
  };
  // These rows always come after the action rows, in the order arrows, play, drop.
  Rows.push_back(
      {Keys({Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}), ToQString(ATexts.KeyArrows)});
  Rows.push_back({Keys({Qt::Key_Space, Qt::Key_Return}), ToQString(ATexts.KeyPlay)});
  Rows.push_back({Keys({Qt::Key_Escape}), ToQString(ATexts.KeyDrop)});
  return Rows;
}

QString ShortcutTableHtml(const QList<TShortcutRow> &ARows, const TUIStrings &ATexts) {
  // Only the headings, the key names and the command names are escaped, so a translation
  // containing '<' or '&' cannot break the table.
  QString Html = QStringLiteral("<table cellpadding=\"3\"><tr><th align=\"left\">") +
                 ToQString(ATexts.ShortcutKey).toHtmlEscaped() +
                 QStringLiteral("</th><th align=\"left\">") +
                 ToQString(ATexts.ShortcutCommand).toHtmlEscaped() + QStringLiteral("</th></tr>");
  for (const TShortcutRow &Row : ARows)
    Html += QStringLiteral("<tr><td><b>") + Row.Keys.toHtmlEscaped() +
            QStringLiteral("</b></td><td>") + Row.Command.toHtmlEscaped() +
            QStringLiteral("</td></tr>");
  return Html + QStringLiteral("</table>");
}

QString LevelRatingsHtml(const TUIStrings &ATexts) {
  const auto Row = [](const QString &AName, std::int32_t ARating) {
    return QStringLiteral("<tr><td>") + AName.toHtmlEscaped() +
           QStringLiteral("</td><td align=\"right\">") + QString::number(ARating) +
           QStringLiteral("</td></tr>");
  };
  // The help texts such as HelpRatings go in as they are, as ready-made HTML; only the column
  // headings and the level names are escaped.
  QString Html = ToQString(ATexts.HelpRatings) +
                 QStringLiteral("<table cellpadding=\"3\"><tr><th align=\"left\">") +
                 ToQString(ATexts.HelpRatingLevel).toHtmlEscaped() +
                 QStringLiteral("</th><th align=\"right\">") +
                 ToQString(ATexts.HelpRatingValue).toHtmlEscaped() + QStringLiteral("</th></tr>");
  // One row per level 1 to 10, reading LevelRatings[0] to LevelRatings[9], then a last row for
  // master play with MasterRating.
  for (std::int32_t Level = 1; Level <= 10; ++Level)
    Html += Row(QString::number(Level), LevelRatings[Level - 1]);
  Html += Row(ToQString(ATexts.ChkMaster), MasterRating);
  return Html + QStringLiteral("</table>");
}

QString HelpHtml(const TUIStrings &ATexts, const QList<TShortcutRow> &ARows) {
  return ToQString(ATexts.HelpRules) + ToQString(ATexts.HelpComputer) + LevelRatingsHtml(ATexts) +
         ToQString(ATexts.HelpPlaying) + ToQString(ATexts.HelpNotation) +
         ToQString(ATexts.HelpAnalysis) + ToQString(ATexts.HelpStatistics) +
         ToQString(ATexts.HelpSound) + QStringLiteral("<h2>") +
         ToQString(ATexts.ActShortcuts).toHtmlEscaped() + QStringLiteral("</h2>") +
         ShortcutTableHtml(ARows, ATexts);
}

// AName gives the window its object name; ASize is only the initial size, so the user can resize
// it.
TfrmHelp::TfrmHelp(QWidget *AOwner, const char *AName, QSize ASize) : QDialog(AOwner) {
  setObjectName(QString::fromLatin1(AName));
  setModal(false);
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("HelpText"));
  // Links in the text are not followed, so clicking one never replaces the help page.
  FBrowser->setOpenLinks(false);
  Layout->addWidget(FBrowser);
  resize(ASize);
}

// Also used for a window that is already open: raise and activateWindow bring it forward with the
// new text.
void TfrmHelp::ShowText(const QString &ATitle, const QString &AHtml) {
  setWindowTitle(ATitle);
  FBrowser->setHtml(AHtml);
  FBrowser->setAccessibleName(ATitle);
  show();
  raise();
  activateWindow();
}

QString TfrmHelp::Text() const { return FBrowser->toPlainText(); }

// The help window is created once, owned by FOwner, and reused; the shortcut table is rebuilt from
// FOwner's actions on each call.
void THelpWindows::ShowHelp(const TUIStrings &ATexts) {
  if (FHelp == nullptr) FHelp = new TfrmHelp(&FOwner, "HelpWindow", QSize(640, 600));
  FHelp->ShowText(ToQString(ATexts.HelpTitle), HelpHtml(ATexts, ShortcutRows(FOwner.actions(), ATexts)));
}

void THelpWindows::ShowShortcuts(const TUIStrings &ATexts) {
  if (FShortcuts == nullptr) FShortcuts = new TfrmHelp(&FOwner, "ShortcutsWindow", QSize(460, 420));
  FShortcuts->ShowText(WithoutDots(ToQString(ATexts.ActShortcuts)),
                       ShortcutTableHtml(ShortcutRows(FOwner.actions(), ATexts), ATexts));
}

// Refreshes only the windows that are visible; a hidden one gets fresh text the next time it is
// shown.
void THelpWindows::Update(const TUIStrings &ATexts) {
  if (FHelp != nullptr && FHelp->isVisible()) ShowHelp(ATexts);
  if (FShortcuts != nullptr && FShortcuts->isVisible()) ShowShortcuts(ATexts);
}
