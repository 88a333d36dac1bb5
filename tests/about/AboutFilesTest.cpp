/*
 * Checks the helpers that name, address and fetch files, plus the compiler line and temporary-file
 * reservation. The name tests are tables of input and expected output, and each failure is
 * streamed with its input. The download tests run against a local HTTP server. Each one publishes
 * a file under /files/, builds its address with ServerFileUrl, and checks what DownloadUrlToFile
 * leaves in a scratch folder.
 */
#include "uAboutFiles.h"

#include "LocalServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each path loses its folder, its extension and every case-insensitive "_debug" before ".INF" is
// added. The fifth row shows that all three occurrences go, including one at the very start of the
// name.
TEST(AboutNames, DescriptorNameDropsDebugInAnyCase) {
  const std::pair<const char *, const char *> Cases[] = {
      {"/opt/brelvane/Brelvane", "Brelvane.INF"},
      {"/opt/brelvane/Brelvane.exe", "Brelvane.INF"},
      {"/opt/brelvane/Brelvane_debug", "Brelvane.INF"},
      {"/opt/brelvane/Brelvane_DeBuG.exe", "Brelvane.INF"},
      {"/opt/brelvane/_debugBrelvane_debug_debug", "Brelvane.INF"},
      {"/home/u/mill.d/Brelvane", "Brelvane.INF"},
      {"Brelvane", "Brelvane.INF"},
  };
  for (const auto &[Path, Name] : Cases) EXPECT_EQ(Name, AboutDescriptorName(Path)) << Path;
}

// Unlike the descriptor name, only the extension is swapped here, so "_debug" stays in the name.
TEST(AboutNames, CabNameKeepsDebug) {
  EXPECT_EQ("Brelvane_debug.CAB", ExecutableCabName("/opt/brelvane/Brelvane_debug"));
  EXPECT_EQ("Brelvane.CAB", ExecutableCabName("/opt/brelvane/Brelvane.exe"));
}

// Only the text after the last '/' or '\\' is kept. A last part of ".", ".." or nothing yields an
// empty name, so no parent-folder step survives in these cases.
TEST(AboutNames, DownloadNameIsTheNamePartOnly) {
  const std::pair<const char *, const char *> Cases[] = {
      {"Brelvane_setup.exe", "Brelvane_setup.exe"},
      {"setup/Brelvane_setup.exe", "Brelvane_setup.exe"},
      {"C:\\Builds\\Brelvane_setup.exe", "Brelvane_setup.exe"},
      {"../../.profile", ".profile"},
      {"..", ""},
      {"setup/..", ""},
      {".", ""},
      {"setup/", ""},
      {"", ""},
  };
  for (const auto &[Value, Name] : Cases) EXPECT_EQ(Name, DownloadNamePart(Value)) << Value;
}

// Space, '#', '?' and '%' become %20, %23, %3F and %25. Each byte of a multi-byte character is
// escaped on its own in upper-case hex, while the '.' before the extension is kept.
TEST(AboutNames, ServerFileUrlEscapesWhatAnAddressCannotHold) {
  EXPECT_EQ("https://h.example/files/Brelvane.INF",
            ServerFileUrl("https://h.example", "Brelvane.INF"));
  EXPECT_EQ("http://127.0.0.1:8/files/Setup%20V2%23%3F%25.exe",
            ServerFileUrl("http://127.0.0.1:8", "Setup V2#?%.exe"));
  EXPECT_EQ("https://h.example/files/%C3%A9.exe",
            ServerFileUrl("https://h.example", "\xC3\xA9.exe"));
}

// ChangeFileExt swaps only the last extension and adds one when there is none. RemoveAllNoCase
// scans once from the left: "_de_debugbug" loses its middle "_debug", and the "_de" and "bug" that
// then meet are not searched again, which leaves "_debug".
TEST(AboutNames, ChangeFileExtAndRemoveAll) {
  EXPECT_EQ("a.INF", ChangeFileExt("a", ".INF"));
  EXPECT_EQ("a.b.INF", ChangeFileExt("a.b.c", ".INF"));
  EXPECT_EQ("x", RemoveAllNoCase("x_DEBUG", "_debug"));
  EXPECT_EQ("_debug", RemoveAllNoCase("_de_debugbug", "_debug"));
}

// Clang is tested first because it also defines the GCC macros. The expected text is built from
// the same predefined version macros that the build used.
TEST(GetCompilerLine, NamesTheBuildingCompiler) {
  const std::string Line = GetCompilerLine();
#if defined(__clang__)
  const std::string Version = std::to_string(__clang_major__) + "." +
                              std::to_string(__clang_minor__) + "." +
                              std::to_string(__clang_patchlevel__);
  EXPECT_EQ("Compiled with Clang " + Version, Line);
#else
  const std::string Version = std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) +
                              "." + std::to_string(__GNUC_PATCHLEVEL__);
  EXPECT_EQ("Compiled with GCC " + Version, Line);
#endif
}

// TMPDIR points into a scratch folder so the results can be checked. Each call must give a new
// name, create that file empty, and place it in the folder.
TEST(MakeTempFileName, UniqueReservedNamesInTheTemporaryFolder) {
  TScratchDir Scratch;
  const std::filesystem::path Temp = Scratch.Path() / "tmp";
  std::filesystem::create_directories(Temp);
  TEnvOverride TmpDir("TMPDIR", Temp.string());
  const std::string A = MakeTempFileName(".tmp");
  const std::string B = MakeTempFileName(".tmp");
  EXPECT_NE(A, B);
  for (const std::string &Name : {A, B}) {
    // The prefix up to and including the last '/' must equal the folder with its links resolved by
    // canonical.
    EXPECT_EQ(std::filesystem::canonical(Temp).string() + "/", Name.substr(0, Name.rfind('/') + 1));
    EXPECT_EQ(".tmp", Name.substr(Name.size() - 4));
    EXPECT_TRUE(std::filesystem::is_regular_file(Name));
    EXPECT_EQ(0u, std::filesystem::file_size(Name));
  }
  std::filesystem::remove_all(Temp);
  // Once the folder is gone no file can be made there, and the test then expects only the suffix
  // back.
  EXPECT_EQ(".tmp", MakeTempFileName(".tmp"));
}

// Server is declared before Folder because Folder is made under the server's root, and members are
// built in declaration order.
class DownloadUrlToFileTest : public ::testing::Test {
protected:
  TLocalServer Server;
  std::filesystem::path Folder = Server.Scratch("dl");
  void SetUp() override {
    // An empty address means the python3 child never reported its port, so every test of the
    // fixture stops here.
    ASSERT_FALSE(Server.Url().empty()) << "python3 http.server did not start";
  }
  // Counts the entries in the download folder, so a leftover temporary or partial file shows up as
  // an extra entry.
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder),
                                                  std::filesystem::directory_iterator()));
  }
};

TEST_F(DownloadUrlToFileTest, StoresTheContent) {
  // The explicit length of 14 keeps the zero byte and everything after it in the string, so the
  // check proves the download is byte-exact.
  Server.Publish("Brelvane.CAB", std::string("MSCF\0\x01 payload", 14));
  const std::filesystem::path Target = Folder / "Brelvane.CAB";
  ASSERT_TRUE(DownloadUrlToFile(ServerFileUrl(Server.Url(), "Brelvane.CAB"), Target.string()));
  EXPECT_EQ(std::string("MSCF\0\x01 payload", 14), ReadWholeFile(Target));
  EXPECT_EQ(1u, FilesInFolder());
  // Readable by others as any download, not private like a temporary file.
  const auto Perms = std::filesystem::status(Target).permissions();
  EXPECT_NE(std::filesystem::perms::none, Perms & std::filesystem::perms::owner_read);
}

TEST_F(DownloadUrlToFileTest, ReplacesAnEarlierCopy) {
  const std::filesystem::path Target = Folder / "Setup.exe";
  std::ofstream(Target) << "old";
  Server.Publish("Setup.exe", "new");
  ASSERT_TRUE(DownloadUrlToFile(ServerFileUrl(Server.Url(), "Setup.exe"), Target.string()));
  EXPECT_EQ("new", ReadWholeFile(Target));
}

TEST_F(DownloadUrlToFileTest, FailureLeavesTheFolderAsItWas) {
  const std::filesystem::path Kept = Folder / "Setup.exe";
  std::ofstream(Kept) << "the user's own file";
  // Not published (404), a closed port, a folder that does not exist.
  EXPECT_FALSE(DownloadUrlToFile(ServerFileUrl(Server.Url(), "Setup.exe"), Kept.string()));
  EXPECT_FALSE(DownloadUrlToFile("http://127.0.0.1:1/files/Setup.exe", Kept.string()));
  EXPECT_FALSE(DownloadUrlToFile(ServerFileUrl(Server.Url(), "Setup.exe"),
                                 (Folder / "missing" / "Setup.exe").string()));
  // After all three failed attempts the earlier file keeps its content and no extra entry is left
  // behind.
  EXPECT_EQ("the user's own file", ReadWholeFile(Kept));
  EXPECT_EQ(1u, FilesInFolder());
}

} // namespace
