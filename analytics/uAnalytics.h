// The anonymous "app_open" usage event sent once per start.
#pragma once

#include <string>
#include <string_view>

// Starts the event on a detached thread of its own and returns at once. The
// thread works on its own copies of the texts; every failure is silent.
void SendAppOpenEvent(const std::string &AAppName, const std::string &AAppVersion,
                      const std::string &AApiSecret);

// The client identifier kept in the per-user store, made on first use.
// Empty when the key cannot be opened or created; throws when the stored
// value is not a string or a new one cannot be made or stored.
std::string GetClientId();

std::string GetBuildConfig();

// ---- Pieces of the event, exposed for tests -------------------------------

inline constexpr char AnalyticsKeyPath[] = "Software\\Korbisk\\Analytics";
inline constexpr char ClientIdValueName[] = "ClientId";
inline constexpr char MeasurementId[] = "G-W4TQRB8ZKM";
inline constexpr long AnalyticsConnectTimeoutMs = 3000;
inline constexpr long AnalyticsResponseTimeoutMs = 3000;

// A fresh random GUID in its registry form, "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}",
// from the kernel's random source. Throws when no random bytes can be had.
std::string NewGuidText();

// AText (UTF-8) as a JSON string literal with its quotes: ASCII control
// characters and every code point above 127 as \u escapes (upper-case hex,
// UTF-16 surrogate pairs above U+FFFF), invalid UTF-8 bytes as U+FFFD.
std::string JsonString(std::string_view AText);

// The compact event document.
std::string BuildAppOpenDocument(std::string_view AClientId, std::string_view AAppName,
                                 std::string_view AAppVersion, std::string_view ABuildConfig,
                                 std::string_view AOS);

// AEndpoint (scheme, host, optional port) + "/mp/collect" and the query.
std::string BuildCollectUrl(std::string_view AEndpoint, std::string_view AApiSecret);

enum class TAppOpenOutcome {
  NoClientId,  // no identifier: nothing sent
  NotAnswered, // sent, but no answer within the time-outs (or not reachable)
  Answered     // the service answered; what it said is not looked at
};

// The thread's work, run on the calling thread: identifier, document, POST to
// AEndpoint. Throws what GetClientId throws.
TAppOpenOutcome RunAppOpenEvent(const std::string &AEndpoint, const std::string &AAppName,
                                const std::string &AAppVersion, const std::string &AApiSecret,
                                long AConnectTimeoutMs = AnalyticsConnectTimeoutMs,
                                long AResponseTimeoutMs = AnalyticsResponseTimeoutMs);

// Tests only: where SendAppOpenEvent sends from now on (empty: the built-in
// endpoint again).
void SetAnalyticsEndpointForTests(const std::string &AEndpoint);
// Event threads started and not yet ended, so tests can wait for them.
int AppOpenEventsRunning();
