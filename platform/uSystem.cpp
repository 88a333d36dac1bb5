/*
 * Wraps Linux services: temporary and executable paths, starting child processes, reading a file
 * without blocking, and describing the running system. Spawn is the only place a child starts;
 * RunProcessAndWait reaps it at once through WaitExitCode, while SpawnDetached and ShellOpen hand
 * the reaping to a detached thread. ReadRegularFile judges a file by its open descriptor before
 * reading any byte. GetOSDescription runs ReadOSInfo, which parses os-release through
 * ParseOsRelease and adds uname data, then FormatOSDescription turns that into one line.
 */
#include "uSystem.h"

#include "uFormat.h"
#include "uLog.h"
#include "uResult.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

std::string GetTempFolder() {
  std::string Folder;
  if (const char *Env = std::getenv("TMPDIR"); Env != nullptr && Env[0] == '/')
    Folder = Env;
  else
    Folder = "/tmp";
  // The long-name form of the platform: symbolic links resolved.
  if (char *Real = ::realpath(Folder.c_str(), nullptr)) {
    // realpath with a null buffer returns memory from malloc, hence free; when it fails, for
    // instance on a missing folder, the unresolved name is kept.
    Folder = Real;
    std::free(Real);
  }
  // realpath drops any trailing slash, so it is put back here: "/tmp" becomes "/tmp/".
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

std::string GetExecutablePath() {
  std::string Buffer(PATH_MAX, '\0');
  for (;;) {
    // readlink adds no NUL and does not report truncation, so a result that fills the whole buffer
    // may be cut; only a shorter result is taken, and a full one doubles the buffer and tries
    // again.
    const ssize_t N = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (N < 0) return {};
    if (static_cast<std::size_t>(N) < Buffer.size()) {
      Buffer.resize(static_cast<std::size_t>(N));
      return Buffer;
    }
    Buffer.resize(Buffer.size() * 2);
  }
}

namespace {

// Spawns AArgv with stdio on /dev/null and every other descriptor closed.
bool Spawn(const std::vector<std::string> &AArgv, const std::string &AWorkDir, bool ANewSession,
           pid_t &APid) {
  if (AArgv.empty() || AArgv[0].empty()) return false;
  // An argument holding a NUL is refused, since c_str would silently cut it there.
  for (const std::string &Arg : AArgv)
    if (Arg.find('\0') != std::string::npos) return false;
  std::vector<char *> Argv;
  for (const std::string &Arg : AArgv) Argv.push_back(const_cast<char *>(Arg.c_str()));
  Argv.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attr;
  if (posix_spawn_file_actions_init(&Actions) != 0) return false;
  if (posix_spawnattr_init(&Attr) != 0) {
    posix_spawn_file_actions_destroy(&Actions);
    return false;
  }
  // In the child, descriptors 0 and 1 are opened on /dev/null, stderr becomes a copy of stdout,
  // and every descriptor from 3 up is closed, so nothing open here leaks into the child.
  bool Ok = posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&Actions, 1, 2) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&Actions, 3) == 0;
  if (Ok && !AWorkDir.empty())
    Ok = posix_spawn_file_actions_addchdir_np(&Actions, AWorkDir.c_str()) == 0;
  // The child starts with default signal handling and an empty mask, whatever ours are.
  sigset_t Mask, Defaults;
  sigemptyset(&Mask);
  sigfillset(&Defaults);
  short Flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // POSIX_SPAWN_SETSID puts the child in a new session, apart from this process's terminal and
  // process group.
  if (ANewSession) Flags |= POSIX_SPAWN_SETSID;
  Ok = Ok && posix_spawnattr_setsigmask(&Attr, &Mask) == 0 &&
       posix_spawnattr_setsigdefault(&Attr, &Defaults) == 0 &&
       posix_spawnattr_setflags(&Attr, Flags) == 0;
  // posix_spawnp searches PATH for Argv[0]; it runs only when every setup step succeeded, and it
  // is the only writer of APid.
  if (Ok) Ok = posix_spawnp(&APid, Argv[0], &Actions, &Attr, Argv.data(), environ) == 0;
  posix_spawnattr_destroy(&Attr);
  posix_spawn_file_actions_destroy(&Actions);
  return Ok;
}

int WaitExitCode(pid_t APid) {
  int Status = 0;
  while (::waitpid(APid, &Status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(Status)) return WEXITSTATUS(Status);
  // A child killed by a signal reports 128 plus the signal number, as shells do: SIGKILL (9) gives
  // 137.
  if (WIFSIGNALED(Status)) return 128 + WTERMSIG(Status);
  return -1;
}

} // namespace

bool RunProcessAndWait(const std::vector<std::string> &AArgv, const std::string &AWorkDir,
                       int &AExitCode) {
  pid_t Pid = 0;
  if (!Spawn(AArgv, AWorkDir, false, Pid)) return false;
  // True only means the child started; AExitCode is -1 when waiting for it failed.
  AExitCode = WaitExitCode(Pid);
  return true;
}

bool SpawnDetached(const std::vector<std::string> &AArgv, const std::string &AWorkDir) {
  pid_t Pid = 0;
  if (!Spawn(AArgv, AWorkDir, true, Pid)) return false;
  // Reap it whenever it ends, so that a long-running program keeps no zombie.
  try {
    std::thread([Pid] { WaitExitCode(Pid); }).detach();
  } catch (...) {
    // When the thread cannot be created the child still runs, so the call still reports success
    // and only this warning records that it will not be reaped.
    Log(TLogCategory::Update, TLogLevel::Warning, "process ", static_cast<int>(Pid),
        " is left unreaped: ", CurrentFailure().Reason);
  }
  return true;
}

bool ShellOpen(const std::string &ATarget) {
  if (ATarget.empty()) return false;
  // The work folder is left empty, so xdg-open starts in the current folder.
  return SpawnDetached({"xdg-open", ATarget});
}

bool IsWritablePath(const std::string &APath) {
  // access checks with the real user and group IDs, not the effective ones.
  return !APath.empty() && ::access(APath.c_str(), W_OK) == 0;
}

std::map<std::string, std::string> ParseOsRelease(const std::string &AText) {
  std::map<std::string, std::string> Result;
  std::istringstream In(AText);
  std::string Line;
  while (std::getline(In, Line)) {
    // Blank lines, lines whose first non-blank character is '#', and lines without '=' are
    // skipped; the key keeps any spaces before the '='.
    const std::size_t First = Line.find_first_not_of(" \t\r");
    if (First == std::string::npos || Line[First] == '#') continue;
    const std::size_t Eq = Line.find('=', First);
    if (Eq == std::string::npos) continue;
    std::string Key = Line.substr(First, Eq - First);
    std::string Raw = Line.substr(Eq + 1);
    while (!Raw.empty() && (Raw.back() == '\r' || Raw.back() == ' ' || Raw.back() == '\t'))
      Raw.pop_back();
    std::string Value;
    // In quotes the value ends at the matching quote and anything after it is dropped; an unclosed
    // quote runs to the end of the line. Inside double quotes a backslash keeps the next character
    // literally, so NAME="A \"B\"" gives A "B"; inside single quotes backslashes stay as they are.
    if (!Raw.empty() && (Raw[0] == '"' || Raw[0] == '\'')) {
      const char Quote = Raw[0];
      for (std::size_t I = 1; I < Raw.size() && Raw[I] != Quote; ++I) {
        if (Quote == '"' && Raw[I] == '\\' && I + 1 < Raw.size()) ++I;
        Value.push_back(Raw[I]);
      }
    } else {
      Value = Raw;
    }
    // emplace leaves an existing key in place, so when a key repeats its first value wins.
    Result.emplace(std::move(Key), std::move(Value));
  }
  return Result;
}

TOSInfo ReadOSInfo() {
  TOSInfo Info;
  for (const char *Path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream File(Path, std::ios::binary);
    if (!File) continue;
    std::string Text;
    Text.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    if (Text.size() > 65536) Text.resize(65536);
    auto Keys = ParseOsRelease(Text);
    // operator[] yields an empty string for a missing key, so each missing field stays empty.
    Info.Name = Keys["NAME"];
    Info.PrettyName = Keys["PRETTY_NAME"];
    Info.VersionId = Keys["VERSION_ID"];
    break;
  }
  struct utsname U {};
  if (::uname(&U) == 0) {
    Info.KernelRelease = U.release;
    Info.Machine = U.machine;
  }
  return Info;
}

TReadFileResult ReadRegularFile(const std::string &APath, std::size_t AMaxBytes, std::string &AText,
                                int &AErrno) {
  AText.clear();
  AErrno = 0;
  // O_NOCTTY keeps a terminal device from becoming this process's controlling terminal.
  const int Fd = ::open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    AErrno = errno;
    // A socket cannot be opened at all.
    return AErrno == ENXIO ? TReadFileResult::Pipe : TReadFileResult::CannotOpen;
  }
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } Close{Fd};
  struct stat St {};
  if (::fstat(Fd, &St) != 0) {
    AErrno = errno;
    return TReadFileResult::CannotRead;
  }
  if (S_ISDIR(St.st_mode)) return TReadFileResult::Folder;
  if (S_ISFIFO(St.st_mode) || S_ISSOCK(St.st_mode)) return TReadFileResult::Pipe;
  if (S_ISCHR(St.st_mode) || S_ISBLK(St.st_mode)) return TReadFileResult::Device;
  if (!S_ISREG(St.st_mode)) return TReadFileResult::NotRegular;
  // The size from fstat rejects a file that is too large before any read; AText stays empty for
  // every result but Ok.
  if (static_cast<std::uint64_t>(St.st_size) > AMaxBytes) return TReadFileResult::TooLarge;
  // The size may change while it is read: the bound holds on what arrives.
  std::string Text;
  Text.reserve(static_cast<std::size_t>(St.st_size));
  char Buffer[65536];
  while (true) {
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N < 0) {
      if (errno == EINTR) continue;
      AErrno = errno;
      return TReadFileResult::CannotRead;
    }
    if (N == 0) break;
    // A file that grows past AMaxBytes while being read is rejected as TooLarge rather than cut
    // short.
    if (Text.size() + static_cast<std::size_t>(N) > AMaxBytes) return TReadFileResult::TooLarge;
    Text.append(Buffer, static_cast<std::size_t>(N));
  }
  AText = std::move(Text);
  return TReadFileResult::Ok;
}

std::string FormatOSDescription(const TOSInfo &AInfo) {
  // The kernel release ("6.1.0-18-amd64") gives the numbers: major, minor, patch.
  int Kernel[3] = {0, 0, 0};
  {
    const char *P = AInfo.KernelRelease.c_str();
    // Up to three dot-separated numbers are read from the start, and the first other character
    // ends the scan: "6.1.0-18-amd64" gives 6, 1 and 0, and "5.15" gives 5, 15 and 0.
    for (int I = 0; I < 3; ++I) {
      long V = 0;
      bool Any = false;
      while (*P >= '0' && *P <= '9') {
        // Once V reaches a million, further digits are consumed but not added, which keeps V well
        // within int.
        if (V < 1000000) V = V * 10 + (*P - '0');
        ++P;
        Any = true;
      }
      if (!Any) break;
      Kernel[I] = static_cast<int>(V);
      if (*P != '.') break;
      ++P;
    }
  }
  const std::string &M = AInfo.Machine;
  // Machine names containing "64", such as x86_64 and aarch64, count as 64-bit, and so does s390x.
  const bool Is64 = M.find("64") != std::string::npos || M == "s390x";
  const char *Arch = Is64 ? "Edition 64 bits" : "Edition 32 bits";
  // With a VERSION_ID, NAME comes first: NAME "Debian GNU/Linux", VERSION_ID "12" and kernel 6.1.0
  // on x86_64 give "Debian GNU/Linux (Version 12, Build OS 6.1, Edition 64 bits)".
  if (!AInfo.VersionId.empty()) {
    const std::string &Product = !AInfo.Name.empty()        ? AInfo.Name
                                 : AInfo.PrettyName.empty() ? std::string("Linux")
                                                            : AInfo.PrettyName;
    return FormatText("%s (Version %s, Build OS %d.%d, %s)", Product.c_str(),
                      AInfo.VersionId.c_str(), Kernel[0], Kernel[1], Arch);
  }
  // Without one, PRETTY_NAME comes first and the kernel supplies version and build: "Arch Linux"
  // with kernel 6.8.2 on aarch64 gives "Arch Linux (Version 6.8, Build 2, Edition 64 bits)".
  const std::string &Product = !AInfo.PrettyName.empty() ? AInfo.PrettyName
                               : AInfo.Name.empty()      ? std::string("Linux")
                                                         : AInfo.Name;
  // Linux has no service packs, so the third form never applies.
  return FormatText("%s (Version %d.%d, Build %d, %s)", Product.c_str(), Kernel[0], Kernel[1],
                    Kernel[2], Arch);
}

std::string GetOSDescription() { return FormatOSDescription(ReadOSInfo()); }
