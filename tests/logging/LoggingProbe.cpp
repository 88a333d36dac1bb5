// The program's logging as a child process sees it: one line per category
// and level from the libraries' side, and one from the window's side.
// With "exit-while-logging", a thread goes on logging while main returns.
#include "uLogging.h"

#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <thread>

int main(int argc, char **argv) {
  QCoreApplication App(argc, argv);
  const TLogging Logging;
  if (argc > 1 && std::strcmp(argv[1], "exit-while-logging") == 0) {
    std::thread([] {
      for (long I = 0;; ++I) Log(TLogCategory::Analytics, TLogLevel::Warning, "line ", I);
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 0;
  }
  for (const TLogCategory Category : {TLogCategory::Update, TLogCategory::Analytics,
                                      TLogCategory::Settings, TLogCategory::AI, TLogCategory::UI})
    for (const auto &[Level, Name] :
         {std::pair{TLogLevel::Debug, "debug"}, std::pair{TLogLevel::Info, "info"},
          std::pair{TLogLevel::Warning, "warning"}})
      Log(Category, Level, "probe ", LogCategoryName(Category), ' ', Name);
  qCDebug(LogUI) << "from the window";
  return 0;
}
