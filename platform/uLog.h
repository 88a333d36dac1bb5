// Log lines of the libraries without a toolkit. The program connects one sink
// (its Qt logging categories); without one, logging does nothing and costs
// one atomic load.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

enum class TLogCategory : std::uint8_t { Update, Analytics, Settings, AI, UI };
enum class TLogLevel : std::uint8_t { Debug, Info, Warning };

// "update", "analytics", "settings", "ai", "ui".
const char *LogCategoryName(TLogCategory ACategory);

// Both operations may be called from any thread at the same time.
struct TLogSink {
  // Whether a line would be shown at all, so that callers need not build it;
  // null means always.
  bool (*Wants)(TLogCategory ACategory, TLogLevel ALevel) = nullptr;
  void (*Write)(TLogCategory ACategory, TLogLevel ALevel, std::string_view AMessage) = nullptr;
};

// Installs ASink for every thread (null removes it). ASink must outlive its
// installation; returns only once no thread is inside the previous sink any
// more, so its owner may then go away.
void SetLogSink(const TLogSink *ASink);

namespace logsink {
// Read here, without a call, so that a program without a sink pays one load
// and one branch per line. Trivially destructible: threads may log during exit.
extern constinit std::atomic<const TLogSink *> Installed;
bool Wanted(TLogCategory ACategory, TLogLevel ALevel);
void Write(TLogCategory ACategory, TLogLevel ALevel, std::string_view AMessage);
} // namespace logsink

inline bool LogWanted(TLogCategory ACategory, TLogLevel ALevel) {
  return logsink::Installed.load(std::memory_order_relaxed) != nullptr &&
         logsink::Wanted(ACategory, ALevel);
}

inline void LogMessage(TLogCategory ACategory, TLogLevel ALevel, std::string_view AMessage) {
  if (logsink::Installed.load(std::memory_order_relaxed) != nullptr)
    logsink::Write(ACategory, ALevel, AMessage);
}

namespace logtext {
inline void Append(std::string &AOut, std::string_view AText) { AOut += AText; }
inline void Append(std::string &AOut, char AChar) { AOut += AChar; }
// Exactly bool: a text would otherwise take this road as a pointer.
template <std::same_as<bool> T> void Append(std::string &AOut, T AValue) {
  AOut += AValue ? "yes" : "no";
}
template <typename T>
concept TNumber = std::integral<T> && !std::same_as<T, char> && !std::same_as<T, bool>;
template <TNumber T> void Append(std::string &AOut, T AValue) { AOut += std::to_string(AValue); }
} // namespace logtext

// One line joined from texts and integers, built only when a sink wants it.
template <typename... TParts>
void Log(TLogCategory ACategory, TLogLevel ALevel, const TParts &...AParts) {
  if (!LogWanted(ACategory, ALevel)) return;
  std::string Text;
  (logtext::Append(Text, AParts), ...);
  logsink::Write(ACategory, ALevel, Text);
}
