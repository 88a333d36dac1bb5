/*
 * Checks the main window as it opens from stored settings: its size and German captions, a
 * computer playing White starting its timer without a click, stored engine weights reaching the
 * computer player, and the back buffer following a resize. Each test writes settings with Store
 * before it builds the window, and the fixture's TearDown stores unedited settings after it.
 * Separate tests check three more things: an exception escaping an event handler is shown in a box
 * while the loop goes on, icon strokes are recoloured on a dark palette, and message boxes are
 * centred on the screen.
 */
#include "ui_test_support.h"

#include "uApplication.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {


// Writes the stored settings the next window will load.
void Store(std::function<void(TGameSettings &)> AEdit) {
  // Starts from a default-constructed TGameSettings, so AEdit only changes what its test needs
  // before the settings are saved.
  TGameSettings S;
  AEdit(S);
  S.SaveToRegistry();
}

class Window : public ::testing::Test {
protected:
  void TearDown() override {
    // Saving unedited settings after each test keeps one test's stored language or player kinds
    // out of the next test's window.
    Store([](TGameSettings &) {});
  }
};

TEST_F(Window, OpensAtItsSizeWithTheStoredLanguage) {
  Store([](TGameSettings &S) { S.Language = langDE; });
  TfrmMain Form;
  EXPECT_EQ(Form.size(), QSize(1000, 800));
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("Mühle"));
  EXPECT_EQ(TBrelvaneApplication::Title(), QString::fromUtf8("Mühle"));
  EXPECT_EQ(Form.ButtonNewGame->text(), "Neues Spiel");
  EXPECT_EQ(Form.ButtonSettings->text(), "Einstellungen...");
  EXPECT_EQ(Form.ButtonUndo->text(), QString::fromUtf8("Rückgängig"));
  EXPECT_EQ(Form.ButtonHint->text(), "Tipp");
  EXPECT_EQ(Form.LabelStatus->text(),
            QString::fromUtf8("Spieler 1 (Weiß) - setzen Sie einen Stein (noch 9 übrig)"));
  // The Close button keeps the toolkit's own caption.
  QDialogButtonBox Reference(QDialogButtonBox::Close);
  EXPECT_EQ(Form.BitBtn1->text(), Reference.button(QDialogButtonBox::Close)->text());
  // No move has been made yet, so Undo starts disabled while Hint is already offered.
  EXPECT_FALSE(Form.ButtonUndo->isEnabled());
  EXPECT_TRUE(Form.ButtonHint->isEnabled());
  EXPECT_EQ(Form.bbtAbout->size(), QSize(33, 33));
}

TEST_F(Window, ComputerAsWhiteStartsThinkingWithoutAClick) {
  Store([](TGameSettings &S) { S.Player1Kind = pkComputer; });
  TfrmMain Form;
  EXPECT_EQ(Form.LabelStatus->text(),
            QString::fromUtf8("L'ordinateur réfléchit... (Joueur 1 (Blancs))"));
  // The computer's first move is not made in the constructor but waits for a single-shot 200 ms
  // Timer1; the 16 ms animation timer stays idle until something moves.
  ASSERT_TRUE(Form.Timer1->isActive());
  EXPECT_TRUE(Form.Timer1->isSingleShot());
  EXPECT_EQ(Form.Timer1->interval(), 200);
  EXPECT_EQ(Form.PaintBox1->AnimTimer()->interval(), 16);
  EXPECT_FALSE(Form.PaintBox1->AnimTimer()->isActive());
}

TEST_F(Window, SettingsReachTheComputerPlayer) {
  Store([](TGameSettings &S) {
    S.Difficulty = 3;
    S.AIWeightMaterial = 1000; // loaded and applied unchanged
    S.AIWeightMaterialHand = 11;
    S.AIWeightMobility = 12;
    S.AIWeightMill = 13;
    S.AIWeightOpenMill = 14;
    S.AIWeightRepetition = 15;
    S.AITimeBudgetMs = 0;
  });
  TfrmMain Form;
  const TMillAI &AI = Form.Match().Player();
  EXPECT_EQ(AI.Difficulty(), 3);
  // The test expects Difficulty 3 to become a MaxDepth of 2, while each weight arrives exactly as
  // stored.
  EXPECT_EQ(AI.MaxDepth(), 2);
  EXPECT_EQ(AI.WeightMaterial(), 1000);
  EXPECT_EQ(AI.WeightMaterialHand(), 11);
  EXPECT_EQ(AI.WeightMobility(), 12);
  EXPECT_EQ(AI.WeightMill(), 13);
  EXPECT_EQ(AI.WeightOpenMill(), 14);
  EXPECT_EQ(AI.RepetitionPenalty(), 15);
  // A zero time budget is passed through as 0, not replaced by a default.
  EXPECT_EQ(AI.TimeBudgetMs(), 0);
}

TEST_F(Window, ResizingRedrawsAtTheNewSize) {
  TfrmMain Form;
  Form.show();
  QCoreApplication::processEvents();
  Form.resize(1200, 600);
  QCoreApplication::processEvents(); // the resize requests the repaint by itself
  // The back buffer keeps the full width and loses 34 and 41 pixels of height: 1200 x (600 - 34 -
  // 41) = 1200 x 525.
  EXPECT_EQ(Form.PaintBox1->BackBuffer().size(), QSize(1200, 600 - 34 - 41));
}

class Thrower : public QWidget {
protected:
  // Throws from its mouse-press handler so the test sees what the application does with an
  // exception that leaves an event handler.
  void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("boom in a handler"); }
};

TEST(Application, AnEscapingExceptionIsShownAndTheLoopGoesOn) {
  Thrower W;
  W.resize(50, 50);
  W.show();
  TModalAnswerer Ok([](QWidget *M) { PressButton(M, QMessageBox::Ok); });
  QTest::mouseClick(&W, Qt::LeftButton);
  ASSERT_EQ(Ok.Count(), 1);
  EXPECT_EQ(Ok.Texts()[0], "boom in a handler");
  // A second click raising a second box proves the event loop survived the first exception.
  QTest::mouseClick(&W, Qt::LeftButton);
  EXPECT_EQ(Ok.Count(), 2);
}

} // namespace

namespace {

// The lightest colour an icon's opaque pixels have.
int LightestInk(const QIcon &AIcon) {
  // Renders at 24 x 24 and keeps only fully opaque pixels with saturation under 40, so coloured
  // parts and antialiased edges don't count; grey strokes of lightness 80 alone would give 80.
  const QImage Image = AIcon.pixmap(24, 24).toImage();
  int Lightest = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (C.alpha() == 255 && C.saturation() < 40) Lightest = std::max(Lightest, C.lightness());
    }
  return Lightest;
}

// The grey strokes of the icons vanish into dark buttons unless they take
// the palette's text colour; on a light palette they stay as drawn.
TEST(Icons, StrokesTakeTheTextColourOfADarkPalette) {
  // The original palette is restored after the dark one so later tests draw with it.
  const QPalette Before = QApplication::palette();
  TSVGIconImageList List(24, {"game"});
  const int Light = LightestInk(List.Icon(QStringLiteral("game")));
  QPalette Dark = Before;
  // Light text on dark buttons: icons drawn now should take the 239-240-241 text colour, a
  // lightness above 200.
  Dark.setColor(QPalette::ButtonText, QColor(239, 240, 241));
  Dark.setColor(QPalette::Button, QColor(49, 54, 59));
  QApplication::setPalette(Dark);
  const int OnDark = LightestInk(List.Icon(QStringLiteral("game")));
  QApplication::setPalette(Before);
  EXPECT_LT(Light, 100);
  EXPECT_GT(OnDark, 200);
  // An unknown name gives a null icon rather than an error.
  EXPECT_TRUE(List.Icon(QStringLiteral("no such icon")).isNull());
}

} // namespace

namespace {

// The result box, the new-game question and the hint boxes stand in the
// middle of the screen, wherever the window is.
TEST(Boxes, MessageBoxesAreCentredOnTheScreen) {
  TfrmMain Form;
  Form.show();
  // At the top-left corner a box centred on the window would sit far from the screen's centre, so
  // the check tells the two apart.
  Form.move(0, 0);
  QPoint Centre, Screen;
  TModalAnswerer No([&](QWidget *W) {
    Centre = W->frameGeometry().center();
    Screen = W->screen()->availableGeometry().center();
    PressButton(W, QMessageBox::No);
  });
  Form.Match().LoadRecord({"", {{-1, 0, -1}}});
  Form.ButtonNewGameClick();
  ASSERT_EQ(No.Count(), 1);
  // Allows up to 4 pixels of Manhattan distance between the box's frame centre and the screen's
  // available centre, and prints the box centre on failure.
  EXPECT_LE((Centre - Screen).manhattanLength(), 4) << Centre.x() << "," << Centre.y();
}

} // namespace
