/*
 * Runs one work function in rounds on a fixed set of helper threads and on the caller. Run
 * publishes the function and its data under the mutex and bumps a generation number. Each helper
 * sleeps until that number changes, runs the work, then counts FBusy down. The last helper to
 * finish wakes Run, which has meanwhile done its own share as thread 0 and waits for FBusy to
 * reach zero.
 */
#include "uSearchPool.h"

#include <system_error>

TSearchPool::TSearchPool(std::int32_t AHelpers) {
  FThreads.reserve(static_cast<std::size_t>(AHelpers > 0 ? AHelpers : 0));
  for (std::int32_t K = 1; K <= AHelpers; ++K) {
    try {
      FThreads.emplace_back([this, K] { Loop(K); });
    } catch (const std::system_error &) {
      break; // the system gives no more threads: search with those there are
    }
  }
}

TSearchPool::~TSearchPool() {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FQuit = true;
  }
  FWake.notify_all();
  for (std::thread &T : FThreads) T.join();
}

void TSearchPool::Run(TWork AWork, void *AData) {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FWork = AWork;
    FData = AData;
    // Counts only the helpers actually created, so a pool that got fewer threads still finishes
    // its round.
    FBusy = Helpers();
    ++FGeneration;
  }
  FWake.notify_all();
  AWork(AData, 0);
  std::unique_lock<std::mutex> Lock(FMutex);
  FDone.wait(Lock, [this] { return FBusy == 0; });
}

void TSearchPool::Loop(std::int32_t AThread) {
  // Starts equal to FGeneration's initial 0, so a new helper waits for the first Run instead of
  // running a null work function.
  std::uint64_t Seen = 0;
  for (;;) {
    TWork Work;
    void *Data;
    {
      std::unique_lock<std::mutex> Lock(FMutex);
      FWake.wait(Lock, [&] { return FQuit || FGeneration != Seen; });
      // Quit is checked before the work, so the destructor ends every helper even if a round is
      // pending.
      if (FQuit) return;
      Seen = FGeneration;
      Work = FWork;
      Data = FData;
    }
    Work(Data, AThread);
    bool Last;
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      Last = --FBusy == 0;
    }
    if (Last) FDone.notify_one();
  }
}
