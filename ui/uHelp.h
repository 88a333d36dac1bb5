// The help window (rules, the computer, mouse and keyboard, notation, the
// analysis, statistics and sound, keys) and the compact table of keys, both
// in the window's language.
#pragma once

#include "uLocalization.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QTextBrowser;

struct TShortcutRow {
  QString Keys;
  QString Command;
};

// Every command of AActions that has a key, as the actions carry them (so the
// table cannot drift from the keys that work), then the board's own keys.
QList<TShortcutRow> ShortcutRows(const QList<QAction *> &AActions, const TUIStrings &ATexts);
QString ShortcutTableHtml(const QList<TShortcutRow> &ARows, const TUIStrings &ATexts);
// The measured strength of the levels and the Master: a paragraph and a table.
QString LevelRatingsHtml(const TUIStrings &ATexts);
// The whole help: the sections of ATexts and the table of ARows.
QString HelpHtml(const TUIStrings &ATexts, const QList<TShortcutRow> &ARows);

// A window that shows one HTML text; it stays open beside the game.
class TfrmHelp : public QDialog {
public:
  TfrmHelp(QWidget *AOwner, const char *AName, QSize ASize);
  void ShowText(const QString &ATitle, const QString &AHtml);
  QString Text() const;

private:
  QTextBrowser *FBrowser;
};

// The help window and the table of keys of one main window, made when first
// asked for; they follow the language while they are open.
class THelpWindows {
public:
  explicit THelpWindows(QWidget &AOwner) : FOwner(AOwner) {}
  void ShowHelp(const TUIStrings &ATexts);
  void ShowShortcuts(const TUIStrings &ATexts);
  void Update(const TUIStrings &ATexts);
  TfrmHelp *Help() const { return FHelp; }
  TfrmHelp *Shortcuts() const { return FShortcuts; }

private:
  QWidget &FOwner;
  TfrmHelp *FHelp = nullptr;
  TfrmHelp *FShortcuts = nullptr;
};
