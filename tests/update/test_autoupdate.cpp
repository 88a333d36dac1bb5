/*
 * Tests the self-update path. The helper tests cover path, shell quoting, digest and cabinet
 * functions. The replace-script tests run that script for real under /bin/sh. The fixture
 * UpdatePlanTest publishes descriptors into a site folder served by a local test server and calls
 * PlanUpdate with a temp folder whose BrelvaneUpdate subfolder receives the downloads. Each of its
 * cases checks the outcome, the single "update check: " log line, and what is left on disk.
 * EndToEnd runs the old probe build with environment variables that point it at a server and at a
 * marker file, into which the probe writes its own version when it goes on starting. The
 * hostile-server cases use ServeHostile and BytesSent to show that bytes and time stay bounded.
 */
#include "LogCapture.h"
#include "TestSupport.h"
#include "uAutoUpdate.h"
#include "uPackageOwner.h"
#include "uCrypto.h"
#include "uSystem.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// JoinPath returns the second part alone when that part is absolute, and the name alone when the
// first part is empty. A NUL byte in either part throws invalid_argument, so a name cannot
// silently end early in a C string.
TEST(PathHelpers, JoinNameAndPlainNames) {
  EXPECT_EQ(JoinPath("/tmp/", "BrelvaneUpdate"), "/tmp/BrelvaneUpdate");
  EXPECT_EQ(JoinPath("/tmp", "BrelvaneUpdate"), "/tmp/BrelvaneUpdate");
  EXPECT_EQ(JoinPath("/tmp", "/etc/passwd"), "/etc/passwd");
  EXPECT_EQ(JoinPath("", "a"), "a");
  EXPECT_THROW(JoinPath("/tmp", std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(JoinPath(std::string("/t\0", 3), "b"), std::invalid_argument);

  // NamePart keeps what follows the last '/', '\\' or ':'. A path that ends in a separator yields
  // an empty name.
  EXPECT_EQ(NamePart("/opt/brelvane/Brelvane"), "Brelvane");
  EXPECT_EQ(NamePart("C:\\Games\\Brelvane.exe"), "Brelvane.exe");
  EXPECT_EQ(NamePart("x:y"), "y");
  EXPECT_EQ(NamePart("plain"), "plain");
  EXPECT_EQ(NamePart("dir/"), "");

  // Dots inside or at the start of a name are allowed. The empty name, "." and "..", any
  // separator, a drive colon and an embedded NUL are refused.
  for (const char *Good : {"Brelvane.exe", "pkg 1.3.cab", "a..b", ".hidden", "it's $x"})
    EXPECT_TRUE(IsPlainFileName(Good)) << Good;
  for (const std::string &Bad : std::vector<std::string>{
           "", ".", "..", "../x", "a/b", "/abs", "a\\b", "c:x", "x/..", std::string("a\0b", 3)})
    EXPECT_FALSE(IsPlainFileName(Bad)) << Bad;
}

// With a '/' present, everything after the last one is dropped. With none, a '/' is appended, so
// "Brelvane.INF" and "" both come back as folders.
TEST(PathHelpers, ExtractUrlFolder) {
  EXPECT_EQ(ExtractUrlFolder("https://h.example/files/Brelvane.INF"), "https://h.example/files/");
  EXPECT_EQ(ExtractUrlFolder("https://h.example:8443/files/"), "https://h.example:8443/files/");
  EXPECT_EQ(ExtractUrlFolder("Brelvane.INF"), "Brelvane.INF/");
  EXPECT_EQ(ExtractUrlFolder(""), "/");
}

// -1 for a missing file keeps it apart from an empty one, which reports 0.
TEST(PathHelpers, FileSizeOf) {
  TTempDir Dir;
  WriteFile(Dir / "five", "12345");
  WriteFile(Dir / "empty", "");
  EXPECT_EQ(FileSizeOf(Dir / "five"), 5);
  EXPECT_EQ(FileSizeOf(Dir / "empty"), 0);
  EXPECT_EQ(FileSizeOf(Dir / "missing"), -1);
}

// Each text passes through sh as a printf argument and must come back byte for byte. The cases
// cover quotes, substitutions, globs, a newline, the empty string and a leading dash. The output
// path is quoted the same way.
TEST(ShellQuoting, SurvivesEveryAwkwardCharacter) {
  TTempDir Dir;
  for (const std::string &Text :
       std::vector<std::string>{"plain", "with blank", "it's", "\"double\"", "$HOME $(id) `id`",
                                "back\\slash", "new\nline", "'", "", "*?[a]", "-n"}) {
    const std::string Out = Dir / "out";
    ASSERT_EQ(
        RunCommand({"/bin/sh", "-c", "printf '%s' " + ShellQuote(Text) + " > " + ShellQuote(Out)}),
        0);
    EXPECT_EQ(ReadFile(Out), Text);
  }
}

// The million-byte file spans many blocks. For a missing file the file variant gives a result that
// tests false instead of a digest.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  TTempDir Dir;
  WriteFile(Dir / "million", std::string(1000000, 'a'));
  EXPECT_EQ(Sha256HexOfFile(Dir / "million"),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_FALSE(Sha256HexOfFile(Dir / "missing"));
}

// The destination ends in a slash and names nested folders, one with a blank, that do not exist
// yet, so ExpandCabinet has to create them. Text that merely begins like a cabinet, and a missing
// file, must both return false.
TEST(Cabinet, ExpandsIntoTheDestinationAndFailsOnGarbage) {
  TTempDir Dir;
  WriteFile(Dir / "one.txt", "first");
  WriteFile(Dir / "two.bin", std::string(3000, 'z'));
  const std::string Cab = Dir / "pack.cab";
  ASSERT_EQ(RunCommand({TEST_GCAB, "-c", "-n", Cab, Dir / "one.txt", Dir / "two.bin"}), 0);
  const std::string Dest = Dir / "deep/er folder/";
  EXPECT_TRUE(ExpandCabinet(Cab, Dest));
  EXPECT_EQ(ReadFile(Dest + "one.txt"), "first");
  EXPECT_EQ(FileSizeOf(Dest + "two.bin"), 3000);
  WriteFile(Dir / "bad.cab", "MSCF but not really a cabinet");
  EXPECT_FALSE(ExpandCabinet(Dir / "bad.cab", Dir / "bad"));
  EXPECT_FALSE(ExpandCabinet(Dir / "missing.cab", Dir / "none"));
}

// The embedded single quote is spliced as '\'' so that $HOME stays literal. The wait compares with
// test -ef against the exact path of the running file.
TEST(ReplaceScript, HasTenLinesAndQuotesEveryPath) {
  const std::string S = MakeReplaceScript("/opt/it's $HOME/Brelvane", "/tmp/a b/\"new\"");
  EXPECT_EQ(std::count(S.begin(), S.end(), '\n'), 10);
  EXPECT_TRUE(S.ends_with("\n"));
  EXPECT_NE(S.find("mv -f -- '/tmp/a b/\"new\"' '/opt/it'\\''s $HOME/Brelvane'\n"),
            std::string::npos)
      << S;
  // It waits for processes running that very file, not for a name.
  EXPECT_NE(S.find("-ef '/opt/it'\\''s $HOME/Brelvane' ]"), std::string::npos) << S;
}

// Runs the script for real on a stand-in executable in awkward folders.
TEST(ReplaceScript, WaitsForTheImageThenMovesStartsAndDeletesItself) {
  // The folders hold quotes, $HOME, $(...) and backticks. If any of them were evaluated by the
  // shell, a "pwned" file would appear, which the last two checks look for.
  TTempDir Dir;
  const std::string AppDir = Dir / "app dir 'quoted' $HOME \"x\"";
  const std::string NewDir = Dir / "new $(touch pwned) `id`";
  fs::create_directories(AppDir);
  fs::create_directories(NewDir);
  const std::string Image = "bvs" + RandomName(8);
  const std::string Exe = AppDir + "/" + Image;
  // The new program is written with mode 0644. The X_OK check at the end shows that the script
  // makes the replaced file executable.
  const std::string Marker = Dir / "started";
  // The new program records that it ran and with which arguments.
  WriteFile(NewDir + "/next", "#!/bin/sh\necho \"ran $#\" >> " + ShellQuote(Marker) + "\n", 0644);
  // The old program, still running, keeps the script waiting.
  ASSERT_EQ(RunCommand({"cp", "/bin/sleep", Exe}), 0);
  // A copy of sleep runs for 1.5 s from Exe's path and is the process the script has to wait for.
  ASSERT_TRUE(SpawnDetached({Exe, "1.5"}));
  const std::string Script = Dir / "brelvane_update.bat";
  WriteFile(Script, MakeReplaceScript(Exe, NewDir + "/next"), 0700);
  const auto Start = std::chrono::steady_clock::now();
  ASSERT_TRUE(SpawnDetached({"/bin/sh", Script}));
  ASSERT_TRUE(WaitFor([&] { return Exists(Marker); }, std::chrono::seconds(15)));
  // At least 1 s between starting the script and the marker shows that the script waited for that
  // sleep to end before moving the file.
  EXPECT_GE(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(1000));
  // "ran 0" shows the new program was started with no arguments.
  EXPECT_EQ(ReadFile(Marker), "ran 0\n");
  // The script deletes itself, and "next" is gone from NewDir because it was moved over Exe rather
  // than copied.
  EXPECT_TRUE(WaitFor([&] { return !Exists(Script); }, std::chrono::seconds(5)));
  EXPECT_FALSE(Exists(NewDir + "/next"));
  EXPECT_EQ(::access(Exe.c_str(), X_OK), 0);
  EXPECT_FALSE(Exists(Dir / "pwned"));
  EXPECT_FALSE(Exists(NewDir + "/pwned"));
}

// Starts AArgv as a child of ours, for the test to end.
pid_t StartChild(const std::vector<std::string> &AArgv) {
  // execvp needs a null-terminated array of char pointers. The strings stay owned by AArgv, and
  // the child has its own copy of that memory.
  std::vector<char *> Argv;
  for (const std::string &A : AArgv) Argv.push_back(const_cast<char *>(A.c_str()));
  Argv.push_back(nullptr);
  // If exec fails, the child leaves with 127 through _exit, which runs no atexit handlers and
  // flushes no stdio buffers inherited from the test. The parent gets the pid, or -1 when fork
  // fails, and has to kill and reap the child itself.
  const pid_t Pid = ::fork();
  if (Pid == 0) {
    ::execvp(Argv[0], Argv.data());
    ::_exit(127);
  }
  return Pid;
}

// Neither another program of the same name nor another user's run of the
// same file holds the update back.
TEST(ReplaceScript, WaitsOnlyForTheUsersOwnRunsOfTheSameFile) {
  // The folder is opened to 0755 so that uid 65534 in the second case can reach and run Exe.
  TTempDir Dir;
  ::chmod(Dir.Path().c_str(), 0755);
  const std::string Image = "bvs" + RandomName(8);
  const std::string Exe = Dir / Image;
  ASSERT_EQ(RunCommand({"cp", "/bin/sleep", Exe}), 0);
  fs::create_directories(Dir / "elsewhere");
  ::chmod((Dir / "elsewhere").c_str(), 0755);
  const std::string SameName = Dir / ("elsewhere/" + Image);
  ASSERT_EQ(RunCommand({"cp", "/bin/sleep", SameName}), 0);
  struct TCase {
    const char *Name;
    std::string Runs; // the file the waiting process runs
    std::vector<std::string> Argv;
  };
  // The first case runs a different file with the same name. The second runs Exe itself under
  // another uid, which only root can arrange through setpriv.
  std::vector<TCase> Cases = {{"another file of the same name", SameName, {SameName, "60"}}};
  if (::geteuid() == 0)
    Cases.push_back({"another user running the same file",
                     Exe,
                     {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", Exe, "60"}});
  for (const TCase &C : Cases) {
    const std::string Marker = Dir / "started";
    ::unlink(Marker.c_str());
    WriteFile(Dir / "next", "#!/bin/sh\necho ran >> " + ShellQuote(Marker) + "\n", 0755);
    // Waiter sleeps for 60 s, far past the 15 s wait below, so the marker can only appear if the
    // script did not wait for it.
    const pid_t Waiter = StartChild(C.Argv);
    ASSERT_GT(Waiter, 0);
    // Until exec has happened, /proc/<pid>/exe still points at the test binary. Waiting until it
    // resolves to C.Runs ensures that the script really meets the intended process.
    const std::string Running = "/proc/" + std::to_string(Waiter) + "/exe";
    ASSERT_TRUE(WaitFor(
        [&] {
          std::error_code Ec;
          return fs::equivalent(Running, C.Runs, Ec);
        },
        std::chrono::seconds(5)))
        << C.Name;
    const std::string Script = Dir / "brelvane_update.bat";
    WriteFile(Script, MakeReplaceScript(Exe, Dir / "next"), 0700);
    ASSERT_TRUE(SpawnDetached({"/bin/sh", Script}));
    EXPECT_TRUE(WaitFor([&] { return Exists(Marker); }, std::chrono::seconds(15))) << C.Name;
    ::kill(Waiter, SIGKILL);
    ::waitpid(Waiter, nullptr, 0);
    // Waiter is killed and reaped before this point so that it cannot outlive the case.
    EXPECT_TRUE(WaitFor([&] { return !Exists(Script); }, std::chrono::seconds(5))) << C.Name;
    fs::remove(Exe); // the script moved "next" over it
    // A fresh copy of sleep restores Exe for the next case.
    ASSERT_EQ(RunCommand({"cp", "/bin/sleep", Exe}), 0);
  }
}

// The zombie runs a different file, a copy of /bin/true in z/, but bears the same name as Exe
// through argv[0]. /proc reports no executable for a zombie.
TEST(ReplaceScript, AnEndedButUnreapedProcessDoesNotKeepItWaiting) {
  TTempDir Dir;
  const std::string Image = "bvs" + RandomName(8);
  const std::string Exe = Dir / Image;
  const std::string Marker = Dir / "started";
  // Exe itself is plain text that never runs, so only the zombie could hold the script back.
  WriteFile(Exe, "old", 0755);
  WriteFile(Dir / "next", "#!/bin/sh\necho ran >> " + ShellQuote(Marker) + "\n", 0644);
  // A child of ours with the image name that ends and is not collected yet.
  const std::string Ended = Dir / ("z/" + Image);
  fs::create_directories(Dir / "z");
  ASSERT_EQ(RunCommand({"cp", "/bin/true", Ended}), 0);
  const pid_t Pid = ::fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    ::execl(Ended.c_str(), Image.c_str(), static_cast<char *>(nullptr));
    ::_exit(127);
  }
  // The state letter sits two characters after the last ')' in /proc/<pid>/stat. rfind is used
  // because the command name inside the parentheses may itself contain ')'. 'Z' means the child
  // has ended but has not been reaped.
  const std::string Stat = "/proc/" + std::to_string(Pid) + "/stat";
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string S = ReadFile(Stat);
        const std::size_t Close = S.rfind(')');
        return Close != std::string::npos && Close + 2 < S.size() && S[Close + 2] == 'Z';
      },
      std::chrono::seconds(5)));
  const std::string Script = Dir / "brelvane_update.bat";
  WriteFile(Script, MakeReplaceScript(Exe, Dir / "next"), 0700);
  ASSERT_TRUE(SpawnDetached({"/bin/sh", Script}));
  EXPECT_TRUE(WaitFor([&] { return Exists(Marker); }, std::chrono::seconds(10)));
  // The zombie is reaped only after the script has run, so that it existed for the whole wait.
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
}

// With TMPDIR pointing at a folder that does not exist, the script cannot be written.
// ReplaceAndRestart must then throw runtime_error, so that control returns to its caller instead
// of exiting.
TEST(ReplaceScript, AScriptThatCannotBeWrittenLetsTheProgramGoOn) {
  const char *Old = std::getenv("TMPDIR");
  // The value is copied before setenv, because setenv may invalidate the pointer that getenv
  // returned.
  const std::string Saved = Old != nullptr ? Old : "";
  ::setenv("TMPDIR", "/nonexistent/brelvane/tmp", 1);
  EXPECT_THROW(ReplaceAndRestart("/nonexistent/app", "/nonexistent/new"), std::runtime_error);
  // Restores TMPDIR, or removes it if it was not set before, so that later tests see the same
  // environment.
  if (Old != nullptr)
    ::setenv("TMPDIR", Saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

// The update against a test server, up to the point where the script would run.
class UpdatePlanTest : public ::testing::Test {
protected:
  // Files is the served folder, reached under /files/. Temp ends in '/', so Temp +
  // "BrelvaneUpdate" is the update folder. Exe is the running old build.
  TTempDir Dir;
  std::string Files, Temp, AppDir, Exe;
  std::unique_ptr<TTestServer> Server;

  // The packages are: pkg.bin and "pkg #2.bin" hold the new build, pkg.cab wraps it under the name
  // newprobe, noexe.cab holds only a text file, and garbage.cab is not a cabinet.
  void SetUp() override {
    Files = Dir / "site/files";
    Temp = Dir / "tmp/";
    AppDir = Dir / "app";
    Exe = AppDir + "/bvp" + RandomName(8);
    fs::create_directories(Files);
    fs::create_directories(Temp);
    fs::create_directories(AppDir);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_OLD, Exe}), 0);
    Server = std::make_unique<TTestServer>(Dir / "site", false);
    ASSERT_TRUE(Server->Started());
    // Packages: the new build bare, in a cabinet, a cabinet without it, and garbage.
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Files + "/pkg.bin"}), 0);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Files + "/pkg #2.bin"}), 0);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Dir / "newprobe"}), 0);
    ASSERT_EQ(RunCommand({TEST_GCAB, "-c", "-n", Files + "/pkg.cab", Dir / "newprobe"}), 0);
    WriteFile(Dir / "readme.txt", "nothing to run");
    ASSERT_EQ(RunCommand({TEST_GCAB, "-c", "-n", Files + "/noexe.cab", Dir / "readme.txt"}), 0);
    WriteFile(Files + "/garbage.cab", "not a cabinet at all");
  }

  std::string DescriptorUrl() const { return Server->Url() + "/files/Brelvane.INF"; }
  std::string UpdateFolder() const { return Temp + "BrelvaneUpdate"; }
  void Publish(const std::string &AText) { WriteFile(Files + "/Brelvane.INF", AText); }
  // Every call downloads the descriptor that Publish wrote most recently.
  TUpdatePlan Plan(const TUpdatePolicy &APolicy = {}) {
    return PlanUpdate(DescriptorUrl(), Exe, Temp, APolicy);
  }
};

// NewFile is checked only when the plan comes out Ready.
struct TPlanCase {
  const char *Name;
  std::string Descriptor; // "{SIZE}" / "{CABSIZE}" stand for the package sizes
  TUpdateOutcome Expected;
  const char *NewFile; // relative to the update folder, for Ready
};

TEST_F(UpdatePlanTest, DecisionsTable) {
  const std::string BinSize = std::to_string(FileSizeOf(Files + "/pkg.bin"));
  const std::string CabSize = std::to_string(FileSizeOf(Files + "/pkg.cab"));
  using O = TUpdateOutcome;
  // Outcomes that may not be obvious: a missing newversion still gives Ready, and so do a negative
  // or unreadable filesize. Without localversion a cabinet gives NoExecutable, because the default
  // name logged below is Brelvane.exe, which pkg.cab lacks. localversion is checked only for
  // cabinets.
  const TPlanCase Cases[] = {
      {"newer, bare", "[file1]\nurl=pkg.bin\nnewversion=1.0.0.2\nfilesize={SIZE}\n", O::Ready,
       "pkg.bin"},
      {"newer, cabinet",
       "[file1]\nurl=pkg.cab\nnewversion=2.0\ncompressed=1\nlocalversion=newprobe\n", O::Ready,
       "extracted/newprobe"},
      {"no url", "[file1]\nnewversion=9.9.9.9\n", O::NoUrl, nullptr},
      {"same version", "[file1]\nurl=pkg.bin\nnewversion=1.0.0.1\n", O::NotNewer, nullptr},
      {"older version", "[file1]\nurl=pkg.bin\nnewversion=0.9\n", O::NotNewer, nullptr},
      {"garbage version", "[file1]\nurl=pkg.bin\nnewversion=latest\n", O::NotNewer, nullptr},
      {"no version", "[file1]\nurl=pkg.bin\n", O::Ready, "pkg.bin"},
      {"name with a blank and a hash", "[file1]\nurl=pkg #2.bin\n", O::Ready, "pkg #2.bin"},
      {"unconditional", "[update]\nunconditional=1\n[file1]\nurl=pkg.bin\nnewversion=0.1\n",
       O::Ready, "pkg.bin"},
      {"size one byte more", "[file1]\nurl=pkg.bin\nfilesize={SIZE}+1\n", O::SizeMismatch, nullptr},
      {"size one byte less", "[file1]\nurl=pkg.bin\nfilesize={SIZE}-1\n", O::SizeMismatch, nullptr},
      {"size negative", "[file1]\nurl=pkg.bin\nfilesize=-5\n", O::Ready, "pkg.bin"},
      {"size garbage", "[file1]\nurl=pkg.bin\nfilesize=big\n", O::Ready, "pkg.bin"},
      {"cabinet size",
       "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=newprobe\nfilesize={CABSIZE}\n", O::Ready,
       "extracted/newprobe"},
      {"cabinet lacks the executable",
       "[file1]\nurl=noexe.cab\ncompressed=1\nlocalversion=newprobe\n", O::NoExecutable, nullptr},
      {"cabinet default name", "[file1]\nurl=pkg.cab\ncompressed=1\n", O::NoExecutable, nullptr},
      {"not a cabinet", "[file1]\nurl=garbage.cab\ncompressed=1\nlocalversion=newprobe\n",
       O::ExpandFailed, nullptr},
      {"package missing", "[file1]\nurl=absent.bin\n", O::NoPackage, nullptr},
      {"url climbs", "[file1]\nurl=../files/pkg.bin\n", O::UnsafeName, nullptr},
      {"url in a folder", "[file1]\nurl=sub/pkg.bin\n", O::UnsafeName, nullptr},
      {"url absolute", "[file1]\nurl=/etc/passwd\n", O::UnsafeName, nullptr},
      {"url backslash", "[file1]\nurl=..\\pkg.bin\n", O::UnsafeName, nullptr},
      {"url dot dot", "[file1]\nurl=..\n", O::UnsafeName, nullptr},
      {"localversion climbs", "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=../../app/x\n",
       O::UnsafeName, nullptr},
      {"localversion absolute", "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=/bin/sh\n",
       O::UnsafeName, nullptr},
      {"localversion empty", "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=\n", O::UnsafeName,
       nullptr},
      {"localversion unused when bare", "[file1]\nurl=pkg.bin\nlocalversion=../x\n", O::Ready,
       "pkg.bin"},
  };
  for (const auto &C : Cases) {
    std::string Text = C.Descriptor;
    // Replaces every occurrence. The value must not contain the key, or the loop never ends.
    auto Replace = [&Text](const std::string &AKey, const std::string &AValue) {
      for (std::size_t At; (At = Text.find(AKey)) != std::string::npos;)
        Text.replace(At, AKey.size(), AValue);
    };
    // The +1 and -1 forms are replaced before plain {SIZE}, which would otherwise turn "{SIZE}+1"
    // into, say, "4096+1" instead of 4097.
    Replace("{SIZE}+1", std::to_string(std::stoll(BinSize) + 1));
    Replace("{SIZE}-1", std::to_string(std::stoll(BinSize) - 1));
    Replace("{SIZE}", BinSize);
    Replace("{CABSIZE}", CabSize);
    Publish(Text);
    const TUpdatePlan P = Plan();
    EXPECT_EQ(P.Outcome, C.Expected) << C.Name;
    if (C.NewFile != nullptr && P.Outcome == TUpdateOutcome::Ready) {
      EXPECT_EQ(P.NewFile, UpdateFolder() + "/" + C.NewFile) << C.Name;
      EXPECT_EQ(GetFileVersionString(P.NewFile), "9.0.0.1") << C.Name;
    }
    // A package refused after its download does not stay behind.
    if (C.Expected == TUpdateOutcome::SizeMismatch || C.Expected == TUpdateOutcome::ExpandFailed ||
        C.Expected == TUpdateOutcome::NoExecutable) {
      // Takes the url value from after "url=" to the next newline. Every case that is refused
      // after its download has such a line.
      const std::size_t Url = Text.find("url=") + 4;
      EXPECT_FALSE(Exists(UpdateFolder() + "/" + Text.substr(Url, Text.find('\n', Url) - Url)))
          << C.Name;
    }
    // Nothing is ever written outside the update folder, and our executable is untouched.
    EXPECT_EQ(GetFileVersionString(Exe), "1.0.0.1") << C.Name;
    EXPECT_FALSE(Exists(Temp + "pkg.bin")) << C.Name;
    EXPECT_FALSE(Exists(AppDir + "/x")) << C.Name;
  }
}

// A build with a key applies only packages signed with it; without a key
// signatures change nothing.
TEST_F(UpdatePlanTest, SignedBuildsApplyOnlyPackagesSignedWithTheirKey) {
  // Two separate keys, so that a valid signature made with the wrong key can be told apart from
  // garbage.
  const TSigningKey Key, OtherKey;
  ASSERT_TRUE(Key.Made());
  ASSERT_TRUE(OtherKey.Made());
  const std::string Bin = "[file1]\nurl=pkg.bin\n";
  const std::string Cab = "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=newprobe\n";
  const std::string BinSigned = Key.SignatureLine(Files + "/pkg.bin") + "\n";
  const std::string CabSigned = Key.SignatureLine(Files + "/pkg.cab") + "\n";
  struct TCase {
    const char *Name;
    std::string Descriptor, PublicKey;
    TUpdateOutcome Expected;
  };
  using O = TUpdateOutcome;
  // A signature line in the [update] section does not count for [file1]. A signature made over
  // pkg.bin does not fit pkg.cab. Without a build key, missing or garbage signatures are ignored.
  const TCase Cases[] = {
      {"signed", Bin + BinSigned, Key.PublicKey(), O::Ready},
      {"signed cabinet", Cab + CabSigned, Key.PublicKey(), O::Ready},
      {"unsigned", Bin, Key.PublicKey(), O::Unsigned},
      {"empty signature", Bin + "signature=\n", Key.PublicKey(), O::Unsigned},
      {"signature in another section", "[update]\n" + BinSigned + Bin, Key.PublicKey(),
       O::Unsigned},
      {"another package's signature", Cab + BinSigned, Key.PublicKey(), O::BadSignature},
      {"another key's signature", Bin + OtherKey.SignatureLine(Files + "/pkg.bin") + "\n",
       Key.PublicKey(), O::BadSignature},
      {"garbage signature", Bin + "signature=garbage\n", Key.PublicKey(), O::BadSignature},
      {"no key, unsigned", Bin, "", O::Ready},
      {"no key, garbage signature", Bin + "signature=garbage\n", "", O::Ready},
  };
  for (const TCase &C : Cases) {
    // Leftovers from the previous case are removed, so that the checks below see only this case's
    // files.
    for (const char *Left : {"/extracted", "/pkg.bin", "/pkg.cab"})
      fs::remove_all(UpdateFolder() + Left);
    Publish(C.Descriptor);
    TUpdatePolicy Policy;
    Policy.PublicKey = C.PublicKey;
    EXPECT_EQ(Plan(Policy).Outcome, C.Expected) << C.Name;
    if (C.Expected != O::Ready) {
      // Refused before anything read it: not unpacked, not kept.
      EXPECT_FALSE(Exists(UpdateFolder() + "/pkg.bin")) << C.Name;
      EXPECT_FALSE(Exists(UpdateFolder() + "/pkg.cab")) << C.Name;
      EXPECT_FALSE(Exists(UpdateFolder() + "/extracted/newprobe")) << C.Name;
    }
  }
}

// Plants the new build where the extraction would put it. NoExecutable shows that the result rests
// on what noexe.cab holds, not on what the folder already contained.
TEST_F(UpdatePlanTest, LeftoverFromAnEarlierCabinetIsNotTakenForTheNewOne) {
  fs::create_directories(UpdateFolder() + "/extracted");
  WriteFile(UpdateFolder() + "/extracted/newprobe", ReadFile(TEST_PROBE_NEW), 0755);
  Publish("[file1]\nurl=noexe.cab\ncompressed=1\nlocalversion=newprobe\n");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NoExecutable);
}

TEST_F(UpdatePlanTest, ExecutableWithoutRecordCountsAsVersionZero) {
  ASSERT_EQ(RunCommand({"cp", TEST_PROBE_BARE, Exe}), 0);
  Publish("[file1]\nurl=pkg.bin\nnewversion=0.0.0.1\n");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::Ready);
  Publish("[file1]\nurl=pkg.bin\nnewversion=0.0.0.0\n");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NotNewer);
}

// A 404, an empty descriptor and a port with no listener all give NoDescriptor. The empty download
// is not kept in the update folder.
TEST_F(UpdatePlanTest, DescriptorFailures) {
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NoDescriptor); // 404
  Publish("");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NoDescriptor);
  EXPECT_FALSE(Exists(UpdateFolder() + "/Brelvane.inf"));
  EXPECT_EQ(PlanUpdate("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/files/Brelvane.INF",
                       Exe, Temp)
                .Outcome,
            TUpdateOutcome::NoDescriptor);
  // A descriptor fetched through the /redirect/ path still reaches Ready.
  Publish("[file1]\nurl=pkg.bin\n");
  EXPECT_EQ(PlanUpdate(Server->Url() + "/redirect/Brelvane.INF", Exe, Temp).Outcome,
            TUpdateOutcome::Ready);
}

// After RecordApplied, the same descriptor and package give AlreadyApplied. The cabinet form of
// the same program, and pkg.bin with one byte appended, are both new packages, so the record holds
// more than the program or the URL.
TEST_F(UpdatePlanTest, APackageIsAppliedAtMostOnce) {
  Publish("[update]\nunconditional=1\n[file1]\nurl=pkg.bin\n");
  const TUpdatePlan First = Plan();
  ASSERT_EQ(First.Outcome, TUpdateOutcome::Ready);
  ASSERT_TRUE(RecordApplied(First, Temp));
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::AlreadyApplied);
  // The same package in a cabinet is another package; a changed package too.
  Publish("[update]\nunconditional=1\n[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=newprobe\n");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::Ready);
  Publish("[update]\nunconditional=1\n[file1]\nurl=pkg.bin\n");
  WriteFile(Files + "/pkg.bin", ReadFile(Files + "/pkg.bin") + "x");
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::Ready);
}

// A folder that others can write to, and a symlink standing in its place, both give UnsafeFolder.
// The empty target shows that nothing was written through the link.
TEST_F(UpdatePlanTest, RefusesAnUpdateFolderThatIsNotOursAlone) {
  Publish("[file1]\nurl=pkg.bin\n");
  fs::create_directories(UpdateFolder());
  ::chmod(UpdateFolder().c_str(), 0777);
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::UnsafeFolder);
  fs::remove_all(UpdateFolder());
  fs::create_directories(Dir / "elsewhere");
  fs::create_directory_symlink(Dir / "elsewhere", UpdateFolder());
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::UnsafeFolder);
  EXPECT_TRUE(fs::is_empty(Dir / "elsewhere"));
}

TEST_F(UpdatePlanTest, RefusesAnExecutableThatCannotBeReplaced) {
  // Root passes both permission checks below regardless of the modes, so the case is skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere; EndToEnd.UnwritableFolder covers it";
  Publish("[file1]\nurl=pkg.bin\n");
  ::chmod(AppDir.c_str(), 0555);
  // With a read-only folder, nothing can be created beside Exe. With a read-only Exe, the file
  // itself cannot be written. Both give NotWritable.
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NotWritable);
  ::chmod(AppDir.c_str(), 0755);
  ::chmod(Exe.c_str(), 0555);
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::NotWritable);
}

// A copy that the system's package manager installed is never replaced, even
// by a user (root) who could write over it; the same copy without the
// package's mark is the user's and is updated.
TEST_F(UpdatePlanTest, LeavesACopyOfThePackageManagerAlone) {
  Publish("[file1]\nurl=pkg.bin\n");
  // The marker sits in share/brelvane beside the executable's folder. For Exe in Dir/app, that is
  // Dir/share/brelvane/package-manager.
  const std::string Marker = PackageMarkerPath(Exe);
  EXPECT_EQ(Marker, Dir / "share/brelvane/package-manager");
  fs::create_directories(fs::path(Marker).parent_path());
  WriteFile(Marker, "dpkg\n");
  {
    // The capture lives in its own scope, so that the later Plan call after the marker is removed
    // is not counted with these lines.
    const TLogCapture Capture;
    const TUpdatePlan P = Plan();
    EXPECT_EQ(P.Outcome, TUpdateOutcome::SystemPackage);
    EXPECT_TRUE(P.NewFile.empty());
    const std::vector<TLoggedLine> Lines = Capture.Containing("update check: ");
    ASSERT_EQ(Lines.size(), 1u) << Capture.Text();
    EXPECT_NE(Lines[0].Text.find("owned by the package manager"), std::string::npos)
        << Lines[0].Text;
  }
  // The package was never downloaded.
  EXPECT_FALSE(fs::exists(UpdateFolder() + "/pkg.bin"));
  fs::remove(Marker);
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::Ready);
}

// Every outcome of the check is one log line that says why: a warning for
// what went wrong, info for the normal ones.
TEST_F(UpdatePlanTest, EachOutcomeIsLoggedOnceWithItsReason) {
  // Each case runs PlanUpdate once under a fresh capture and requires exactly one "update check: "
  // line in the Update category, at the expected level, containing both Says and AlsoSays. An
  // empty AlsoSays always matches.
  const TSigningKey Key, OtherKey;
  ASSERT_TRUE(Key.Made());
  ASSERT_TRUE(OtherKey.Made());
  const std::string BinSize = std::to_string(FileSizeOf(Files + "/pkg.bin"));
  const std::string Less = std::to_string(std::stoll(BinSize) - 1);
  const std::string More = std::to_string(std::stoll(BinSize) + 1);
  const std::string Closed =
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/files/Brelvane.INF";
  const std::string PackageUrl = Server->Url() + "/files/pkg.bin";
  // 1000 bytes at 10 bytes a second take 100 s, against the 300 ms limits in Slow, so the outcome
  // is TooSlow.
  ServeHostile(Files + "/slow.bin", {1000, "length", 10, ""});
  TUpdatePolicy Slow;
  // Cleared so that no key takes part in these cases.
  Slow.PublicKey.clear();
  Slow.PackageLimits.TotalTimeoutMs = 300;
  Slow.PackageLimits.TimeoutCapMs = 300;
  TUpdatePolicy Signed;
  Signed.PublicKey = Key.PublicKey();
  TUpdatePolicy BadKey;
  // A key text that the check cannot use, so the signature check fails on the build's key rather
  // than on the signature.
  BadKey.PublicKey = "AAAA";
  TUpdatePolicy Unsigned;
  Unsigned.PublicKey.clear();
  struct TCase {
    const char *Name;
    std::optional<std::string> Descriptor; // none: not published
    TUpdateOutcome Expected;
    TLogLevel Level;
    std::string Says, AlsoSays;
    const TUpdatePolicy *Policy = nullptr;
    std::string Url = {};
  };
  using O = TUpdateOutcome;
  using enum TLogLevel;
  const std::string Bin = "[file1]\nurl=pkg.bin\n";
  // No server at all is logged as Info, while a 404 on a reachable server is a Warning. An
  // announced size that is too small reports the bytes read past it, and one that is too large
  // reports how much arrived.
  std::vector<TCase> Cases = {
      {"no descriptor on the server", std::nullopt, O::NoDescriptor, Warning,
       "update check: no descriptor: " + DescriptorUrl(), "404"},
      {"no server at all", Bin, O::NoDescriptor, Info, "no descriptor: " + Closed, "", nullptr,
       Closed},
      {"nothing published", "[file1]\nnewversion=9.0\n", O::NoUrl, Info,
       "update check: nothing published: ", ""},
      {"unsafe url", "[file1]\nurl=../x.bin\n", O::UnsafeName, Warning,
       "unsafe file name: url \"../x.bin\"", ""},
      {"unsafe localversion", "[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=/bin/sh\n",
       O::UnsafeName, Warning, "unsafe file name: localversion \"/bin/sh\"", ""},
      {"same version", Bin + "newversion=1.0.0.1\n", O::NotNewer, Info,
       "nothing newer: published 1.0.0.1, running 1.0.0.1", ""},
      {"package missing", "[file1]\nurl=absent.bin\n", O::NoPackage, Warning,
       "no package: " + Server->Url() + "/files/absent.bin", "404"},
      {"more than announced", Bin + "filesize=" + Less + "\n", O::SizeMismatch, Warning,
       "size mismatch: " + PackageUrl, "more than " + Less + " bytes"},
      {"less than announced", Bin + "filesize=" + More + "\n", O::SizeMismatch, Warning,
       "size mismatch: " + More + " bytes announced, " + BinSize + " arrived", ""},
      {"too slow", "[file1]\nurl=slow.bin\n", O::TooSlow, Warning,
       "too slow: " + Server->Url() + "/files/slow.bin", "", &Slow},
      {"unsigned", Bin, O::Unsigned, Warning, "unsigned: ", "no signature", &Signed},
      {"garbage signature", Bin + "signature=garbage\n", O::BadSignature, Warning,
       "bad signature: the signature is not base64 of 64 bytes", "", &Signed},
      {"another key's signature", Bin + OtherKey.SignatureLine(Files + "/pkg.bin") + "\n",
       O::BadSignature, Warning, "bad signature: ", "not the build key's signature", &Signed},
      {"the build's key is broken", Bin + Key.SignatureLine(Files + "/pkg.bin") + "\n",
       O::BadSignature, Warning, "bad signature: the build's key", "", &BadKey},
      {"not a cabinet", "[file1]\nurl=garbage.cab\ncompressed=1\nlocalversion=newprobe\n",
       O::ExpandFailed, Warning, "cabinet failed: ", "garbage.cab"},
      {"cabinet without the program",
       "[file1]\nurl=noexe.cab\ncompressed=1\nlocalversion=newprobe\n", O::NoExecutable, Warning,
       "no executable: ", "\"newprobe\""},
      {"signed and ready", Bin + Key.SignatureLine(Files + "/pkg.bin") + "\n", O::Ready, Info,
       "update check: ready: " + UpdateFolder() + "/pkg.bin", "", &Signed},
  };
  // Only without root does a 0555 mode on Exe make it unwritable.
  if (::geteuid() != 0)
    Cases.push_back(
        {"executable not writable", Bin, O::NotWritable, Warning, "not writable: ", Exe});
  for (const TCase &C : Cases) {
    if (C.Descriptor)
      Publish(*C.Descriptor);
    else
      fs::remove(Files + "/Brelvane.INF");
    // The mode is set only for the NotWritable case and restored to 0755 right after the call, so
    // that the next case starts writable.
    if (C.Expected == O::NotWritable) ::chmod(Exe.c_str(), 0555);
    const TLogCapture Capture;
    const TUpdatePlan P = PlanUpdate(C.Url.empty() ? DescriptorUrl() : C.Url, Exe, Temp,
                                     C.Policy ? *C.Policy : Unsigned);
    ::chmod(Exe.c_str(), 0755);
    EXPECT_EQ(P.Outcome, C.Expected) << C.Name;
    // Exactly one line per run, whatever the outcome.
    const std::vector<TLoggedLine> Lines = Capture.Containing("update check: ");
    ASSERT_EQ(Lines.size(), 1u) << C.Name << "\n" << Capture.Text();
    EXPECT_EQ(Lines[0].Category, TLogCategory::Update) << C.Name;
    EXPECT_EQ(Lines[0].Level, C.Level) << C.Name << ": " << Lines[0].Text;
    for (const std::string &Part : {C.Says, C.AlsoSays})
      EXPECT_NE(Lines[0].Text.find(Part), std::string::npos)
          << C.Name << ": \"" << Part << "\" not in " << Lines[0].Text;
  }
}

TEST_F(UpdatePlanTest, TheRestOfTheOutcomesAreLoggedToo) {
  Publish("[update]\nunconditional=1\n[file1]\nurl=pkg.bin\n");
  const TUpdatePlan First = Plan();
  ASSERT_EQ(First.Outcome, TUpdateOutcome::Ready);
  ASSERT_TRUE(RecordApplied(First, Temp));
  {
    const TLogCapture Capture;
    EXPECT_EQ(Plan().Outcome, TUpdateOutcome::AlreadyApplied);
    const std::vector<TLoggedLine> Lines = Capture.Containing("update check: already applied: ");
    ASSERT_EQ(Lines.size(), 1u) << Capture.Text();
    EXPECT_EQ(Lines[0].Level, TLogLevel::Info);
    EXPECT_NE(Lines[0].Text.find(Server->Url() + "/files/pkg.bin"), std::string::npos)
        << Lines[0].Text;
  }
  fs::remove_all(UpdateFolder());
  fs::create_directories(UpdateFolder());
  ::chmod(UpdateFolder().c_str(), 0777);
  const TLogCapture Capture;
  EXPECT_EQ(Plan().Outcome, TUpdateOutcome::UnsafeFolder);
  const std::vector<TLoggedLine> Lines = Capture.Containing("update check: unsafe update folder: ");
  ASSERT_EQ(Lines.size(), 1u) << Capture.Text();
  EXPECT_EQ(Lines[0].Level, TLogLevel::Warning);
  EXPECT_NE(Lines[0].Text.find(UpdateFolder()), std::string::npos) << Lines[0].Text;
}

// Only a build of ours for this machine, newer than the running one, may
// replace it; anything else is refused and nothing of it stays.
TEST_F(UpdatePlanTest, OnlyANewerProgramOfOursForThisMachineIsReady) {
  WriteFile(Files + "/text.bin", "hi\n");
  WriteFile(Files + "/script.bin", "#!/bin/sh\necho replaced > /tmp/owned\n", 0755);
  // The new build, marked for another machine.
  std::string Foreign = ReadFile(TEST_PROBE_NEW);
  ASSERT_GT(Foreign.size(), 20u);
  // Changes the two-byte little-endian field at offsets 18 and 19 to the other of the two values,
  // so that it no longer matches the build's own.
  const std::uint16_t Other = (Foreign[18] == 62 && Foreign[19] == 0) ? 183 : 62;
  Foreign[18] = static_cast<char>(Other & 0xFF);
  Foreign[19] = static_cast<char>(Other >> 8);
  WriteFile(Files + "/foreign.bin", Foreign, 0755);
  ASSERT_EQ(RunCommand({"cp", TEST_PROBE_BARE, Files + "/bare.bin"}), 0);
  ASSERT_EQ(RunCommand({"cp", TEST_PROBE_OLD, Files + "/same.bin"}), 0);
  ASSERT_EQ(RunCommand({"cp", Files + "/script.bin", Dir / "scriptexe"}), 0);
  ASSERT_EQ(RunCommand({TEST_GCAB, "-c", "-n", Files + "/script.cab", Dir / "scriptexe",
                        Dir / "readme.txt"}),
            0);
  struct TCase {
    const char *Name;
    std::string Descriptor;
  };
  const TCase Cases[] = {
      {"a text file", "[file1]\nurl=text.bin\n"},
      {"a shell script", "[file1]\nurl=script.bin\nnewversion=9.9\n"},
      {"a script in a cabinet", "[file1]\nurl=script.cab\ncompressed=1\nlocalversion=scriptexe\n"},
      {"a program for another machine", "[file1]\nurl=foreign.bin\n"},
      {"a program without a version record", "[file1]\nurl=bare.bin\n"},
      {"the running version again", "[update]\nunconditional=1\n[file1]\nurl=same.bin\n"},
      {"older than announced", "[file1]\nurl=pkg.bin\nnewversion=9.5\n"},
  };
  for (const TCase &C : Cases) {
    Publish(C.Descriptor);
    const TLogCapture Capture;
    const TUpdatePlan P = Plan();
    EXPECT_EQ(P.Outcome, TUpdateOutcome::NotAProgram) << C.Name;
    EXPECT_EQ(Capture.Containing("update check: not a program of ours: ").size(), 1u)
        << C.Name << "\n"
        << Capture.Text();
    EXPECT_TRUE(P.NewFile.empty()) << C.Name;
    // The refused package is removed, and so is anything extracted for it.
    EXPECT_FALSE(Exists(P.PackagePath)) << C.Name;
    EXPECT_TRUE(!Exists(UpdateFolder() + "/extracted") ||
                fs::is_empty(UpdateFolder() + "/extracted"))
        << C.Name;
    EXPECT_EQ(GetFileVersionString(Exe), "1.0.0.1") << C.Name;
  }
  // A cabinet that passes leaves only its program behind.
  ASSERT_EQ(
      RunCommand({TEST_GCAB, "-c", "-n", Files + "/two.cab", Dir / "newprobe", Dir / "readme.txt"}),
      0);
  // two.cab holds readme.txt beside newprobe. After Ready, only the program is left in the
  // extracted folder.
  Publish("[file1]\nurl=two.cab\ncompressed=1\nlocalversion=newprobe\n");
  const TUpdatePlan P = Plan();
  ASSERT_EQ(P.Outcome, TUpdateOutcome::Ready);
  std::vector<std::string> Left;
  for (const auto &E : fs::directory_iterator(UpdateFolder() + "/extracted"))
    Left.push_back(E.path().filename().string());
  EXPECT_EQ(Left, std::vector<std::string>{"newprobe"});
}

// Without an announced size a package is still bounded in bytes, and the
// whole step in time, against the HTTPS test server.
TEST_F(UpdatePlanTest, APackageWithoutAnAnnouncedSizeIsBoundedInBytesAndTime) {
  // SetTestCaFile makes the client accept the test server's certificate, and it is reset at the
  // end.
  TTestServer Https(Dir / "site", true);
  ASSERT_TRUE(Https.Started());
  SetTestCaFile(TestCertificates().CaFile);
  const std::string Url = Https.Url() + "/files/Brelvane.INF";
  // Each mode sends 1 GiB with no filesize in the descriptor. The download must stop at
  // PackageMaxBytes and end as SizeMismatch, with at most 8 MiB more sent through the socket
  // buffers.
  for (const char *Mode : {"chunked", "close", "length"}) {
    fs::remove(Dir / "site/sent.txt");
    Publish("[file1]\nurl=pkg.bin\n");
    ServeHostile(Files + "/pkg.bin", {OneGiB, Mode, 0, ""});
    const TUpdatePlan P = PlanUpdate(Url, Exe, Temp);
    EXPECT_EQ(P.Outcome, TUpdateOutcome::SizeMismatch) << Mode;
    const long long Sent = BytesSent(Dir / "site", "/files/pkg.bin");
    EXPECT_GE(Sent, 0) << Mode;
    EXPECT_LT(Sent, PackageMaxBytes + (8LL << 20)) << Mode; // what the socket buffers held beyond
    EXPECT_FALSE(Exists(UpdateFolder() + "/pkg.bin")) << Mode;
  }
  // A drip of 2 bytes a second, under a package bound of a minute: the
  // step's own budget ends it.
  fs::remove(Dir / "site/sent.txt");
  // 400 bytes at 2 bytes a second take 200 s. The package limits of 60 s are far above
  // StepBudgetMs of 1500 ms, so only the step budget can end it, after about 3 bytes.
  ServeHostile(Files + "/pkg.bin", {400, "length", 2, ""});
  TUpdatePolicy Policy;
  Policy.PackageLimits.TotalTimeoutMs = 60000;
  Policy.PackageLimits.TimeoutCapMs = 60000;
  Policy.PackageLimits.StallSeconds = 0;
  Policy.StepBudgetMs = 1500;
  const TUpdatePlan P = PlanUpdate(Url, Exe, Temp, Policy);
  EXPECT_EQ(P.Outcome, TUpdateOutcome::TooSlow);
  const long long Sent = BytesSent(Dir / "site", "/files/pkg.bin");
  EXPECT_GE(Sent, 0);
  EXPECT_LT(Sent, 20); // about 1.5 s of it, not the 200 s the whole would take
  EXPECT_FALSE(Exists(UpdateFolder() + "/pkg.bin"));
  SetTestCaFile("");
}

// The addresses and sizes of both downloads, at debug level.
TEST_F(UpdatePlanTest, AddressesAndSizesAreLoggedAtDebugLevel) {
  // The URL is percent-encoded, with the blank as %20 and the '#' as %23, while the local file
  // keeps the plain name. The descriptor line also shows the defaults for every key it does not
  // set.
  const std::string BinSize = std::to_string(FileSizeOf(Files + "/pkg #2.bin"));
  const std::string Descriptor =
      "[file1]\nurl=pkg #2.bin\nnewversion=2.0\nfilesize=" + BinSize + "\n";
  Publish(Descriptor);
  const TLogCapture Capture;
  ASSERT_EQ(Plan().Outcome, TUpdateOutcome::Ready);
  const std::string Expected[] = {
      "descriptor: " + DescriptorUrl(),
      "descriptor: " + std::to_string(Descriptor.size()) + " bytes, url \"pkg #2.bin\", " +
          "newversion \"2.0\", unconditional no, compressed 0, localversion \"Brelvane.exe\", " +
          "filesize " + BinSize + ", signature no",
      "package: " + Server->Url() + "/files/pkg%20%232.bin, announced size " + BinSize + " bytes",
      "package: " + BinSize + " bytes in " + UpdateFolder() + "/pkg #2.bin",
  };
  for (const std::string &Line : Expected) {
    const std::vector<TLoggedLine> Found = Capture.Containing(Line);
    ASSERT_EQ(Found.size(), 1u) << Line << "\n" << Capture.Text();
    EXPECT_EQ(Found[0].Level, TLogLevel::Debug) << Line;
    EXPECT_EQ(Found[0].Category, TLogCategory::Update) << Line;
  }
}

// The real update of a copy of a program: download, cabinet, script, exit,
// replacement and restart, with the restarted copy recording what it finds.
class EndToEnd : public ::testing::Test {
protected:
  // Temp and AppDir hold quotes and $ so that the real script must quote every path it uses.
  TTempDir Dir;
  std::string Files, Temp, AppDir, Exe, Marker;

  // Temp is 0777 and Dir 0755 so that the probe run as uid 65534 in UnwritableFolderIsNotUpdated
  // can reach Temp and write its marker there.
  void SetUp() override {
    ::chmod(Dir.Path().c_str(), 0755);
    Files = Dir / "site/files";
    Temp = Dir / "tmp $T 'q'";
    AppDir = Dir / "app dir \"it's\" $HOME";
    // Unique within the 15 bytes the kernel keeps, so only our copy is waited for.
    Exe = AppDir + "/bvp" + RandomName(10);
    Marker = Temp + "/marker";
    fs::create_directories(Files);
    fs::create_directories(Temp);
    fs::create_directories(AppDir);
    ::chmod(Temp.c_str(), 0777);
    ::chmod((Dir / "site").c_str(), 0755);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_OLD, Exe}), 0);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Files + "/pkg.bin"}), 0);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Files + "/pkg #2.bin"}), 0);
    ASSERT_EQ(RunCommand({"cp", TEST_PROBE_NEW, Dir / "newprobe"}), 0);
    ASSERT_EQ(RunCommand({TEST_GCAB, "-c", "-n", Files + "/pkg.cab", Dir / "newprobe"}), 0);
  }

  // TMPDIR puts both the script and the update folder inside Temp. The CA file is passed only when
  // test certificates were made.
  std::vector<std::string> Env(const TTestServer &AServer) const {
    std::vector<std::string> E = {
        "TMPDIR=" + Temp, "BRELVANE_PROBE_URL=" + AServer.Url() + "/files/Brelvane.INF",
        "BRELVANE_PROBE_MARKER=" + Marker, "BRELVANE_PROBE_POST_URL=" + AServer.Url() + "/post"};
    if (!TestCertificates().CaFile.empty())
      E.push_back("BRELVANE_TEST_CA_FILE=" + TestCertificates().CaFile);
    return E;
  }

  void ExpectReplacedAndRestarted() {
    ASSERT_TRUE(WaitFor([&] { return ReadFile(Marker) == "9.0.0.1\n"; }, std::chrono::seconds(30)))
        << "marker: " << ReadFile(Marker);
    EXPECT_TRUE(
        WaitFor([&] { return !Exists(Temp + "/brelvane_update.bat"); }, std::chrono::seconds(5)));
    EXPECT_EQ(GetFileVersionString(Exe), "9.0.0.1");
    EXPECT_EQ(::access(Exe.c_str(), X_OK), 0);
    // Only the restarted copy wrote its marker, once: no second restart followed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // After 1.5 s the marker is unchanged. Had the restarted copy updated again, a second restart
    // would have written another line.
    EXPECT_EQ(ReadFile(Marker), "9.0.0.1\n");
  }
};

TEST_F(EndToEnd, CabinetOverHttpsReplacesRestartsAndFindsItselfCurrent) {
  TTestServer Server(Dir / "site", true);
  ASSERT_TRUE(Server.Started());
  WriteFile(Files + "/Brelvane.INF", "[file1]\nurl=pkg.cab\nnewversion=9.0.0.1\ncompressed=1\n"
                                     "localversion=newprobe\nfilesize=" +
                                         std::to_string(FileSizeOf(Files + "/pkg.cab")) + "\n");
  // Exit code 0 shows the old run handed off to the script and exited normally.
  EXPECT_EQ(RunCommand({Exe}, Env(Server)), 0);
  ExpectReplacedAndRestarted();
  EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/extracted/newprobe")); // moved, not copied
  // The cabinet stays in the update folder, while the extracted program was moved into place.
  EXPECT_TRUE(Exists(Temp + "/BrelvaneUpdate/pkg.cab"));
  // The restarted probe's post to /post reached the server, which recorded it in posted.txt.
  EXPECT_NE(ReadFile(Dir / "site/posted.txt").find("{\"probe\":1}"), std::string::npos);
}

// The restarted copy sees the same unconditional descriptor. Only the applied record stops it from
// updating again, which ExpectReplacedAndRestarted would notice.
TEST_F(EndToEnd, UnconditionalPackageIsAppliedOnlyOnce) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  WriteFile(Files + "/Brelvane.INF", "[update]\nunconditional=1\n[file1]\nurl=pkg.bin\n");
  EXPECT_EQ(RunCommand({Exe}, Env(Server)), 0);
  ExpectReplacedAndRestarted();
}

// Servers that send far more, or far more slowly, than they should: the
// start goes on soon, and nothing of what they sent stays.
TEST_F(EndToEnd, HostileServersCannotHoldTheStartOrFillTheDisk) {
  // An empty Descriptor makes the descriptor itself the hostile file. Otherwise it names pkg.bin
  // with an announced size of 1000, while the server sends 1 GiB.
  struct TCase {
    const char *Name;
    std::string Descriptor; // empty: the descriptor itself is hostile
    const char *Mode;
  };
  const TCase Cases[] = {
      {"descriptor chunked", "", "chunked"},
      {"descriptor without a length", "", "close"},
      {"package chunked", "[file1]\nurl=pkg.bin\nfilesize=1000\n", "chunked"},
      {"package without a length", "[file1]\nurl=pkg.bin\nfilesize=1000\n", "close"},
      {"package with its length", "[file1]\nurl=pkg.bin\nfilesize=1000\n", "length"},
  };
  TTestServer Server(Dir / "site", true);
  ASSERT_TRUE(Server.Started());
  for (const TCase &C : Cases) {
    const std::string Hostile = Files + (C.Descriptor.empty() ? "/Brelvane.INF" : "/pkg.bin");
    // Each case starts without the previous case's .gen files and without sent.txt.
    std::filesystem::remove(Files + "/Brelvane.INF.gen");
    std::filesystem::remove(Files + "/pkg.bin.gen");
    std::filesystem::remove(Dir / "site/sent.txt");
    WriteFile(Files + "/Brelvane.INF", C.Descriptor);
    ServeHostile(Hostile, {OneGiB, C.Mode, 0, "[update]\n;"});
    ::unlink(Marker.c_str());
    EXPECT_EQ(RunCommand({Exe}, Env(Server)), 0) << C.Name;
    EXPECT_EQ(ReadFile(Marker), "1.0.0.1\n") << C.Name; // it went on starting normally
    const long long Sent =
        BytesSent(Dir / "site", C.Descriptor.empty() ? "/files/Brelvane.INF" : "/files/pkg.bin");
    EXPECT_GE(Sent, 0) << C.Name;
    // Under 64 MiB of the 1 GiB offered, so the client stopped reading early.
    EXPECT_LT(Sent, 64LL << 20) << C.Name;
    // Fails only when the descriptor was the hostile file and a copy of it was kept.
    EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/Brelvane.inf") && C.Descriptor.empty()) << C.Name;
    EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/pkg.bin")) << C.Name;
  }
}

// A package that trickles in at 2 bytes a second passes the stall guard; the
// time bound ends it (one second here, instead of the built-in bound).
TEST_F(EndToEnd, TricklingPackageIsGivenUpAtItsTimeBound) {
  struct TCase {
    const char *Name;
    std::string Descriptor;
    const char *Mode;
  };
  // 40 bytes at 2 bytes a second take 20 s, while BRELVANE_PROBE_PACKAGE_TIMEOUT_MS below gives
  // 1000 ms.
  constexpr long long Size = 40; // 20 s at 2 bytes a second
  const TCase Cases[] = {
      {"size announced by the descriptor",
       "[file1]\nurl=pkg.bin\nfilesize=" + std::to_string(Size) + "\n", "chunked"},
      {"size announced by the server", "[file1]\nurl=pkg.bin\n", "length"},
  };
  TTestServer Server(Dir / "site", true);
  ASSERT_TRUE(Server.Started());
  ServeHostile(Files + "/pkg.bin", {Size, "length", 2, ""});
  for (const TCase &C : Cases) {
    std::filesystem::remove(Dir / "site/sent.txt");
    WriteFile(Files + "/Brelvane.INF", C.Descriptor);
    ServeHostile(Files + "/pkg.bin", {Size, C.Mode, 2, ""});
    ::unlink(Marker.c_str());
    std::vector<std::string> Environment = Env(Server);
    Environment.push_back("BRELVANE_PROBE_PACKAGE_TIMEOUT_MS=1000");
    EXPECT_EQ(RunCommand({Exe}, Environment), 0) << C.Name;
    EXPECT_EQ(ReadFile(Marker), "1.0.0.1\n") << C.Name;
    const long long Sent = BytesSent(Dir / "site", "/files/pkg.bin");
    EXPECT_GE(Sent, 0) << C.Name;
    // Fewer than all 40 bytes shows the client gave up about 18 s before the server would have
    // finished.
    EXPECT_LT(Sent, Size) << C.Name; // cut short, long before the server was done
    EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/pkg.bin")) << C.Name;
  }
}

TEST_F(EndToEnd, SignedBuildAppliesTheSignedPackageAndNoOther) {
  const TSigningKey Key;
  ASSERT_TRUE(Key.Made());
  TTestServer Server(Dir / "site", true);
  ASSERT_TRUE(Server.Started());
  std::vector<std::string> Environment = Env(Server);
  Environment.push_back("BRELVANE_PROBE_UPDATE_KEY=" + Key.PublicKey());
  const std::string Descriptor = "[file1]\nurl=pkg.bin\nnewversion=9.0.0.1\n";
  // An unsigned descriptor, and one signed over pkg.cab's bytes instead of pkg.bin's, must both
  // leave Exe unchanged and the package not kept.
  for (const std::string &Refused :
       {Descriptor, Descriptor + "signature=" + Key.Signature(Files + "/pkg.cab") + "\n"}) {
    WriteFile(Files + "/Brelvane.INF", Refused);
    ::unlink(Marker.c_str());
    EXPECT_EQ(RunCommand({Exe}, Environment), 0) << Refused;
    EXPECT_EQ(ReadFile(Marker), "1.0.0.1\n") << Refused;
    EXPECT_EQ(GetFileVersionString(Exe), "1.0.0.1") << Refused;
    EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/pkg.bin")) << Refused;
  }
  // Only the signature over pkg.bin itself leads to a replacement.
  WriteFile(Files + "/Brelvane.INF", Descriptor + Key.SignatureLine(Files + "/pkg.bin") + "\n");
  ::unlink(Marker.c_str());
  EXPECT_EQ(RunCommand({Exe}, Environment), 0);
  ExpectReplacedAndRestarted();
}

TEST_F(EndToEnd, UnwritableFolderIsNotUpdated) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  WriteFile(Files + "/Brelvane.INF", "[update]\nunconditional=1\n[file1]\nurl=pkg.bin\n");
  std::vector<std::string> Argv = {Exe};
  // As root, the folder stays owned by root and the probe runs as uid 65534. Otherwise the folder
  // is made read-only.
  if (::geteuid() == 0) {
    // The folder belongs to root; the program runs as nobody.
    Argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", Exe};
  } else {
    ::chmod(AppDir.c_str(), 0555);
  }
  EXPECT_EQ(RunCommand(Argv, Env(Server)), 0);
  EXPECT_EQ(ReadFile(Marker), "1.0.0.1\n"); // it went on starting normally
  EXPECT_EQ(GetFileVersionString(Exe), "1.0.0.1");
  EXPECT_FALSE(Exists(Temp + "/brelvane_update.bat"));
  // The package is not even downloaded, so the writability check comes before the download.
  EXPECT_FALSE(Exists(Temp + "/BrelvaneUpdate/pkg.bin")); // not even downloaded
}

TEST_F(EndToEnd, RefusedPackagesLeaveTheProgramStartingNormally) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  const std::string Size = std::to_string(FileSizeOf(Files + "/pkg.bin"));
  // The four refusals are: one byte more announced than the file holds, the running version, a
  // cabinet without the named program, and a url that climbs out of its folder.
  for (const std::string &Descriptor : std::vector<std::string>{
           "[file1]\nurl=pkg.bin\nnewversion=9.0.0.1\nfilesize=" +
               std::to_string(std::stoll(Size) + 1) + "\n",
           std::string("[file1]\nurl=pkg.bin\nnewversion=1.0.0.1\n"),
           std::string("[file1]\nurl=pkg.cab\ncompressed=1\nlocalversion=missing\n"),
           std::string("[file1]\nurl=../site/files/pkg.bin\n")}) {
    WriteFile(Files + "/Brelvane.INF", Descriptor);
    ::unlink(Marker.c_str());
    EXPECT_EQ(RunCommand({Exe}, Env(Server)), 0) << Descriptor;
    EXPECT_EQ(ReadFile(Marker), "1.0.0.1\n") << Descriptor;
    EXPECT_EQ(GetFileVersionString(Exe), "1.0.0.1") << Descriptor;
  }
}

} // namespace
