// What the settings store and the settings log when the store fails them:
// the file and the system's reason, as a warning.
#include "LogCapture.h"
#include "StoreFixture.h"
#include "uGameSettings.h"
#include "uRegistry.h"
#include "uStoredGame.h"

#include <cerrno>
#include <cstring>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Every store text the cases write starts with this header, which is the first two lines of the
// file.
const std::string Header = "Windows Registry Editor Version 5.00\n\n";
const std::string SettingsKey = "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n";

using StoreLog = TStoreTest;

// One scenario: a name for failure messages, the action that should log, and the level the line
// must have.
struct TLogCase {
  const char *Name;
  std::function<void()> Act;
  TLogLevel Level;
  // The whole line; "{STORE}" stands for the store's file, and one "*" for
  // any text (a random name).
  std::string Text;
};

// Only the first '*' is a wildcard: the line must begin with the text before it, end with the text
// after it, and be at least as long as both, so "a*b" matches "ab" and "axxb" but not "b". Without
// a star the line must equal the pattern.
bool Matches(const std::string &ALine, const std::string &APattern) {
  const std::size_t Star = APattern.find('*');
  if (Star == std::string::npos) return ALine == APattern;
  const std::string Head = APattern.substr(0, Star), Tail = APattern.substr(Star + 1);
  return ALine.size() >= Head.size() + Tail.size() && ALine.compare(0, Head.size(), Head) == 0 &&
         ALine.compare(ALine.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// Every "{STORE}", seven characters long, becomes the store's path before matching, and the log is
// captured only while the action runs.
void ExpectLogged(const TLogCase &ACase, const std::string &AStore) {
  std::string Expected = ACase.Text;
  for (std::size_t At; (At = Expected.find("{STORE}")) != std::string::npos;)
    Expected.replace(At, 7, AStore);
  const TLogCapture Capture;
  ACase.Act();
  const std::vector<TLoggedLine> Lines = Capture.Lines();
  std::size_t Found = 0;
  for (const TLoggedLine &Line : Lines) {
    // Every captured line, not only the one looked for, must be in the Settings category.
    EXPECT_EQ(Line.Category, TLogCategory::Settings) << ACase.Name << ": " << Line.Text;
    // One warning for one failure.
    if (Line.Level == TLogLevel::Warning) {
      // A warning is allowed only in a case that expects one, so a Debug or Info case that also
      // warns fails.
      EXPECT_EQ(ACase.Level, TLogLevel::Warning) << ACase.Name << ": " << Line.Text;
    }
    // Exactly one line must match, so a repeated line fails just as a missing one does.
    if (Line.Level == ACase.Level && Matches(Line.Text, Expected)) ++Found;
  }
  EXPECT_EQ(Found, 1u) << ACase.Name << ": wanted " << LogLevelName(ACase.Level) << ": " << Expected
                       << "\ngot:\n"
                       << Capture.Text();
}

} // namespace

TEST_F(StoreLog, TheRegistryStandInTellsWhatWentWrongWithItsFile) {
  const std::string Store = StoreFile().string();
  // Read only opens the key for reading; Write writes one value and closes the key, with
  // ERegistryError from Close swallowed so that the log is all the case checks.
  const auto Read = [] {
    TRegistryKey Key;
    Key.OpenForRead("Software\\Korbisk\\Vesnar");
  };
  const auto Write = [] {
    TRegistryKey Key;
    if (!Key.OpenForWrite("Software\\Korbisk\\Vesnar")) return;
    Key.WriteInteger("V", 1);
    try {
      Key.Close();
    } catch (const ERegistryError &) {
    }
  };
  const TLogCase Cases[] = {
      {"no store yet", Read, TLogLevel::Debug, "no settings store at {STORE} yet"},
      {"unparseable",
       [&] {
         WriteStore(Header + SettingsKey + "\"V\"=dwo");
         Read();
       },
       TLogLevel::Warning,
       "{STORE} is not a registry export text (line 4); its values are not used"},
      {"unparseable, then saved",
       [&] {
         WriteStore(Header + SettingsKey + "\"V\"=dword:1\n\"W\"=dwo\n");
         Write();
       },
       TLogLevel::Warning,
       "{STORE} is not a registry export text (line 5); kept as {STORE}.corrupt and replaced by a "
       "new store"},
      {"not a file",
       [&] {
         fs::create_directories(StoreFile());
         Read();
       },
       TLogLevel::Warning, "{STORE} is not a regular file"},
      {"not readable",
       [&] {
         WriteStore(Header);
         // The file gets no permissions, and TObeyPermissions makes that hold even when the test
         // runs as root, so opening fails with EACCES.
         fs::permissions(StoreFile(), fs::perms::none);
         const TObeyPermissions Obey;
         Read();
       },
       TLogLevel::Warning, "cannot open {STORE}: " + std::string(std::strerror(EACCES))},
      {"lost by a key that goes away",
       [&] {
         // The key is written while the store is a file, which is then swapped for a directory
         // before the key goes out of scope at the end of the lambda, so the save fails there.
         TRegistryKey Key;
         ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
         Key.WriteInteger("V", 6);
         fs::remove(StoreFile());
         fs::create_directory(StoreFile());
       },
       TLogLevel::Warning, "settings store not saved: {STORE} is not a regular file"},
      {"copy of a killed save",
       [&] {
         // A leftover file with the ".saving." suffix next to the store is removed by the next
         // write and logged at Info, not as a warning.
         WriteFile(Store + ".saving.a1B2c3", "stale copy");
         Write();
       },
       TLogLevel::Info, "removed {STORE}.saving.a1B2c3, left by a save that did not finish"},
      {"saved", Write, TLogLevel::Debug,
       "saved HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar in {STORE}"},
  };
  // Owner permissions are added back first, errors ignored since the store may not exist, so the
  // folder can be removed and each case starts with no store.
  for (const TLogCase &Case : Cases) {
    std::error_code Ignored;
    fs::permissions(StoreFile(), fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(StoreFolder());
    ExpectLogged(Case, Store);
  }
}

TEST_F(StoreLog, SettingsAndTheUnfinishedGameThatCannotBeSavedOrLoadedAreLogged) {
  const std::string Store = StoreFile().string();
  // ERegistryError is swallowed so the case checks only what was logged.
  const auto Save = [] {
    try {
      TGameSettings().SaveToRegistry();
    } catch (const ERegistryError &) {
    }
  };
  const auto Load = [] { TGameSettings().LoadFromRegistry(); };
  const TLogCase Cases[] = {
      {"a file where the folder should be",
       [&] {
         // A plain file where the store folder belongs makes creating the folder fail with
         // ENOTDIR.
         WriteFile(StoreFolder(), "not a folder");
         Save();
       },
       TLogLevel::Warning,
       "settings not saved: {STORE}: cannot create " + StoreFolder().string() + ": " +
           std::strerror(ENOTDIR)},
      {"read-only folder",
       [&] {
         // The first save creates the folder; once it is read-only the second save cannot create
         // its temporary ".saving." copy, whose random suffix the '*' matches.
         Save();
         fs::permissions(StoreFolder(), fs::perms::owner_read | fs::perms::owner_exec);
         const TObeyPermissions Obey;
         Save();
       },
       TLogLevel::Warning,
       "settings not saved: {STORE}: cannot create {STORE}.saving.*: " +
           std::string(std::strerror(EACCES))},
      {"a value of another type",
       [&] {
         // Difficulty is stored as a string, not a DWORD, and that alone rejects all stored
         // settings.
         WriteStore(Header + SettingsKey + "\"Difficulty\"=\"5\"\n");
         Load();
       },
       TLogLevel::Warning,
       "stored settings in {STORE} not used, all defaults instead: value \"Difficulty\" has the "
       "wrong type"},
      {"nothing stored", Load, TLogLevel::Debug, "no stored settings: defaults"},
      {"unfinished game, a file where the folder should be",
       [&] {
         WriteFile(StoreFolder(), "not a folder");
         std::string Error;
         // With the folder blocked the unfinished game must be refused with false.
         EXPECT_FALSE(SaveStoredGame("record", Error));
       },
       TLogLevel::Warning,
       "unfinished game not stored: cannot create " + StoreFolder().string() + ": " +
           std::strerror(ENOTDIR)},
      {"unfinished game of another type",
       [&] {
         WriteStore(Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar\\Game]\n"
                             "\"Record\"=dword:00000001\n");
         // A DWORD where the record's text should be reads as an empty record.
         EXPECT_EQ(LoadStoredGame(), "");
       },
       TLogLevel::Warning,
       "unfinished game in {STORE} not used: value \"Record\" has the wrong type"},
  };
  for (const TLogCase &Case : Cases) {
    std::error_code Ignored;
    // These cases change the folder, not the file, so the folder's owner permissions are added
    // back before it is removed.
    fs::permissions(StoreFolder(), fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(StoreFolder());
    ExpectLogged(Case, Store);
  }
}
