#include "uLogging.h"

#include <QString>

#include <atomic>
#include <cstring>

// Silent unless the rules say otherwise.
Q_LOGGING_CATEGORY(LogUpdate, "brelvane.update", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogAnalytics, "brelvane.analytics", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogSettings, "brelvane.settings", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogAI, "brelvane.ai", QtCriticalMsg)
Q_LOGGING_CATEGORY(LogUI, "brelvane.ui", QtCriticalMsg)

namespace {

constinit std::atomic<QLoggingCategory::CategoryFilter> GRulesFilter{nullptr};

// Qt's own filter applies the rules; a rule names one level at a time, so a
// level that is on turns on the graver ones too.
void InfoFollowsDebug(QLoggingCategory *ACategory) {
  if (const QLoggingCategory::CategoryFilter Rules = GRulesFilter.load()) Rules(ACategory);
  if (std::strncmp(ACategory->categoryName(), "brelvane.", 9) != 0) return;
  if (ACategory->isDebugEnabled()) ACategory->setEnabled(QtInfoMsg, true);
  if (ACategory->isInfoEnabled()) ACategory->setEnabled(QtWarningMsg, true);
}

QtMsgType MessageType(TLogLevel ALevel) {
  switch (ALevel) {
  case TLogLevel::Debug: return QtDebugMsg;
  case TLogLevel::Info: return QtInfoMsg;
  case TLogLevel::Warning: return QtWarningMsg;
  }
  return QtWarningMsg;
}

bool Wants(TLogCategory ACategory, TLogLevel ALevel) {
  return LogCategoryOf(ACategory).isEnabled(MessageType(ALevel));
}

void Write(TLogCategory ACategory, TLogLevel ALevel, std::string_view AMessage) {
  const QLoggingCategory &Category = LogCategoryOf(ACategory);
  const QString Text = QString::fromUtf8(AMessage.data(), static_cast<qsizetype>(AMessage.size()));
  switch (ALevel) {
  case TLogLevel::Debug: qCDebug(Category).noquote() << Text; break;
  case TLogLevel::Info: qCInfo(Category).noquote() << Text; break;
  case TLogLevel::Warning: qCWarning(Category).noquote() << Text; break;
  }
}

constexpr TLogSink QtSink{&Wants, &Write};

} // namespace

const QLoggingCategory &LogCategoryOf(TLogCategory ACategory) {
  switch (ACategory) {
  case TLogCategory::Update: return LogUpdate();
  case TLogCategory::Analytics: return LogAnalytics();
  case TLogCategory::Settings: return LogSettings();
  case TLogCategory::AI: return LogAI();
  case TLogCategory::UI: return LogUI();
  }
  return LogUI();
}

TLogging::TLogging() {
  // Installing runs the new filter over every category at once, before the
  // previous one is known here: a second installation applies both.
  GRulesFilter = QLoggingCategory::installFilter(&InfoFollowsDebug);
  QLoggingCategory::installFilter(&InfoFollowsDebug);
  SetLogSink(&QtSink);
}

TLogging::~TLogging() {
  SetLogSink(nullptr);
  QLoggingCategory::installFilter(GRulesFilter.exchange(nullptr));
}
