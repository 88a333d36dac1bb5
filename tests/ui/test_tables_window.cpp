// The endgame tables made on first use: the game goes on while they are
// made, the window shows how far they are, hands them to the Master when
// they are done, and stops making them when it closes.
#include "ui_test_support.h"

#include "uAnalysisWindow.h"
#include "uNotation.h"
#include "uTablesProgress.h"
#include "uWidgets.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()> &ACondition, int ATimeoutMs) {
  QElapsedTimer Clock;
  Clock.start();
  while (!ACondition() && Clock.elapsed() < ATimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return ACondition();
}

// Small tables in the private data folder, the plan of the tests restored
// after each.
class TablesWindow : public ::testing::Test {
protected:
  void SetUp() override {
    FSaved = WindowTablesPlan();
    fs::remove_all(DefaultTablesFolder());
    TGameSettings S;
    S.SaveToRegistry();
  }
  void TearDown() override {
    WindowTablesPlan() = FSaved;
    fs::remove_all(DefaultTablesFolder());
    TGameSettings S;
    S.SaveToRegistry();
  }
  TTablesPlan FSaved;
};

// A generator that reports AShare until released, then puts the tables made
// beforehand in place at once (a real one at the least priority would take
// long on a busy machine).
TTablesPlan HeldPlan(std::atomic<bool> &ARelease, double AShare, const fs::path &AMade) {
  return {3, [&ARelease, AShare, AMade](const std::string &AFolder, std::int32_t,
                                        const std::function<bool(double)> &AProgress,
                                        std::string *) {
            while (!ARelease)
              if (!AProgress(AShare)) return false;
              else std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fs::create_directories(AFolder);
            fs::copy_file(AMade / "endgame-3-3.tbl", fs::path(AFolder) / "endgame-3-3.tbl");
            return AProgress(1.0);
          }};
}

fs::path MadeTables() {
  const fs::path Made = fs::path(DefaultTablesFolder()).parent_path() / "made";
  if (!fs::exists(Made / "endgame-3-3.tbl")) {
    EXPECT_TRUE(GenerateEndgameTables(Made.string(), 3, 2, nullptr));
  }
  return Made;
}

TEST_F(TablesWindow, TheGameGoesOnWhileTheyAreMadeAndTheMasterGetsThem) {
  std::atomic<bool> Release{false};
  WindowTablesPlan() = HeldPlan(Release, 0.4, MadeTables());
  {
    TGameSettings S;
    S.Player1Kind = pkComputer;
    S.Player2Kind = pkHuman; // the game waits for the person after one turn
    S.Difficulty = 1;
    S.SaveToRegistry();
  }
  TfrmMain Form;
  EXPECT_EQ(Form.Tables().MaxPieces(), 0);
  EXPECT_EQ(Form.Match().Master().Tables(), nullptr);
  ASSERT_TRUE(Form.TablesProgress()->Running());
  // The computer plays its turns meanwhile.
  FireTimer1(Form);
  ASSERT_TRUE(WaitUntil([&] { return Form.Match().Engine().WhiteInHand() == 8; }, 20000));
  const QString Line = ToQString(FormatUI(Form.Texts().FmtTablesProgress, {40}));
  ASSERT_TRUE(WaitUntil([&] { return Form.TablesProgress()->text() == Line; }, 5000))
      << Form.TablesProgress()->text().toStdString();
  EXPECT_FALSE(Form.TablesProgress()->isHidden());
  Release = true;
  ASSERT_TRUE(WaitUntil([&] { return Form.Tables().MaxPieces() == 3; }, 120000));
  EXPECT_EQ(Form.Match().Master().Tables(), &Form.Tables());
  EXPECT_TRUE(Form.TablesProgress()->isHidden());
  EXPECT_TRUE(fs::exists(fs::path(DefaultTablesFolder()) / "endgame-3-3.tbl"));
}

TEST_F(TablesWindow, TablesThatArriveDuringASearchWaitForItsEnd) {
  std::atomic<bool> Release{false};
  WindowTablesPlan() = HeldPlan(Release, 0.1, MadeTables());
  {
    TGameSettings S;
    S.Player1Kind = pkHuman;
    S.Player2Kind = pkHuman;
    S.SaveToRegistry();
  }
  TfrmMain Form;
  Form.Match().SetMasterPlays(true);
  Form.Match().Master().SetTimeBudgetMs(60000);
  Form.ButtonHintClick(); // the Master thinks about the person's turn
  ASSERT_TRUE(Form.Match().Searching());
  Release = true;
  ASSERT_TRUE(WaitUntil([&] { return !Form.TablesProgress()->Running(); }, 120000));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Kept aside while the Master reads what it was given.
  EXPECT_EQ(Form.Match().Master().Tables(), nullptr);
  EXPECT_EQ(Form.Tables().MaxPieces(), 0);
  Form.Match().CancelSearch();
  EXPECT_EQ(Form.Tables().MaxPieces(), 3);
  EXPECT_EQ(Form.Match().Master().Tables(), &Form.Tables());
}

// The open analysis window is handed the tables too: a 3-3 position won in
// many turns, which its search alone can only estimate, gets its exact value.
TEST_F(TablesWindow, TheAnalysisTakesUpTheTablesWhenTheyArrive) {
  const fs::path Made = MadeTables();
  TEndgameTables Check;
  ASSERT_TRUE(Check.Open(Made.string()));
  const std::string Far = "W...W...W..B...B...B.... w 0 0";
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition(Far));
  const TTableProbe Expected = Check.Probe(E);
  ASSERT_EQ(Expected.Value, TTableValue::Win);
  ASSERT_GT(Expected.Turns, 9);
  std::atomic<bool> Release{false};
  WindowTablesPlan() = HeldPlan(Release, 0.2, Made);
  {
    TGameSettings S;
    S.Player1Kind = pkHuman;
    S.Player2Kind = pkHuman;
    S.SaveToRegistry();
  }
  TfrmMain Form;
  TGameRecord Record;
  Record.Start = Far;
  ASSERT_TRUE(Form.Match().LoadRecord(Record));
  Form.AnalysisClick();
  TfrmAnalysis *A = Form.AnalysisWindow();
  ASSERT_NE(A, nullptr);
  const auto Exact = [&] {
    return A->Shown() && A->Shown()->Key == Far &&
           A->Shown()->Value.Source == TValueSource::Exact &&
           A->Shown()->Value.Value == Expected.Value && A->Shown()->Value.Turns == Expected.Turns;
  };
  EXPECT_FALSE(WaitUntil(Exact, 1000)); // an estimate only
  Release = true;
  ASSERT_TRUE(WaitUntil([&] { return Form.Tables().MaxPieces() == 3; }, 60000));
  EXPECT_TRUE(WaitUntil(Exact, 30000));
}

TEST_F(TablesWindow, TablesFoundAreUsedAtOnce) {
  ASSERT_TRUE(GenerateEndgameTables(DefaultTablesFolder(), 3, 2, nullptr));
  std::atomic<int> Calls{0};
  WindowTablesPlan() = {3, [&](const std::string &, std::int32_t, const std::function<bool(double)> &,
                               std::string *) {
                          ++Calls;
                          return false;
                        }};
  TfrmMain Form;
  EXPECT_EQ(Form.Tables().MaxPieces(), 3);
  EXPECT_EQ(Form.Match().Master().Tables(), &Form.Tables());
  EXPECT_FALSE(Form.TablesProgress()->Running());
  EXPECT_EQ(Calls.load(), 0);
}

TEST_F(TablesWindow, ClosingTheWindowStopsTheGeneration) {
  std::atomic<bool> SawStop{false};
  std::atomic<double> Share{0};
  WindowTablesPlan() = {3, [&](const std::string &, std::int32_t,
                               const std::function<bool(double)> &AProgress, std::string *AError) {
                          for (;;) {
                            Share = std::min(0.9, Share + 0.001);
                            if (!AProgress(Share)) break;
                            std::this_thread::sleep_for(std::chrono::milliseconds(2));
                          }
                          SawStop = true;
                          *AError = "stopped";
                          return false;
                        }};
  auto Form = std::make_unique<TfrmMain>();
  ASSERT_TRUE(WaitUntil([&] { return Share > 0.01; }, 10000));
  Form->close();
  // The generator has seen the stop and its thread is joined.
  EXPECT_TRUE(SawStop.load());
  EXPECT_FALSE(Form->TablesProgress()->Running());
  Form.reset();
  QCoreApplication::processEvents(); // a late report of the builder is dropped
  EXPECT_FALSE(fs::exists(fs::path(DefaultTablesFolder()) / "endgame-3-3.tbl"));
}

} // namespace
