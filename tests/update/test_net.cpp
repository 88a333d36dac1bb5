#include "TestSupport.h"
#include "uAutoUpdate.h"
#include "uNet.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

class NetTest : public ::testing::Test {
protected:
  TTempDir Dir;
  std::string Files;

  void SetUp() override {
    Files = Dir / "site/files";
    std::filesystem::create_directories(Files);
    WriteFile(Files + "/hello.txt", "hello over the wire");
    WriteFile(Files + "/empty.txt", "");
    WriteFile(Files + "/big.bin", std::string(200000, 'b'));
  }
  void TearDown() override { SetTestCaFile(""); }
};

TEST_F(NetTest, DownloadsOverHttpAndFollowsRedirects) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  const std::string Dest = Dir / "got";
  EXPECT_TRUE(DownloadFile(Server.Url() + "/files/hello.txt", Dest));
  EXPECT_EQ(ReadFile(Dest), "hello over the wire");
  EXPECT_TRUE(DownloadFile(Server.Url() + "/redirect/big.bin", Dest));
  EXPECT_EQ(FileSizeOf(Dest), 200000);
}

TEST_F(NetTest, FailedDownloadsLeaveNoFile) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  const std::string Dest = Dir / "got";
  for (const std::string &Url : std::vector<std::string>{
           Server.Url() + "/files/missing.txt", Server.Url() + "/files/empty.txt",
           "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x",
           std::string("ftp://127.0.0.1/x"), std::string("file:///etc/passwd"),
           std::string("not a url")}) {
    WriteFile(Dest, "stale");
    EXPECT_FALSE(DownloadFile(Url, Dest)) << Url;
    EXPECT_FALSE(Exists(Dest)) << Url;
  }
  // A destination that cannot be deleted fails before anything is fetched.
  std::filesystem::create_directories(Dir / "busy/inner");
  EXPECT_FALSE(DownloadFile(Server.Url() + "/files/hello.txt", Dir / "busy"));
  EXPECT_TRUE(Exists(Dir / "busy/inner"));
  // The descriptor limits refuse an oversized body.
  WriteFile(Files + "/huge.inf", std::string(DescriptorMaxBytes + 1, 'x'));
  EXPECT_FALSE(DownloadFile(Server.Url() + "/files/huge.inf", Dest, StartupDescriptorLimits()));
}

// Far below the gigabyte the hostile servers offer, far above what a limit lets through.
constexpr long long FarBelowTheBody = 64LL << 20;

// Whatever the headers say, the limit holds as the bytes arrive, and what
// arrived before it is removed.
TEST_F(NetTest, DescriptorLimitHoldsWhateverTheHeadersSay) {
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  for (const char *Mode : {"chunked", "close", "length"}) {
    const std::string Name = std::string("huge-") + Mode + ".inf";
    ServeHostile(Files + "/" + Name, {OneGiB, Mode, 0, "[file1]\nurl=pkg.bin\n;"});
    const std::string Dest = Dir / "got";
    EXPECT_FALSE(DownloadFile(Server.Url() + "/files/" + Name, Dest, StartupDescriptorLimits()))
        << Mode;
    EXPECT_FALSE(Exists(Dest)) << Mode;
    const long long Sent = BytesSent(Dir / "site", "/files/" + Name);
    EXPECT_GE(Sent, 0) << Mode;
    EXPECT_LT(Sent, FarBelowTheBody) << Mode;
  }
}

// A body of 8 bytes at 8 bytes a second (about one second) against time
// bounds that grow with its announced size, or not.
TEST_F(NetTest, TimeBoundGrowsWithTheAnnouncedSizeUpToItsCap) {
  struct TCase {
    const char *Name;
    const char *Mode;
    long long MaxBytes;
    long CapMs;
    TDownloadResult Expected;
  };
  const TCase Cases[] = {
      {"nothing announced", "chunked", 0, 0, TDownloadResult::TimedOut},
      {"announced by the caller", "chunked", 8, 0, TDownloadResult::Done},
      {"announced by the server", "length", 0, 0, TDownloadResult::Done},
      {"capped", "length", 0, 300, TDownloadResult::TimedOut},
  };
  TTestServer Server(Dir / "site", false);
  ASSERT_TRUE(Server.Started());
  for (const TCase &C : Cases) {
    ServeHostile(Files + "/slow.bin", {8, C.Mode, 8, ""});
    TTransferLimits Limits = StartupPackageLimits();
    Limits.TotalTimeoutMs = 100;
    Limits.SlowBytesPerSecond = 1; // 8 bytes announced: 8 s more
    Limits.TimeoutCapMs = C.CapMs;
    Limits.MaxBytes = C.MaxBytes;
    const std::string Dest = Dir / "got";
    EXPECT_EQ(FetchFile(Server.Url() + "/files/slow.bin", Dest, Limits), C.Expected) << C.Name;
    EXPECT_EQ(Exists(Dest), C.Expected == TDownloadResult::Done) << C.Name;
  }
}

TEST_F(NetTest, HttpsVerifiesCertificates) {
  ASSERT_FALSE(TestCertificates().CaFile.empty());
  TTestServer Server(Dir / "site", true);
  ASSERT_TRUE(Server.Started());
  const std::string Dest = Dir / "got";
  // Our test authority is unknown to the system: refused.
  EXPECT_FALSE(DownloadFile(Server.Url() + "/files/hello.txt", Dest));
  SetTestCaFile(TestCertificates().CaFile);
  EXPECT_TRUE(DownloadFile(Server.Url() + "/files/hello.txt", Dest));
  EXPECT_EQ(ReadFile(Dest), "hello over the wire");
  // The certificate names 127.0.0.1, not localhost.
  const std::string Localhost =
      "https://localhost:" + Server.Url().substr(Server.Url().rfind(':') + 1);
  EXPECT_FALSE(DownloadFile(Localhost + "/files/hello.txt", Dest));
}

TEST_F(NetTest, PostSendsBodyAndHeaders) {
  ASSERT_FALSE(TestCertificates().CaFile.empty());
  for (bool Https : {false, true}) {
    TTestServer Server(Dir / "site", Https);
    ASSERT_TRUE(Server.Started());
    SetTestCaFile(TestCertificates().CaFile);
    ::unlink((Dir / "site/posted.txt").c_str());
    EXPECT_TRUE(HttpPost(Server.Url() + "/mp/collect?measurement_id=G-1&api_secret=s",
                         {"Content-Type: application/json"}, "{\"client_id\":\"x\"}", 3000, 3000));
    EXPECT_EQ(ReadFile(Dir / "site/posted.txt"), "application/json\n{\"client_id\":\"x\"}\n")
        << Https;
  }
}

// With no window yet, a dead or stalling server must not hold the start.
TEST_F(NetTest, StartupDownloadsGiveUpOnDeadAndStallingServers) {
  const std::string Dest = Dir / "got";
  auto Start = Clock::now();
  EXPECT_FALSE(DownloadFile("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", Dest,
                            StartupDescriptorLimits()));
  EXPECT_LT(Clock::now() - Start, std::chrono::seconds(2));

  TSilentServer Silent;
  ASSERT_NE(Silent.Port(), 0);
  const std::string Host = "127.0.0.1:" + std::to_string(Silent.Port());
  // No TLS handshake: the connect time-out ends it.
  Start = Clock::now();
  EXPECT_FALSE(DownloadFile("https://" + Host + "/x", Dest, StartupPackageLimits()));
  EXPECT_LT(Clock::now() - Start, std::chrono::milliseconds(StartupConnectTimeoutMs + 2000));
  EXPECT_FALSE(Exists(Dest));
  // No answer to the request: the stall time-out ends the whole start-up check.
  Start = Clock::now();
  const std::string OldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", Dir.Path().c_str(), 1); // the update folder goes there, not into /tmp
  CheckForUpdate("http://" + Host + "/files/Brelvane.INF");
  OldTmp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", OldTmp.c_str(), 1);
  EXPECT_LT(Clock::now() - Start, std::chrono::milliseconds(StartupStallSeconds * 1000 + 3000));
  // A POST to a silent server ends with its time-outs.
  Start = Clock::now();
  EXPECT_FALSE(HttpPost("http://" + Host + "/mp/collect", {}, "{}", 300, 300));
  EXPECT_LT(Clock::now() - Start, std::chrono::seconds(3));
}

} // namespace
