/*
 * Tests the mapping from known-folder identifiers to legacy numbers and their registry text form.
 * It also tests how a folder path is found from the user-dirs file, the environment and the home
 * folder. The program's KnownFolderCSIDLTable is checked row by row against a table written here,
 * and Id() fetches a row's identifier by name for the other tests. The path tests run in a fixture
 * that swaps in a scratch home and configuration folder and clears XDG_DOWNLOAD_DIR, so results
 * depend only on what each test writes.
 */
#include "ShellKnownPath.h"

#include "LocalServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace ShellKnownPathDetail;

// Written out independently of the table in the program, in registry form.
struct TExpected {
  const char *Name;
  const char *Id;
  // The expected legacy number, compared with what KnownFolderToCSIDL returns rather than read
  // from the program's table.
  std::int32_t CSIDL;
};
// The rows are in the same order as the program's table, because the test compares the two index
// by index.
const TExpected Expected[] = {
    {"AdminTools", "{724EF170-A42D-4FEF-9F26-B60E846FBA4F}", 48},
    {"CDBurning", "{9E52AB10-F80D-49DF-ACB8-4330F5687855}", 59},
    {"CommonAdminTools", "{D0384E7D-BAC3-4797-8F14-CBA229B392B5}", 47},
    {"CommonOEMLinks", "{C1BAE2D0-10DF-4334-BEDD-7AA20B227A9D}", 58},
    {"CommonPrograms", "{0139D44E-6AFE-49F2-8690-3DAFCAE6FFB8}", 23},
    {"CommonStartMenu", "{A4115719-D62E-491D-AA7C-E74B8BE3B067}", 22},
    {"CommonStartup", "{82A5EA35-D9CD-47C5-9629-E15D2F714E6E}", 24},
    {"CommonTemplates", "{B94237E7-57AC-4347-9151-B08C6C32D1F7}", 45},
    {"ComputerFolder", "{0AC0837C-BBF8-452A-850D-79D08E667CA7}", 17},
    {"ConnectionsFolder", "{6F0CD92B-2E97-45D1-88FF-B0D186B8DEDD}", 49},
    {"ControlPanelFolder", "{82A74AEB-AEB4-465C-A014-D097EE346D63}", 3},
    {"Cookies", "{2B0F765D-C0E9-4171-908E-08A611B84FF6}", 33},
    {"Favorites", "{1777F761-68AD-4D8A-87BD-30B759FA33DD}", 6},
    {"Fonts", "{FD228CB7-AE11-4AE3-864C-16F3910AB8FE}", 20},
    {"History", "{D9DC8A3B-B784-432E-A781-5A1130A75963}", 34},
    {"InternetCache", "{352481E8-33BE-4251-BA85-6007CAEDCF9D}", 32},
    {"InternetFolder", "{4D9F7874-4E0C-4904-967B-40B0D20C3E4B}", 1},
    {"LocalAppData", "{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}", 28},
    {"LocalizedResourcesDir", "{2A00375E-224C-49DE-B8D1-440DF7EF3DDC}", 57},
    {"Music", "{4BD8D571-6D19-48D3-BE97-422220080E43}", 13},
    {"NetHood", "{C5ABBF53-E17F-4121-8900-86626FC2C973}", 19},
    {"NetworkFolder", "{D20BEEC4-5CA8-4905-AE3B-BF251EA09B53}", 18},
    {"Pictures", "{33E28130-4E1E-4676-835A-98395C3BC3BB}", 39},
    {"PrintersFolder", "{76FC4E2D-D6AD-4519-A663-37BD56068185}", 4},
    {"PrintHood", "{9274BD8D-CFD1-41C3-B35E-B13F55A758F4}", 27},
    {"Profile", "{5E6C858F-0E22-4760-9AFE-EA3317B67173}", 40},
    {"ProgramData", "{62AB5D82-FDC1-4DC3-A9DD-070D1D495D97}", 35},
    {"ProgramFiles", "{905E63B6-C1BF-494E-B29C-65B732D3D21A}", 38},
    {"ProgramFilesX86", "{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}", 42},
    {"ProgramFilesCommon", "{F7F1ED05-9F6D-47A2-AAAE-29D317C6F066}", 43},
    {"ProgramFilesCommonX86", "{DE974D24-D9C6-4D3E-BF91-F4455120B917}", 44},
    {"Programs", "{A77F5D77-2E2B-44C3-A6A2-ABA601054A51}", 2},
    {"PublicDesktop", "{C4AA340D-F20F-4863-AFEF-F87EF2E6BA25}", 25},
    {"PublicDocuments", "{ED4824AF-DCE4-45A8-81E2-FC7965083634}", 46},
    {"PublicMusic", "{3214FAB5-9757-4298-BB61-92A9DEAA44FF}", 53},
    {"PublicPictures", "{B6EBFB86-6907-413C-9AF7-4FC2ABF07CC5}", 54},
    {"PublicVideos", "{2400183A-6185-49FB-A2D8-4A392A602BA3}", 55},
    {"Recent", "{AE50C081-EBD2-438A-8655-8A092E34987A}", 8},
    {"RecycleBinFolder", "{B7534046-3ECB-4C18-BE4E-64CD4CB7D6AC}", 10},
    {"ResourceDir", "{8AD10C31-2ADB-4296-A8F7-E4701232C972}", 56},
    {"RoamingAppData", "{3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}", 26},
    {"SendTo", "{8983036C-27C0-404B-8F08-102D10DCFD74}", 9},
    {"StartMenu", "{625B53C3-AB48-4EC1-BA1F-A1EF4146FC19}", 11},
    {"Startup", "{B97D20BB-F46A-4C97-BA10-5E3608430854}", 7},
    {"System", "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}", 37},
    {"SystemX86", "{D65231B0-B2F1-4857-A4CE-A8E7C6EA7D27}", 41},
    {"Templates", "{A63293E8-664E-48DB-A079-DF759E0509F7}", 21},
    {"Videos", "{18989B1D-99B5-455B-841C-AB7C74E4DDFC}", 14},
    {"Windows", "{F38BF404-1D43-42F2-9305-67DE0B28FC23}", 36},
};

// A linear search by name. An unknown name throws logic_error, so a misspelt name fails the test
// instead of yielding a wrong identifier.
const TGUID &Id(const char *AName) {
  for (const TKnownFolderCSIDL &Row : KnownFolderCSIDLTable)
    if (std::string(Row.Name) == AName) return Row.Id;
  throw std::logic_error(AName);
}

// Checks that both tables have the same size and order, with matching names and registry text in
// each row. It also checks the number found through the lookup. The set then shows that no
// identifier appears twice.
TEST(KnownFolderToCSIDL, EveryNamedFolderHasItsLegacyNumber) {
  ASSERT_EQ(std::size(Expected), std::size(KnownFolderCSIDLTable));
  std::set<std::string> Ids;
  for (std::size_t I = 0; I < std::size(Expected); ++I) {
    const TKnownFolderCSIDL &Row = KnownFolderCSIDLTable[I];
    SCOPED_TRACE(Expected[I].Name);
    EXPECT_STREQ(Expected[I].Name, Row.Name);
    EXPECT_EQ(Expected[I].Id, GUIDToString(Row.Id));
    EXPECT_EQ(Expected[I].CSIDL, KnownFolderToCSIDL(Row.Id));
    Ids.insert(GUIDToString(Row.Id));
  }
  EXPECT_EQ(std::size(Expected), Ids.size());
}

// Zero is the answer for any identifier absent from the table, including identifiers the program
// names elsewhere.
TEST(KnownFolderToCSIDL, FoldersWithoutLegacyNumberGiveZero) {
  EXPECT_EQ(0, KnownFolderToCSIDL(FOLDERID_Downloads));
  EXPECT_EQ(0, KnownFolderToCSIDL(FOLDERID_Desktop));
  EXPECT_EQ(0, KnownFolderToCSIDL(TGUID{}));
}

// Each of the 16 bytes in turn has its low bit flipped, and every changed identifier must miss. A
// lookup that compared only some fields or a prefix would fail here.
TEST(KnownFolderToCSIDL, ComparesAllSixteenBytes) {
  // Profile, changed in one byte of each part in turn.
  const TGUID Profile = Id("Profile");
  ASSERT_EQ(40, KnownFolderToCSIDL(Profile));
  for (int Byte = 0; Byte < 16; ++Byte) {
    TGUID Changed = Profile;
    reinterpret_cast<unsigned char *>(&Changed)[Byte] ^= 0x01;
    EXPECT_EQ(0, KnownFolderToCSIDL(Changed)) << "byte " << Byte;
  }
}

// The text is upper-case hex in 8-4-4-4-12 groups inside braces, with leading zeros kept.
TEST(GUIDToString, RegistryForm) {
  EXPECT_EQ("{374DE290-123F-4565-9164-39C4925E467B}", GUIDToString(FOLDERID_Downloads));
  EXPECT_EQ("{00000000-0000-0000-0000-000000000000}", GUIDToString(TGUID{}));
}

// One row of the parser table: the file text, the name that sits between XDG_ and _DIR, and the
// path expected from them.
struct TUserDirsCase {
  const char *Text;
  const char *Name;
  const char *Expected; // nullptr: no entry
};

// The rows cover several rules. $HOME is replaced by the given home, a trailing '/' is dropped,
// and spaces around the name and '=' are allowed. Commented, relative, unterminated and unquoted
// values are rejected, and $HOMEX is not taken for $HOME. Of two entries the last one wins, and a
// longer name such as DOWNLOADS does not match. CR before LF is accepted, and backslash-escaped
// quotes are unescaped.
TEST(ParseUserDirsEntry, ReadsTheShellFragment) {
  const TUserDirsCase Cases[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "DOWNLOAD", "/home/u/Downloads"},
      {"XDG_DOWNLOAD_DIR=\"/data/dl/\"\n", "DOWNLOAD", "/data/dl"},
      {"  XDG_DOWNLOAD_DIR = \"$HOME\"\n", "DOWNLOAD", "/home/u"},
      {"# XDG_DOWNLOAD_DIR=\"/commented\"\n", "DOWNLOAD", nullptr},
      {"XDG_DOWNLOAD_DIR=\"relative/dl\"\n", "DOWNLOAD", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOMEX/dl\"\n", "DOWNLOAD", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/unterminated\n", "DOWNLOAD", nullptr},
      {"XDG_DOWNLOAD_DIR=/unquoted\n", "DOWNLOAD", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"/b\"\n", "DOWNLOAD", "/b"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOWNLOADS_DIR=\"/x\"\n", "DOWNLOAD", nullptr},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\r\nXDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"\"\n", "MUSIC",
       "/home/u/My \"Music\""},
      {"", "DOWNLOAD", nullptr},
  };
  for (const TUserDirsCase &C : Cases) {
    SCOPED_TRACE(C.Text);
    const auto Result = ParseUserDirsEntry(C.Text, C.Name, "/home/u");
    if (C.Expected == nullptr) {
      EXPECT_FALSE(Result.has_value()) << *Result;
    } else {
      ASSERT_TRUE(Result.has_value());
      EXPECT_EQ(C.Expected, *Result);
    }
  }
  // With an empty home, a $HOME value is rejected rather than turned into a path that starts at
  // the root.
  EXPECT_FALSE(ParseUserDirsEntry("XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", "DOWNLOAD", "").has_value());
}

// A home and a configuration folder of our own for each test.
class KnownFolderPath : public ::testing::Test {
protected:
  // The members are declared in this order because Root is read from Scratch and the overrides
  // from Root, and members are built top to bottom.
  TScratchDir Scratch;
  std::filesystem::path Root = Scratch.Path();
  TEnvOverride Home{"HOME", (Root / "home").string()};
  TEnvOverride Config{"XDG_CONFIG_HOME", (Root / "config").string()};
  // Registering the override saves the caller's value for restoring. The constructor then unsets
  // the variable so each test starts without it.
  TEnvOverride DownloadEnv{"XDG_DOWNLOAD_DIR", ""};

  KnownFolderPath() {
    std::filesystem::create_directories(Root / "home");
    std::filesystem::create_directories(Root / "config");
    ::unsetenv("XDG_DOWNLOAD_DIR");
  }
  // The file is written where XDG_CONFIG_HOME points, and the tests below expect the lookup to
  // read it from there.
  void WriteUserDirs(const std::string &AText) {
    std::ofstream(Root / "config" / "user-dirs.dirs") << AText;
  }
};

TEST_F(KnownFolderPath, DownloadsFromUserDirs) {
  WriteUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/Telechargements\"\n");
  EXPECT_EQ((Root / "home" / "Telechargements").string(), GetKnownFolderPath(FOLDERID_Downloads));
}

// The environment variable is used when user-dirs.dirs has no DOWNLOAD entry. Its trailing '/' is
// dropped just like a file value's.
TEST_F(KnownFolderPath, DownloadsFromEnvironmentWhenUserDirsHasNone) {
  WriteUserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  ::setenv("XDG_DOWNLOAD_DIR", "/srv/downloads/", 1);
  EXPECT_EQ("/srv/downloads", GetKnownFolderPath(FOLDERID_Downloads));
}

// With no entry anywhere, the home folder is returned until a Downloads folder exists under it.
// The second call shows that the check is made on each call.
TEST_F(KnownFolderPath, DownloadsDefaultsToTheCustomaryFolderThenHome) {
  EXPECT_EQ((Root / "home").string(), GetKnownFolderPath(FOLDERID_Downloads));
  std::filesystem::create_directories(Root / "home" / "Downloads");
  EXPECT_EQ((Root / "home" / "Downloads").string(), GetKnownFolderPath(FOLDERID_Downloads));
}

// Profile follows HOME and RoamingAppData follows XDG_CONFIG_HOME, both set by the fixture.
TEST_F(KnownFolderPath, OtherFolders) {
  WriteUserDirs("XDG_MUSIC_DIR=\"/m\"\nXDG_DESKTOP_DIR=\"/d\"\n");
  EXPECT_EQ("/m", GetKnownFolderPath(Id("Music")));
  EXPECT_EQ("/d", GetKnownFolderPath(FOLDERID_Desktop));
  EXPECT_EQ((Root / "home").string(), GetKnownFolderPath(Id("Profile")));
  EXPECT_EQ((Root / "config").string(), GetKnownFolderPath(Id("RoamingAppData")));
  // No such folder on this desktop.
  EXPECT_EQ("", GetKnownFolderPath(Id("Windows")));
}

// On major version 5, an identifier with no legacy number raises EConvertError, and its text
// carries the identifier in registry form.
TEST_F(KnownFolderPath, LegacySystemCannotConvertDownloads) {
  try {
    GetKnownFolderPathOn(FOLDERID_Downloads, 5);
    FAIL() << "no error raised";
  } catch (const EConvertError &E) {
    EXPECT_STREQ("Cannot convert to CSIDL - {374DE290-123F-4565-9164-39C4925E467B}", E.what());
  }
  // From major version 6 on the same identifier is found.
  EXPECT_NO_THROW(GetKnownFolderPathOn(FOLDERID_Downloads, 6));
}

// On version 5 the lookup goes through the legacy number. For Music and Profile that still reaches
// the user-dirs entry and the home folder.
TEST_F(KnownFolderPath, LegacySystemUsesTheLegacyNumber) {
  WriteUserDirs("XDG_MUSIC_DIR=\"/m\"\n");
  EXPECT_EQ("/m", GetKnownFolderPathOn(Id("Music"), 5));
  EXPECT_EQ((Root / "home").string(), GetKnownFolderPathOn(Id("Profile"), 5));
  // In the table, but nothing here answers to its number.
  EXPECT_EQ("", GetKnownFolderPathOn(Id("AdminTools"), 5));
}

} // namespace
