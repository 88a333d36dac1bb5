// Child processes for the tests: the stand-in server and the exit probe.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class TChildProcess {
public:
  TChildProcess() = default;
  ~TChildProcess(); // kills and reaps a child still running
  TChildProcess(const TChildProcess &) = delete;
  TChildProcess &operator=(const TChildProcess &) = delete;

  // Starts AArgv with stdin and stderr on /dev/null and stdout on a pipe;
  // AEnv entries ("NAME=value") are added to the environment; AWorkDir
  // (unless empty) is its current folder.
  bool Start(const std::vector<std::string> &AArgv, const std::vector<std::string> &AEnv = {},
             const std::string &AWorkDir = {});
  // One line of its output, without the line feed; nothing after ATimeout.
  std::optional<std::string> ReadLine(std::chrono::milliseconds ATimeout);
  // Its wait status once it has ended, nothing when it runs past ATimeout.
  std::optional<int> Wait(std::chrono::milliseconds ATimeout);
  void Kill();

private:
  pid_t FPid = -1;
  int FOut = -1;
  std::string FBuffer;
};

// Runs AArgv to its end; true on exit code 0.
bool RunQuietly(const std::vector<std::string> &AArgv);
