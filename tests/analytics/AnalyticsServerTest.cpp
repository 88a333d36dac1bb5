// The event on the wire, against a stand-in service on 127.0.0.1, and the
// process ending while the event thread is still busy.
#include "AnalyticsFixture.h"
#include "LogCapture.h"
#include "TestProcess.h"

#include "uNet.h"
#include "uRegistry.h"
#include "uSystem.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Passed as the API secret. The request line must carry it, and the log test checks that no log
// line ever does.
constexpr char Secret[] = "pL7fDq8MyIg9Qk1WxJo1Iu";

struct TRecordedRequest {
  // One request as the collect server recorded it in its numbered .line, .headers and .body files.
  std::string Line, Headers, Body;
};

// A self-signed certificate for 127.0.0.1, trusted by this process.
class TCertificate : public ::testing::Environment {
public:
  void SetUp() override {
    // Our own servers are never reached through a proxy the environment names.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    Folder = MakeTempFolder("brelvane-cert");
    ASSERT_FALSE(Folder.empty());
    ASSERT_TRUE(
        RunQuietly({BRELVANE_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    (Folder / "key.pem").string(), "-out", (Folder / "ca.pem").string(), "-days",
                    "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
    // Registers the new certificate as the one to trust, so HTTPS to the local servers verifies;
    // TearDown clears it.
    SetTestCaFile((Folder / "ca.pem").string());
  }
  void TearDown() override {
    SetTestCaFile("");
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
  }
  static inline std::filesystem::path Folder;
};

// Registered during static initialisation, so it takes effect before the tests run; the test
// framework takes over the pointer.
const auto *const GCertificate = ::testing::AddGlobalTestEnvironment(new TCertificate);

class TCollectTest : public TAnalyticsStoreTest {
protected:
  void SetUp() override {
    TAnalyticsStoreTest::SetUp();
    // Each test gets its own record folder under its temporary root.
    FRecord = FRoot / "record";
    std::filesystem::create_directories(FRecord);
  }

  void TearDown() override {
    // The base TearDown waits for event threads first, so no thread still uses the endpoint or the
    // server when they are reset and killed.
    TAnalyticsStoreTest::TearDown();
    SetAnalyticsEndpointForTests("");
    FServer.Kill();
  }

  // Starts the stand-in service; returns its endpoint, empty on failure.
  std::string StartServer(const std::string &AMode, int AStatus = 204) {
    const std::filesystem::path &Cert = TCertificate::Folder;
    if (!FServer.Start({BRELVANE_PYTHON, BRELVANE_ANALYTICS_SCRIPTS "/collect_server.py", "--mode",
                        AMode, "--status", std::to_string(AStatus), "--cert",
                        (Cert / "ca.pem").string(), "--key", (Cert / "key.pem").string(),
                        "--record", FRecord.string()}))
      return {};
    const std::optional<std::string> Line = FServer.ReadLine(20s);
    // rfind with position 0 tests for the prefix only.
    if (!Line || Line->rfind("PORT ", 0) != 0) return {};
    return "https://127.0.0.1:" + Line->substr(5);
  }

  std::vector<TRecordedRequest> Requests() const {
    std::vector<TRecordedRequest> Result;
    // Reads 0, 1, 2 and so on, stopping at the first missing index.
    for (int I = 0; std::filesystem::exists(FRecord / (std::to_string(I) + ".line")); ++I) {
      const std::filesystem::path Base = FRecord / std::to_string(I);
      Result.push_back({ReadFile(Base.string() + ".line"), ReadFile(Base.string() + ".headers"),
                        ReadFile(Base.string() + ".body")});
    }
    return Result;
  }

  void ExpectEvent(const TRecordedRequest &ARequest, const std::string &AClientId,
                   const std::string &AVersion) {
    EXPECT_EQ(ARequest.Line,
              std::string("POST /mp/collect?measurement_id=G-W4TQRB8ZKM&api_secret=") + Secret +
                  " HTTP/1.1");
    // The leading and trailing newlines require a whole header line, not a substring of another
    // header.
    EXPECT_NE(ARequest.Headers.find("\nContent-Type: application/json\n"), std::string::npos)
        << ARequest.Headers;
    // Searching again after the first Content-Type must find nothing: the header appears exactly
    // once.
    EXPECT_EQ(ARequest.Headers.find("Content-Type", ARequest.Headers.find("Content-Type") + 1),
              std::string::npos)
        << ARequest.Headers;
    // The body must equal what BuildAppOpenDocument produces for the same identifier, version and
    // system description.
    EXPECT_EQ(ARequest.Body,
              BuildAppOpenDocument(AClientId, "Vesnar", AVersion, "Release", GetOSDescription()));
  }

  std::filesystem::path FRecord;
  TChildProcess FServer;
};

// A port on 127.0.0.1 where nothing listens.
std::string ClosedEndpoint() {
  // Binding port 0 lets the system pick a free port. Closing the socket then leaves that port with
  // no listener.
  const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Addr{};
  Addr.sin_family = AF_INET;
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof Addr;
  if (::bind(Fd, reinterpret_cast<sockaddr *>(&Addr), sizeof Addr) != 0 ||
      ::getsockname(Fd, reinterpret_cast<sockaddr *>(&Addr), &Len) != 0)
    return {};
  ::close(Fd);
  return "https://127.0.0.1:" + std::to_string(ntohs(Addr.sin_port));
}

double SecondsSince(std::chrono::steady_clock::time_point AStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

} // namespace

TEST_F(TCollectTest, OneEventPerStartWithTheSameIdentifier) {
  const std::string Url = StartServer("answer");
  ASSERT_FALSE(Url.empty());
  SetAnalyticsEndpointForTests(Url);

  // The first start creates the identifier in the store; the second must send the same one.
  SendAppOpenEvent("Vesnar", "1.2.0.23", Secret);
  ASSERT_TRUE(WaitForEventThreads(8s));
  std::vector<TRecordedRequest> Sent = Requests();
  ASSERT_EQ(Sent.size(), 1u);
  const std::string Id = GetClientId();
  ExpectEvent(Sent[0], Id, "1.2.0.23");

  // Next start, from an executable without a version record.
  SendAppOpenEvent("Vesnar", "", Secret);
  ASSERT_TRUE(WaitForEventThreads(8s));
  Sent = Requests();
  ASSERT_EQ(Sent.size(), 2u);
  ExpectEvent(Sent[1], Id, "");
}

TEST_F(TCollectTest, ErrorStatusChangesNothing) {
  WriteAnalyticsKey("\"ClientId\"=\"{00000000-1111-4222-8333-444444444444}\"");
  const std::string Before = ReadFile(StoreFile());
  const std::string Url = StartServer("answer", 500);
  ASSERT_FALSE(Url.empty());
  // Status 500 still counts as an answer, and the store file stays byte for byte the same.
  EXPECT_EQ(RunAppOpenEvent(Url, "Vesnar", "1.2.0.23", Secret), TAppOpenOutcome::Answered);
  const std::vector<TRecordedRequest> Sent = Requests();
  ASSERT_EQ(Sent.size(), 1u);
  ExpectEvent(Sent[0], "{00000000-1111-4222-8333-444444444444}", "1.2.0.23");
  EXPECT_EQ(ReadFile(StoreFile()), Before);
}

TEST_F(TCollectTest, NoEventWithoutAUsableIdentifier) {
  const std::string Url = StartServer("answer");
  ASSERT_FALSE(Url.empty());
  SetAnalyticsEndpointForTests(Url);

  // An identifier stored as a number is not usable: no request goes out and the store is left as
  // it was.
  WriteAnalyticsKey("\"ClientId\"=dword:0000002a");
  const std::string Before = ReadFile(StoreFile());
  SendAppOpenEvent("Vesnar", "1.2.0.23", Secret);
  ASSERT_TRUE(WaitForEventThreads(8s));
  EXPECT_EQ(ReadFile(StoreFile()), Before);

  WriteFile(FRoot / "file", "x");
  ::setenv("XDG_CONFIG_HOME", (FRoot / "file").c_str(), 1);
  SendAppOpenEvent("Vesnar", "1.2.0.23", Secret);
  ASSERT_TRUE(WaitForEventThreads(8s));

  EXPECT_EQ(Requests().size(), 0u);
}

TEST_F(TCollectTest, NothingListening) {
  const std::string Url = ClosedEndpoint();
  ASSERT_FALSE(Url.empty());
  SetAnalyticsEndpointForTests(Url);
  SendAppOpenEvent("Vesnar", "1.2.0.23", Secret);
  // A refused connection ends the thread long before the connection time-out.
  EXPECT_TRUE(WaitForEventThreads(2s));
  EXPECT_EQ(RunAppOpenEvent(Url, "Vesnar", "1.2.0.23", Secret), TAppOpenOutcome::NotAnswered);
}

TEST_F(TCollectTest, SilentServerHoldsOnlyTheThreadForTheConnectionTimeout) {
  const std::string Url = StartServer("silent");
  ASSERT_FALSE(Url.empty());
  SetAnalyticsEndpointForTests(Url);
  const auto Start = std::chrono::steady_clock::now();
  SendAppOpenEvent("Vesnar", "1.2.0.23", Secret);
  // Sending only starts the thread: the call returns in under half a second.
  EXPECT_LT(SecondsSince(Start), 0.5); // the caller does not wait
  EXPECT_EQ(AppOpenEventsRunning(), 1);
  ASSERT_TRUE(WaitForEventThreads(6s));
  // The TLS handshake never comes: the 3000 ms connection time-out ends it.
  EXPECT_GE(SecondsSince(Start), 2.9);
  // The window of 2.9 to 5 s is wide enough for a slow machine, yet rules out a second connection
  // attempt.
  EXPECT_LT(SecondsSince(Start), 5.0);
  EXPECT_EQ(Requests().size(), 0u);
}

TEST_F(TCollectTest, UnansweredRequestIsBoundedByTheResponseTimeout) {
  const std::string Url = StartServer("stall");
  ASSERT_FALSE(Url.empty());
  const auto Start = std::chrono::steady_clock::now();
  // With the extra limits of 1000 and 300, the call must give up within 2.5 s even though the
  // request was received.
  EXPECT_EQ(RunAppOpenEvent(Url, "Vesnar", "1.2.0.23", Secret, 1000, 300),
            TAppOpenOutcome::NotAnswered);
  EXPECT_LT(SecondsSince(Start), 2.5);
  EXPECT_EQ(Requests().size(), 1u); // sent, then nobody answered
}

// The process leaves main while the event thread is at some step of its
// work (store, TLS set-up, waiting for the answer): it must end at once with
// its own exit code, never crash or hang.
TEST_F(TCollectTest, ProcessEndsCleanlyWhileTheEventIsUnderWay) {
  // Relative CA path: the probe's copy of it stays in place during exit.
  const auto RunProbe = [&](const std::string &AUrl, long ADelayUs) {
    TChildProcess Probe;
    // Runs in the certificate folder, so the relative path "ca.pem" resolves. Its own store goes
    // under this test's root.
    ASSERT_TRUE(Probe.Start({BRELVANE_EXIT_PROBE, AUrl, "ca.pem", std::to_string(ADelayUs)},
                            {"XDG_CONFIG_HOME=" + FRoot.string()}, TCertificate::Folder.string()));
    // A probe still running after 3 s, or ending other than by exiting with code 0, fails the run.
    const std::optional<int> Status = Probe.Wait(3s);
    ASSERT_TRUE(Status.has_value()) << AUrl << " delay " << ADelayUs << " us: still running";
    EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0)
        << AUrl << " delay " << ADelayUs << " us: wait status " << *Status;
  };
  const std::string Answering = StartServer("answer");
  ASSERT_FALSE(Answering.empty());
  TChildProcess Silent, Stalling;
  // The silent and stalling servers record into their own folders, so Requests() still counts only
  // the answering server.
  for (const char *Mode : {"silent", "stall"}) {
    TChildProcess &Server = std::string(Mode) == "silent" ? Silent : Stalling;
    ASSERT_TRUE(Server.Start({BRELVANE_PYTHON, BRELVANE_ANALYTICS_SCRIPTS "/collect_server.py",
                              "--mode", Mode, "--cert", (TCertificate::Folder / "ca.pem").string(),
                              "--key", (TCertificate::Folder / "key.pem").string(), "--record",
                              (FRoot / Mode).string()}));
    std::filesystem::create_directories(FRoot / Mode);
  }
  const std::optional<std::string> SilentPort = Silent.ReadLine(20s);
  const std::optional<std::string> StallingPort = Stalling.ReadLine(20s);
  ASSERT_TRUE(SilentPort && StallingPort);
  const std::vector<std::string> Urls = {Answering, "https://127.0.0.1:" + SilentPort->substr(5),
                                         "https://127.0.0.1:" + StallingPort->substr(5),
                                         ClosedEndpoint()};
  // Four endpoints times ten delays give 40 probe runs, ending the process at different steps of
  // the event.
  for (const std::string &Url : Urls)
    for (long Delay : {0L, 100L, 300L, 1000L, 2000L, 4000L, 8000L, 15000L, 30000L, 60000L})
      RunProbe(Url, Delay);

  // Given the time, the probe does send: the runs above exercise a real event.
  const std::size_t Before = Requests().size();
  // A one-second delay lets the event finish, so the answering server must record exactly one more
  // request.
  RunProbe(Answering, 1000000);
  EXPECT_EQ(Requests().size(), Before + 1);
}

// The log tells how the event went, a warning only when something other than
// a missing network stopped it, and never holds the identifier or the secret.
TEST_F(TCollectTest, TheLogTellsTheResultButNeitherIdentifierNorSecret) {
  const std::string Id = "{00000000-1111-4222-8333-444444444444}";
  WriteAnalyticsKey("\"ClientId\"=\"" + Id + "\"");
  struct TCase {
    const char *Name;
    const char *Mode; // the stand-in service, or null for a closed port
    int Status;
    TLogLevel Level;
    std::string Says;
    bool SecretInAddress = false;
  };
  using enum TLogLevel;
  // Each case gives the log level expected and the prefix the line must start with; {URL} is
  // replaced by the endpoint used.
  const TCase Cases[] = {
      {"accepted", "answer", 204, Info, "usage event sent to {URL}/mp/collect: HTTP 204"},
      {"refused", "answer", 400, Warning, "usage event refused by {URL}/mp/collect: HTTP 400"},
      {"server error", "answer", 503, Warning, "usage event refused by {URL}/mp/collect: HTTP 503"},
      {"no answer", "stall", 204, Warning, "usage event not answered by {URL}/mp/collect: "},
      {"nothing listening", nullptr, 0, Info, "usage event not answered by {URL}/mp/collect: "},
      // An address can carry a user name: it is hidden all the same.
      {"secret in the address", nullptr, 0, Info, "usage event not answered by ", true},
  };
  for (const TCase &C : Cases) {
    // Every case starts from a fresh server and an empty record folder, so Requests() counts only
    // this case's request.
    FServer.Kill();
    std::filesystem::remove_all(FRecord);
    std::filesystem::create_directories(FRecord);
    std::string Url = C.Mode ? StartServer(C.Mode, C.Status) : ClosedEndpoint();
    ASSERT_FALSE(Url.empty()) << C.Name;
    // Puts the secret followed by @ in front of the host, as a user part of the address.
    if (C.SecretInAddress) Url.insert(std::string("https://").size(), std::string(Secret) + "@");
    std::string Says = C.Says;
    // The placeholder is five characters long. The last case has none, so only the fixed prefix is
    // checked.
    if (const std::size_t At = Says.find("{URL}"); At != std::string::npos)
      Says.replace(At, 5, Url);
    const TLogCapture Capture;
    RunAppOpenEvent(Url, "Vesnar", "1.2.0.23", Secret, 1000, 500);
    const std::vector<TLoggedLine> Lines = Capture.Lines();
    // Each event must log exactly one line, whatever its outcome.
    ASSERT_EQ(Lines.size(), 1u) << C.Name << "\n" << Capture.Text();
    EXPECT_EQ(Lines[0].Category, TLogCategory::Analytics) << C.Name;
    EXPECT_EQ(Lines[0].Level, C.Level) << C.Name << ": " << Lines[0].Text;
    // A find from position 0 backwards succeeds only when the line starts with the expected text.
    EXPECT_EQ(Lines[0].Text.rfind(Says, 0), 0u) << C.Name << ": " << Lines[0].Text;
    EXPECT_EQ(Lines[0].Text.find(Secret), std::string::npos) << C.Name << ": " << Lines[0].Text;
    EXPECT_EQ(Lines[0].Text.find(Id), std::string::npos) << C.Name << ": " << Lines[0].Text;
    EXPECT_EQ(Lines[0].Text.find("api_secret"), std::string::npos) << C.Name;
    if (C.Mode) {
      // Only cases with a running server record a request; the closed-port cases never reach one.
      EXPECT_EQ(Requests().size(), 1u) << C.Name; // the event did go out
    }
  }
}
