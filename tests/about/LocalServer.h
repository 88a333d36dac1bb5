// A throw-away HTTP server on 127.0.0.1 (python3's http.server in a child
// process) that serves one temporary folder; the folder goes with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <sys/types.h>

class TLocalServer {
public:
  // Makes a private root folder, writes a small python script into it and starts it through popen.
  // The script binds port 0 so the system picks a free port, then prints that port and its process
  // id on one line. If any step fails, FUrl stays empty, which is how callers detect the failure.
  TLocalServer() {
    char Template[] = "/tmp/brelvane-about-XXXXXX";
    if (::mkdtemp(Template) == nullptr) return;
    FRoot = Template;
    std::filesystem::create_directories(FRoot / "www" / "files");
    const std::filesystem::path Script = FRoot / "serve.py";
    std::ofstream(Script) << "import functools, http.server, os, sys\n"
                             "class Handler(http.server.SimpleHTTPRequestHandler):\n"
                             "    def log_message(self, *args):\n"
                             "        pass\n"
                             "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),\n"
                             "    functools.partial(Handler, directory=sys.argv[1]))\n"
                             "print(server.server_address[1], os.getpid(), flush=True)\n"
                             "server.serve_forever()\n";
    // exec makes python3 replace the shell. The printed process id is then the process that popen
    // waits on, and the SIGTERM in the destructor reaches the server itself.
    const std::string Command =
        "exec python3 '" + Script.string() + "' '" + (FRoot / "www").string() + "'";
    FPipe = ::popen(Command.c_str(), "r");
    if (FPipe == nullptr) return;
    int Port = 0;
    long Pid = 0;
    // flush=True in the script is what lets this read return while the server goes on serving.
    if (std::fscanf(FPipe, "%d %ld", &Port, &Pid) == 2) {
      FPid = static_cast<pid_t>(Pid);
      FUrl = "http://127.0.0.1:" + std::to_string(Port);
    }
  }
  // kill must come before pclose, because pclose waits for the child to end and serve_forever
  // would otherwise never return. Errors while removing the root are ignored.
  ~TLocalServer() {
    if (FPid > 0) ::kill(FPid, SIGTERM);
    if (FPipe != nullptr) ::pclose(FPipe);
    std::error_code Ignored;
    if (!FRoot.empty()) std::filesystem::remove_all(FRoot, Ignored);
  }
  TLocalServer(const TLocalServer &) = delete;
  TLocalServer &operator=(const TLocalServer &) = delete;

  // Scheme, host and port; empty when the server did not start.
  const std::string &Url() const { return FUrl; }
  // Publishes AContent as "/files/" + AName.
  void Publish(const std::string &AName, const std::string &AContent) const {
    // The file is written in binary so the content, including zero bytes, is served unchanged.
    std::ofstream(FRoot / "www" / "files" / AName, std::ios::binary) << AContent;
  }
  // The non-throwing-on-absence form of remove returns false for a name that is not there, so
  // unpublishing twice is harmless.
  void Unpublish(const std::string &AName) const {
    std::filesystem::remove(FRoot / "www" / "files" / AName);
  }
  // A scratch folder of the test, removed with the server.
  std::filesystem::path Scratch(const std::string &AName) const {
    const std::filesystem::path Path = FRoot / "scratch" / AName;
    std::filesystem::create_directories(Path);
    return Path;
  }

private:
  std::filesystem::path FRoot;
  std::FILE *FPipe = nullptr;
  pid_t FPid = 0;
  std::string FUrl;
};

// A temporary folder, removed with everything in it.
class TScratchDir {
public:
  // If mkdtemp fails, FPath stays empty and the destructor removes nothing.
  TScratchDir() {
    char Template[] = "/tmp/brelvane-scratch-XXXXXX";
    if (::mkdtemp(Template) != nullptr) FPath = Template;
  }
  ~TScratchDir() {
    std::error_code Ignored;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, Ignored);
  }
  TScratchDir(const TScratchDir &) = delete;
  TScratchDir &operator=(const TScratchDir &) = delete;
  const std::filesystem::path &Path() const { return FPath; }

private:
  std::filesystem::path FPath;
};

// Sets an environment variable for the life of the object.
class TEnvOverride {
public:
  // Remembers whether the variable existed at all, so the destructor can tell an empty old value
  // from no value.
  TEnvOverride(const char *AName, const std::string &AValue) : FName(AName) {
    if (const char *Old = std::getenv(AName)) {
      FOld = Old;
      FHadOld = true;
    }
    ::setenv(AName, AValue.c_str(), 1);
  }
  // Restores the old value, or unsets a variable that did not exist before.
  ~TEnvOverride() {
    if (FHadOld)
      ::setenv(FName.c_str(), FOld.c_str(), 1);
    else
      ::unsetenv(FName.c_str());
  }
  TEnvOverride(const TEnvOverride &) = delete;
  TEnvOverride &operator=(const TEnvOverride &) = delete;

private:
  std::string FName, FOld;
  bool FHadOld = false;
};

// Reads in binary with stream iterators so zero bytes and line ends come back unchanged. A file
// that cannot be opened gives an empty string.
inline std::string ReadWholeFile(const std::filesystem::path &APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}
