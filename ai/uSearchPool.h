// Helper threads of one computer player: made once, woken for each search
// iteration, joined when the player goes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TSearchPool {
public:
  using TWork = void (*)(void *AData, std::int32_t AThread);

  explicit TSearchPool(std::int32_t AHelpers);
  ~TSearchPool();
  TSearchPool(const TSearchPool &) = delete;
  TSearchPool &operator=(const TSearchPool &) = delete;

  std::int32_t Helpers() const { return static_cast<std::int32_t>(FThreads.size()); }
  // Runs AWork on every helper (threads 1..n) and on the caller (thread 0),
  // and returns when all of them have finished.
  void Run(TWork AWork, void *AData);

private:
  void Loop(std::int32_t AThread);

  std::vector<std::thread> FThreads;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FDone;
  std::uint64_t FGeneration = 0;
  std::int32_t FBusy = 0;
  bool FQuit = false;
  TWork FWork = nullptr;
  void *FData = nullptr;
};
