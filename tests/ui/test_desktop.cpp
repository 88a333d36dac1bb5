// The window as a desktop program: help on F1 and the table of keys, the
// command line and a game file named on it, the window kept between runs,
// buttons that grow with the font, and the status line a screen reader hears.
#include "uCommandLine.h"
#include "uHelp.h"
#include "uLevelRatings.h"
#include "uNotation.h"
#include "uWidgets.h"
#include "uWindowOptions.h"
#include "uWindowState.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {


class Desktop : public TWindowTest {};

QString WriteText(const QTemporaryDir &ADir, const char *AName, const QByteArray &AText) {
  const QString Path = ADir.filePath(QString::fromLatin1(AName));
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::WriteOnly));
  File.write(AText);
  return Path;
}

// F1 opens the help in the window's language; its table of keys is made
// from the window's own commands, so every key that works is in it, and the
// table alone comes with Ctrl+?.
// A menu entry's text without its accelerator mark and its trailing dots.
QString CommandText(QString AText) {
  AText.remove(QLatin1Char('&'));
  while (AText.endsWith(QLatin1Char('.'))) AText.chop(1);
  return AText;
}

TEST_F(Desktop, F1ShowsTheHelpAndItsKeysAreTheWindowsKeys) {
  for (const TAppLanguage Language : {langFR, langEN, langDE}) {
    Open(Language);
    const TUIStrings &T = Form->Texts();
    QTest::keyClick(Form.get(), Qt::Key_F1);
    TfrmHelp *Help = Form->Help();
    ASSERT_NE(Help, nullptr) << int(Language);
    EXPECT_TRUE(Help->isVisible());
    EXPECT_EQ(Help->windowTitle().toStdString(), T.HelpTitle);
    const QString Text = Help->Text();
    int Keys = 0;
    for (const QAction *Action : Form->actions()) {
      if (Action->shortcut().isEmpty()) continue;
      ++Keys;
      const QString Key = Action->shortcut().toString(QKeySequence::NativeText);
      EXPECT_TRUE(Text.contains(Key))
          << Key.toStdString() << " missing, language " << int(Language);
      QString Name = Action->text();
      while (Name.endsWith(QLatin1Char('.'))) Name.chop(1);
      EXPECT_TRUE(Text.contains(Name)) << Name.toStdString();
    }
    EXPECT_GE(Keys, 12);
    // The sections' words reach the window.
    for (const std::string *Section :
         {&T.HelpRules, &T.HelpNotation, &T.HelpAnalysis, &T.HelpStatistics, &T.HelpSound})
      EXPECT_TRUE(Text.contains(
          QTextDocumentFragment::fromHtml(ToQString(*Section)).toPlainText().left(20)))
          << int(Language);
    // The sections on the analysis, the statistics and the sound call their
    // command by the name the menu gives it.
    const struct {
      const std::string *Section;
      const std::string *Command;
    } Named[] = {{&T.HelpAnalysis, &T.ActAnalysis},
                 {&T.HelpStatistics, &T.ActStatistics},
                 {&T.HelpSound, &T.ActSound}};
    for (const auto &N : Named) {
      const QString Section = QTextDocumentFragment::fromHtml(ToQString(*N.Section)).toPlainText();
      EXPECT_TRUE(Section.contains(CommandText(ToQString(*N.Command)))) << *N.Command;
    }
    QTest::keyClick(Form.get(), Qt::Key_Question, Qt::ControlModifier);
    TfrmHelp *Table = Form->Shortcuts();
    ASSERT_NE(Table, nullptr);
    EXPECT_TRUE(Table->isVisible());
    EXPECT_TRUE(Table->Text().contains(
        QKeySequence(Qt::CTRL | Qt::Key_Z).toString(QKeySequence::NativeText)));
    EXPECT_FALSE(Table->Text().contains(ToQString(T.HelpTitle)));
    Form.reset();
  }
}

// The help's section on the computer goes on with the measured strength of
// each level and the Master, from the program's table of ratings.
TEST_F(Desktop, TheHelpGivesEachLevelsRating) {
  for (const TAppLanguage Language : {langFR, langEN, langDE}) {
    const TUIStrings T = GetUIStrings(Language);
    QTextDocument Document;
    Document.setHtml(LevelRatingsHtml(T));
    QTextTable *Table = nullptr;
    for (QTextFrame *Frame : Document.rootFrame()->childFrames())
      if ((Table = qobject_cast<QTextTable *>(Frame)) != nullptr) break;
    ASSERT_NE(Table, nullptr) << int(Language);
    ASSERT_EQ(Table->rows(), 12);
    ASSERT_EQ(Table->columns(), 2);
    const auto Cell = [&](int ARow, int AColumn) {
      const QTextTableCell C = Table->cellAt(ARow, AColumn);
      QTextCursor Cursor = C.firstCursorPosition();
      Cursor.setPosition(C.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      return Cursor.selectedText().toStdString();
    };
    EXPECT_EQ(Cell(0, 0), T.HelpRatingLevel);
    EXPECT_EQ(Cell(0, 1), T.HelpRatingValue);
    for (int Level = 1; Level <= 10; ++Level) {
      EXPECT_EQ(Cell(Level, 0), std::to_string(Level));
      EXPECT_EQ(Cell(Level, 1), std::to_string(LevelRatings[Level - 1])) << Level;
    }
    EXPECT_EQ(Cell(11, 0), T.ChkMaster);
    EXPECT_EQ(Cell(11, 1), std::to_string(MasterRating));

    Open(Language);
    QTest::keyClick(Form.get(), Qt::Key_F1);
    ASSERT_NE(Form->Help(), nullptr);
    const QString Text = Form->Help()->Text();
    const QString Paragraph =
        QTextDocumentFragment::fromHtml(ToQString(T.HelpRatings)).toPlainText();
    const qsizetype Computer = Text.indexOf(
        QTextDocumentFragment::fromHtml(ToQString(T.HelpComputer)).toPlainText().left(20));
    const qsizetype Ratings = Text.indexOf(Paragraph.left(40));
    const qsizetype Playing = Text.indexOf(
        QTextDocumentFragment::fromHtml(ToQString(T.HelpPlaying)).toPlainText().left(20));
    EXPECT_LT(Computer, Ratings) << int(Language);
    EXPECT_LT(Ratings, Playing) << int(Language);
    EXPECT_GE(Computer, 0);
    Form.reset();
  }
}

// An open help window follows a change of language.
TEST_F(Desktop, TheHelpFollowsTheLanguage) {
  Open(langEN);
  QTest::keyClick(Form.get(), Qt::Key_F1);
  ASSERT_NE(Form->Help(), nullptr);
  EXPECT_TRUE(Form->Help()->Text().contains(QStringLiteral("Rules of the game")));
  Form->Settings().Language = langDE;
  Form->ApplySettings();
  EXPECT_TRUE(Form->Help()->Text().contains(QStringLiteral("Spielregeln")));
  EXPECT_EQ(Form->Help()->windowTitle(), QStringLiteral("Brelvane-Hilfe"));
}

TEST(CommandLine, HelpVersionAndAFile) {
  const TUIStrings T = GetUIStrings(langEN);
  const auto Parse = [&](QStringList AArgs) {
    AArgs.prepend(QStringLiteral("Brelvane"));
    return ParseCommandLine(AArgs, T, QStringLiteral("1.2.3.4"));
  };
  const TCommandLine Help = Parse({QStringLiteral("--help")});
  EXPECT_TRUE(Help.Done);
  EXPECT_EQ(Help.ExitCode, 0);
  EXPECT_TRUE(Help.Output.contains(QStringLiteral("--version")));
  EXPECT_TRUE(Help.Output.contains(ToQString(T.CmdFileArgument)));
  EXPECT_TRUE(Help.Output.contains(ToQString(T.CmdDescription)));
  const TCommandLine German = ParseCommandLine({QStringLiteral("Brelvane"), QStringLiteral("-h")},
                                               GetUIStrings(langDE), QStringLiteral("1"));
  EXPECT_TRUE(German.Output.contains(QStringLiteral("Eine gespeicherte Partie zum Öffnen.")));
  for (const char *Option : {"--version", "-v"}) {
    const TCommandLine Version = Parse({QString::fromLatin1(Option)});
    EXPECT_TRUE(Version.Done);
    EXPECT_EQ(Version.ExitCode, 0);
    EXPECT_EQ(Version.Output, QStringLiteral("Brelvane 1.2.3.4\n"));
  }
  const TCommandLine File = Parse({QStringLiteral("saved game.mill")});
  EXPECT_FALSE(File.Done);
  EXPECT_EQ(File.File, QStringLiteral("saved game.mill"));
  EXPECT_FALSE(Parse({}).Done);
  EXPECT_TRUE(Parse({}).File.isEmpty());
  for (const QStringList &Bad : {QStringList{QStringLiteral("--bogus")},
                                 QStringList{QStringLiteral("a.mill"), QStringLiteral("b.mill")}}) {
    const TCommandLine Line = Parse(Bad);
    EXPECT_TRUE(Line.Done);
    EXPECT_EQ(Line.ExitCode, 2);
    EXPECT_TRUE(Line.ToErrorStream);
  }
  // This test program carries no version record; the installed program's
  // --version is checked by the package's test.
  EXPECT_EQ(ProgramVersion(), QStringLiteral("unknown"));
}

// A file named at start replaces the kept game without a question; one that
// does not read is reported and leaves the opening, the kept game unharmed.
TEST_F(Desktop, AFileNamedAtStartIsOpenedAsOpenReadsIt) {
  QTemporaryDir Dir;
  std::string Error;
  ASSERT_TRUE(SaveStoredGame("1. a7 b6 2. d7\n", Error));
  Open(langEN);
  const QString Good = WriteText(Dir, "good.mill", "[Game \"Brelvane\"]\n1. d6 f4 2. d2\n");
  {
    TModalAnswerer None([](QWidget *W) { PressButton(W, QMessageBox::No); });
    Form->OpenFileAtStart(Good);
    EXPECT_EQ(None.Count(), 0);
  }
  EXPECT_EQ(WriteRecord(Form->Match().Game().Record()), "1. d6 f4 2. d2\n");

  Form.reset();
  ASSERT_TRUE(SaveStoredGame("1. a7 b6 2. d7\n", Error));
  Open(langEN);
  const QString Bad = WriteText(Dir, "bad.mill", "1. d6 z9\n");
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Form->OpenFileAtStart(Bad);
  ASSERT_EQ(Ok.Count(), 1);
  TGameRecord Record;
  EXPECT_EQ(Ok.Texts()[0], Form->Files().ReadGameFile(Bad, Record));
  EXPECT_TRUE(Ok.Texts()[0].contains(QStringLiteral("z9")));
  EXPECT_EQ(Form->Match().Engine().PositionText(), TMillEngine().PositionText());
  EXPECT_EQ(LoadStoredGame(), "1. a7 b6 2. d7\n");
  Form->OpenFileAtStart(Dir.filePath(QStringLiteral("missing.mill")));
  ASSERT_EQ(Ok.Count(), 2);
  EXPECT_TRUE(Ok.Texts()[1].contains(QStringLiteral("missing.mill")));
}

// Size, place and state come back at the next run, from the Options key.
TEST_F(Desktop, TheWindowComesBackAsItWasLeft) {
  Open(langEN);
  Form->setGeometry(40, 50, 1100, 870);
  Form->close();
  const auto Kept = LoadWindowOptions();
  ASSERT_TRUE(Kept.has_value());
  EXPECT_EQ(Kept->Width, 1100);
  EXPECT_EQ(Kept->Height, 870);
  EXPECT_FALSE(Kept->Maximized);
  Form.reset();
  Open(langEN);
  EXPECT_EQ(Form->size(), QSize(1100, 870));
  TWindowOptions Max = *Kept;
  Max.Maximized = true;
  ASSERT_TRUE(SaveWindowOptions(Max));
  Form.reset();
  Open(langEN);
  EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
  // Back to the design's frame for the tests that follow.
  ASSERT_TRUE(SaveWindowOptions(TWindowOptions{0, 0, 1000, 800, false, false}));
}

// At the default font the buttons keep the design's sizes; a large desktop
// font makes them grow until their captions fit.
TEST_F(Desktop, ButtonsGrowWithTheFont) {
  Open(langFR);
  EXPECT_EQ(Form->ButtonNewGame->size(), QSize(150, 33));
  EXPECT_EQ(Form->bbtAbout->size(), QSize(33, 33));
  EXPECT_EQ(Form->PanelBottom->height(), 41);
  QFont Large = Form->font();
  Large.setPointSize(16);
  Form->setFont(Large);
  QCoreApplication::processEvents(); // the layouts settle
  for (QPushButton *B :
       {Form->ButtonNewGame, Form->ButtonSettings, Form->ButtonUndo, Form->ButtonHint}) {
    const int Caption = QFontMetrics(Large).horizontalAdvance(B->text());
    EXPECT_GE(B->width(), Caption + B->iconSize().width()) << B->text().toStdString();
    EXPECT_GT(B->height(), 33);
    EXPECT_LE(B->height(), Form->PanelBottom->height());
  }
  // The window widens with the bar, and no two buttons touch.
  EXPECT_GT(Form->minimumWidth(), 881);
  EXPECT_GE(Form->width(), Form->minimumWidth());
  const QPushButton *Row[] = {Form->bbtAbout, Form->ButtonNewGame, Form->ButtonSettings,
                              Form->ButtonUndo, Form->ButtonHint};
  for (int I = 0; I + 1 < 5; ++I)
    EXPECT_GE(Row[I + 1]->x() - (Row[I]->x() + Row[I]->width()), 32) << I;
  Form->setFont(QFont());
  EXPECT_EQ(Form->ButtonNewGame->size(), QSize(150, 33));
  EXPECT_EQ(Form->minimumWidth(), 881);
}

// The status line is a status bar to assistive technology, and after the
// computer's turn it first says what the computer played, in notation.
TEST_F(Desktop, TheStatusLineSpeaksTheComputersTurn) {
  Open(langEN);
  QAccessibleInterface *Status = QAccessible::queryAccessibleInterface(Form->LabelStatus);
  ASSERT_NE(Status, nullptr);
  EXPECT_EQ(Status->role(), QAccessible::StatusBar);
  EXPECT_EQ(Status->text(QAccessible::Name), Form->LabelStatus->text());
  QAccessibleInterface *Window = QAccessible::queryAccessibleInterface(Form.get());
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(Window->role(), QAccessible::Window);
  EXPECT_EQ(Window->text(QAccessible::Name), Form->windowTitle());

  TGameSettings &S = Form->Settings();
  S.Player2Kind = pkComputer;
  S.Difficulty = 1;
  Form->ApplySettings();
  Form->PaintBox1->ActivatePoint(0);
  Clock.Advance(600);
  Form->PaintBox1->AnimTimerTick();
  FireTimer1(*Form);
  Clock.Advance(600);
  Form->PaintBox1->AnimTimerTick();
  const TAIMove Last = Form->Match().Game().LastMove();
  const QString Spoken = Status->text(QAccessible::Name);
  EXPECT_TRUE(Spoken.startsWith(QStringLiteral("Player 2 (Black) played ") +
                                ToQString(TurnText(Last)) + QStringLiteral(". ")))
      << Spoken.toStdString();
  EXPECT_TRUE(Spoken.endsWith(Form->LabelStatus->text()));
  // The person's next step leaves only the status: a free point, wherever the
  // computer's random reply went.
  std::int32_t Free = 0;
  while (Form->Match().Engine().Board()[Free] != pcEmpty) ++Free;
  Form->PaintBox1->ActivatePoint(Free);
  EXPECT_FALSE(Status->text(QAccessible::Name).contains(QStringLiteral("played")));
}

} // namespace
