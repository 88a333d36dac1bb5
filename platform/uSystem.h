// Small services of the operating system: folders, processes, the desktop's
// opener and the data that names the running system.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The user's temporary folder (TMPDIR when it names an absolute path, else
// /tmp), always ending with "/".
std::string GetTempFolder();

// Full path of the running executable, from /proc/self/exe.
std::string GetExecutablePath();

// Starts AArgv (AArgv[0] looked up on the search path) in AWorkDir (empty:
// the current folder) with stdin, stdout and stderr on /dev/null and no other
// inherited descriptor, then waits for it. False when it cannot be started;
// otherwise AExitCode holds its exit code (128 + signal when killed).
bool RunProcessAndWait(const std::vector<std::string> &AArgv, const std::string &AWorkDir,
                       int &AExitCode);

// Starts AArgv in a session of its own, stdio on /dev/null, no other inherited
// descriptor, and does not wait for it. True when it was started.
bool SpawnDetached(const std::vector<std::string> &AArgv, const std::string &AWorkDir = {});

// Hands a web address, a file or a folder to the desktop's opener (xdg-open),
// detached. True when the opener was started; what it does is not looked at.
bool ShellOpen(const std::string &ATarget);

enum class TReadFileResult {
  Ok,
  CannotOpen, // AErrno tells why
  Folder,
  Pipe, // a FIFO or a socket
  Device,
  NotRegular, // any other kind of file
  TooLarge,   // more than AMaxBytes
  CannotRead  // AErrno tells why
};

// Reads the regular file at APath whole when it holds at most AMaxBytes.
// Nothing waits on the file: it is opened without blocking (a FIFO's writer
// is not waited for) and its kind is judged on the opened descriptor, so a
// name swapped after a check cannot slip a pipe or a device in.
TReadFileResult ReadRegularFile(const std::string &APath, std::size_t AMaxBytes, std::string &AText,
                                int &AErrno);

// True when the current user may write at APath (a file or a folder).
bool IsWritablePath(const std::string &APath);

struct TOSInfo {
  std::string Name;          // os-release NAME
  std::string PrettyName;    // os-release PRETTY_NAME
  std::string VersionId;     // os-release VERSION_ID
  std::string KernelRelease; // uname release, e.g. "6.1.0-18-amd64"
  std::string Machine;       // uname machine, e.g. "x86_64"
};

// Key/value pairs of an os-release text; quotes and escapes removed.
std::map<std::string, std::string> ParseOsRelease(const std::string &AText);

// Reads /etc/os-release (else /usr/lib/os-release) and uname.
TOSInfo ReadOSInfo();

// Operating-system line in one of the three forms, from the given data.
std::string FormatOSDescription(const TOSInfo &AInfo);
// The same for the running system.
std::string GetOSDescription();
