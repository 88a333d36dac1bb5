#include "uLog.h"

#include <atomic>
#include <thread>

namespace {

using logsink::Installed;

// Calls that may be inside a sink right now; SetLogSink waits for them.
// Trivially destructible, as the sink's pointer.
constinit std::atomic<int> GInside{0};

// Holds a sink for one call. Counting before loading (both sequentially
// consistent) means that once SetLogSink has stored the new sink and seen no
// call inside, every later call sees the new sink.
class TSinkUse {
public:
  TSinkUse() : FSink((GInside.fetch_add(1), Installed.load())) {}
  ~TSinkUse() { GInside.fetch_sub(1); }
  TSinkUse(const TSinkUse &) = delete;
  TSinkUse &operator=(const TSinkUse &) = delete;
  const TLogSink *Sink() const { return FSink; }

private:
  const TLogSink *FSink;
};

} // namespace

constinit std::atomic<const TLogSink *> logsink::Installed{nullptr};

const char *LogCategoryName(TLogCategory ACategory) {
  switch (ACategory) {
  case TLogCategory::Update: return "update";
  case TLogCategory::Analytics: return "analytics";
  case TLogCategory::Settings: return "settings";
  case TLogCategory::AI: return "ai";
  case TLogCategory::UI: return "ui";
  }
  return "?";
}

void SetLogSink(const TLogSink *ASink) {
  Installed.store(ASink);
  while (GInside.load() != 0) std::this_thread::yield();
}

bool logsink::Wanted(TLogCategory ACategory, TLogLevel ALevel) {
  const TSinkUse Use;
  const TLogSink *Sink = Use.Sink();
  return Sink != nullptr && Sink->Write != nullptr &&
         (Sink->Wants == nullptr || Sink->Wants(ACategory, ALevel));
}

void logsink::Write(TLogCategory ACategory, TLogLevel ALevel, std::string_view AMessage) {
  const TSinkUse Use;
  const TLogSink *Sink = Use.Sink();
  if (Sink == nullptr || Sink->Write == nullptr) return;
  if (Sink->Wants != nullptr && !Sink->Wants(ACategory, ALevel)) return;
  Sink->Write(ACategory, ALevel, AMessage);
}
