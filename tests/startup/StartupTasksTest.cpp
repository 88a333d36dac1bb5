// The start-up tasks as built with BRELVANE_ONLINE on and off, against a server
// of the test's own that notes every request.
#include "uAnalytics.h"
#include "uStartupTasks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#ifndef BRELVANE_ONLINE
#error "BRELVANE_ONLINE must be defined"
#endif

namespace {

namespace fs = std::filesystem;

// Each test gets its own config and temp folders through XDG_CONFIG_HOME and TMPDIR, and its own
// recording server. The server writes every request it receives to Log. Both test hooks send the
// start-up tasks and the usage event to that server, and TearDown passes them empty strings again.
class StartupTasks : public ::testing::Test {
protected:
  fs::path Root;
  fs::path Log;
  std::FILE *Pipe = nullptr;
  // ServerPid stays 0 when the server never printed its pid, and TearDown then sends no signal.
  pid_t ServerPid = 0;
  std::string Url;

  void SetUp() override {
    char Template[] = "/tmp/brelvane-startup-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(Template));
    Root = Template;
    Log = Root / "requests.log";
    fs::create_directories(Root / "config");
    fs::create_directories(Root / "tmp");
    ::setenv("XDG_CONFIG_HOME", (Root / "config").c_str(), 1);
    ::setenv("TMPDIR", (Root / "tmp").c_str(), 1);
    // exec makes the shell that popen starts become the server itself, so the pid the server
    // prints is popen's child and pclose waits on that process.
    const std::string Command =
        "exec '" TEST_PYTHON "' '" TEST_RECORD_SERVER "' '" + Log.string() + "'";
    Pipe = ::popen(Command.c_str(), "r");
    ASSERT_NE(nullptr, Pipe);
    int Port = 0;
    long Pid = 0;
    // fscanf blocks until the server has written its port and pid, so no test starts before the
    // server has reported them.
    ASSERT_EQ(2, std::fscanf(Pipe, "%d %ld", &Port, &Pid)) << "the recording server did not start";
    ServerPid = static_cast<pid_t>(Pid);
    Url = "http://127.0.0.1:" + std::to_string(Port);
    SetStartupServerUrlForTests(Url);
    SetAnalyticsEndpointForTests(Url);
  }

  void TearDown() override {
    SetStartupServerUrlForTests({});
    SetAnalyticsEndpointForTests({});
    // pclose waits for the child to end, so the server is signalled before the pipe is closed.
    if (ServerPid > 0) ::kill(ServerPid, SIGTERM);
    if (Pipe != nullptr) ::pclose(Pipe);
    std::error_code Ignored;
    fs::remove_all(Root, Ignored);
  }

  // Runs the tasks and waits for the usage event's thread, if any, to end.
  void RunAndSettle() {
    // The argument is a program path passed as is; the start-up tasks may run the usage event on a
    // thread of its own, so the call can return before that event is sent.
    RunStartupTasks("/opt/brelvane/Brelvane");
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Polls every 10 ms for up to 15 s; the assertion after the loop fails the test if a usage
    // event is still running then.
    while (AppOpenEventsRunning() > 0 && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(0, AppOpenEventsRunning());
  }

  // An empty string when the server logged nothing, or when the log file was never created.
  std::string Requests() const {
    std::ifstream In(Log);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
  }

  // Both folders live under the per-test Root, so they show only what this run of the start-up
  // tasks created.
  bool HasUpdateFolder() const { return fs::exists(Root / "tmp" / "BrelvaneUpdate"); }
  bool HasStore() const { return fs::exists(Root / "config" / "Korbisk"); }
};

#if BRELVANE_ONLINE

TEST_F(StartupTasks, DefaultBuildSendsTheEventAndAsksForAnUpdate) {
  RunAndSettle();
  const std::string Seen = Requests();
  EXPECT_NE(std::string::npos, Seen.find("GET /files/Brelvane.INF ")) << Seen;
  EXPECT_NE(std::string::npos, Seen.find("POST /mp/collect?measurement_id=")) << Seen;
  EXPECT_TRUE(HasUpdateFolder());
  EXPECT_TRUE(HasStore()) << "the usage event keeps its client identifier";
}

#else

TEST_F(StartupTasks, OfflineBuildSendsNothingAndTouchesNothing) {
  RunAndSettle();
  EXPECT_EQ("", Requests());
  EXPECT_FALSE(HasUpdateFolder());
  EXPECT_FALSE(HasStore());
}

#endif

} // namespace
