// The settings dialog on its own: layout, loading, storing, language, reset,
// sliders and colour swatches.
#include "dialog_test_support.h"
#include "uLevelRatings.h"

#include <QColorDialog>
#include <QTabBar>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace {

using DA = TfrmSettingsTestAccess;

// Each test gets a fresh main window and a fresh settings dialog, so nothing carries over between
// tests except what a test passes through Start.
class SettingsDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Main = std::make_unique<TfrmMain>();
    // The dialog borrows the main window's two icon lists for its tabs and buttons, yet it is
    // built without a parent widget, as the layout test checks.
    Dialog = std::make_unique<TfrmSettings>(Main->SVGIconImageList16, Main->SVGIconImageList24);
    // A game count of 42 marks the one field the dialog must never touch; the OK and Reset tests
    // check that it comes back unchanged.
    Start.GamesPlayed = 42;
  }

  // Registers AActions to run once the modal dialog is on screen, then opens it on Start. The
  // returned flag is true only when the dialog was confirmed, and only then is Start overwritten.
  bool Run(std::function<void(TfrmSettings &)> AActions) {
    WhenDialogShows(std::move(AActions));
    return Dialog->Execute(Start);
  }

  std::unique_ptr<TfrmMain> Main;
  std::unique_ptr<TfrmSettings> Dialog;
  TGameSettings Start;
};

// Every control moved away from the defaults, by clicks and presses where
// the dialog reacts to them.
TGameSettings EditEverything(TfrmSettings &D, TColorAnswers &AColors, TGameSettings AFrom) {
  // Player 1 goes from its default to the computer and player 2 to a person. The returned copy
  // records the same change, so it can later be compared with what the dialog stores.
  ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Computer);
  ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP2Human);
  AFrom.Player1Kind = pkComputer;
  AFrom.Player2Kind = pkHuman;

  // The difficulty is set directly rather than by keys, and the tab is made current first so the
  // slider is on screen.
  D.PageControl1->setCurrentWidget(D.TabSheetDifficulty);
  D.TrackBarDifficulty->setValue(3);
  AFrom.Difficulty = 3;

  D.PageControl1->setCurrentWidget(D.TabSheetColors);
  TColor *Colors[] = {&AFrom.ColorFelt,      &AFrom.ColorBoard,      &AFrom.ColorBoardBorder,
                      &AFrom.ColorLines,     &AFrom.ColorWhitePiece, &AFrom.ColorBlackPiece,
                      &AFrom.ColorSelection, &AFrom.ColorRemovable,  &AFrom.ColorHint};
  int I = 0;
  for (TShape *S : Swatches(D)) {
    // Each swatch gets a distinct answer. For example, I = 0 queues QColor(10, 100, 200), and I =
    // 8 queues QColor(18, 108, 208).
    const QColor Pick(10 + I, 100 + I, 200 + I);
    // The answer is queued before the press because the fake chooser hands out the queued answers
    // in the order in which it is opened.
    AColors.Answers.push_back(Pick);
    // Any mouse button opens the chooser.
    QTest::mousePress(S, I % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
    *Colors[I] = (200 + I) << 16 | (100 + I) << 8 | (10 + I);
    ++I;
  }

  D.PageControl1->setCurrentWidget(D.TabSheetAdvanced);
  // Every value lies inside its slider's range, so none of them is clamped. For example, 7500 lies
  // within the time budget's 500..10000.
  const std::int32_t Weights[] = {100, 40, 11, 30, 45, 400, 7500};
  std::int32_t *Targets[] = {&AFrom.AIWeightMaterial, &AFrom.AIWeightMaterialHand,
                             &AFrom.AIWeightMobility, &AFrom.AIWeightMill,
                             &AFrom.AIWeightOpenMill, &AFrom.AIWeightRepetition,
                             &AFrom.AITimeBudgetMs};
  I = 0;
  // Takes the seven slider and value-label rows in the same order as Targets. The label must
  // follow the slider at once, with no OK needed.
  for (auto [Slider, Label] : WeightRows(D)) {
    Slider->setValue(Weights[I]);
    EXPECT_EQ(Label->text(), QString::number(Weights[I]));
    *Targets[I] = Weights[I];
    ++I;
  }

  // The language is clicked last, so every earlier check runs with the captions still in the
  // starting language.
  ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangDE);
  AFrom.Language = langDE;
  return AFrom;
}

// What the controls show must be exactly the settings ASettings.
void ExpectShows(TfrmSettings &D, const TGameSettings &ASettings) {
  // A stored kind that is neither computer nor person must still show the Human button down, so
  // the Human checks use != pkComputer.
  EXPECT_EQ(D.SpeedButtonP1Computer->isChecked(), ASettings.Player1Kind == pkComputer);
  EXPECT_EQ(D.SpeedButtonP1Human->isChecked(), ASettings.Player1Kind != pkComputer);
  EXPECT_EQ(D.SpeedButtonP2Computer->isChecked(), ASettings.Player2Kind == pkComputer);
  EXPECT_EQ(D.SpeedButtonP2Human->isChecked(), ASettings.Player2Kind != pkComputer);
  EXPECT_EQ(D.TrackBarDifficulty->value(), ASettings.Difficulty);
  EXPECT_EQ(D.LabelDifficultyValue->text(), QString::number(ASettings.Difficulty));
  const TColor Colors[] = {
      ASettings.ColorFelt,      ASettings.ColorBoard,      ASettings.ColorBoardBorder,
      ASettings.ColorLines,     ASettings.ColorWhitePiece, ASettings.ColorBlackPiece,
      ASettings.ColorSelection, ASettings.ColorRemovable,  ASettings.ColorHint};
  int I = 0;
  // Compares each swatch's raw brush value with the stored TColor, not a converted QColor, so even
  // the unused high byte must match.
  for (TShape *S : Swatches(D)) EXPECT_EQ(S->BrushColor(), Colors[I++]) << I;
  const std::int32_t Weights[] = {ASettings.AIWeightMaterial, ASettings.AIWeightMaterialHand,
                                  ASettings.AIWeightMobility, ASettings.AIWeightMill,
                                  ASettings.AIWeightOpenMill, ASettings.AIWeightRepetition,
                                  ASettings.AITimeBudgetMs};
  I = 0;
  for (auto [Slider, Label] : WeightRows(D)) {
    EXPECT_EQ(Slider->value(), Weights[I]) << Slider->objectName().toStdString();
    EXPECT_EQ(Label->text(), QString::number(Weights[I]));
    ++I;
  }
  // Checks both the selected language button and that every caption is in that language.
  EXPECT_EQ(DA::SelectedLanguage(D), ASettings.Language);
  EXPECT_EQ(Captions(D), ExpectedCaptions(ASettings.Language));
  // Whatever tab was current before, the dialog must open on the first tab (Players).
  EXPECT_EQ(D.PageControl1->currentIndex(), 0);
}

TEST_F(SettingsDialog, FormLayoutFollowsTheDesign) {
  TfrmSettings &D = *Dialog;
  // Equal minimum and maximum sizes make the dialog fixed at 520 by 460.
  EXPECT_EQ(D.minimumSize(), QSize(520, 460));
  EXPECT_EQ(D.maximumSize(), QSize(520, 460));
  EXPECT_FALSE(D.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(D.parentWidget(), nullptr);

  // The expected tab order, with every tab carrying an icon.
  QWidget *Pages[] = {D.TabSheetPlayers, D.TabSheetDifficulty, D.TabSheetColors, D.TabSheetLanguage,
                      D.TabSheetAdvanced};
  ASSERT_EQ(D.PageControl1->count(), 5);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(D.PageControl1->widget(I), Pages[I]);
    EXPECT_FALSE(D.PageControl1->tabIcon(I).isNull());
  }

  // Bottom panel: Reset left, then OK, a 16-pixel gap and Cancel on the right.
  D.show();
  // Lets the dialog lay itself out before geometries are read. Before it is shown, the bottom
  // panel's geometry could still be unsettled.
  QCoreApplication::processEvents();
  EXPECT_EQ(D.PanelBottom->height(), 41);
  // bottom() is y + height - 1, so this holds only if the panel reaches the dialog's last pixel
  // row.
  EXPECT_EQ(D.PanelBottom->geometry().bottom(), D.height() - 1);
  EXPECT_EQ(D.ButtonReset->geometry(), QRect(4, 4, 140, 33));
  // Cancel sits 4 pixels from the right edge, at x = 520 - 4 - 110 = 406. OK is then at 406 - 16 -
  // 110 = 280.
  EXPECT_EQ(D.ButtonCancel->geometry(), QRect(520 - 4 - 110, 4, 110, 33));
  EXPECT_EQ(D.ButtonOK->geometry(), QRect(520 - 4 - 110 - 16 - 110, 4, 110, 33));
  // Only OK reacts to Enter. Reset and Cancel must be neither default nor auto-default, or Enter
  // could trigger them when they have focus.
  EXPECT_TRUE(D.ButtonOK->isDefault());
  EXPECT_FALSE(D.ButtonReset->isDefault() || D.ButtonReset->autoDefault());
  EXPECT_FALSE(D.ButtonCancel->isDefault() || D.ButtonCancel->autoDefault());
  for (QPushButton *B : {D.ButtonReset, D.ButtonOK, D.ButtonCancel})
    EXPECT_FALSE(B->icon().isNull());
  D.hide();

  struct TPlace {
    QWidget *Control;
    QRect Geometry;
  };
  // Geometries are in page coordinates. The felt swatch is the first row and the hint swatch the
  // ninth, with rows 40 pixels apart: 22 + 8 * 40 = 342.
  const TPlace Places[] = {
      {D.SpeedButtonP1Human, {24, 45, 100, 30}},  {D.SpeedButtonP1Computer, {138, 45, 120, 30}},
      {D.SpeedButtonP2Human, {24, 131, 100, 30}}, {D.SpeedButtonP2Computer, {138, 131, 120, 30}},
      {D.TrackBarDifficulty, {24, 56, 350, 45}},  {D.SpeedButtonLangFR, {18, 50, 130, 32}},
      {D.SpeedButtonLangEN, {154, 50, 130, 32}},  {D.SpeedButtonLangDE, {290, 50, 130, 32}},
      {D.ShapeFelt, {220, 22, 70, 24}},           {D.ShapeHint, {220, 22 + 8 * 40, 70, 24}},
  };
  for (const TPlace &P : Places)
    EXPECT_EQ(P.Control->geometry(), P.Geometry) << P.Control->objectName().toStdString();
  EXPECT_EQ(D.LabelPlayer1->pos(), QPoint(24, 24));
  EXPECT_EQ(D.LabelPlayer2->pos(), QPoint(24, 110));
  EXPECT_EQ(D.LabelDifficultyValue->pos(), QPoint(384, 66));
  EXPECT_EQ(D.LabelColHint->pos(), QPoint(24, 26 + 8 * 40));
  EXPECT_EQ(D.LabelLanguageTitle->pos(), QPoint(16, 20));
  // The time budget row is the seventh on the advanced page, and those rows are 46 pixels apart:
  // 12 + 6 * 46 = 288.
  EXPECT_EQ(D.LabelWTimeBudget->pos(), QPoint(16, 12 + 6 * 46));
  EXPECT_EQ(D.LabelWTimeBudgetValue->pos(), QPoint(430, 20 + 6 * 46));

  // Exclusive toggle rows, each in a group of its own.
  auto GroupOf = [](QToolButton *B) { return B->group(); };
  // The two buttons of each player share a group, and the three language buttons share another.
  // The two player rows must not share one, or picking for one player would release the other.
  EXPECT_EQ(GroupOf(D.SpeedButtonP1Human), GroupOf(D.SpeedButtonP1Computer));
  EXPECT_EQ(GroupOf(D.SpeedButtonP2Human), GroupOf(D.SpeedButtonP2Computer));
  EXPECT_EQ(GroupOf(D.SpeedButtonLangFR), GroupOf(D.SpeedButtonLangEN));
  EXPECT_EQ(GroupOf(D.SpeedButtonLangFR), GroupOf(D.SpeedButtonLangDE));
  EXPECT_NE(GroupOf(D.SpeedButtonP1Human), GroupOf(D.SpeedButtonP2Human));
  // One button per group is enough here, since the checks above already show that the other
  // buttons share that group.
  for (QToolButton *B : {D.SpeedButtonP1Human, D.SpeedButtonP2Human, D.SpeedButtonLangFR}) {
    ASSERT_NE(B->group(), nullptr);
    EXPECT_TRUE(B->group()->exclusive());
  }
  for (QToolButton *B :
       {D.SpeedButtonP1Human, D.SpeedButtonP1Computer, D.SpeedButtonP2Human,
        D.SpeedButtonP2Computer, D.SpeedButtonLangFR, D.SpeedButtonLangEN, D.SpeedButtonLangDE}) {
    EXPECT_TRUE(B->autoRaise()); // flat
    EXPECT_EQ(B->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_FALSE(B->icon().isNull());
  }

  // Tests find the controls by name.
  for (const char *Name : {"SpeedButtonP1Human", "TrackBarWMaterial", "LabelWMaterialValue",
                           "ShapeFelt", "ButtonOK", "PageControl1"})
    EXPECT_NE(D.findChild<QWidget *>(QString::fromLatin1(Name)), nullptr) << Name;
}

TEST_F(SettingsDialog, SlidersHaveTheirRangesTicksAndSteps) {
  struct TRow {
    QSlider *Slider;
    int Min, Max, Ticks;
  };
  TfrmSettings &D = *Dialog;
  // Every slider except the time budget has one tick per step. The time budget has a tick every
  // 500 on a 500..10000 range.
  const TRow Rows[] = {
      {D.TrackBarDifficulty, 1, 10, 1},    {D.TrackBarWMaterial, 0, 150, 1},
      {D.TrackBarWMaterialHand, 0, 50, 1}, {D.TrackBarWMobility, 0, 20, 1},
      {D.TrackBarWMill, 0, 40, 1},         {D.TrackBarWOpenMill, 0, 50, 1},
      {D.TrackBarWRepetition, 0, 500, 1},  {D.TrackBarWTimeBudget, 500, 10000, 500},
  };
  for (const TRow &R : Rows) {
    SCOPED_TRACE(R.Slider->objectName().toStdString());
    EXPECT_EQ(R.Slider->minimum(), R.Min);
    EXPECT_EQ(R.Slider->maximum(), R.Max);
    EXPECT_EQ(R.Slider->tickInterval(), R.Ticks);
    EXPECT_NE(R.Slider->tickPosition(), QSlider::NoTicks);
    // Arrow keys move by 1 and page keys by 2 for every slider, including the wide time budget
    // one. The key test relies on this.
    EXPECT_EQ(R.Slider->singleStep(), 1);
    EXPECT_EQ(R.Slider->pageStep(), 2);
  }
}

class ClosingWithoutOK : public SettingsDialog, public ::testing::WithParamInterface<TCloseBy> {};

// Runs once for each close that is not a confirmation: Cancel, Escape and the close box.
TEST_P(ClosingWithoutOK, ChangesNothingAndTheNextOpeningShowsTheOldValues) {
  TColorAnswers Colors;
  const TGameSettings Before = Start;
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    // The edited copy returned here is thrown away. Start is passed by value, so only the dialog
    // itself could change it.
    EditEverything(D, Colors, Start);
    // The dialog is left on the last tab so the second opening shows whether it returns to the
    // first tab.
    D.PageControl1->setCurrentWidget(D.TabSheetAdvanced);
    CloseDialog(D, GetParam());
  }));
  // Without OK the dialog must leave every field of Start as it was, and the window must be hidden
  // again.
  EXPECT_EQ(Fields(Start), Fields(Before));
  EXPECT_FALSE(Dialog->isVisible());

  // The second opening must show the values from before the edits, not the edits left in the
  // controls.
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    ExpectShows(D, Before);
    CloseDialog(D, TCloseBy::CancelButton);
  }));
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingWithoutOK,
                         ::testing::Values(TCloseBy::CancelButton, TCloseBy::EscapeKey,
                                           TCloseBy::CloseBox));

class ConfirmingWithOK : public SettingsDialog, public ::testing::WithParamInterface<TCloseBy> {};

TEST_P(ConfirmingWithOK, StoresEveryEditedValueButNeverTheGameCount) {
  TColorAnswers Colors;
  TGameSettings Expected;
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    // Expected carries over the game count of 42 from Start, since EditEverything never sets it.
    Expected = EditEverything(D, Colors, Start);
    CloseDialog(D, GetParam());
  }));
  EXPECT_EQ(Fields(Start), Fields(Expected));
  EXPECT_EQ(Start.GamesPlayed, 42);
  // The chooser was preset with each swatch's colour, in the 0x00BBGGRR order.
  const TGameSettings Defaults;
  // One preset per chooser opening, nine in all. Index 0 is the default felt colour, 6 the default
  // selection colour and 8 the default hint colour, each converted from 0x00BBGGRR.
  ASSERT_EQ(Colors.Presets.size(), 9u);
  EXPECT_EQ(Colors.Presets[0], QColor(45, 110, 65));
  EXPECT_EQ(Colors.Presets[6], QColor(255, 0, 0));
  EXPECT_EQ(Colors.Presets[8], ColorToQColor(Defaults.ColorHint));

  // The next opening starts from what was stored.
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    // Closing by Escape returns false, which is why this third Run is expected to fail.
    ExpectShows(D, Expected);
    CloseDialog(D, TCloseBy::EscapeKey);
  }));
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfirmingWithOK,
                         ::testing::Values(TCloseBy::OKButton, TCloseBy::EnterKey));

TEST_F(SettingsDialog, OpensOnThePlayersTabShowingTheSettings) {
  Start.Player1Kind = pkComputer;
  Start.Player2Kind = pkHuman;
  Start.Difficulty = 1;
  Start.Language = langEN;
  // A colour with three distinct bytes shows that loading keeps the byte order.
  Start.ColorLines = 0x00010203;
  Start.AIWeightMill = 33;
  // Left on another tab by an earlier opening.
  Dialog->PageControl1->setCurrentIndex(4);
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    // ExpectShows also checks that the dialog switched back to tab 0.
    ExpectShows(D, Start);
    CloseDialog(D, TCloseBy::CancelButton);
  }));
}

// The Master box sits under the difficulty slider and dims it while
// checked; it is handed in and out beside the settings, which it never changes.
TEST_F(SettingsDialog, TheMasterBoxDimsTheSliderAndIsReturnedOnOKOnly) {
  // A press on the box itself, at the left of the control.
  const auto Toggle = [](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetDifficulty);
    QTest::mouseClick(D.CheckBoxMaster, Qt::LeftButton, {},
                      QPoint(8, D.CheckBoxMaster->height() / 2));
  };
  // The Master flag travels beside the settings through the two-argument Execute overload, which
  // reads it in and writes it back.
  bool Master = false;
  WhenDialogShows([&](TfrmSettings &D) {
    // The box must sit below the slider, not beside or over it.
    EXPECT_GE(D.CheckBoxMaster->geometry().top(), D.TrackBarDifficulty->geometry().bottom());
    EXPECT_EQ(D.CheckBoxMaster->parentWidget(), D.TabSheetDifficulty);
    EXPECT_FALSE(D.CheckBoxMaster->isChecked());
    EXPECT_TRUE(D.TrackBarDifficulty->isEnabled());
    Toggle(D);
    EXPECT_TRUE(D.CheckBoxMaster->isChecked());
    // The slider and its value label are dimmed together while Master is checked.
    EXPECT_FALSE(D.TrackBarDifficulty->isEnabled());
    EXPECT_FALSE(D.LabelDifficultyValue->isEnabled());
    CloseDialog(D, TCloseBy::OKButton);
  });
  const TGameSettings Before = Start;
  ASSERT_TRUE(Dialog->Execute(Start, Master));
  EXPECT_TRUE(Master);
  // Toggling Master must leave every setting field as it was.
  EXPECT_EQ(Fields(Start), Fields(Before));

  // Shown as handed in; Cancel leaves it; Reset clears it.
  WhenDialogShows([&](TfrmSettings &D) {
    EXPECT_TRUE(D.CheckBoxMaster->isChecked());
    EXPECT_FALSE(D.TrackBarDifficulty->isEnabled());
    // The Cancel run unchecks the box again, but because the dialog is cancelled, Master must stay
    // true.
    Toggle(D);
    EXPECT_TRUE(D.TrackBarDifficulty->isEnabled());
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_FALSE(Dialog->Execute(Start, Master));
  EXPECT_TRUE(Master);
  WhenDialogShows([&](TfrmSettings &D) {
    // Reset clears the Master box and re-enables the slider. After OK, Master is written back as
    // false.
    QTest::mouseClick(D.ButtonReset, Qt::LeftButton);
    EXPECT_FALSE(D.CheckBoxMaster->isChecked());
    EXPECT_TRUE(D.TrackBarDifficulty->isEnabled());
    CloseDialog(D, TCloseBy::OKButton);
  });
  ASSERT_TRUE(Dialog->Execute(Start, Master));
  EXPECT_FALSE(Master);
}

TEST_F(SettingsDialog, PickingALanguageRelabelsTheOpenDialogAtOnce) {
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    EXPECT_EQ(Captions(D), ExpectedCaptions(langFR));
    // The value is set before the language changes, to show that relabelling leaves number labels
    // alone.
    D.TrackBarWMill->setValue(7);
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
    EXPECT_EQ(Captions(D), ExpectedCaptions(langEN));
    EXPECT_EQ(D.windowTitle(), "Settings");
    EXPECT_EQ(D.ButtonCancel->text(), "Cancel");
    // Values and down states are not captions.
    EXPECT_EQ(D.LabelWMillValue->text(), "7");
    EXPECT_TRUE(D.SpeedButtonP1Human->isChecked());
    // The button that is down stays down and relabels in its own language.
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
    EXPECT_TRUE(D.SpeedButtonLangEN->isChecked());
    EXPECT_EQ(Captions(D), ExpectedCaptions(langEN));
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangDE);
    EXPECT_FALSE(D.SpeedButtonLangEN->isChecked());
    EXPECT_EQ(Captions(D), ExpectedCaptions(langDE));
    CloseDialog(D, TCloseBy::CancelButton);
  }));
  // Cancel throws the picked language away, so the next opening is back in French, with the French
  // button down.
  EXPECT_EQ(Start.Language, langFR);
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    EXPECT_TRUE(D.SpeedButtonLangFR->isChecked());
    EXPECT_EQ(Captions(D), ExpectedCaptions(langFR));
    CloseDialog(D, TCloseBy::EscapeKey);
  }));
}

class ResetWhileGerman : public SettingsDialog, public ::testing::WithParamInterface<TCloseBy> {};

TEST_P(ResetWhileGerman, ShowsTheDefaultsInFrenchAndOnlyOKStoresThem) {
  // The locale guard holds for the whole test, so Reset reads a French desktop.
  const TDesktopLocale French("fr_FR.UTF-8");
  Start.Player1Kind = pkComputer;
  Start.Player2Kind = pkHuman;
  Start.Difficulty = 4;
  Start.Language = langDE;
  // Every stored value differs from the defaults, including values outside the sliders, so a
  // partial reset would show up.
  Start.ColorFelt = 0x00112233;
  Start.ColorHint = 0x00445566;
  Start.AIWeightMaterial = 1000;
  Start.AIWeightRepetition = 17;
  Start.AITimeBudgetMs = 9000;
  const TGameSettings Before = Start;
  // The expected reset result is a default settings object, except for the game count, which Reset
  // keeps at 42.
  TGameSettings Defaults;
  Defaults.GamesPlayed = 42;

  // Run must return true exactly when the parameter is the OK button.
  const bool OK = GetParam() == TCloseBy::OKButton;
  EXPECT_EQ(Run([&](TfrmSettings &D) {
              EXPECT_EQ(Captions(D), ExpectedCaptions(langDE));
              // A change made before Reset must be overwritten by the defaults as well.
              D.TrackBarWMobility->setValue(19);
              QTest::mouseClick(D.ButtonReset, Qt::LeftButton);
              // Reset does not close the dialog. It only reloads the controls.
              EXPECT_TRUE(D.isVisible());
              EXPECT_TRUE(D.SpeedButtonLangFR->isChecked());
              ExpectShows(D, Defaults);
              CloseDialog(D, GetParam());
            }),
            OK);
  // With OK, Start becomes the defaults. With Cancel, Start keeps every value it had before.
  EXPECT_EQ(Fields(Start), Fields(OK ? Defaults : Before));
}

INSTANTIATE_TEST_SUITE_P(Ways, ResetWhileGerman,
                         ::testing::Values(TCloseBy::OKButton, TCloseBy::CancelButton));

// Reset gives the language a first start takes from the desktop, whatever
// the stored one was.
TEST_F(SettingsDialog, ResetTakesTheDesktopsLanguage) {
  struct TCase {
    const char *Locale;
    TAppLanguage Stored, Expected;
  };
  // In each case the stored language differs from the desktop's, so a Reset that kept the stored
  // language would fail.
  const TCase Cases[] = {
      {"de_DE.UTF-8", langEN, langDE},
      {"en_GB.UTF-8", langDE, langEN},
      {"fr_FR.UTF-8", langEN, langFR},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Locale);
    const TDesktopLocale Desktop(C.Locale);
    // A precondition: the locale guard must make DesktopLanguage report the expected language, or
    // the case tests nothing.
    ASSERT_EQ(DesktopLanguage(), C.Expected);
    Start.Language = C.Stored;
    // Each case opens a new dialog on the same Start, overwriting Start.Language before each run.
    EXPECT_TRUE(Run([&](TfrmSettings &D) {
      QTest::mouseClick(D.ButtonReset, Qt::LeftButton);
      EXPECT_EQ(D.SpeedButtonLangFR->isChecked(), C.Expected == langFR);
      EXPECT_EQ(D.SpeedButtonLangEN->isChecked(), C.Expected == langEN);
      EXPECT_EQ(D.SpeedButtonLangDE->isChecked(), C.Expected == langDE);
      EXPECT_EQ(Captions(D), ExpectedCaptions(C.Expected));
      CloseDialog(D, TCloseBy::OKButton);
    }));
    EXPECT_EQ(Start.Language, C.Expected);
  }
}

TEST_F(SettingsDialog, ASettingOutsideItsSliderShowsTheStoredNumberUntilTheSliderMoves) {
  Start.AIWeightMaterial = 1000;
  Start.AIWeightRepetition = -5;
  Start.AITimeBudgetMs = 0;
  // Stored values outside a slider's range clamp the slider to its nearer end, while the label
  // shows the stored number. For example, 1000 puts the material slider at 150 but shows "1000",
  // and -5 puts the repetition slider at 0.
  auto CheckShown = [](TfrmSettings &D) {
    EXPECT_EQ(D.TrackBarWMaterial->value(), 150);
    EXPECT_EQ(D.LabelWMaterialValue->text(), "1000");
    EXPECT_EQ(D.TrackBarWRepetition->value(), 0);
    EXPECT_EQ(D.LabelWRepetitionValue->text(), "-5");
    EXPECT_EQ(D.TrackBarWTimeBudget->value(), 500);
    EXPECT_EQ(D.LabelWTimeBudgetValue->text(), "0");
  };
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    CheckShown(D);
    CloseDialog(D, TCloseBy::CancelButton);
  }));
  // The sliders already stand at their ends, so loading moves none of them.
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    CheckShown(D);
    CloseDialog(D, TCloseBy::OKButton);
  }));
  // OK stores each slider's clamped position, not the out-of-range number its label showed.
  EXPECT_EQ(Start.AIWeightMaterial, 150);
  EXPECT_EQ(Start.AIWeightRepetition, 0);
  EXPECT_EQ(Start.AITimeBudgetMs, 500);

  Start.AIWeightMaterial = 1000;
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetAdvanced);
    // One Left press from 150 gives 149, and both the label and the stored value follow.
    QTest::keyClick(D.TrackBarWMaterial, Qt::Key_Left);
    EXPECT_EQ(D.LabelWMaterialValue->text(), "149");
    CloseDialog(D, TCloseBy::OKButton);
  }));
  EXPECT_EQ(Start.AIWeightMaterial, 149);
}

TEST_F(SettingsDialog, SlidersMoveByOneWithArrowsAndTwoWithPageKeysWithinTheirBounds) {
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    // Difficulty 10 stands at the right end.
    D.PageControl1->setCurrentWidget(D.TabSheetDifficulty);
    // This relies on the default difficulty being the slider's maximum of 10.
    EXPECT_EQ(D.TrackBarDifficulty->value(), D.TrackBarDifficulty->maximum());
    EXPECT_EQ(D.LabelDifficultyValue->text(), "10");
    QTest::keyClick(D.TrackBarDifficulty, Qt::Key_Right);
    EXPECT_EQ(D.LabelDifficultyValue->text(), "10");
    // From 10, a page step down gives 10 - 2 = 8. The Right press before it was lost at the end.
    QTest::keyClick(D.TrackBarDifficulty, Qt::Key_PageDown);
    EXPECT_EQ(D.LabelDifficultyValue->text(), "8");

    D.PageControl1->setCurrentWidget(D.TabSheetAdvanced);
    QSlider *S = D.TrackBarWTimeBudget;
    struct TStep {
      Qt::Key Key;
      int Value;
    };
    // Each step is traced from the previous one: Home gives 500; Left and PageDown stay clamped at
    // 500; Right gives 501; PageUp gives 503; End gives 10000; Right and PageUp stay at 10000;
    // Left gives 9999; PageDown gives 9997.
    const TStep Steps[] = {{Qt::Key_Home, 500},     {Qt::Key_Left, 500},
                           {Qt::Key_PageDown, 500}, {Qt::Key_Right, 501},
                           {Qt::Key_PageUp, 503},   {Qt::Key_End, 10000},
                           {Qt::Key_Right, 10000},  {Qt::Key_PageUp, 10000},
                           {Qt::Key_Left, 9999},    {Qt::Key_PageDown, 9997}};
    for (const TStep &Step : Steps) {
      QTest::keyClick(S, Step.Key);
      EXPECT_EQ(S->value(), Step.Value) << Step.Key;
      EXPECT_EQ(D.LabelWTimeBudgetValue->text(), QString::number(Step.Value));
    }
    CloseDialog(D, TCloseBy::OKButton);
  }));
  // Both keyboard-reached values are stored by OK: 8 and 9997.
  EXPECT_EQ(Start.Difficulty, 8);
  EXPECT_EQ(Start.AITimeBudgetMs, 9997);
}

TEST_F(SettingsDialog, AColourPickedAndThenCancelledKeepsTheOldColour) {
  TColorAnswers Colors;
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetColors);
    Colors.Answers.push_back(QColor(0x12, 0x34, 0x56));
    // The middle button opens the chooser too. The answer 0x12, 0x34, 0x56 becomes 0x00563412 in
    // the 0x00BBGGRR order.
    QTest::mousePress(D.ShapeFelt, Qt::MiddleButton);
    EXPECT_EQ(D.ShapeFelt->BrushColor(), 0x00563412);
    // A cancelled chooser leaves the swatch as it was.
    Colors.Answers.push_back(std::nullopt);
    QTest::mousePress(D.ShapeBoard, Qt::LeftButton);
    // The board swatch keeps its default, 0x006EA2C6, which is QColor(198, 162, 110) in the
    // chooser's terms.
    EXPECT_EQ(D.ShapeBoard->BrushColor(), 0x006EA2C6);
    CloseDialog(D, TCloseBy::CancelButton);
  }));
  // The cancelled opening still counts, with its preset taken from the current swatch colour.
  ASSERT_EQ(Colors.Presets.size(), 2u);
  EXPECT_EQ(Colors.Presets[0], QColor(45, 110, 65));
  EXPECT_EQ(Colors.Presets[1], QColor(198, 162, 110));
  // Cancel on the dialog drops the felt pick as well, so Start keeps the default felt, 0x00416E2D.
  EXPECT_EQ(Start.ColorFelt, 0x00416E2D);
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    EXPECT_EQ(D.ShapeFelt->BrushColor(), 0x00416E2D);
    CloseDialog(D, TCloseBy::CancelButton);
  }));
}

TEST_F(SettingsDialog, ColourNumbersKeepTheirLayoutAtTheWidgetEdge) {
  // Red is the low byte of the TColor. For example, 0x003CAA00 gives red 0x00, green 0xAA = 170
  // and blue 0x3C = 60.
  EXPECT_EQ(ColorToQColor(0x003CAA00), QColor(0, 170, 60));
  EXPECT_EQ(QColorToColor(QColor(255, 140, 0)), 0x00008CFF);
  // An HSV colour is packed by its red, green and blue values, so pure red from hue 0 becomes
  // 0x000000FF.
  EXPECT_EQ(QColorToColor(QColor::fromHsv(0, 255, 255)), 0x000000FF);
  // A stored colour with a high byte (only by hand) goes back out unchanged
  // unless the user picks a new one.
  Start.ColorBoard = static_cast<TColor>(0xFF00000F);
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    EXPECT_EQ(D.ShapeBoard->BrushColor(), static_cast<TColor>(0xFF00000F));
    CloseDialog(D, TCloseBy::OKButton);
  }));
  EXPECT_EQ(Start.ColorBoard, static_cast<TColor>(0xFF00000F));
}

TEST_F(SettingsDialog, TheStandardColourChooserIsPresetAndItsAnswerTaken) {
  QColor Preset;
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetColors);
    {
      // The answerer reacts only to a standard QColorDialog. It records the preset, sets 1, 2, 3
      // and accepts.
      TModalAnswerer Answer([&](QWidget *W) {
        if (auto *Chooser = qobject_cast<QColorDialog *>(W)) {
          Preset = Chooser->currentColor();
          Chooser->setCurrentColor(QColor(1, 2, 3));
          Chooser->accept();
        }
      });
      // The inner braces end the answerer's life right after the press, before the dialog itself
      // is closed.
      QTest::mousePress(D.ShapeHint, Qt::RightButton);
    }
    // The chooser's answer QColor(1, 2, 3) is packed as 0x00030201.
    EXPECT_EQ(D.ShapeHint->BrushColor(), 0x00030201);
    CloseDialog(D, TCloseBy::OKButton);
  }));
  // The chooser opened on the default hint colour, QColor(0, 170, 60).
  EXPECT_EQ(Preset, QColor(0, 170, 60));
  EXPECT_EQ(Start.ColorHint, 0x00030201);
}

TEST_F(SettingsDialog, EachPlayerRowHasExactlyOneButtonDown) {
  Start.Player1Kind = pkComputer;
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    // The button that is down stays down when clicked again.
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Computer);
    EXPECT_TRUE(D.SpeedButtonP1Computer->isChecked());
    EXPECT_FALSE(D.SpeedButtonP1Human->isChecked());
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP2Computer);
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP2Computer);
    EXPECT_TRUE(D.SpeedButtonP2Computer->isChecked());
    EXPECT_FALSE(D.SpeedButtonP2Human->isChecked());
    CloseDialog(D, TCloseBy::CancelButton);
  }));

  // A kind outside the two (a hand-edited store) shows a person, whatever an
  // earlier opening left down, and OK stores one of the two kinds.
  Start.Player1Kind = static_cast<TPlayerKind>(7);
  Start.Player2Kind = static_cast<TPlayerKind>(255);
  EXPECT_TRUE(Run([&](TfrmSettings &D) {
    for (QToolButton *Human : {D.SpeedButtonP1Human, D.SpeedButtonP2Human}) {
      EXPECT_TRUE(Human->isChecked());
      int Down = 0;
      // Counts the checked buttons across the whole group, so a second button left down would be
      // caught.
      for (QAbstractButton *B : Human->group()->buttons()) Down += B->isChecked();
      EXPECT_EQ(Down, 1);
    }
    CloseDialog(D, TCloseBy::OKButton);
  }));
  // OK turns an unknown kind into pkHuman, the button that was shown down.
  EXPECT_EQ(Start.Player1Kind, pkHuman);
  EXPECT_EQ(Start.Player2Kind, pkHuman);
}

// Widgets on one page (or the bottom panel) that overlap or stick out.
std::vector<std::string> LayoutFaults(QWidget *AContainer) {
  // Returns one readable line per problem found, so an empty vector means the container passed
  // every check.
  std::vector<std::string> Faults;
  // Only direct children are checked, so each page and the bottom panel are checked separately.
  const QList<QWidget *> Children = AContainer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  for (QWidget *C : Children) {
    const std::string Name = C->objectName().toStdString();
    // Compares the child's geometry in the parent's coordinates with the container's own
    // rectangle, which starts at 0, 0.
    if (!AContainer->rect().contains(C->geometry()))
      Faults.push_back(Name + " sticks out of " + AContainer->objectName().toStdString());
    if (auto *L = qobject_cast<QLabel *>(C)) {
      // A word-wrapped label is measured at its current width by the height it needs; any other
      // label by its size hint. A label smaller than the measurement cuts its text.
      const QSize Need =
          L->wordWrap() ? QSize(L->width(), L->heightForWidth(L->width())) : L->sizeHint();
      if (Need.width() > L->width() || Need.height() > L->height())
        Faults.push_back(Name + " cuts \"" + L->text().toStdString() + "\"");
    }
    // Buttons are checked for width only, against their size hint.
    if (auto *B = qobject_cast<QAbstractButton *>(C)) {
      if (B->sizeHint().width() > B->width())
        Faults.push_back(Name + " cuts \"" + B->text().toStdString() + "\"");
    }
    // The address comparison means each overlapping pair is reported once, not twice.
    for (QWidget *Other : Children)
      if (Other != C && Other < C && Other->geometry().intersects(C->geometry()))
        Faults.push_back(Name + " overlaps " + Other->objectName().toStdString());
  }
  return Faults;
}

class TextsFit : public SettingsDialog, public ::testing::WithParamInterface<TAppLanguage> {};

TEST_P(TextsFit, NoCaptionIsCutAndNoControlsOverlap) {
  // The maximum values make the value labels show their widest numbers, 10000 and 500, while the
  // layout is measured.
  Start.AITimeBudgetMs = 10000;
  Start.AIWeightRepetition = 500;
  Start.Language = GetParam();
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    for (int I = 0; I < D.PageControl1->count(); ++I) {
      // Each page is made current and events are processed before measuring, so the page has its
      // final size.
      D.PageControl1->setCurrentIndex(I);
      QWidget *Page = D.PageControl1->widget(I);
      QCoreApplication::processEvents();
      EXPECT_EQ(LayoutFaults(Page), std::vector<std::string>()) << I;
    }
    EXPECT_EQ(LayoutFaults(D.PanelBottom), std::vector<std::string>());
    // All five tab captions must fit in the tab widget's width without scrolling.
    EXPECT_LE(D.PageControl1->tabBar()->sizeHint().width(), D.PageControl1->width());
    CloseDialog(D, TCloseBy::CancelButton);
  }));
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit, ::testing::Values(langFR, langEN, langDE));

} // namespace

namespace {

// The measured rating of the level stands beside the slider's number, follows
// the slider, dims with it for the Master and says nothing for a stored
// number outside the levels.
TEST_F(SettingsDialog, TheLevelsRatingStandsBesideTheSlidersNumber) {
  const auto Expected = [](std::int32_t ALevel) {
    // Level 1 reads LevelRatings[0], so level 7 shows LevelRatings[6] after an approximately-equal
    // sign, in brackets.
    return QStringLiteral("(\u2248 %1)").arg(LevelRatings[ALevel - 1]);
  };
  const auto ExpectBeside = [](TfrmSettings &D) {
    const QRect Number = D.LabelDifficultyValue->geometry();
    const QRect Rating = D.LabelDifficultyRating->geometry();
    // The rating must start right of the number, share its top edge and end inside the difficulty
    // page.
    EXPECT_GT(Rating.left(), Number.right());
    EXPECT_EQ(Rating.top(), Number.top());
    EXPECT_LE(Rating.right(), D.TabSheetDifficulty->width());
  };
  Start.Difficulty = 7;
  Start.Language = langEN;
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetDifficulty);
    EXPECT_EQ(D.LabelDifficultyValue->text(), "7");
    EXPECT_EQ(D.LabelDifficultyRating->text(), Expected(7));
    // The tooltip is the language's HintLevelRating text, and it is relabelled when the language
    // changes.
    EXPECT_EQ(D.LabelDifficultyRating->toolTip().toStdString(),
              GetUIStrings(langEN).HintLevelRating);
    ExpectBeside(D);
    // Moves through all ten levels, checking that the rating text and its position follow the
    // slider each time.
    for (std::int32_t Level = 1; Level <= 10; ++Level) {
      D.TrackBarDifficulty->setValue(Level);
      EXPECT_EQ(D.LabelDifficultyRating->text(), Expected(Level)) << Level;
      ExpectBeside(D);
    }
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangDE);
    EXPECT_EQ(D.LabelDifficultyRating->toolTip().toStdString(),
              GetUIStrings(langDE).HintLevelRating);
    // Checking Master dims the rating along with the slider. Unchecking it restores the rating.
    D.CheckBoxMaster->setChecked(true);
    EXPECT_FALSE(D.LabelDifficultyRating->isEnabled());
    D.CheckBoxMaster->setChecked(false);
    EXPECT_TRUE(D.LabelDifficultyRating->isEnabled());
    CloseDialog(D, TCloseBy::CancelButton);
  }));
  // Fourteen lies outside the ten levels, so there is no table entry: the number shows "14" and
  // the rating stays empty.
  Start.Difficulty = 14;
  EXPECT_FALSE(Run([&](TfrmSettings &D) {
    EXPECT_EQ(D.LabelDifficultyValue->text(), "14");
    EXPECT_EQ(D.LabelDifficultyRating->text(), QString());
    CloseDialog(D, TCloseBy::CancelButton);
  }));
}

} // namespace
