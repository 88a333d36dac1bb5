// Collects what the libraries log while it lives, for the tests.
#pragma once

#include "uLog.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct TLoggedLine {
  TLogCategory Category;
  TLogLevel Level;
  std::string Text;
};

inline const char *LogLevelName(TLogLevel ALevel) {
  switch (ALevel) {
  case TLogLevel::Debug: return "debug";
  case TLogLevel::Info: return "info";
  case TLogLevel::Warning: return "warning";
  }
  return "?";
}

// One at a time: it is the process's sink, and takes every line.
class TLogCapture {
public:
  TLogCapture() {
    Clear();
    SetLogSink(&Sink());
  }
  ~TLogCapture() { SetLogSink(nullptr); }
  TLogCapture(const TLogCapture &) = delete;
  TLogCapture &operator=(const TLogCapture &) = delete;

  std::vector<TLoggedLine> Lines() const {
    const std::lock_guard Lock(Mutex());
    return Store();
  }
  // The lines whose text holds APart.
  std::vector<TLoggedLine> Containing(std::string_view APart) const {
    std::vector<TLoggedLine> Found;
    for (TLoggedLine &Line : Lines())
      if (Line.Text.find(APart) != std::string::npos) Found.push_back(std::move(Line));
    return Found;
  }
  // Everything, one line each, to show when a check fails.
  std::string Text() const {
    std::string All;
    for (const TLoggedLine &Line : Lines())
      All += std::string(LogCategoryName(Line.Category)) + "/" + LogLevelName(Line.Level) + ": " +
             Line.Text + "\n";
    return All;
  }
  void Clear() {
    const std::lock_guard Lock(Mutex());
    Store().clear();
  }

private:
  static std::mutex &Mutex() {
    static std::mutex M;
    return M;
  }
  static std::vector<TLoggedLine> &Store() {
    static std::vector<TLoggedLine> Lines;
    return Lines;
  }
  static void Write(TLogCategory ACategory, TLogLevel ALevel, std::string_view AText) {
    const std::lock_guard Lock(Mutex());
    Store().push_back({ACategory, ALevel, std::string(AText)});
  }
  static const TLogSink &Sink() {
    static const TLogSink S{nullptr, &Write};
    return S;
  }
};
