// The window's game records and keyboard: the last-move mark, the fading
// capture, legal targets, undo and redo, copy and paste, game files, the
// game kept for the next start, the keyboard cursor and the board's menu.
#include "ui_test_support.h"
#include "uMoveList.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "../settings/StoreFixture.h"

#include <gtest/gtest.h>

namespace {


// Opens an English main window for each test. Step plays a point; when that starts a glide, it
// advances the test clock by 600 ms and ticks the animation once, so the turn is finished before
// the next Step. Pixel renders the board and reads the back buffer at an offset from a point's
// screen position. Position and Record return the engine's position text and the written game
// record.
class Records : public TWindowTest {
protected:
  void SetUp() override { Open(langEN); }
  void Step(int APos) {
    Form->PaintBox1->ActivatePoint(APos);
    if (!Form->Match().Gliding()) return;
    Clock.Advance(600);
    Form->PaintBox1->AnimTimerTick();
  }
  QColor Pixel(int APos, int ADX, int ADY) {
    Form->PaintBox1->RenderBoard();
    const QPoint P = Form->PaintBox1->BoardToScreen(PointCoords[APos][0], PointCoords[APos][1]);
    return Form->PaintBox1->BackBuffer().pixelColor(P.x() + ADX, P.y() + ADY);
  }
  std::string Position() { return Form->Match().Engine().PositionText(); }
  std::string Record() { return WriteRecord(Form->Match().Game().Record()); }
};

// Colour of bare board, expected wherever the sampled spot shows no mark, piece or line.
const QColor Board(198, 162, 110);

TEST_F(Records, TheLastMoveIsMarkedUntilUndoOrANewGame) {
  // Up and right of a near-row piece: inside the mark, outside the piece
  // and off the lines.
  const int DX = 20, DY = -14;
  EXPECT_EQ(Pixel(6, DX, DY), Board);
  Step(6);
  const QColor Marked = Pixel(6, DX, DY);
  EXPECT_NE(Marked, Board);
  EXPECT_LT(Marked.red(), Board.red());
  EXPECT_EQ(Pixel(5, DX, DY), Board); // elsewhere nothing
  Step(5);
  EXPECT_EQ(Pixel(6, DX, DY), Board); // it went with the next turn
  EXPECT_EQ(Pixel(5, DX, DY), Marked);
  // Undo takes back Black's turn on 5, and that turn's mark goes with it.
  Form->ButtonUndoClick();
  EXPECT_EQ(Pixel(5, DX, DY), Board);
  Step(5);
  // New Game asks whether to leave the game in progress, and the answerer says Yes.
  TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  Form->ButtonNewGameClick();
  EXPECT_EQ(Pixel(5, DX, DY), Board);
}

TEST_F(Records, TheComputersCaptureFadesAfterTheGlideAndKeepsTheMark) {
  // A position is loaded with no turns. The computer's turn then places on 10, and the checks
  // below show that it empties point 0.
  ASSERT_TRUE(Form->Match().LoadRecord({"WW.W....BB.............W b 5 6", {}}));
  Form->Settings().Player2Kind = pkComputer;
  Form->ApplySettings();
  Form->Match().ApplyComputerMove({-1, 10, 0});
  ASSERT_TRUE(Form->Match().Gliding());
  const QColor Whole = Pixel(0, 0, -3);
  // The glide takes 350 ms. The capture then fades over two further 125 ms ticks, and point 0 is
  // empty on the engine's board only after the second tick.
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  ASSERT_TRUE(Form->Match().Gliding()); // the glide is over, the fade is not
  EXPECT_EQ(Form->Match().Engine().Board()[0], pcWhite);
  Clock.Advance(125);
  Form->PaintBox1->AnimTimerTick();
  const QColor Half = Pixel(0, 0, -3);
  EXPECT_NE(Half, Whole);
  EXPECT_LT(Half.red(), Whole.red()); // the white piece is half gone into the wood
  Clock.Advance(125);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_FALSE(Form->Match().Gliding());
  EXPECT_EQ(Form->Match().Engine().Board()[0], pcEmpty);
  // Offset (12, -8) lies in the last-move mark's halo beside the emptied point, so the pixel must
  // still differ from bare board.
  const QColor After = Pixel(0, 12, -8); // inside the mark's halo, beside the empty point
  EXPECT_NE(After, Board);
}

TEST_F(Records, ASelectedPieceShowsWhereItMayGo) {
  // White moves along the lines here, and point 0 has a free neighbour on 1.
  ASSERT_TRUE(Form->Match().LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  const QColor Red(255, 0, 0);
  // A target is drawn in pure red at the point's centre. Activating the same point again deselects
  // it.
  Form->PaintBox1->ActivatePoint(0);
  EXPECT_EQ(Pixel(1, 0, 0), Red);  // a neighbour that is free
  EXPECT_NE(Pixel(16, 0, 0), Red); // not along a line
  Form->PaintBox1->ActivatePoint(0);
  EXPECT_NE(Pixel(1, 0, 0), Red);
  // Three pieces fly: every free point.
  ASSERT_TRUE(Form->Match().LoadRecord({"W.W....W..B...B..BB....B w 0 0", {}}));
  Form->PaintBox1->ActivatePoint(7);
  for (int P : {1, 3, 20, 22}) EXPECT_EQ(Pixel(P, 0, 0), Red) << P;
  // A piece that cannot move shows none.
  ASSERT_TRUE(Form->Match().LoadRecord({"WB.W.W.BBB.....B....W... w 0 0", {}}));
  Form->PaintBox1->ActivatePoint(0);
  for (int P = 0; P < 24; ++P)
    if (Form->Match().Engine().Board()[P] == pcEmpty) {
      EXPECT_NE(Pixel(P, 0, 0), Red) << P;
    }
}

TEST_F(Records, UndoAndRedoAgainstTheComputerByTheirKeys) {
  Form->Settings().Player2Kind = pkComputer;
  Form->ApplySettings();
  // Four placements on 0, 8, 1 and 9 are loaded as turns, two for each side.
  ASSERT_TRUE(Form->Match().LoadRecord({"", {{-1, 0, -1}, {-1, 8, -1}, {-1, 1, -1}, {-1, 9, -1}}}));
  const std::string Full = Record();
  // Against the computer each Ctrl+Z takes back a pair of turns, from 4 to 2 and then to 0. Ctrl+Y
  // and Ctrl+Shift+Z each redo a pair.
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->Match().Game().TurnCount(), 2);
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Form->Match().Game().TurnCount(), 0);
  QTest::keyClick(Form.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Form->Match().Game().TurnCount(), 2);
  QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Form->Match().Game().TurnCount(), 4);
  EXPECT_EQ(Record(), Full);
  // After the redo the computer is neither timed to move nor searching.
  EXPECT_FALSE(Form->Timer1->isActive());
  EXPECT_FALSE(Form->Match().Searching());
}

TEST_F(Records, CopyThenPasteIntoANewStartReachesTheSamePosition) {
  // a7 b6 d7 d6 g7 close White's mill on the top row. The next Step removes d6, and Black then
  // places on d5, which makes six turns.
  for (int P : {0, 8, 1, 9, 2}) Step(P);
  Step(9); // white takes d6
  Step(17);
  const std::string Played = Position();
  QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Record());
  // The window is closed and the kept game is cleared, so the next window opens at the start and
  // only the paste can bring the game back.
  Form.reset();
  std::string Error;
  ASSERT_TRUE(SaveStoredGame("", Error)); // a new start without the game kept for it
  Open(langEN);
  QTest::keyClick(Form.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Position(), Played);
  EXPECT_EQ(Form->Match().Game().TurnCount(), 6);
  // A bare position text starts a game there.
  QGuiApplication::clipboard()->setText(QStringLiteral("W.W....B..B...W..B.....B b 0 0"));
  TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  QTest::keyClick(Form.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Yes.Count(), 1); // a game was in progress
  EXPECT_EQ(Position(), "W.W....B..B...W..B.....B b 0 0");
  // The record then holds only the Start tag, with no turns.
  EXPECT_EQ(Record(), "[Start \"W.W....B..B...W..B.....B b 0 0\"]\n");
}

TEST_F(Records, APasteThatIsNoGameNamesItsItemAndChangesNothing) {
  for (int P : {0, 8}) Step(P);
  const std::string Before = Position();
  const std::string BeforeRecord = Record();
  // Counting move numbers as items, the fifth item is d6 played again on a point White already
  // holds. The box quotes it, and the game stays as it was.
  QGuiApplication::clipboard()->setText(QStringLiteral("1. d6 f4 2. d6"));
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  QTest::keyClick(Form.get(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Ok.Count(), 1);
  EXPECT_EQ(Ok.Texts()[0].toStdString(),
            "This text is not a game of mill: this move is not allowed at that point of the "
            "game (item 5: \"d6\").");
  EXPECT_EQ(Position(), Before);
  EXPECT_EQ(Record(), BeforeRecord);
}

TEST_F(Records, AGameFileIsWrittenWholeAndReadBack) {
  for (int P : {0, 8, 1}) Step(P);
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("game.mill"));
  ASSERT_TRUE(Form->Files().SaveGameTo(File));
  QFile Written(File);
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  // The tag line first, by which the desktop knows the file's type.
  EXPECT_EQ(Written.readAll().toStdString(), "[Game \"Brelvane\"]\n1. a7 b6 2. d7\n");
  {
    TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
    Form->ButtonNewGameClick();
  }
  // After a new game, opening the file restores the turns; the tag line does not become part of
  // the record.
  Form->Files().OpenGameFrom(File);
  EXPECT_EQ(Record(), "1. a7 b6 2. d7\n");
  // A folder that cannot be written keeps the game and says why.
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  // Saving fails where the folder does not exist. One box says so, and the game is kept.
  EXPECT_FALSE(Form->Files().SaveGameTo(Dir.filePath(QStringLiteral("no/such/folder/game.txt"))));
  ASSERT_EQ(Ok.Count(), 1);
  EXPECT_TRUE(Ok.Texts()[0].startsWith(QStringLiteral("The game could not be saved to ")));
}

TEST_F(Records, OpenRefusesWhatIsNoOrdinaryFileWithoutWaitingAndSaysWhy) {
  for (int P : {0, 8}) Step(P);
  const std::string Before = Record();
  QTemporaryDir Dir;
  const QString Fifo = Dir.filePath(QStringLiteral("g.txt"));
  // mkfifo makes a named pipe inside the temporary folder.
  ASSERT_EQ(::mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
  struct TCase {
    QString File;
    QString Why;
  };
  // A folder whose name holds U+202E, the right-to-left override. Because it is a folder, opening
  // it is refused as well.
  const QString Turned = Dir.filePath(QStringLiteral("game\u202Etxt.exe"));
  ASSERT_TRUE(QDir().mkdir(Turned));
  const TCase Cases[] = {
      {Fifo, QStringLiteral("it is a pipe, not a file")},
      {Dir.path(), QStringLiteral("it is a folder, not a file")},
      {QStringLiteral("/dev/zero"), QStringLiteral("it is a device, not a file")},
  };
  for (const TCase &C : Cases) {
    TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    Form->Files().OpenGameFrom(C.File); // a pipe with no writer would block here for ever
    ASSERT_EQ(Ok.Count(), 1) << C.File.toStdString();
    // Each refusal names the path and the kind of object, and leaves the record as it was.
    EXPECT_EQ(Ok.Texts()[0], C.File + QStringLiteral(" could not be read: ") + C.Why);
    EXPECT_EQ(Record(), Before);
  }
  // A name with a right-to-left override is shown with the control neutralised.
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Form->Files().OpenGameFrom(Turned);
  ASSERT_EQ(Ok.Count(), 1);
  // The override in the path shows as U+FFFD in the message, so it cannot reverse the text around
  // it.
  EXPECT_FALSE(Ok.Texts()[0].contains(QChar(0x202E)));
  EXPECT_TRUE(Ok.Texts()[0].contains(QStringLiteral("game\uFFFDtxt.exe")));
}

TEST_F(Records, AGameOverTheBoundIsRefusedByFileAndByPasteAndTheBoxSaysSo) {
  for (int P : {0, 8}) Step(P);
  const std::string Before = Record();
  std::string Long = "1. d6 f4\n";
  // A valid start padded with spaces to one byte over MaxRecordBytes.
  Long.resize(MaxRecordBytes + 1, ' ');
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("long.txt"));
  {
    QFile Out(File);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Long.data(), static_cast<qint64>(Long.size()));
  }
  const QString Bound = QStringLiteral("a game has at most 20000 moves and 1024 KiB of text");
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Form->Files().OpenGameFrom(File);
  QGuiApplication::clipboard()->setText(QString::fromStdString(Long));
  Form->Files().PasteClick();
  // The file and the paste each give one box with the same bound, in that order, and the game is
  // unchanged.
  ASSERT_EQ(Ok.Count(), 2);
  EXPECT_EQ(Ok.Texts()[0], File + QStringLiteral(" could not be read: ") + Bound);
  EXPECT_EQ(Ok.Texts()[1],
            QStringLiteral("This text cannot be used as a game: ") + Bound + QStringLiteral("."));
  EXPECT_EQ(Record(), Before);
}

TEST_F(Records, AFileThatIsNoGameIsToldApartFromABadMoveInEachLanguage) {
  QTemporaryDir Dir;
  const QString Binary = Dir.filePath(QStringLiteral("photo.txt"));
  const QString BadMove = Dir.filePath(QStringLiteral("game.txt"));
  {
    QFile Out(Binary);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    // 600000 bytes computed by a fixed formula make up the file that must be reported as not a
    // game file.
    QByteArray Bytes(600000, '\0');
    for (int K = 0; K < Bytes.size(); ++K) Bytes[K] = static_cast<char>((K * 7919) % 251);
    Out.write(Bytes);
    QFile Game(BadMove);
    ASSERT_TRUE(Game.open(QIODevice::WriteOnly));
    Game.write("1. d6 f4 2. d6\n");
  }
  struct TCase {
    TAppLanguage Language;
    const char *NotAGame;
    const char *Illegal;
  };
  const TCase Cases[] = {
      {langEN, "it is not a game file", "this move is not allowed at that point of the game"},
      {langFR, "ce n'est pas un fichier de partie",
       "ce coup n'est pas permis à cet endroit de la partie"},
      {langDE, "das ist keine Partie-Datei",
       "dieser Zug ist an dieser Stelle der Partie nicht erlaubt"},
  };
  // In each language, the message for the binary file names that file and ends with the not-a-game
  // text. The message for the bad-move file gives the illegal-move text and quotes d6.
  for (const TCase &C : Cases) {
    Form->Settings().Language = C.Language;
    Form->ApplySettings();
    TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    Form->Files().OpenGameFrom(Binary);
    Form->Files().OpenGameFrom(BadMove);
    ASSERT_EQ(Ok.Count(), 2);
    EXPECT_TRUE(Ok.Texts()[0].contains(Binary)) << Ok.Texts()[0].toStdString();
    EXPECT_TRUE(Ok.Texts()[0].endsWith(QString::fromUtf8(C.NotAGame)))
        << Ok.Texts()[0].toStdString();
    EXPECT_TRUE(Ok.Texts()[1].contains(QString::fromUtf8(C.Illegal)))
        << Ok.Texts()[1].toStdString();
    EXPECT_TRUE(Ok.Texts()[1].contains(QStringLiteral("d6"))) << Ok.Texts()[1].toStdString();
  }
}

TEST_F(Records, TheQuotedItemOfABadPasteIsCutWholeAndCannotTurnTheMessage) {
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  // 56 ASCII bytes, then characters of two bytes: the cut falls between two.
  QGuiApplication::clipboard()->setText(QStringLiteral("1. d6 f4 ") +
                                        QString(56, QLatin1Char('x')) + QString(10, QChar(0x00E9)));
  Form->Files().PasteClick();
  QGuiApplication::clipboard()->setText(QStringLiteral("1. d6 f4 a\u202Eb"));
  Form->Files().PasteClick();
  ASSERT_EQ(Ok.Count(), 2);
  // The quoted item keeps the 56 x's and drops the two-byte characters whole rather than splitting
  // one into a replacement character, then ends with three dots.
  EXPECT_EQ(Ok.Texts()[0],
            QStringLiteral("This text is not a game of mill: this is not a move (item 4: \"") +
                QString(56, QLatin1Char('x')) + QStringLiteral("...\")."));
  EXPECT_FALSE(Ok.Texts()[0].contains(QChar(QChar::ReplacementCharacter)));
  // The override inside a short item is shown as U+FFFD.
  EXPECT_EQ(Ok.Texts()[1],
            QStringLiteral(
                "This text is not a game of mill: this is not a move (item 4: \"a\uFFFDb\")."));
}

TEST_F(Records, TheOpeningCopiedOrSavedReadsBack) {
  // At the opening there is no turn. Copying and saving still write text that pasting and opening
  // accept without any box.
  QTest::keyClick(Form.get(), Qt::Key_C, Qt::ControlModifier);
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("opening.txt"));
  ASSERT_TRUE(Form->Files().SaveGameTo(File));
  TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
  Form->Files().PasteClick();
  Form->Files().OpenGameFrom(File);
  EXPECT_EQ(Ok.Count(), 0); // not "there is nothing to read"
  EXPECT_EQ(Position(), "........................ w 9 9");
}

TEST_F(Records, TheUnfinishedGameComesBackAtTheNextStart) {
  for (int P : {0, 8, 1}) Step(P);
  // After each turn the game is kept for the next start as record text.
  EXPECT_EQ(LoadStoredGame(), "1. a7 b6 2. d7\n");
  Form.reset();
  Open(langEN);
  // A new window resumes the game with Black to move after three turns.
  EXPECT_EQ(Position(), "WW......B............... b 7 8");
  EXPECT_EQ(Record(), "1. a7 b6 2. d7\n");
  // New game clears it.
  TModalAnswerer Yes([](QWidget *W) { PressButton(W, QMessageBox::Yes); });
  Form->ButtonNewGameClick();
  EXPECT_EQ(LoadStoredGame(), "");
}

TEST_F(Records, AStoredRecordThatDoesNotReadIsIgnoredAndLeftAlone) {
  Form.reset();
  std::string Error;
  // A record that does not read leaves the new window at the start position, and the stored text
  // stays as it was.
  ASSERT_TRUE(SaveStoredGame("1. a7 a7 and nonsense", Error));
  Open(langEN);
  EXPECT_EQ(Position(), "........................ w 9 9");
  EXPECT_EQ(LoadStoredGame(), "1. a7 a7 and nonsense");
  // A finished game is not resumed.
  Form.reset();
  ASSERT_TRUE(SaveStoredGame("[Start \"WWW......BB............. b 0 0\"]", Error));
  Open(langEN);
  EXPECT_EQ(Position(), "........................ w 9 9");
}

TEST_F(Records, AStoredRecordThatDoesNotReadIsKeptAsideBeforeATurnReplacesIt) {
  Form.reset();
  std::string Error;
  ASSERT_TRUE(SaveStoredGame("1. a7 a7 and nonsense", Error));
  // The kept record lives under XDG_CONFIG_HOME. Any .corrupt file left from before is removed, so
  // the checks below see only this run's copy.
  const QString Folder =
      QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + QStringLiteral("/Korbisk/");
  QFile::remove(Folder + QStringLiteral("unfinished-game.corrupt"));
  Open(langEN);
  // The first turn replaces the stored record, and the unreadable one is copied aside to
  // unfinished-game.corrupt first.
  Step(0);
  EXPECT_EQ(LoadStoredGame(), "1. a7\n");
  QFile Kept(Folder + QStringLiteral("unfinished-game.corrupt"));
  ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Kept.readAll().toStdString(), "1. a7 a7 and nonsense");
  // The same record at a later start is not kept a second time.
  Form.reset();
  ASSERT_TRUE(SaveStoredGame("1. a7 a7 and nonsense", Error));
  Open(langEN);
  // Meeting the same bad record again adds no numbered copy beside the first.
  EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("unfinished-game.corrupt.1")));
  Kept.remove();
}

TEST_F(Records, AGameThatCannotBeKeptIsToldOnceAndTriedAgainAfterLaterTurns) {
  Step(0);
  ASSERT_EQ(LoadStoredGame(), "1. a7\n");
  const std::string Folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Korbisk";
  // The folder becomes read-only for its owner, so writing the kept game fails.
  ASSERT_EQ(::chmod(Folder.c_str(), 0500), 0);
  {
    // The writing thread is started from here and so obeys the folder's rights too.
    const TObeyPermissions Obey;
    TModalAnswerer Ok([](QWidget *W) { PressButton(W, QMessageBox::Ok); });
    // Three turns each try to write. Each write is flushed and pending events are handled so its
    // failure can reach the window, yet only one box appears.
    for (int P : {8, 1, 9}) {
      Step(P);
      FlushStoredGame();
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(Ok.Count(), 1);
    EXPECT_TRUE(Ok.Texts()[0].startsWith(
        QStringLiteral("The unfinished game could not be kept for the next start (")))
        << Ok.Texts()[0].toStdString();
    EXPECT_EQ(LoadStoredGame(), "1. a7\n"); // the last one kept stays
  }
  // With the rights restored, the next turn writes the whole game, including the turns that could
  // not be kept.
  ASSERT_EQ(::chmod(Folder.c_str(), 0700), 0);
  Step(3);
  FlushStoredGame();
  QCoreApplication::processEvents();
  EXPECT_EQ(LoadStoredGame(), "1. a7 b6 2. d7 d6 3. g4\n");
}

TEST_F(Records, AComputerToMoveInTheResumedGameMovesAtOnce) {
  Form.reset();
  std::string Error;
  ASSERT_TRUE(SaveStoredGame("1. a7", Error));
  TGameSettings Defaults; // black is the computer's
  Defaults.SaveToRegistry();
  // The new window resumes the stored game with Black, the computer's side, to move, so the
  // computer's timer is already running.
  Form = std::make_unique<TfrmMain>();
  EXPECT_EQ(Form->Match().Engine().PositionText(), "W....................... b 8 9");
  EXPECT_TRUE(Form->Timer1->isActive());
}

TEST_F(Records, AGameCanBePlayedWithTheKeyboardAlone) {
  Form->PaintBox1->setFocus();
  // The cursor starts on d6 and is drawn only once the keyboard was used.
  EXPECT_FALSE(Form->PaintBox1->KeyboardUsed());
  QTest::keyClick(Form->PaintBox1, Qt::Key_Up); // d6 -> d7
  EXPECT_EQ(Form->PaintBox1->Cursor(), 1);
  QTest::keyClick(Form->PaintBox1, Qt::Key_Left); // d7 -> a7
  EXPECT_EQ(Form->PaintBox1->Cursor(), 0);
  // Return places White's piece on the cursor's point, and the clock then finishes the glide.
  QTest::keyClick(Form->PaintBox1, Qt::Key_Return);
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_EQ(Form->Match().Engine().Board()[0], pcWhite);
  QTest::keyClick(Form->PaintBox1, Qt::Key_Down); // a7 -> a4
  EXPECT_EQ(Form->PaintBox1->Cursor(), 7);
  // Space also plays: Black places on a4.
  QTest::keyClick(Form->PaintBox1, Qt::Key_Space);
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_EQ(Form->Match().Engine().Board()[7], pcBlack);
}

// The mouse hides the keyboard's ring; the next arrow shows it again, from
// the point last clicked.
TEST_F(Records, TheMouseHidesTheKeyboardCursorUntilTheNextArrow) {
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->PaintBox1->setFocus();
  Form->PaintBox1->RenderBoard();
  const QImage Plain = Form->PaintBox1->BackBuffer().copy();
  QTest::keyClick(Form->PaintBox1, Qt::Key_Up); // d6 -> d7, shown
  Form->PaintBox1->RenderBoard();
  EXPECT_NE(Form->PaintBox1->BackBuffer(), Plain);
  // A click where no point lies still hides the ring and clears the keyboard flag, so the rendered
  // board matches the plain one again.
  QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, QPoint(3, 3)); // no point there
  EXPECT_FALSE(Form->PaintBox1->KeyboardUsed());
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer(), Plain);
  // The next arrow shows the ring again and moves on from where it was, from d7 to g7.
  QTest::keyClick(Form->PaintBox1, Qt::Key_Right); // d7 -> g7
  EXPECT_TRUE(Form->PaintBox1->KeyboardUsed());
  EXPECT_EQ(Form->PaintBox1->Cursor(), 2);
  Form->PaintBox1->RenderBoard();
  EXPECT_NE(Form->PaintBox1->BackBuffer(), Plain);
  // A click on c5 plays there; the keyboard goes on from c5.
  const QPoint C5 = Form->PaintBox1->BoardToScreen(PointCoords[16][0], PointCoords[16][1]);
  QTest::mouseClick(Form->PaintBox1, Qt::LeftButton, {}, C5);
  EXPECT_FALSE(Form->PaintBox1->KeyboardUsed());
  Clock.Advance(600);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_EQ(Form->Match().Engine().Board()[16], pcWhite);
  // After the click on c5, the arrow moves from c5 rather than from g7.
  QTest::keyClick(Form->PaintBox1, Qt::Key_Right); // c5 -> d5
  EXPECT_EQ(Form->PaintBox1->Cursor(), 17);
  EXPECT_TRUE(Form->PaintBox1->KeyboardUsed());
}

// After a box closes the keys play on the board again, without a click,
// even when a button had the focus before.
TEST_F(Records, TheBoardHasTheKeysAgainAfterABoxCloses) {
  // Each command opens a modal box: Hint is refused with a message while the computer is to move,
  // and Settings opens its dialog. The answerer closes both.
  const std::function<void()> Boxes[] = {
      [&] { Form->ButtonHintClick(); }, // refused on the computer's turn: a message box
      [&] { Form->ButtonSettingsClick(); },
  };
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  for (std::size_t I = 0; I < std::size(Boxes); ++I) {
    SCOPED_TRACE(I);
    // A button holds the focus before the box opens, so the board can have it afterwards only if
    // the window gives it back.
    Form->ButtonHint->setFocus();
    ASSERT_FALSE(Form->PaintBox1->hasFocus());
    // Player 1 is the computer only while the box is open, and is then set back to a human.
    Form->Settings().Player1Kind = pkComputer;
    {
      TModalAnswerer Close([](QWidget *W) { PressButton(W, QMessageBox::No); });
      Boxes[I]();
      EXPECT_EQ(Close.Count(), 1);
    }
    Form->Settings().Player1Kind = pkHuman;
    // A short wait lets the focus change after the box closes take effect.
    QTest::qWait(20);
    EXPECT_TRUE(Form->PaintBox1->hasFocus());
    const int Before = Form->PaintBox1->Cursor();
    // Keys go to whatever widget now has the focus, and they must move the board's cursor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_NE(Form->PaintBox1->Cursor(), Before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  }
}

// What a file dialog showed when it opened.
struct TFileDialogSeen {
  QString Folder, Name, Filter;
  QStringList Filters;
};

// Opens a file dialog with AOpen; AAnswer then closes it (Cancel by default).
// Any other box is answered Yes.
TFileDialogSeen LookAtFileDialog(const std::function<void()> &AOpen,
                                 const std::function<void(QFileDialog &)> &AAnswer = {}) {
  TFileDialogSeen Seen;
  // Every modal widget passes through this handler. A file dialog is recorded and then answered,
  // and anything else is answered Yes.
  TModalAnswerer Answer([&](QWidget *W) {
    auto *D = qobject_cast<QFileDialog *>(W);
    if (D == nullptr) return PressButton(W, QMessageBox::Yes); // leaving the game
    Seen.Folder = D->directory().absolutePath();
    // The proposed name is read from the dialog's line edit with this object name when it has one;
    // otherwise Name stays empty.
    if (auto *Edit = D->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      Seen.Name = Edit->text();
    Seen.Filters = D->nameFilters();
    Seen.Filter = D->selectedNameFilter();
    if (AAnswer)
      AAnswer(*D);
    else
      D->reject();
  });
  AOpen();
  return Seen;
}

// The file dialogs start in the documents folder, or the home folder where
// there is none, with no name to open and game.mill to save; then at the
// file last used.
TEST_F(Records, FileDialogsStartInTheDocumentsOrHomeFolderThenAtTheLastFile) {
  QTemporaryDir Home;
  const QByteArray OldHome = qgetenv("HOME");
  // HOME points to an empty temporary folder, so at first there is no Documents folder and both
  // dialogs start in HOME itself.
  qputenv("HOME", Home.path().toLocal8Bit());
  const QString HomePath = QDir(Home.path()).absolutePath();
  const QStringList Filters{"Mill games (*.mill)", "Text files (*.txt)", "All files (*)"};
  auto Open = [&] { Form->Files().OpenClick(); };
  auto Save = [&] { Form->Files().SaveClick(); };

  TFileDialogSeen Seen = LookAtFileDialog(Open);
  EXPECT_EQ(Seen.Folder, HomePath);
  EXPECT_EQ(Seen.Name, "");
  EXPECT_EQ(Seen.Filters, Filters);
  EXPECT_EQ(Seen.Filter, Filters[0]);
  Seen = LookAtFileDialog(Save);
  EXPECT_EQ(Seen.Folder, HomePath);
  // Save proposes game.mill, while Open proposes no name.
  EXPECT_EQ(Seen.Name, "game.mill");

  ASSERT_TRUE(QDir(HomePath).mkdir(QStringLiteral("Documents")));
  const QString Documents = HomePath + QStringLiteral("/Documents");
  EXPECT_EQ(LookAtFileDialog(Open).Folder, Documents);
  EXPECT_EQ(LookAtFileDialog(Open).Name, "");
  Step(0);
  Seen = LookAtFileDialog(Save, [](QFileDialog &D) {
    D.selectFile(QStringLiteral("mine")); // typed without an ending
    static_cast<QDialog &>(D).accept(); // as the dialog's own button does
  });
  EXPECT_EQ(Seen.Folder, Documents);
  // The dialog opened with game.mill proposed. The typed mine was saved as mine.mill, tag line
  // first.
  EXPECT_EQ(Seen.Name, "game.mill");
  QFile Saved(Documents + QStringLiteral("/mine.mill"));
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(Saved.readAll().toStdString(), "[Game \"Brelvane\"]\n1. a7\n");
  Seen = LookAtFileDialog(Save);
  EXPECT_EQ(Seen.Folder, Documents);
  // The next Save starts at the file last saved.
  EXPECT_EQ(Seen.Name, "mine.mill");

  // An older game written as text: opened and proposed again as text.
  const QString Old = HomePath + QStringLiteral("/old.txt");
  QFile OldFile(Old);
  ASSERT_TRUE(OldFile.open(QIODevice::WriteOnly));
  OldFile.write("1. a7 b6\n");
  OldFile.close();
  // Opening old.txt reads its game. The text filter and the file's folder then become the next
  // starting point of both dialogs, and Save proposes old.txt.
  LookAtFileDialog(Open, [&](QFileDialog &D) {
    D.selectFile(Old);
    static_cast<QDialog &>(D).accept(); // as the dialog's own button does
  });
  EXPECT_EQ(Record(), "1. a7 b6\n");
  Seen = LookAtFileDialog(Open);
  EXPECT_EQ(Seen.Folder, HomePath);
  EXPECT_EQ(Seen.Filter, Filters[1]);
  Seen = LookAtFileDialog(Save);
  EXPECT_EQ(Seen.Name, "old.txt");
  EXPECT_EQ(Seen.Filter, Filters[1]);
  // HOME is put back for the tests that follow.
  qputenv("HOME", OldHome);
}

struct TArrowCase {
  int From, DX, DY, To;
};

// Each case gives a start point, an arrow's direction and the point the cursor should reach.
// PointToward is static, so no window is needed.
TEST(KeyboardCursor, ArrowsFollowTheLinesOrGoToTheNearestPointThatWay) {
  const TArrowCase Cases[] = {
      // Along the lines.
      {0, 1, 0, 1}, {1, 1, 0, 2}, {1, 0, 1, 9}, {9, 0, 1, 17}, {16, 1, 0, 17}, {21, 0, 1, 13},
      {23, -1, 0, 15}, {19, 1, 0, 11}, {4, -1, 0, 5},
      // No line that way: the nearest point, straight ahead counting most.
      {17, 0, 1, 21}, {8, 0, -1, 0}, {8, -1, 0, 0}, {12, 0, 1, 4}, {16, 0, -1, 8},
      // Nothing that way: the cursor stays.
      {0, -1, 0, 0}, {0, 0, -1, 0}, {4, 0, 1, 4},
  };
  for (const TArrowCase &C : Cases)
    EXPECT_EQ(TBoardWidget::PointToward(C.From, C.DX, C.DY), C.To)
        << C.From << " " << C.DX << "," << C.DY;
}

TEST_F(Records, TheBoardMenuOffersTheCommandsWithTheirKeys) {
  const QList<QAction *> Actions = Form->actions();
  QStringList Keys;
  // Every shortcut of every action on the window, in Qt's text form such as Ctrl+Shift+Z.
  for (QAction *Act : Actions)
    for (const QKeySequence &K : Act->shortcuts()) Keys << K.toString();
  for (const char *K : {"Ctrl+N", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "H", "Ctrl+C", "Ctrl+V",
                        "Ctrl+S", "Ctrl+O", "Ctrl+L", "F11", "Ctrl+Q"})
    EXPECT_TRUE(Keys.contains(QString::fromLatin1(K))) << K;
  // A button's tooltip adds its command's key in brackets. About has no key, and its accessible
  // name matches its tooltip.
  EXPECT_EQ(Form->ButtonNewGame->toolTip(), QStringLiteral("New Game (Ctrl+N)"));
  EXPECT_EQ(Form->bbtAbout->toolTip(), QStringLiteral("About"));
  EXPECT_EQ(Form->bbtAbout->accessibleName(), QStringLiteral("About"));
  // The menu opens on the board and closes without changing the game.
  bool Seen = false;
  // The context menu runs its own event loop, so this timer fires while the menu is open. It
  // checks that the menu has at least 13 entries and then closes it.
  QTimer::singleShot(50, [&] {
    if (auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
      Seen = Menu->actions().size() >= 13;
      Menu->close();
    }
  });
  // A keyboard-style context menu event sent straight to the board opens the menu without using
  // the mouse.
  QContextMenuEvent Event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                          Form->PaintBox1->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(Form->PaintBox1, &Event);
  EXPECT_TRUE(Seen);
  EXPECT_EQ(Position(), "........................ w 9 9");
}

TEST_F(Records, TheMoveListFollowsTheGameAndGoesToATurn) {
  // Ctrl+L shows the move list, and the three turns played next are followed by it.
  QTest::keyClick(Form.get(), Qt::Key_L, Qt::ControlModifier);
  TfrmMoveList *List = Form->MoveList();
  ASSERT_NE(List, nullptr);
  ASSERT_TRUE(List->isVisible());
  for (int P : {0, 8, 1}) Step(P);
  EXPECT_EQ(List->CurrentTurnCount(), 3);
  EXPECT_TRUE(List->Navigable());
  const QModelIndex Second = List->IndexOfTurnCount(2);
  EXPECT_EQ(List->Model()->data(Second).toString(), QStringLiteral("b6"));
  // Going back by the list, as Undo goes: the later turns stay for redo.
  List->OnGoToTurn(1);
  EXPECT_EQ(Position(), "W....................... b 8 9");
  EXPECT_EQ(List->CurrentTurnCount(), 1);
  EXPECT_EQ(WriteRecord(Form->Match().Game().FullRecord()), "1. a7 b6 2. d7\n");
  List->OnGoToTurn(3);
  EXPECT_EQ(Position(), "WW......B............... b 7 8");
  // During a glide nothing can be chosen.
  Form->PaintBox1->ActivatePoint(9);
  EXPECT_FALSE(List->Navigable());
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  EXPECT_TRUE(List->Navigable());
  EXPECT_EQ(List->CurrentTurnCount(), 4);
  // Ctrl+L again closes it; the command follows.
  QTest::keyClick(Form.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(List->isVisible());
}

TEST_F(Records, AssistiveTechnologyHearsThePointsAndTheirMarks) {
  QAccessibleInterface *Board = QAccessible::queryAccessibleInterface(Form->PaintBox1);
  ASSERT_NE(Board, nullptr);
  EXPECT_EQ(Board->text(QAccessible::Name), QStringLiteral("Game board"));
  // The board exposes one accessible child per point, 24 in all, each named by its point, what it
  // holds and any last-move mark.
  ASSERT_EQ(Board->childCount(), 24);
  EXPECT_EQ(Board->child(9)->text(QAccessible::Name), QStringLiteral("d6, empty"));
  Step(9);
  EXPECT_EQ(Board->child(9)->text(QAccessible::Name), QStringLiteral("d6, white, last move"));
  ASSERT_TRUE(Form->Match().LoadRecord({"W.WW.W.WBB.BBB.B........ w 0 0", {}}));
  // Activating a point marks that point's child as selected and no other.
  Form->PaintBox1->ActivatePoint(0);
  EXPECT_TRUE(Board->child(0)->state().selected);
  EXPECT_FALSE(Board->child(2)->state().selected);
  // After a language change the names follow the new language, without fetching the interface
  // again.
  Form->Settings().Language = langFR;
  Form->ApplySettings();
  EXPECT_EQ(Board->child(8)->text(QAccessible::Name), QStringLiteral("b6, noir"));
  EXPECT_EQ(Board->text(QAccessible::Name), QStringLiteral("Plateau de jeu"));
}

} // namespace
