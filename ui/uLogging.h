// The program's logging categories, and the bridge that carries the log lines
// of the libraries without Qt into them.
//
// Silent unless QT_LOGGING_RULES turns them on
// (QT_LOGGING_RULES="brelvane.*.debug=true"). Qt writes them to standard error.
#pragma once

#include "uLog.h"

#include <QLoggingCategory>

// brelvane.update, brelvane.analytics, brelvane.settings, brelvane.ai,
// brelvane.ui: qCDebug(LogAI) << ...
Q_DECLARE_LOGGING_CATEGORY(LogUpdate)
Q_DECLARE_LOGGING_CATEGORY(LogAnalytics)
Q_DECLARE_LOGGING_CATEGORY(LogSettings)
Q_DECLARE_LOGGING_CATEGORY(LogAI)
Q_DECLARE_LOGGING_CATEGORY(LogUI)

const QLoggingCategory &LogCategoryOf(TLogCategory ACategory);

// While one lives (made once, after the application object, whose creation
// reads QT_LOGGING_RULES): the libraries without Qt log into the categories
// above, and a brelvane level that is on turns on the graver ones too, so
// that "debug=true" means everything. Its end waits for lines
// still being written by other threads.
class TLogging {
public:
  TLogging();
  ~TLogging();
  TLogging(const TLogging &) = delete;
  TLogging &operator=(const TLogging &) = delete;
};
