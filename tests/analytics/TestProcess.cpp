/*
 * Runs a command as a child process whose stdout is a pipe, reads that output line by line against
 * a deadline, and waits for the child to end with a timeout. Start must come first: it stores the
 * pid and the read end that ReadLine, Wait and Kill use. Kill, also run by the destructor, signals
 * and reaps any child still running and resets both fields to -1, so later calls do nothing.
 * RunQuietly uses it to run a command to its end and report a zero exit.
 */
#include "TestProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

TChildProcess::~TChildProcess() { Kill(); }

bool TChildProcess::Start(const std::vector<std::string> &AArgv,
                          const std::vector<std::string> &AEnv, const std::string &AWorkDir) {
  int Pipe[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd program; only the copy that dup2 makes on
  // stdout survives there.
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return false;
  std::vector<char *> Argv;
  for (const std::string &A : AArgv) Argv.push_back(const_cast<char *>(A.c_str()));
  Argv.push_back(nullptr);
  // Built before the fork: the child only calls what is safe after one.
  std::vector<std::string> EnvText(AEnv);
  for (char **E = environ; *E != nullptr; ++E) EnvText.emplace_back(*E);
  std::vector<char *> Env;
  for (const std::string &E : EnvText) Env.push_back(const_cast<char *>(E.c_str()));
  Env.push_back(nullptr);
  FPid = ::fork();
  if (FPid < 0) return false;
  if (FPid == 0) {
    const int Null = ::open("/dev/null", O_RDWR);
    ::dup2(Null, 0);
    ::dup2(Pipe[1], 1);
    ::dup2(Null, 2);
    // The child exits with 126 when the folder cannot be entered and 127 when exec fails, so a
    // failed start shows to Wait as a non-zero exit status.
    if (!AWorkDir.empty() && ::chdir(AWorkDir.c_str()) != 0) ::_exit(126);
    ::execvpe(Argv[0], Argv.data(), Env.data());
    ::_exit(127);
  }
  ::close(Pipe[1]);
  FOut = Pipe[0];
  return true;
}

std::optional<std::string> TChildProcess::ReadLine(std::chrono::milliseconds ATimeout) {
  const auto Deadline = std::chrono::steady_clock::now() + ATimeout;
  while (true) {
    const std::size_t Eol = FBuffer.find('\n');
    if (Eol != std::string::npos) {
      std::string Line = FBuffer.substr(0, Eol);
      FBuffer.erase(0, Eol + 1);
      return Line;
    }
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Deadline - std::chrono::steady_clock::now());
    if (FOut < 0 || Left.count() <= 0) return std::nullopt;
    pollfd P{FOut, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline check ends the
    // wait.
    if (::poll(&P, 1, static_cast<int>(Left.count())) <= 0) continue;
    char Chunk[256];
    const ssize_t N = ::read(FOut, Chunk, sizeof Chunk);
    // End of file or a read error ends reading. A final fragment without a line feed stays in
    // FBuffer and is not returned.
    if (N <= 0) return std::nullopt;
    FBuffer.append(Chunk, static_cast<std::size_t>(N));
  }
}

std::optional<int> TChildProcess::Wait(std::chrono::milliseconds ATimeout) {
  const auto Deadline = std::chrono::steady_clock::now() + ATimeout;
  while (FPid > 0) {
    int Status = 0;
    // waitpid has no timeout, so WNOHANG with a 5 ms sleep polls until the deadline.
    const pid_t R = ::waitpid(FPid, &Status, WNOHANG);
    if (R == FPid) {
      // Once the child is reaped, FPid is -1 so that Kill sends no signal to a pid that may since
      // belong to another process.
      FPid = -1;
      return Status;
    }
    if (R < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= Deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

void TChildProcess::Kill() {
  if (FPid > 0) {
    ::kill(FPid, SIGKILL);
    int Status = 0;
    // A blocking wait after SIGKILL reaps the child, retried only when interrupted.
    while (::waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
  }
  if (FOut >= 0) ::close(FOut);
  FOut = -1;
}

bool RunQuietly(const std::vector<std::string> &AArgv) {
  TChildProcess Child;
  if (!Child.Start(AArgv)) return false;
  const std::optional<int> Status = Child.Wait(std::chrono::seconds(60));
  return Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0;
}
