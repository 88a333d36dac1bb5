/*
 * Checks how TGameSettings keeps its 21 values in a registry-style text store: its defaults,
 * saving every value as a dword in field order, loading with bounds and fallbacks, and telling the
 * caller why a save failed. Comparisons go through Fields, a tuple of all 21 values. Most loads
 * start from Unusual, where every field differs from its default, so a field that a load neither
 * sets nor resets shows up as a mismatch. Each test first arranges the store text or the folders
 * with helpers from StoreFixture.h, then saves or loads, then reads the text back. Two tests also
 * tie the defaults and the tuning to TMillAI.
 */
#include "StoreFixture.h"
#include "uAI.h"
#include "uGameSettings.h"
#include "uRegistry.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <regex>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Lists the 21 fields in the order the save writes them, so one tuple comparison checks every
// value; a new field must be added here before any test here sees it.
auto Fields(const TGameSettings &S) {
  return std::make_tuple(S.Player1Kind, S.Player2Kind, S.Difficulty, S.Language, S.GamesPlayed,
                         S.ColorFelt, S.ColorBoard, S.ColorBoardBorder, S.ColorLines,
                         S.ColorWhitePiece, S.ColorBlackPiece, S.ColorSelection, S.ColorRemovable,
                         S.ColorHint, S.AIWeightMaterial, S.AIWeightMaterialHand,
                         S.AIWeightMobility, S.AIWeightMill, S.AIWeightOpenMill,
                         S.AIWeightRepetition, S.AITimeBudgetMs);
}

// Returns a plain bool so EXPECT_TRUE can take a streamed label; the tuples compare element by
// element.
bool SameFields(const TGameSettings &A, const TGameSettings &B) { return Fields(A) == Fields(B); }

// Every field away from its default, with a negative weight and a colour
// that uses the top byte.
TGameSettings Unusual() {
  TGameSettings S;
  S.Player1Kind = pkComputer;
  S.Player2Kind = pkHuman;
  // 3 lies inside the range 1 to 10 that loading keeps, so it comes back unchanged.
  S.Difficulty = 3;
  S.Language = langDE;
  // 123456 is written as 0001e240.
  S.GamesPlayed = 123456;
  S.ColorFelt = 0x00010203;
  S.ColorBoard = 0x00040506;
  S.ColorBoardBorder = 0x00070809;
  S.ColorLines = 0x000A0B0C;
  S.ColorWhitePiece = 0x000D0E0F;
  S.ColorBlackPiece = 0x00101112;
  // 0xFF000000 lies above the signed 32-bit range, hence the cast; the save must still write it as
  // ff000000, which shows that the top byte survives.
  S.ColorSelection = static_cast<TColor>(0xFF000000u);
  S.ColorRemovable = 0x00161718;
  S.ColorHint = 0x00191A1B;
  S.AIWeightMaterial = 61;
  // The negative weight checks the sign: -16 is written as fffffff0 and read back as -16.
  S.AIWeightMaterialHand = -16;
  S.AIWeightMobility = 7;
  S.AIWeightMill = 13;
  S.AIWeightOpenMill = 21;
  S.AIWeightRepetition = 251;
  S.AITimeBudgetMs = 3001;
  return S;
}

TGameSettings Loaded() {
  // Starting from Unusual instead of the defaults makes any field that the load fails to set or
  // reset visible in the comparison.
  TGameSettings S = Unusual();
  S.LoadFromRegistry();
  return S;
}

} // namespace

using GameSettings = TStoreTest;

TEST_F(GameSettings, Defaults) {
  const TGameSettings S;
  // The 21 expected values follow Fields order; the last seven are the tuning defaults that
  // DefaultsAreTheComputerPlayersOwn also ties to TMillAI.
  EXPECT_EQ(Fields(S), std::make_tuple(pkHuman, pkComputer, 10, langFR, 0, 0x00416E2D, 0x006EA2C6,
                                       0x00183046, 0x00142637, 0x00DEEEF5, 0x00282A2D, 0x000000FF,
                                       0x00008CFF, 0x003CAA00, 60, 15, 6, 12, 20, 250, 3000));
  TGameSettings Copy = Unusual();
  // Copy starts with every field away from its default, so SetDefaults must reset all 21 of them,
  // not just some.
  Copy.SetDefaults();
  EXPECT_TRUE(SameFields(Copy, S));
  // Assign must copy every field, since Copy holds the defaults at this point.
  Copy.Assign(Unusual());
  EXPECT_TRUE(SameFields(Copy, Unusual()));
}

TEST_F(GameSettings, FirstStartWithoutKeyGivesDefaultsAndWritesNothing) {
  // Loading with no store at all gives the defaults and does not create the folder.
  EXPECT_TRUE(SameFields(Loaded(), TGameSettings()));
  EXPECT_FALSE(fs::exists(StoreFolder()));
  // Another program's key does not make ours exist.
  WriteStore("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Korbisk\\"
             "Analytics]\n\"ClientId\"=\"x\"\n");
  // A store that holds only another program's key still counts as no settings.
  EXPECT_TRUE(SameFields(Loaded(), TGameSettings()));
}

TEST_F(GameSettings, SaveWritesAll21DwordsInFieldOrderAndLoadsBack) {
  // The expected text has a header line, a blank line, the key, then one line per field in Fields
  // order, each with eight lower-case hex digits: 61 becomes 0000003d, 3001 becomes 00000bb9, and
  // -16 becomes fffffff0 in two's complement.
  Unusual().SaveToRegistry();
  EXPECT_EQ(ReadStore(), "Windows Registry Editor Version 5.00\n"
                         "\n"
                         "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
                         "\"Player1Kind\"=dword:00000001\n"
                         "\"Player2Kind\"=dword:00000000\n"
                         "\"Difficulty\"=dword:00000003\n"
                         "\"Language\"=dword:00000002\n"
                         "\"GamesPlayed\"=dword:0001e240\n"
                         "\"ColorFelt\"=dword:00010203\n"
                         "\"ColorBoard\"=dword:00040506\n"
                         "\"ColorBoardBorder\"=dword:00070809\n"
                         "\"ColorLines\"=dword:000a0b0c\n"
                         "\"ColorWhitePiece\"=dword:000d0e0f\n"
                         "\"ColorBlackPiece\"=dword:00101112\n"
                         "\"ColorSelection\"=dword:ff000000\n"
                         "\"ColorRemovable\"=dword:00161718\n"
                         "\"ColorHint\"=dword:00191a1b\n"
                         "\"AIWeightMaterial\"=dword:0000003d\n"
                         "\"AIWeightMaterialHand\"=dword:fffffff0\n"
                         "\"AIWeightMobility\"=dword:00000007\n"
                         "\"AIWeightMill\"=dword:0000000d\n"
                         "\"AIWeightOpenMill\"=dword:00000015\n"
                         "\"AIWeightRepetition\"=dword:000000fb\n"
                         "\"AITimeBudgetMs\"=dword:00000bb9\n"
                         "\n");
  TGameSettings S;
  S.LoadFromRegistry();
  EXPECT_TRUE(SameFields(S, Unusual()));
  // A second save overwrites every value in place.
  TGameSettings Defaults;
  // Saving the defaults over the unusual values must replace each one; a single leftover unusual
  // value would fail the comparison below.
  Defaults.SaveToRegistry();
  S.LoadFromRegistry();
  EXPECT_TRUE(SameFields(S, Defaults));
}

TEST_F(GameSettings, HandEditOfOneValueIsLoaded) {
  Unusual().SaveToRegistry();
  // Replaces only the AIWeightMill line with 0x63, which is 99; the other 20 values stay as
  // Unusual saved them.
  const std::string Text =
      std::regex_replace(ReadStore(), std::regex("\"AIWeightMill\"=dword:[0-9a-f]{8}"),
                         "\"AIWeightMill\"=dword:00000063");
  WriteStore(Text);
  TGameSettings Expected = Unusual();
  Expected.AIWeightMill = 99;
  EXPECT_TRUE(SameFields(Loaded(), Expected));
}

TEST_F(GameSettings, StoredValuesAreBoundedAsOnLoad) {
  struct TCase {
    const char *Lines;
    // A pointer to an int32 member lets one table cover several fields, so every field named in
    // the table must be a std::int32_t.
    std::int32_t TGameSettings::*Field;
    std::int32_t Expected;
  };
  // Difficulty outside 1 to 10 (0, 0xb = 11, 0xffffffff = -1) falls back to 10. Any negative
  // GamesPlayed, including 0x80000000, becomes 0. The weights, the time budget and the colours are
  // kept as stored, even 1000, 0, -100 or -1.
  const TCase Cases[] = {
      {"\"Difficulty\"=dword:00000000", &TGameSettings::Difficulty, 10},
      {"\"Difficulty\"=dword:0000000b", &TGameSettings::Difficulty, 10},
      {"\"Difficulty\"=dword:ffffffff", &TGameSettings::Difficulty, 10},
      {"\"Difficulty\"=dword:00000001", &TGameSettings::Difficulty, 1},
      {"\"Difficulty\"=dword:00000007", &TGameSettings::Difficulty, 7},
      {"\"GamesPlayed\"=dword:fffffffb", &TGameSettings::GamesPlayed, 0},
      {"\"GamesPlayed\"=dword:80000000", &TGameSettings::GamesPlayed, 0},
      {"\"GamesPlayed\"=dword:7fffffff", &TGameSettings::GamesPlayed, 0x7FFFFFFF},
      {"\"AIWeightMaterial\"=dword:000003e8", &TGameSettings::AIWeightMaterial, 1000},
      {"\"AITimeBudgetMs\"=dword:00000000", &TGameSettings::AITimeBudgetMs, 0},
      {"\"AIWeightMobility\"=dword:ffffff9c", &TGameSettings::AIWeightMobility, -100},
      {"\"ColorHint\"=dword:ffffffff", &TGameSettings::ColorHint, -1},
  };
  for (const TCase &Case : Cases) {
    WriteSettingsKey(Case.Lines);
    TGameSettings Expected;
    // Only the field under test leaves its default in the expectation; every other field must come
    // out at its default.
    Expected.*Case.Field = Case.Expected;
    EXPECT_TRUE(SameFields(Loaded(), Expected)) << Case.Lines;
  }
}

TEST_F(GameSettings, OneByteFieldsTakeTheLowByte) {
  struct TCase {
    const char *Lines;
    TAppLanguage Language;
    TPlayerKind Player1, Player2;
  };
  // Only the low byte is read. For Language, 0x101 gives 1 (English) and 0xffffff00 gives 0
  // (French); 3 names no language and also gives French. For Player1Kind, 0x100 gives 0 (human)
  // and 0x207 gives 7.
  const TCase Cases[] = {
      {"\"Language\"=dword:00000003", langFR, pkHuman, pkComputer},
      {"\"Language\"=dword:00000002", langDE, pkHuman, pkComputer},
      {"\"Language\"=dword:00000101", langEN, pkHuman, pkComputer},
      {"\"Language\"=dword:ffffff00", langFR, pkHuman, pkComputer},
      {"\"Player1Kind\"=dword:00000001\n\"Player2Kind\"=dword:00000001", langFR, pkComputer,
       pkComputer},
      {"\"Player1Kind\"=dword:00000100\n\"Player2Kind\"=dword:00000000", langFR, pkHuman, pkHuman},
      // Not bounded: the window counts only pkComputer as the computer.
      {"\"Player1Kind\"=dword:00000207", langFR, TPlayerKind(7), pkComputer},
  };
  for (const TCase &Case : Cases) {
    WriteSettingsKey(Case.Lines);
    TGameSettings Expected;
    Expected.Language = Case.Language;
    Expected.Player1Kind = Case.Player1;
    Expected.Player2Kind = Case.Player2;
    EXPECT_TRUE(SameFields(Loaded(), Expected)) << Case.Lines;
  }
}

TEST_F(GameSettings, KeyWithSomeValuesKeepsDefaultsForTheRest) {
  // 0x32 is 50; every field without a stored value keeps its default.
  WriteSettingsKey("\"ColorFelt\"=dword:00123456\n\"GamesPlayed\"=dword:00000032");
  TGameSettings Expected;
  Expected.ColorFelt = 0x00123456;
  Expected.GamesPlayed = 50;
  EXPECT_TRUE(SameFields(Loaded(), Expected));
}

// A value of another type ends the reading: every field is back at its
// default, also those read before it, and the store stays as it was.
TEST_F(GameSettings, WrongTypeGivesAllDefaults) {
  // The three good values come before the wrong one, so the test shows that values already read
  // are dropped as well.
  const std::string Good = "\"GamesPlayed\"=dword:00000032\n\"ColorFelt\"=dword:00123456\n"
                           "\"Language\"=dword:00000001\n";
  // A string, binary data, an eight-byte hex(b) value and a hex(4) value of two bytes instead of
  // four each break off the reading, whichever field they belong to.
  const std::string Wrong[] = {
      "\"Difficulty\"=\"5\"",
      "\"Difficulty\"=hex:05,00,00,00",
      "\"Difficulty\"=hex(b):05,00,00,00,00,00,00,00",
      "\"Difficulty\"=hex(4):05,00",
      "\"AITimeBudgetMs\"=hex(b):05,00,00,00,00,00,00,00",
      "\"Player1Kind\"=\"1\"",
  };
  for (const std::string &Line : Wrong) {
    WriteSettingsKey(Good + Line);
    const std::string Before = ReadStore();
    EXPECT_TRUE(SameFields(Loaded(), TGameSettings())) << Line;
    // Loading never rewrites the store, even after it gave up on a value.
    EXPECT_EQ(ReadStore(), Before);
  }
}

TEST_F(GameSettings, UnreadableStoreGivesDefaultsAndSaveKeepsACopy) {
  // The text breaks off inside a value type, so the file cannot be parsed at all.
  const std::string Bad =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
      "\"Difficulty\"=dword:00000003\n\"GamesPlayed\"=dwo";
  WriteStore(Bad);
  TGameSettings S = Loaded();
  EXPECT_TRUE(SameFields(S, TGameSettings()));
  // Saving over the unparseable store keeps its exact old text in a copy with .corrupt appended to
  // the file name.
  S.SaveToRegistry();
  EXPECT_EQ(ReadFile(StoreFile().string() + ".corrupt"), Bad);
  TGameSettings Again = Unusual();
  Again.LoadFromRegistry();
  EXPECT_TRUE(SameFields(Again, TGameSettings()));
  // 0xbb8 is 3000, the default time budget, written by the save above.
  EXPECT_NE(ReadStore().find("\"AITimeBudgetMs\"=dword:00000bb8"), std::string::npos);
}

TEST_F(GameSettings, SaveKeepsOtherKeys) {
  {
    // The inner scope ends this key object before the settings are saved.
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Analytics"));
    Key.WriteString("ClientId", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
  }
  // The save must leave the other key and its string value as they were.
  Unusual().SaveToRegistry();
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Analytics"));
  EXPECT_EQ(Key.ReadString("ClientId"), "{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
  EXPECT_TRUE(SameFields(Loaded(), Unusual()));
}

TEST_F(GameSettings, SaveWithoutAKeyReturnsSilently) {
  // A plain file where the store's folder belongs means the save cannot open its key; it returns
  // without an exception and leaves the file's text alone.
  WriteFile(FRoot / "Korbisk", "a file where the folder should be");
  EXPECT_NO_THROW(Unusual().SaveToRegistry());
  EXPECT_EQ(ReadFile(FRoot / "Korbisk"), "a file where the folder should be");
}

// The disk fills up during the save: the caller hears of it, and the stored
// settings are still the earlier ones.
TEST_F(GameSettings, WriteErrorReachesTheCaller) {
  // A first save of the defaults gives the store that the failed save must not change.
  TGameSettings().SaveToRegistry();
  const std::string Before = ReadStore();
  // WriteOnAFullDisk runs the save under a limit of 100. Afterwards the stored text must equal the
  // text from before, so no partial write reaches the store.
  EXPECT_EQ(WriteOnAFullDisk(100, [] { Unusual().SaveToRegistry(); }), 0);
  EXPECT_EQ(ReadStore(), Before);
  EXPECT_TRUE(SameFields(Loaded(), TGameSettings()));
}

// The settings start from the computer player's own tuning.
TEST_F(GameSettings, DefaultsAreTheComputerPlayersOwn) {
  const TGameSettings S;
  const TMillAI AI;
  // Each default setting must equal the matching getter of a freshly made TMillAI, so changing
  // either side alone fails here.
  EXPECT_EQ(S.Difficulty, AI.Difficulty());
  EXPECT_EQ(S.AIWeightMaterial, AI.WeightMaterial());
  EXPECT_EQ(S.AIWeightMaterialHand, AI.WeightMaterialHand());
  EXPECT_EQ(S.AIWeightMobility, AI.WeightMobility());
  EXPECT_EQ(S.AIWeightMill, AI.WeightMill());
  EXPECT_EQ(S.AIWeightOpenMill, AI.WeightOpenMill());
  // AIWeightRepetition pairs with RepetitionPenalty even though the names differ.
  EXPECT_EQ(S.AIWeightRepetition, AI.RepetitionPenalty());
  EXPECT_EQ(S.AITimeBudgetMs, AI.TimeBudgetMs());
}

// Each tuning setting reaches its own value of the player's tuning, and the
// player takes the tuning whole.
TEST_F(GameSettings, TuningCarriesEachTuningSettingToItsOwnValue) {
  TGameSettings S;
  // The distinct values 101 to 107 show that no two settings are swapped on the way to the player.
  S.AIWeightMaterial = 101;
  S.AIWeightMaterialHand = 102;
  S.AIWeightMobility = 103;
  S.AIWeightMill = 104;
  S.AIWeightOpenMill = 105;
  S.AIWeightRepetition = 106;
  S.AITimeBudgetMs = 107;
  const TAITuning T = S.AITuning();
  // TAITuning holds its values in this order: material, material in hand, mobility, mill, open
  // mill, repetition, time budget.
  EXPECT_EQ(T, (TAITuning{101, 102, 103, 104, 105, 106, 107}));
  TMillAI AI;
  AI.SetTuning(T);
  EXPECT_EQ(AI.WeightMaterial(), 101);
  EXPECT_EQ(AI.WeightMaterialHand(), 102);
  EXPECT_EQ(AI.WeightMobility(), 103);
  EXPECT_EQ(AI.WeightMill(), 104);
  EXPECT_EQ(AI.WeightOpenMill(), 105);
  EXPECT_EQ(AI.RepetitionPenalty(), 106);
  EXPECT_EQ(AI.TimeBudgetMs(), 107);
  // A default TAITuning equals the tuning built from default settings, so both carry 60, 15, 6,
  // 12, 20, 250 and 3000.
  EXPECT_EQ(TGameSettings().AITuning(), TAITuning{});
}

// Until a Language value is stored, the desktop's language is taken; a
// stored one rules, even on another desktop.
TEST_F(GameSettings, WithoutAStoredLanguageTheDesktopsIsTaken) {
  const std::string Analytics = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Korbisk\\Analytics]\n"
                                "\"ClientId\"=\"x\"\n";
  const std::string Key = "Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n";
  struct TCase {
    const char *What;
    std::optional<std::string> Store;
    const char *Lang;
    TAppLanguage Expected;
    std::int32_t GamesPlayed;
  };
  // Stored Language values 0, 1 and 2 are French, English and German, and a stored 3 gives French,
  // not the desktop's language. On a first start, a desktop language the program does not speak
  // (it_IT, C.UTF-8) gives English.
  const TCase Cases[] = {
      {"first start", std::nullopt, "de_DE.UTF-8", langDE, 0},
      {"first start", std::nullopt, "en_GB", langEN, 0},
      {"first start", std::nullopt, "it_IT.UTF-8", langEN, 0},
      {"first start", std::nullopt, "C.UTF-8", langEN, 0},
      {"first start", std::nullopt, "fr_FR.UTF-8", langFR, 0},
      {"French stored", Key + "\"Language\"=dword:00000000\n", "it_IT.UTF-8", langFR, 0},
      {"no settings key", Analytics, "en_US.UTF-8", langEN, 0},
      {"no Language value", Key + "\"GamesPlayed\"=dword:00000005\n", "de_DE.UTF-8", langDE, 5},
      {"French stored", Key + "\"Language\"=dword:00000000\n", "de_DE.UTF-8", langFR, 0},
      {"English stored", Key + "\"Language\"=dword:00000001\n", "de_DE.UTF-8", langEN, 0},
      {"German stored", Key + "\"Language\"=dword:00000002\n", "C", langDE, 0},
      {"no such language stored", Key + "\"Language\"=dword:00000003\n", "de_DE.UTF-8", langFR, 0},
      // A read error brings back what a first start gets.
      {"read error", Key + "\"Language\"=dword:00000001\n\"GamesPlayed\"=\"5\"\n", "de_DE.UTF-8",
       langDE, 0},
      {"unparseable store", Key + "\"Language\"=dwo", "en_GB.UTF-8", langEN, 0},
  };
  for (const TCase &Case : Cases) {
    // Each case starts with no store folder, so the previous case's file does not carry over.
    std::filesystem::remove_all(StoreFolder());
    if (Case.Store) WriteStore(*Case.Store);
    // Only LANG is set, so it alone decides the desktop language in each case.
    UseLocale(nullptr, nullptr, Case.Lang, nullptr);
    TGameSettings Expected;
    Expected.Language = Case.Expected;
    // GamesPlayed is 5 only where that value is read and Language is missing; after a read error
    // it is back at 0 with the rest.
    Expected.GamesPlayed = Case.GamesPlayed;
    EXPECT_TRUE(SameFields(Loaded(), Expected)) << Case.What << " on " << Case.Lang;
    // Loading writes nothing.
    EXPECT_EQ(fs::exists(StoreFile()), Case.Store.has_value()) << Case.What;
  }
}

// The defaults, which the dialog's Reset shows, stay French on any desktop.
TEST_F(GameSettings, DefaultsStayFrenchOnAnyDesktop) {
  // The desktop says German through LC_ALL and LANGUAGE, yet neither the constructor nor
  // SetDefaults takes its language from it.
  UseLocale("de_DE.UTF-8", nullptr, "en_GB.UTF-8", "de");
  TGameSettings S;
  EXPECT_EQ(S.Language, langFR);
  S.Language = langDE;
  S.SetDefaults();
  EXPECT_EQ(S.Language, langFR);
}

// A save that cannot write the store says so, with the file and the
// system's reason, whether it returned silently or threw; the next
// successful save clears it.
TEST_F(GameSettings, AFailedSaveTellsWhy) {
  using fs::perms;
  // Errno is the error whose text the message must contain; Throws tells whether SaveToRegistry
  // throws ERegistryError in that case.
  struct TCase {
    const char *What;
    std::function<void(const fs::path &AHome)> Arrange;
    int Errno;
    bool Throws;
  };
  // Only the case where a store already exists before its folder turns read-only throws; in the
  // others no store exists yet, and the save returns silently.
  const TCase Cases[] = {
      {"read-only folder at the first save",
       [](const fs::path &AHome) {
         fs::create_directories(AHome / "Korbisk");
         // Read and search rights without write rights on the folder, so no file can be created in
         // it.
         fs::permissions(AHome / "Korbisk", perms::owner_read | perms::owner_exec);
       },
       EACCES, false},
      {"read-only folder after a save",
       [](const fs::path &AHome) {
         TGameSettings().SaveToRegistry();
         fs::permissions(AHome / "Korbisk", perms::owner_read | perms::owner_exec);
       },
       EACCES, true},
      {"read-only config folder",
       [](const fs::path &AHome) {
         fs::create_directories(AHome);
         fs::permissions(AHome, perms::owner_read | perms::owner_exec);
       },
       EACCES, false},
      {"a file where the folder should be",
       [](const fs::path &AHome) { WriteFile(AHome / "Korbisk", "not a folder"); }, ENOTDIR, false},
      {"a file where the config folder should be",
       [](const fs::path &AHome) { WriteFile(AHome, "not a folder"); }, ENOTDIR, false},
  };
  int Index = 0;
  for (const TCase &Case : Cases) {
    // Each case gets its own config home under FRoot, home0 to home4, so one case's leftover files
    // and permissions do not reach the next.
    const fs::path Home = FRoot / ("home" + std::to_string(Index++));
    UseConfigHome(Home);
    // The store is HKEY_CURRENT_USER.reg in a folder under the config home.
    const fs::path Store = Home / "Korbisk" / "HKEY_CURRENT_USER.reg";
    Case.Arrange(Home);
    const std::string Before = ReadFile(Store);
    const TGameSettings S = Unusual();
    {
      // Both save attempts run inside a TObeyPermissions scope; the clean-up further down runs
      // outside it.
      TObeyPermissions Obey;
      if (Case.Throws)
        EXPECT_THROW(S.SaveToRegistry(), ERegistryError) << Case.What;
      else
        EXPECT_NO_THROW(S.SaveToRegistry()) << Case.What;
    }
    // Save tells the same failure without throwing, and keeps the exception
    // only where SaveToRegistry throws it.
    {
      TObeyPermissions Obey;
      const TResult<> Saved = S.Save();
      EXPECT_FALSE(Saved) << Case.What;
      EXPECT_EQ(Saved.Failure().Reason, S.LastSaveError()) << Case.What;
      EXPECT_EQ(Saved.Failure().Cause != nullptr, Case.Throws) << Case.What;
    }
    const std::string &Error = S.LastSaveError();
    // rfind from position 0 checks that the message begins with the store's path followed by a
    // colon and a space.
    EXPECT_EQ(Error.rfind(Store.string() + ": ", 0), 0u) << Case.What << ": " << Error;
    // The system's text for the case's errno, such as EACCES or ENOTDIR, must appear in the
    // message.
    EXPECT_NE(Error.find(std::strerror(Case.Errno)), std::string::npos)
        << Case.What << ": " << Error;
    EXPECT_EQ(Error.find('\n'), std::string::npos) << Error;
    EXPECT_EQ(ReadFile(Store), Before) << Case.What;
    // A failed save leaves the settings object's own values as they were.
    EXPECT_TRUE(SameFields(S, Unusual())) << Case.What;

    // Once the folder can be written again, saving works and the error is gone.
    std::error_code Ignored;
    // Errors go to Ignored because, depending on the case, either path may be a plain file or may
    // not exist.
    fs::permissions(Home, perms::owner_all, fs::perm_options::add, Ignored);
    fs::permissions(Home / "Korbisk", perms::owner_all, fs::perm_options::add, Ignored);
    // After the rights are restored, a file standing where either folder belongs is removed, so
    // the next save can create the folders.
    if (!fs::is_directory(Home)) fs::remove(Home);
    if (fs::exists(Home / "Korbisk") && !fs::is_directory(Home / "Korbisk"))
      fs::remove(Home / "Korbisk");
    S.SaveToRegistry();
    // A successful save leaves LastSaveError empty again.
    EXPECT_EQ(S.LastSaveError(), "") << Case.What;
    TGameSettings Back;
    Back.LoadFromRegistry();
    EXPECT_TRUE(SameFields(Back, Unusual())) << Case.What;
  }
}

TEST_F(GameSettings, AFullDiskIsTold) {
  TGameSettings().SaveToRegistry();
  const std::string Before = ReadStore();
  std::string Error;
  // The lambda returns 0 only when the save threw ERegistryError, after copying LastSaveError into
  // the string the helper passes to it; 1 means the save went through.
  EXPECT_EQ(OnAFullDisk(
                100,
                [](std::string &AError) {
                  const TGameSettings S = Unusual();
                  try {
                    S.SaveToRegistry();
                  } catch (const ERegistryError &) {
                    AError = S.LastSaveError();
                    return 0;
                  }
                  return 1;
                },
                &Error),
            0);
  EXPECT_EQ(Error.rfind(StoreFile().string() + ": ", 0), 0u) << Error;
  // The limit stands in for the disk: the system says the file grew too large.
  EXPECT_NE(Error.find(std::strerror(EFBIG)), std::string::npos) << Error;
  // The default store from the first save must be unchanged.
  EXPECT_EQ(ReadStore(), Before);
}
