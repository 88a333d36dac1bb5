// The main window's settings button: one dialog for the run, and what a
// confirmed or cancelled dialog does to the window.
#include "dialog_test_support.h"
#include "uDrawRulesOption.h"
#include "uMasterOption.h"

#include "uRegistry.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <csignal>

namespace {


class SettingsButton : public ::testing::Test {
protected:
  void SetUp() override { Form = MakeForm(); }
  void TearDown() override { Form.reset(); }

  static std::unique_ptr<TfrmMain> MakeForm() {
    auto F = std::make_unique<TfrmMain>();
    TGameSettings &S = F->Settings();
    S.SetDefaults();
    S.Player1Kind = pkHuman;
    S.Player2Kind = pkHuman;
    S.GamesPlayed = 7;
    F->ApplySettings();
    F->show();
    QCoreApplication::processEvents();
    return F;
  }

  // Presses the settings button and lets AActions work the dialog.
  void OpenSettings(std::function<void(TfrmSettings &)> AActions) {
    WhenDialogShows(std::move(AActions));
    Form->ButtonSettingsClick();
  }

  TGameSettings &Settings() { return Form->Settings(); }
  QString Status() { return Form->LabelStatus->text(); }
  std::vector<QString> WindowTexts() {
    return {Form->windowTitle(),      Form->ButtonNewGame->text(), Form->ButtonSettings->text(),
            Form->ButtonUndo->text(), Form->ButtonHint->text(),    Status()};
  }
  static TGameSettings Stored() {
    TGameSettings S;
    S.LoadFromRegistry();
    return S;
  }

  std::unique_ptr<TfrmMain> Form;
};

TEST_F(SettingsButton, CreatesTheDialogOnFirstUseAndKeepsItForTheRun) {
  delete frmSettings;
  frmSettings = nullptr;
  TfrmSettings *First = nullptr;
  OpenSettings([&](TfrmSettings &D) {
    First = &D;
    CloseDialog(D, TCloseBy::CancelButton);
  });
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(frmSettings, First);
  // Owned by the application, not by this window.
  EXPECT_EQ(First->parentWidget(), nullptr);

  TfrmSettings *Second = nullptr;
  OpenSettings([&](TfrmSettings &D) {
    Second = &D;
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_EQ(Second, First);

  // It outlives the window that made it, and edits the next window's settings.
  Form.reset();
  Form = MakeForm();
  Settings().Player2Kind = pkComputer;
  TfrmSettings *Third = nullptr;
  OpenSettings([&](TfrmSettings &D) {
    Third = &D;
    EXPECT_TRUE(D.SpeedButtonP2Computer->isChecked());
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_EQ(Third, First);
  EXPECT_EQ(frmSettings, First);
}

class CancelledSettings : public SettingsButton, public ::testing::WithParamInterface<TCloseBy> {};

TEST_P(CancelledSettings, LeaveTheWindowAndTheStoreAsTheyWere) {
  TColorAnswers Colors;
  const TGameSettings Before = Settings();
  const TGameSettings StoredBefore = Stored();
  const std::vector<QString> TextsBefore = WindowTexts();
  OpenSettings([&](TfrmSettings &D) {
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Computer);
    D.TrackBarDifficulty->setValue(2);
    D.TrackBarWTimeBudget->setValue(600);
    Colors.Answers.push_back(QColor(1, 1, 1));
    QTest::mousePress(D.ShapeBoard, Qt::LeftButton);
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
    CloseDialog(D, GetParam());
  });
  EXPECT_EQ(Fields(Settings()), Fields(Before));
  EXPECT_EQ(Fields(Stored()), Fields(StoredBefore));
  EXPECT_EQ(WindowTexts(), TextsBefore);
  EXPECT_EQ(Form->Match().Player().TimeBudgetMs(), Before.AITimeBudgetMs);
  EXPECT_FALSE(Form->Timer1->isActive());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledSettings,
                         ::testing::Values(TCloseBy::CancelButton, TCloseBy::EscapeKey,
                                           TCloseBy::CloseBox));

TEST_F(SettingsButton, TheWindowFollowsAPickedLanguageOnlyAfterOK) {
  const std::vector<QString> French = {
      "Brelvane", "Nouvelle partie", "Configuration...",
      "Annuler",  "Indice",          "Joueur 1 (Blancs) - placez un pion (il en reste 9)"};
  ASSERT_EQ(WindowTexts(), French);
  OpenSettings([&](TfrmSettings &D) {
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
    EXPECT_EQ(Captions(D), ExpectedCaptions(langEN));
    // The window keeps its language while the dialog is open.
    EXPECT_EQ(WindowTexts(), French);
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_EQ(WindowTexts(), French);
  EXPECT_EQ(Settings().Language, langFR);

  OpenSettings([&](TfrmSettings &D) {
    EXPECT_TRUE(D.SpeedButtonLangFR->isChecked());
    EXPECT_EQ(Captions(D), ExpectedCaptions(langFR));
    ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_EQ(Settings().Language, langEN);
  EXPECT_EQ(WindowTexts(),
            (std::vector<QString>{"Nine men's morris", "New Game", "Settings...", "Undo", "Hint",
                                  "Player 1 (White) - place a piece (9 left)"}));
  EXPECT_EQ(Form->Texts().BtnOK, "OK");
  EXPECT_EQ(Stored().Language, langEN);
}

// Reset and OK on an English desktop: the window speaks English, as it did
// at the first start, not French.
TEST_F(SettingsButton, ResetThenOKGivesTheWindowTheDesktopsLanguage) {
  const TDesktopLocale English("en_GB.UTF-8");
  Settings().Language = langDE;
  Form->ApplySettings();
  ASSERT_EQ(Form->ButtonNewGame->text(), "Neues Spiel");
  OpenSettings([&](TfrmSettings &D) {
    QTest::mouseClick(D.ButtonReset, Qt::LeftButton);
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_EQ(Settings().Language, langEN);
  EXPECT_EQ(WindowTexts(),
            (std::vector<QString>{"Nine men's morris", "New Game", "Settings...", "Undo", "Hint",
                                  "Player 1 (White) - place a piece (9 left)"}));
  EXPECT_EQ(Stored().Language, langEN);
}

// The dialog's Master box makes the window's computer the Master, with the
// settings' time budget, and is kept in the Options key for the next run.
TEST_F(SettingsButton, TheMasterBoxMakesTheComputerTheMasterForThisRunAndTheNext) {
  // The store outlives the test: the windows of later tests start without it.
  struct TForget {
    ~TForget() { SaveMasterOption(false); }
  } Forget;
  EXPECT_FALSE(Form->MasterPlays());
  EXPECT_FALSE(Form->Match().MasterPlays());
  OpenSettings([&](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetDifficulty);
    QTest::mouseClick(D.CheckBoxMaster, Qt::LeftButton, {},
                      QPoint(8, D.CheckBoxMaster->height() / 2));
    ASSERT_TRUE(D.CheckBoxMaster->isChecked());
    D.PageControl1->setCurrentWidget(D.TabSheetAdvanced);
    D.TrackBarWTimeBudget->setValue(1500);
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_TRUE(Form->MasterPlays());
  EXPECT_TRUE(Form->Match().MasterPlays());
  EXPECT_EQ(Form->Match().Master().TimeBudgetMs(), 1500);
  EXPECT_TRUE(LoadMasterOption());
  // A new window starts with it, and shows it in the dialog.
  Form = MakeForm();
  EXPECT_TRUE(Form->Match().MasterPlays());
  OpenSettings([&](TfrmSettings &D) {
    EXPECT_TRUE(D.CheckBoxMaster->isChecked());
    EXPECT_FALSE(D.TrackBarDifficulty->isEnabled());
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_TRUE(Form->Match().MasterPlays());
}

// The Players tab's draw rules box switches the match's draw rules and is kept
// in the Options key; Cancel and Reset leave the stored value alone and off.
TEST_F(SettingsButton, TheDrawRulesBoxSwitchesTheRulesForThisRunAndTheNext) {
  struct TForget {
    ~TForget() { SaveDrawRulesOption(false); }
  } Forget;
  const auto Toggle = [](TfrmSettings &D) {
    D.PageControl1->setCurrentWidget(D.TabSheetPlayers);
    QTest::mouseClick(D.CheckBoxDrawRules, Qt::LeftButton, {},
                      QPoint(8, D.CheckBoxDrawRules->height() / 2));
  };
  EXPECT_FALSE(Form->Match().DrawRules());
  OpenSettings([&](TfrmSettings &D) {
    EXPECT_EQ(D.CheckBoxDrawRules->parentWidget(), D.TabSheetPlayers);
    EXPECT_EQ(D.CheckBoxDrawRules->text().toStdString(), Form->Texts().ChkDrawRules);
    EXPECT_FALSE(D.CheckBoxDrawRules->isChecked());
    Toggle(D);
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_TRUE(Form->DrawRules());
  EXPECT_TRUE(Form->Match().DrawRules());
  EXPECT_TRUE(LoadDrawRulesOption());
  Form = MakeForm();
  EXPECT_TRUE(Form->Match().DrawRules());
  OpenSettings([&](TfrmSettings &D) {
    EXPECT_TRUE(D.CheckBoxDrawRules->isChecked());
    Toggle(D);
    CloseDialog(D, TCloseBy::CancelButton);
  });
  EXPECT_TRUE(Form->Match().DrawRules());
  OpenSettings([&](TfrmSettings &D) {
    QTest::mouseClick(D.ButtonReset, Qt::LeftButton);
    EXPECT_FALSE(D.CheckBoxDrawRules->isChecked());
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_FALSE(Form->Match().DrawRules());
  EXPECT_FALSE(LoadDrawRulesOption());
}

TEST_F(SettingsButton, OKSavesAndAppliesEverySetting) {
  TColorAnswers Colors;
  OpenSettings([&](TfrmSettings &D) {
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP2Computer);
    D.TrackBarDifficulty->setValue(5);
    Colors.Answers.push_back(QColor(0x10, 0x20, 0x30));
    QTest::mousePress(D.ShapeFelt, Qt::LeftButton);
    const int Values[] = {70, 20, 8, 14, 25, 300, 1500};
    int I = 0;
    for (auto [Slider, Label] : WeightRows(D)) Slider->setValue(Values[I++]);
    CloseDialog(D, TCloseBy::EnterKey);
  });
  TGameSettings Expected;
  Expected.Player1Kind = pkHuman;
  Expected.Player2Kind = pkComputer;
  Expected.Difficulty = 5;
  Expected.GamesPlayed = 7;
  Expected.ColorFelt = 0x00302010;
  Expected.AIWeightMaterial = 70;
  Expected.AIWeightMaterialHand = 20;
  Expected.AIWeightMobility = 8;
  Expected.AIWeightMill = 14;
  Expected.AIWeightOpenMill = 25;
  Expected.AIWeightRepetition = 300;
  Expected.AITimeBudgetMs = 1500;
  EXPECT_EQ(Fields(Settings()), Fields(Expected));
  EXPECT_EQ(Fields(Stored()), Fields(Expected));

  const TMillAI &AI = Form->Match().Player();
  EXPECT_EQ(AI.Difficulty(), 5);
  EXPECT_EQ(AI.WeightMaterial(), 70);
  EXPECT_EQ(AI.WeightMaterialHand(), 20);
  EXPECT_EQ(AI.WeightMobility(), 8);
  EXPECT_EQ(AI.WeightMill(), 14);
  EXPECT_EQ(AI.WeightOpenMill(), 25);
  EXPECT_EQ(AI.RepetitionPenalty(), 300);
  EXPECT_EQ(AI.TimeBudgetMs(), 1500);
  // White, a person, is still to move: nothing for the computer yet.
  EXPECT_FALSE(Form->Timer1->isActive());

  // The new felt colour is drawn at once.
  Form->PaintBox1->RenderBoard();
  EXPECT_EQ(Form->PaintBox1->BackBuffer().pixelColor(1, 1), QColor(0x10, 0x20, 0x30));
}

TEST_F(SettingsButton, ASideSwitchedToTheComputerWhileToMoveStartsPlaying) {
  ASSERT_EQ(Form->Match().Engine().CurrentPlayer(), pcWhite);
  OpenSettings([&](TfrmSettings &D) {
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Computer);
    CloseDialog(D, TCloseBy::OKButton);
  });
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 200);
  EXPECT_EQ(Status(), "L'ordinateur réfléchit... (Joueur 1 (Blancs))");

  // Handed back to a person before the tick: the tick does nothing.
  OpenSettings([&](TfrmSettings &D) {
    ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Human);
    CloseDialog(D, TCloseBy::OKButton);
  });
  FireTimer1(*Form);
  EXPECT_EQ(Form->Match().Engine().WhiteInHand(), 9);
  EXPECT_FALSE(Form->Match().Gliding());
  EXPECT_EQ(Status(), "Joueur 1 (Blancs) - placez un pion (il en reste 9)");
}

TEST_F(SettingsButton, OKWithoutChangesLeavesTheGameAsItWas) {
  TFakeClock Clock;
  Form->SetTickSource(Clock.Source());
  Form->PaintBox1->ComputeLayout();
  Form->PaintBox1->ActivatePoint(0);
  ASSERT_TRUE(Form->Match().Gliding());
  Clock.Advance(350);
  Form->PaintBox1->AnimTimerTick();
  ASSERT_FALSE(Form->Match().Gliding());
  const TBoardArray Board = Form->Match().Engine().Board();
  const QString StatusBefore = Status();
  OpenSettings([&](TfrmSettings &D) { CloseDialog(D, TCloseBy::OKButton); });
  EXPECT_EQ(Form->Match().Engine().Board(), Board);
  EXPECT_EQ(Form->Match().Engine().CurrentPlayer(), pcBlack);
  EXPECT_EQ(Status(), StatusBefore);
  EXPECT_EQ(Fields(Stored()), Fields(Settings()));
}

// While alive, no file of this process may grow past a few bytes, so that
// writing the settings store fails (permissions would not stop root).
class TTinyFileLimit {
public:
  TTinyFileLimit() {
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit Tiny = FOld;
    Tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &Tiny);
  }
  ~TTinyFileLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }

private:
  rlimit FOld{};
  void (*FOldSignal)(int) = nullptr;
};

TEST_F(SettingsButton, AFailedSaveIsReportedAfterTheSettingsAreApplied) {
  {
    TTinyFileLimit Limit;
    WhenDialogShows([&](TfrmSettings &D) {
      ClickOn(D, D.TabSheetPlayers, D.SpeedButtonP1Computer);
      ClickOn(D, D.TabSheetLanguage, D.SpeedButtonLangEN);
      CloseDialog(D, TCloseBy::OKButton);
    });
    // The failure is told in a box from the button's own handler; nothing
    // is thrown through the toolkit.
    TModalAnswerer Ok([](QWidget *W) {
      if (qobject_cast<QMessageBox *>(W)) PressButton(W, QMessageBox::Ok);
    });
    EXPECT_NO_THROW(Form->ButtonSettingsClick());
    QStringList Boxes;
    for (const QString &T : Ok.Texts())
      if (T.contains(QStringLiteral("HKEY_CURRENT_USER.reg"))) Boxes.append(T);
    EXPECT_EQ(Boxes.size(), 1) << Ok.Texts().join(QStringLiteral(" | ")).toStdString();
  }
  EXPECT_EQ(Settings().Player1Kind, pkComputer);
  EXPECT_EQ(Form->ButtonNewGame->text(), "New Game");
  EXPECT_EQ(Status(), "Computer is thinking... (Player 1 (White))");
  EXPECT_TRUE(Form->Timer1->isActive());
}

// A store that cannot be written is told once, with the file and the reason,
// and the program goes on with the settings in memory.
TEST_F(SettingsButton, AStoreThatCannotBeWrittenIsToldOnce) {
  const QByteArray Config = qgetenv("XDG_CONFIG_HOME");
  const QString Folder = QString::fromLocal8Bit(Config) + QStringLiteral("/Korbisk");
  QDir(Folder).removeRecursively();
  QFile Blocker(Folder);
  ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
  Blocker.close();
  TModalAnswerer Ok([](QWidget *W) {
    if (qobject_cast<QMessageBox *>(W)) PressButton(W, QMessageBox::Ok);
  });
  for (int Colour : {0x112233, 0x445566}) {
    WhenDialogShows([&](TfrmSettings &D) {
      ClickOn(D, D.TabSheetDifficulty, D.SpeedButtonP1Human);
      CloseDialog(D, TCloseBy::OKButton);
    });
    Settings().ColorHint = Colour;
    Form->ButtonSettingsClick();
  }
  QStringList Boxes;
  for (const QString &T : Ok.Texts())
    if (T.startsWith(QStringLiteral("La configuration n'a pas pu"))) Boxes.append(T);
  ASSERT_EQ(Boxes.size(), 1) << Ok.Texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Boxes[0].contains(Folder)) << Boxes[0].toStdString();
  EXPECT_TRUE(Boxes[0].contains(QStringLiteral("Not a directory"))) << Boxes[0].toStdString();
  QFile::remove(Folder);
}

} // namespace
