/*
 * Exercises the platform helpers against the running Linux system: TMPDIR handling, the path of
 * the running binary, child processes that are waited for or detached, opening a target through an
 * xdg-open found on PATH, write checks, the OS description text and a bounded reader of regular
 * files. Environment changes go through TEnvScope, so each one is undone when its block ends, and
 * scratch files live in a TTempDir. Detached children finish on their own schedule, so those tests
 * poll with WaitFor. Their scripts write to a temporary name and then rename it, so a half-written
 * file is never read.
 */
#include "TestSupport.h"
#include "uAutoUpdate.h"
#include "uSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Sets an environment variable for one scope.
class TEnvScope {
public:
  // Records whether the variable existed and its old text before changing it. A null AValue unsets
  // the variable rather than setting it to empty, which lets a test tell unset apart from empty.
  TEnvScope(const char *AName, const char *AValue) : FName(AName) {
    if (const char *Old = std::getenv(AName)) FOld = Old;
    FHadOld = std::getenv(AName) != nullptr;
    if (AValue != nullptr)
      ::setenv(AName, AValue, 1);
    else
      ::unsetenv(AName);
  }
  // Restores the state seen at construction, so a variable that was unset before does not come
  // back as an empty one.
  ~TEnvScope() {
    if (FHadOld)
      ::setenv(FName.c_str(), FOld.c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }

private:
  // FOld is only meaningful when FHadOld is true.
  std::string FName, FOld;
  bool FHadOld = false;
};

// GetTempFolder returns TMPDIR with exactly one trailing slash, whether or not the variable
// already ends in one. Unset, empty and relative values all give /tmp/.
TEST(TempFolder, HonoursTmpdirAndEndsWithASeparator) {
  TTempDir Dir;
  {
    TEnvScope Env("TMPDIR", Dir.Path().c_str());
    EXPECT_EQ(GetTempFolder(), Dir.Path() + "/");
  }
  {
    TEnvScope Env("TMPDIR", (Dir.Path() + "/").c_str());
    EXPECT_EQ(GetTempFolder(), Dir.Path() + "/");
  }
  // The static_cast lets the braced list deduce const char * for all three elements; a bare
  // nullptr would have its own type and break the deduction.
  for (const char *Value : {static_cast<const char *>(nullptr), "", "relative/dir"}) {
    TEnvScope Env("TMPDIR", Value);
    EXPECT_EQ(GetTempFolder(), "/tmp/");
  }
}

// The path is absolute and names this test binary, update_tests.
TEST(ExecutablePath, NamesTheRunningTestProgram) {
  const std::string Path = GetExecutablePath();
  EXPECT_EQ(Path.front(), '/');
  EXPECT_TRUE(Path.ends_with("/update_tests")) << Path;
}

// Only a normal exit with code 0 counts as success. A nonzero code, death by a signal, a program
// missing by path or by PATH search, an empty argument list and a missing working folder all give
// false. RunProcessAndWait instead reports whether the child ran and passes out its exit code, 42
// here.
TEST(Processes, ExitCodeDecidesAndStartFailureIsFalse) {
  EXPECT_TRUE(RunHiddenAndWait({"/bin/sh", "-c", "exit 0"}, ""));
  EXPECT_FALSE(RunHiddenAndWait({"/bin/sh", "-c", "exit 3"}, ""));
  EXPECT_FALSE(RunHiddenAndWait({"/bin/sh", "-c", "kill -9 $$"}, ""));
  EXPECT_FALSE(RunHiddenAndWait({"/nonexistent/program"}, ""));
  EXPECT_FALSE(RunHiddenAndWait({"brelvane-no-such-program"}, ""));
  EXPECT_FALSE(RunHiddenAndWait({}, ""));
  EXPECT_FALSE(RunHiddenAndWait({"/bin/sh", "-c", "exit 0"}, "/nonexistent/folder"));
  int Code = -1;
  ASSERT_TRUE(RunProcessAndWait({"/bin/sh", "-c", "exit 42"}, "", Code));
  EXPECT_EQ(Code, 42);
}

TEST(Processes, RunInTheFolderWithNoInheritedDescriptors) {
  TTempDir Dir;
  const std::string Out = Dir / "out";
  // The working folder is given with a trailing slash, but pwd prints it without one.
  EXPECT_TRUE(RunHiddenAndWait({"/bin/sh", "-c", "pwd > out"}, Dir.Path() + "/"));
  EXPECT_EQ(ReadFile(Out), Dir.Path() + "\n");
  // A descriptor of ours without close-on-exec does not reach the child.
  const int Fd = ::open("/dev/null", O_RDONLY);
  // dup2 leaves the new descriptor without close-on-exec, so only the spawn code itself can keep
  // descriptor 57 from the child. The shell checks this through its own /proc entries.
  ASSERT_GE(::dup2(Fd, 57), 0);
  EXPECT_TRUE(RunHiddenAndWait({"/bin/sh", "-c", "[ ! -e /proc/$$/fd/57 ]"}, ""));
  // The child's standard input and output must both point at /dev/null.
  EXPECT_TRUE(
      RunHiddenAndWait({"/bin/sh", "-c", "[ \"$(readlink /proc/$$/fd/0)\" = /dev/null ]"}, ""));
  EXPECT_TRUE(
      RunHiddenAndWait({"/bin/sh", "-c", "[ \"$(readlink /proc/$$/fd/1)\" = /dev/null ]"}, ""));
  ::close(57);
  ::close(Fd);
}

// The detached child writes its own /proc stat line. Its session id equals its process id, which
// is the leading field read by std::stol, only if it leads a new session. That session must also
// differ from this test's session.
TEST(Processes, DetachedChildLeadsItsOwnSession) {
  TTempDir Dir;
  const std::string Out = Dir / "stat";
  ASSERT_TRUE(SpawnDetached({"/bin/sh", "-c", "cat /proc/$$/stat > stat.tmp && mv stat.tmp stat"},
                            Dir.Path()));
  ASSERT_TRUE(WaitFor([&] { return Exists(Out); }, std::chrono::seconds(10)));
  // Fields after the command name: state, parent, group, session.
  const std::string Stat = ReadFile(Out);
  // The command name sits in parentheses and may contain blanks, so parsing resumes two characters
  // after the last ')'.
  std::istringstream In(Stat.substr(Stat.rfind(')') + 2));
  std::string State;
  long Parent = 0, Group = 0, Session = 0;
  In >> State >> Parent >> Group >> Session;
  EXPECT_EQ(Session, std::stol(Stat));
  EXPECT_NE(Session, static_cast<long>(::getsid(0)));
  EXPECT_FALSE(SpawnDetached({"/nonexistent/program"}));
}

// The script placed first on PATH records its argument count and first argument. The URL holds a
// blank, & and $, so any shell splitting or expansion would show up as a count other than 1 or as
// changed text. An empty target gives false.
TEST(ShellOpen, HandsTheTargetToXdgOpen) {
  TTempDir Dir;
  // A stand-in opener first on the search path records what it was given.
  WriteFile(Dir / "xdg-open",
            "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
            "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n",
            0755);
  const std::string Path = Dir.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  TEnvScope Env("PATH", Path.c_str());
  EXPECT_TRUE(ShellOpen("https://www.brelvane.example/wiki/doku.php?id=a b&c=$d"));
  ASSERT_TRUE(WaitFor([&] { return Exists(Dir / "opened"); }, std::chrono::seconds(10)));
  EXPECT_EQ(ReadFile(Dir / "opened"), "1|https://www.brelvane.example/wiki/doku.php?id=a b&c=$d");
  EXPECT_FALSE(ShellOpen(""));
}

// A folder and a file in it count as writable. A missing path and an empty path do not.
TEST(WritablePath, FilesAndFolders) {
  TTempDir Dir;
  WriteFile(Dir / "f", "x");
  EXPECT_TRUE(IsWritablePath(Dir.Path()));
  EXPECT_TRUE(IsWritablePath(Dir / "f"));
  EXPECT_FALSE(IsWritablePath(Dir / "missing"));
  EXPECT_FALSE(IsWritablePath(""));
}

struct TOSCase {
  TOSInfo Info;
  const char *Expected;
};

TEST(OSDescription, MapsOsReleaseAndKernelOntoTheForms) {
  const TOSCase Cases[] = {
      {{"Debian GNU/Linux", "Debian GNU/Linux 12 (bookworm)", "12", "6.1.0-18-amd64", "x86_64"},
       "Debian GNU/Linux (Version 12, Build OS 6.1, Edition 64 bits)"},
      {{"Ubuntu", "Ubuntu 24.04 LTS", "24.04", "6.8.0-31-generic", "aarch64"},
       "Ubuntu (Version 24.04, Build OS 6.8, Edition 64 bits)"},
      {{"Arch Linux", "Arch Linux", "", "6.9.3-arch1-1", "x86_64"},
       "Arch Linux (Version 6.9, Build 3, Edition 64 bits)"},
      {{"", "", "", "5.10.0", "i686"}, "Linux (Version 5.10, Build 0, Edition 32 bits)"},
      {{"Raspbian", "", "11", "6.1.21-v7+", "armv7l"},
       "Raspbian (Version 11, Build OS 6.1, Edition 32 bits)"},
      {{"", "", "", "", ""}, "Linux (Version 0.0, Build 0, Edition 32 bits)"},
  };
  for (const auto &C : Cases) EXPECT_EQ(FormatOSDescription(C.Info), C.Expected);
}

// Only the shape of the live text is checked, since its content depends on the host.
TEST(OSDescription, OfTheRunningSystemHasOneOfTheForms) {
  const std::string S = GetOSDescription();
  EXPECT_NE(S.find(" (Version "), std::string::npos) << S;
  EXPECT_TRUE(S.ends_with(" bits)")) << S;
  EXPECT_EQ(S.find('\n'), std::string::npos);
}

} // namespace

namespace {

struct TFileKindCase {
  const char *Name;
  TReadFileResult Expected;
};

// A game file is read only when it is a regular file of bounded size; a pipe
// with no writer must not hold the reader (the test would hang).
TEST(ReadRegularFile, OnlyARegularFileOfBoundedSizeIsRead) {
  TTempDir Dir;
  const std::string Folder = Dir.Path();
  ASSERT_EQ(::mkfifo((Folder + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((Folder + "/folder").c_str(), 0700), 0);
  WriteFile(Folder + "/small", "1. d6 f4\n");
  WriteFile(Folder + "/large", std::string(101, 'x'));
  WriteFile(Folder + "/bound", std::string(100, 'x'));
  // The size limit is inclusive: exactly 100 bytes is Ok, while 101 is TooLarge.
  const TFileKindCase Cases[] = {
      {"/fifo", TReadFileResult::Pipe},      {"/folder", TReadFileResult::Folder},
      {"/large", TReadFileResult::TooLarge}, {"/missing", TReadFileResult::CannotOpen},
      {"/small", TReadFileResult::Ok},       {"/bound", TReadFileResult::Ok},
  };
  for (const TFileKindCase &C : Cases) {
    // Text starts as "old", so each failing case proves that the output is cleared and not left as
    // it was.
    std::string Text = "old";
    int Errno = -1;
    EXPECT_EQ(ReadRegularFile(Folder + C.Name, 100, Text, Errno), C.Expected) << C.Name;
    if (C.Expected != TReadFileResult::Ok) {
      EXPECT_EQ(Text, "") << C.Name;
    }
  }
  std::string Text;
  int Errno = 0;
  // /dev/zero opens as a character device and is refused as Device instead of being read without
  // end.
  EXPECT_EQ(ReadRegularFile("/dev/zero", 100, Text, Errno), TReadFileResult::Device);
  EXPECT_EQ(ReadRegularFile(Folder + "/missing", 100, Text, Errno), TReadFileResult::CannotOpen);
  // Errno receives the errno of the failed open, here ENOENT for the missing file.
  EXPECT_EQ(Errno, ENOENT);
  ASSERT_EQ(ReadRegularFile(Folder + "/small", 100, Text, Errno), TReadFileResult::Ok);
  EXPECT_EQ(Text, "1. d6 f4\n");
  // A link to a pipe is judged by what it opens, not by its name.
  ASSERT_EQ(::symlink((Folder + "/fifo").c_str(), (Folder + "/game.txt").c_str()), 0);
  EXPECT_EQ(ReadRegularFile(Folder + "/game.txt", 100, Text, Errno), TReadFileResult::Pipe);
}

} // namespace
