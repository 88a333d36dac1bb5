// The program's logging as a child process sees it: one line per category
// and level from the libraries' side, and one from the window's side.
// With "exit-while-logging", a thread goes on logging while main returns.
#include "uLogging.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

int main(int argc, char **argv) {
  QCoreApplication App(argc, argv);
  const TLogging Logging;
  if (argc > 1 && std::strcmp(argv[1], "exit-while-logging") == 0) {
    // Lives on after main returns, as the logging thread does.
    static std::atomic<bool> Logged{false};
    std::thread([] {
      for (long I = 0;; ++I) {
        Log(TLogCategory::Analytics, TLogLevel::Warning, "line ", I);
        Logged.store(true, std::memory_order_release);
      }
    }).detach();
    // A loaded machine may start the thread late: the end must come while it logs.
    while (!Logged.load(std::memory_order_acquire)) std::this_thread::yield();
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
