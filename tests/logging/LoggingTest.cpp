// The Qt side of logging: categories silent below warnings by default,
// turned on by the logging rules, and the libraries' lines carried into them.
#include "uLogging.h"

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which RunProbe copies and filters for the child.
extern char **environ;

namespace fs = std::filesystem;

namespace {

constexpr TLogCategory AllCategories[] = {TLogCategory::Update, TLogCategory::Analytics,
                                          TLogCategory::Settings, TLogCategory::AI,
                                          TLogCategory::UI};
// Parallel to AllCategories: CategoryNames[I] is the Qt category name of AllCategories[I].
const char *const CategoryNames[] = {"brelvane.update", "brelvane.analytics", "brelvane.settings",
                                     "brelvane.ai", "brelvane.ui"};

// Rules given here for the test, cleared again at its end.
class TRules {
public:
  // Replaces the filter rules set from code for the life of the object. The destructor sets empty
  // rules, so each case in a loop starts from none.
  explicit TRules(const char *ARules) { QLoggingCategory::setFilterRules(QString(ARules)); }
  ~TRules() { QLoggingCategory::setFilterRules(QString()); }
};

struct TLevels {
  bool Debug, Info, Warning;
  bool operator==(const TLevels &) const = default;
};

// Qt's enabled flags for a category, at the three levels the libraries use.
TLevels LevelsOf(const QLoggingCategory &ACategory) {
  return {ACategory.isDebugEnabled(), ACategory.isInfoEnabled(), ACategory.isWarningEnabled()};
}

std::string Show(const TLevels &ALevels) {
  return std::string("debug ") + (ALevels.Debug ? "on" : "off") + ", info " +
         (ALevels.Info ? "on" : "off") + ", warning " + (ALevels.Warning ? "on" : "off");
}

TEST(LoggingCategories, NamesAndTheLibrariesCategories) {
  const QLoggingCategory *Categories[] = {&LogUpdate(), &LogAnalytics(), &LogSettings(), &LogAI(),
                                          &LogUI()};
  for (std::size_t I = 0; I < std::size(AllCategories); ++I) {
    EXPECT_STREQ(Categories[I]->categoryName(), CategoryNames[I]);
    // LogCategoryOf must return the same object as the getter, which is checked by comparing
    // addresses.
    EXPECT_EQ(&LogCategoryOf(AllCategories[I]), Categories[I]) << CategoryNames[I];
  }
}

// The rules are Qt's own (QT_LOGGING_RULES sets the same ones); a level that
// is on turns on the graver ones while the program's logging is on.
TEST(LoggingCategories, SilentUntilTheRulesSayOtherwise) {
  const TLogging Logging;
  struct TCase {
    const char *Rules;
    TLevels Expected[5]; // update, analytics, settings, ai, ui
  };
  // Info means info and warning on with debug off; Warn means warning only.
  constexpr TLevels Off{false, false, false}, All{true, true, true}, Info{false, true, true},
      Warn{false, false, true};
  // With no rules, every level is off, warnings included. Where rules conflict, the later one
  // wins: in the last row, settings ends up off at every level even though *.debug=true came
  // first.
  const TCase Cases[] = {
      {"", {Off, Off, Off, Off, Off}},
      {"brelvane.*.debug=true", {All, All, All, All, All}},
      {"brelvane.*=true", {All, All, All, All, All}},
      {"brelvane.update.debug=true", {All, Off, Off, Off, Off}},
      {"brelvane.ai.debug=true\nbrelvane.ui.debug=true", {Off, Off, Off, All, All}},
      {"brelvane.*.info=true", {Info, Info, Info, Info, Info}},
      {"brelvane.*=false", {Off, Off, Off, Off, Off}},
      {"brelvane.*.warning=true", {Warn, Warn, Warn, Warn, Warn}},
      {"*.debug=true\nbrelvane.settings.debug=false", {All, All, Off, All, All}},
  };
  for (const TCase &Case : Cases) {
    const TRules Rules(Case.Rules);
    for (std::size_t I = 0; I < std::size(AllCategories); ++I) {
      const TLevels Got = LevelsOf(LogCategoryOf(AllCategories[I]));
      EXPECT_TRUE(Got == Case.Expected[I])
          << "rules \"" << Case.Rules << "\", " << CategoryNames[I] << ": " << Show(Got);
      // What the libraries ask before they build a line.
      EXPECT_EQ(LogWanted(AllCategories[I], TLogLevel::Debug), Got.Debug) << Case.Rules;
      EXPECT_EQ(LogWanted(AllCategories[I], TLogLevel::Info), Got.Info) << Case.Rules;
      EXPECT_EQ(LogWanted(AllCategories[I], TLogLevel::Warning), Got.Warning) << Case.Rules;
    }
  }
}

struct TQtLine {
  QtMsgType Type;
  std::string Category, Text;
};
std::mutex GQtMutex;
std::vector<TQtLine> GQtLines;
// A Qt message handler that stores every message with its category name. A message without a
// category gets an empty name.
void KeepQtLine(QtMsgType AType, const QMessageLogContext &AContext, const QString &AText) {
  const std::lock_guard Lock(GQtMutex);
  GQtLines.push_back({AType, AContext.category ? AContext.category : "", AText.toStdString()});
}

std::vector<TQtLine> TakeQtLines() {
  const std::lock_guard Lock(GQtMutex);
  // Returns the stored lines and empties the store in one step, under the lock.
  return std::exchange(GQtLines, {});
}

TEST(LoggingCategories, TheLibrariesLinesArriveInTheirCategoryAndLevel) {
  // The previous handler is put back at the end of the test.
  const QtMessageHandler Previous = qInstallMessageHandler(&KeepQtLine);
  {
    const TLogging Logging;
    const TRules Rules("brelvane.*.debug=true");
    // Drops lines produced during setup, so each check below sees only its own Log call.
    TakeQtLines();
    const std::pair<TLogLevel, QtMsgType> Levels[] = {{TLogLevel::Debug, QtDebugMsg},
                                                      {TLogLevel::Info, QtInfoMsg},
                                                      {TLogLevel::Warning, QtWarningMsg}};
    for (std::size_t I = 0; I < std::size(AllCategories); ++I)
      for (const auto &[Level, Type] : Levels) {
        Log(AllCategories[I], Level, "update check: été \"", 42, "\" ✓");
        const std::vector<TQtLine> Lines = TakeQtLines();
        // Each Log call yields exactly one Qt message, with Debug mapped to QtDebugMsg, Info to
        // QtInfoMsg and Warning to QtWarningMsg.
        ASSERT_EQ(Lines.size(), 1u) << CategoryNames[I];
        EXPECT_EQ(Lines[0].Type, Type) << CategoryNames[I];
        EXPECT_EQ(Lines[0].Category, CategoryNames[I]);
        EXPECT_EQ(Lines[0].Text, "update check: été \"42\" ✓"); // as written, not quoted
      }
    // A line from another thread, as the usage event's.
    std::thread([] { Log(TLogCategory::Analytics, TLogLevel::Info, "from a thread"); }).join();
    const std::vector<TQtLine> Lines = TakeQtLines();
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Text, "from a thread");
  }
  // Once the program's logging has ended, the libraries' lines go nowhere.
  Log(TLogCategory::Update, TLogLevel::Warning, "after the end");
  // Rules and TLogging have both gone out of scope, so LogWanted is false even for a warning and
  // nothing reached the handler.
  EXPECT_FALSE(LogWanted(TLogCategory::Update, TLogLevel::Warning));
  EXPECT_TRUE(TakeQtLines().empty());
  qInstallMessageHandler(Previous);
}

// ---- The program's environment, in a child process ------------------------

struct TRun {
  // Stays -1 when mkdtemp or fork fails.
  int Status = -1;
  std::string Out, Err;
};

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path &APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Runs the probe with QT_LOGGING_RULES set to ARules (unset when none), in
// an environment without any other logging settings or configuration file.
TRun RunProbe(const std::optional<std::string> &ARules, const char *AMode = nullptr) {
  // mkdtemp replaces the X's in place, so Pattern then holds the created directory's path.
  char Pattern[] = "/tmp/brelvane-logging-XXXXXX";
  TRun Run;
  if (::mkdtemp(Pattern) == nullptr) return Run;
  const fs::path Dir = Pattern;
  std::vector<std::string> Env;
  // Copies the environment minus every QT_ variable and the two XDG configuration variables, so
  // the parent's logging rules and configuration cannot reach the probe.
  for (char **E = environ; *E != nullptr; ++E) {
    const std::string Entry = *E;
    const std::string Name = Entry.substr(0, Entry.find('='));
    if (Name.rfind("QT_", 0) != 0 && Name != "XDG_CONFIG_HOME" && Name != "XDG_CONFIG_DIRS")
      Env.push_back(Entry);
  }
  // Points configuration lookup at paths inside the fresh directory, where nothing has been
  // created.
  Env.push_back("XDG_CONFIG_HOME=" + (Dir / "config").string());
  Env.push_back("XDG_CONFIG_DIRS=" + (Dir / "etc").string());
  if (ARules) Env.push_back("QT_LOGGING_RULES=" + *ARules);
  std::vector<char *> EnvP;
  // EnvP and Argv point into Env, Probe and Mode, which must stay alive until execve.
  for (std::string &Entry : Env) EnvP.push_back(Entry.data());
  EnvP.push_back(nullptr);
  std::string Probe = LOGGING_PROBE;
  std::string Mode = AMode ? AMode : "";
  std::vector<char *> Argv = {Probe.data()};
  if (AMode) Argv.push_back(Mode.data());
  Argv.push_back(nullptr);
  const std::string OutPath = (Dir / "out").string(), ErrPath = (Dir / "err").string();
  const pid_t Child = ::fork();
  // In the child, stdout and stderr go to the two files. _exit(127) is reached only if execve
  // fails, and it skips the parent's exit handlers in the child.
  if (Child == 0) {
    const int Out = ::open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int Err = ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(Out, 1);
    ::dup2(Err, 2);
    ::execve(Argv[0], Argv.data(), EnvP.data());
    ::_exit(127);
  }
  // The files are read only after the child has ended, so they hold everything it wrote.
  if (Child > 0) ::waitpid(Child, &Run.Status, 0);
  Run.Out = ReadAll(OutPath);
  Run.Err = ReadAll(ErrPath);
  std::error_code Ignored;
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(Dir, Ignored);
  return Run;
}

// Returns a set of lines, so order and repeats do not matter. A last line without a newline still
// counts: "a\nb" gives {"a", "b"}, and "a\n" gives {"a"}.
std::set<std::string> LinesOf(const std::string &AText) {
  std::set<std::string> Lines;
  std::size_t Start = 0;
  for (std::size_t End; (End = AText.find('\n', Start)) != std::string::npos; Start = End + 1)
    Lines.insert(AText.substr(Start, End - Start));
  if (Start < AText.size()) Lines.insert(AText.substr(Start));
  return Lines;
}

// Builds the stderr lines the probe writes when a category and level are on, for example
// "brelvane.update: probe update debug".
std::set<std::string> ProbeLines(const std::vector<std::string> &ACategories,
                                 const std::vector<std::string> &ALevels) {
  std::set<std::string> Lines;
  for (const std::string &Category : ACategories)
    for (const std::string &Level : ALevels)
      Lines.insert("brelvane." + Category + ": probe " + Category + " " + Level);
  return Lines;
}

TEST(LoggingEnvironment, QtLoggingRulesTurnTheCategoriesOnAndLinesGoToStandardError) {
  const std::vector<std::string> All = {"update", "analytics", "settings", "ai", "ui"};
  struct TCase {
    const char *Name;
    std::optional<std::string> Rules;
    std::set<std::string> Expected;
  };
  std::set<std::string> Everything = ProbeLines(All, {"debug", "info", "warning"});
  // The window's qCDebug line appears only when ui debug is on, so only this set holds it.
  Everything.insert("brelvane.ui: from the window");
  const std::set<std::string> UpdateOnly = ProbeLines({"update"}, {"debug", "info", "warning"});
  const TCase Cases[] = {
      {"no rules", std::nullopt, {}},
      {"warnings", "brelvane.*.warning=true", ProbeLines(All, {"warning"})},
      {"debug on", "brelvane.*.debug=true", Everything},
      {"update only", "brelvane.update.debug=true", UpdateOnly},
      {"everything off", "brelvane.*=false", {}},
  };
  for (const TCase &Case : Cases) {
    const TRun Run = RunProbe(Case.Rules);
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Case.Name;
    // Nothing goes to standard output; every line is on standard error.
    EXPECT_EQ(Run.Out, "") << Case.Name;
    EXPECT_EQ(LinesOf(Run.Err), Case.Expected) << Case.Name << ":\n" << Run.Err;
  }
}

// The usage event's thread may still log while the program ends.
TEST(LoggingEnvironment, AThreadStillLoggingDoesNotHoldOrBreakTheEnd) {
  // Runs ten times, since whether the thread is mid-line when main returns depends on timing.
  for (int I = 0; I < 10; ++I) {
    const TRun Run = RunProbe("brelvane.*.debug=true", "exit-while-logging");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0)
        << "wait status " << Run.Status << "\n"
        << Run.Err.substr(Run.Err.size() > 2000 ? Run.Err.size() - 2000 : 0);
    EXPECT_NE(Run.Err.find("brelvane.analytics: line 0\n"), std::string::npos);
  }
}

} // namespace
