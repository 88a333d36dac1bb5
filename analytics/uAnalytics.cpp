/*
 * Sends one app-open usage event in the background. SendAppOpenEvent sets up libcurl and OpenSSL
 * on the caller's thread, then starts a detached thread that runs RunAppOpenEvent. That reads or
 * creates a random client identifier in the store, builds a JSON document and a collect address
 * carrying the API secret, and posts it. It logs the outcome with the secret and identifier
 * masked. GRunning counts events in flight, and tests may redirect the endpoint.
 */
#include "uAnalytics.h"

#include "uLog.h"
#include "uNet.h"
#include "uRegistry.h"
#include "uResult.h"
#include "uSystem.h"
#include "uUnicode.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <openssl/crypto.h>

#ifndef BRELVANE_ANALYTICS_URL
#error "BRELVANE_ANALYTICS_URL must be defined by the build"
#endif

namespace {

// Trivially destructible, so an event thread may still touch it while the
// process runs its exit handlers.
constinit std::atomic<int> GRunning{0};

std::mutex GEndpointMutex;
std::string GTestEndpoint;

std::string CurrentEndpoint() {
  std::lock_guard Lock(GEndpointMutex);
  // An empty test endpoint means the address fixed by the build.
  return GTestEndpoint.empty() ? std::string(BRELVANE_ANALYTICS_URL) : GTestEndpoint;
}

// The event thread may still be inside libcurl and OpenSSL when the process
// ends by returning from main. Both are set up here, on the calling thread,
// and never torn down: OpenSSL's own exit handler would free its tables
// under the thread's feet. It only works before anything else in the process
// has used OpenSSL, which is why the event starts first.
void PrepareNetwork() {
  static std::once_flag Once;
  // call_once runs the setup only once per process, however many events start or whichever
  // function calls first.
  std::call_once(Once, [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

void FillRandom(unsigned char *ABuffer, std::size_t ASize) {
  std::size_t Done = 0;
  // getrandom may return fewer bytes than asked, so it loops. An interrupted call is retried; any
  // other failure keeps the bytes already filled and falls through to /dev/urandom.
  while (Done < ASize) {
    const ssize_t N = ::getrandom(ABuffer + Done, ASize - Done, 0);
    if (N > 0) {
      Done += static_cast<std::size_t>(N);
    } else if (N < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (Done == ASize) return;
  // Kernels without getrandom(2).
  const int Fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (Fd < 0) throw std::runtime_error("no random source");
  while (Done < ASize) {
    const ssize_t N = ::read(Fd, ABuffer + Done, ASize - Done);
    if (N > 0) {
      Done += static_cast<std::size_t>(N);
    } else if (!(N < 0 && errno == EINTR)) {
      ::close(Fd);
      // A read of 0 bytes or a real error ends the attempt with an exception, rather than looping
      // forever.
      throw std::runtime_error("no random source");
    }
  }
  ::close(Fd);
}

// Texts that come from elsewhere (libcurl, the store) could quote the
// request: the identifier and the secret never reach a log.
std::string WithoutSecrets(std::string AText, std::initializer_list<std::string_view> ASecrets) {
  for (const std::string_view Secret : ASecrets) {
    // An empty secret is skipped: find of an empty view matches at every position, so the loop
    // below would never end.
    if (Secret.empty()) continue;
    for (std::size_t At; (At = AText.find(Secret)) != std::string::npos;)
      AText.replace(At, Secret.size(), "(hidden)");
  }
  return AText;
}

// The address without its query, which holds the secret.
std::string_view WithoutQuery(std::string_view AUrl) { return AUrl.substr(0, AUrl.find('?')); }

void AppendEscape(std::string &AOut, std::uint32_t AUnit) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  AOut += "\\u";
  for (int Shift = 12; Shift >= 0; Shift -= 4) AOut += Digits[(AUnit >> Shift) & 0xF];
}

} // namespace

std::string GetBuildConfig() { return "Release"; }

// Returns 38 characters: 32 hex digits in groups of 8-4-4-4-12, with the dashes added before bytes
// 4, 6, 8 and 10, inside braces.
std::string NewGuidText() {
  unsigned char Bytes[16];
  FillRandom(Bytes, sizeof Bytes);
  Bytes[6] = static_cast<unsigned char>((Bytes[6] & 0x0F) | 0x40); // version 4
  Bytes[8] = static_cast<unsigned char>((Bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Text = "{";
  for (int I = 0; I < 16; ++I) {
    if (I == 4 || I == 6 || I == 8 || I == 10) Text += '-';
    Text += Digits[Bytes[I] >> 4];
    Text += Digits[Bytes[I] & 0xF];
  }
  Text += '}';
  return Text;
}

std::string GetClientId() {
  TRegistryKey Key;
  // Opened for writing because a missing identifier is created and stored. If it cannot be opened,
  // the empty result makes RunAppOpenEvent return NoClientId.
  if (!Key.OpenForWrite(AnalyticsKeyPath)) {
    Log(TLogCategory::Analytics, TLogLevel::Warning, "no client identifier: ", Key.LastOpenError());
    return std::string();
  }
  std::string Id;
  if (Key.ValueExists(ClientIdValueName)) Id = Key.ReadString(ClientIdValueName);
  // An empty stored value counts as missing and is replaced.
  if (Id.empty()) {
    Id = NewGuidText();
    Key.WriteString(ClientIdValueName, Id);
  }
  Key.Close();
  return Id;
}

std::string JsonString(std::string_view AText) {
  std::string Out;
  Out.reserve(AText.size() + 2);
  Out += '"';
  for (std::size_t Pos = 0; Pos < AText.size();) {
    // NextCodePoint advances Pos past one code point, so the loop needs no increment of its own.
    const char32_t Code = NextCodePoint(AText, Pos, TBadUtf8::Replacement);
    switch (Code) {
    case '"': Out += "\\\""; break;
    case '\\': Out += "\\\\"; break;
    case '\b': Out += "\\b"; break;
    case '\t': Out += "\\t"; break;
    case '\n': Out += "\\n"; break;
    case '\f': Out += "\\f"; break;
    case '\r': Out += "\\r"; break;
    default:
      if (Code < 0x20 || Code > 0x7F) {
        std::u16string Units;
        AppendUtf16(Units, Code);
        for (const char16_t Unit : Units) AppendEscape(Out, Unit);
      } else {
        Out += static_cast<char>(Code);
      }
    }
  }
  Out += '"';
  return Out;
}

std::string BuildAppOpenDocument(std::string_view AClientId, std::string_view AAppName,
                                 std::string_view AAppVersion, std::string_view ABuildConfig,
                                 std::string_view AOS) {
  // The document takes the form {"client_id":…,"events":[{"name":"app_open","params":{…}}]}, with
  // every value passed through JsonString.
  std::string Doc = "{\"client_id\":" + JsonString(AClientId);
  Doc += ",\"events\":[{\"name\":\"app_open\",\"params\":{\"app_name\":" + JsonString(AAppName);
  Doc += ",\"app_version\":" + JsonString(AAppVersion);
  Doc += ",\"build_config\":" + JsonString(ABuildConfig);
  Doc += ",\"os\":" + JsonString(AOS);
  Doc += "}}]}";
  return Doc;
}

std::string BuildCollectUrl(std::string_view AEndpoint, std::string_view AApiSecret) {
  while (!AEndpoint.empty() && AEndpoint.back() == '/') AEndpoint.remove_suffix(1);
  // Trailing slashes have been stripped, so an endpoint given as E// still yields
  // E/mp/collect?measurement_id=….
  std::string Url(AEndpoint);
  Url += "/mp/collect?measurement_id=";
  Url += MeasurementId;
  Url += "&api_secret=";
  Url += AApiSecret;
  return Url;
}

TAppOpenOutcome RunAppOpenEvent(const std::string &AEndpoint, const std::string &AAppName,
                                const std::string &AAppVersion, const std::string &AApiSecret,
                                long AConnectTimeoutMs, long AResponseTimeoutMs) {
  // PrepareNetwork is repeated here so direct callers such as tests are set up too; call_once
  // makes it a no-op after the first time.
  PrepareNetwork();
  std::string ClientId;
  try {
    ClientId = GetClientId();
  } catch (const std::exception &E) {
    Log(TLogCategory::Analytics, TLogLevel::Warning,
        "usage event not sent: no usable client identifier: ",
        WithoutSecrets(E.what(), {AApiSecret}));
    // After logging, the exception goes on to the caller.
    throw;
  }
  if (ClientId.empty()) {
    Log(TLogCategory::Analytics, TLogLevel::Info, "usage event not sent: no client identifier");
    return TAppOpenOutcome::NoClientId;
  }
  const std::string Body =
      BuildAppOpenDocument(ClientId, AAppName, AAppVersion, GetBuildConfig(), GetOSDescription());
  const std::string Url = BuildCollectUrl(AEndpoint, AApiSecret);
  TTransferReport Report;
  const bool Answered = HttpPost(Url, {"Content-Type: application/json"}, Body, AConnectTimeoutMs,
                                 AResponseTimeoutMs, &Report);
  // Only the part before '?' is logged, and it is masked again in case the identifier or secret
  // appears in it.
  const std::string Where = WithoutSecrets(std::string(WithoutQuery(Url)), {AApiSecret, ClientId});
  const std::string Error = WithoutSecrets(Report.Error, {AApiSecret, ClientId});
  if (!Answered) {
    // No network is a normal state of a desktop; anything else went wrong.
    Log(TLogCategory::Analytics, Report.Unreachable ? TLogLevel::Info : TLogLevel::Warning,
        "usage event not answered by ", Where, ": ", Error);
    return TAppOpenOutcome::NotAnswered;
  }
  // Any 2xx status counts as accepted. Both cases return Answered; a refusal shows only in the log
  // level.
  const bool Accepted = Report.HttpStatus >= 200 && Report.HttpStatus < 300;
  Log(TLogCategory::Analytics, Accepted ? TLogLevel::Info : TLogLevel::Warning, "usage event ",
      Accepted ? "sent to " : "refused by ", Where, ": HTTP ", Report.HttpStatus);
  return TAppOpenOutcome::Answered;
}

void SendAppOpenEvent(const std::string &AAppName, const std::string &AAppVersion,
                      const std::string &AApiSecret) {
  try {
    PrepareNetwork();
    // Every value is captured by copy, so the detached thread never refers to the caller's
    // strings. The endpoint is read now, so a later test change does not affect this event.
    auto Work = [Endpoint = CurrentEndpoint(), Name = AAppName, Version = AAppVersion,
                 Secret = AApiSecret]() noexcept {
      try {
        RunAppOpenEvent(Endpoint, Name, Version, Secret);
      } catch (...) {
        Log(TLogCategory::Analytics, TLogLevel::Warning,
            "usage event not sent: ", CurrentFailure().Reason);
      }
      // Runs after success and after any caught failure alike, so AppOpenEventsRunning falls back
      // to zero.
      GRunning.fetch_sub(1);
    };
    // The thread takes no signals: they stay with the program's own threads,
    // and a broken connection cannot end the process with SIGPIPE.
    sigset_t All, Old;
    sigfillset(&All);
    // A new thread inherits the signal mask in force when it is created. The caller's own mask is
    // restored once the thread is started.
    pthread_sigmask(SIG_SETMASK, &All, &Old);
    // Counted before the thread starts, so a thread that finishes at once cannot drive the count
    // below zero. The count is undone if the thread cannot be created.
    GRunning.fetch_add(1);
    try {
      std::thread(std::move(Work)).detach();
    } catch (...) {
      GRunning.fetch_sub(1);
    }
    pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  } catch (...) {
    Log(TLogCategory::Analytics, TLogLevel::Warning,
        "usage event not started: ", CurrentFailure().Reason);
  }
}

void SetAnalyticsEndpointForTests(const std::string &AEndpoint) {
  std::lock_guard Lock(GEndpointMutex);
  GTestEndpoint = AEndpoint;
}

// Lets tests wait until every started event has finished.
int AppOpenEventsRunning() { return GRunning.load(); }
