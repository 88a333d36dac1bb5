// Runs the computer player's searches on a thread of their own, so that the
// caller (the window's thread) stays free while the computer thinks.
#pragma once

#include "uAI.h"
#include "uEngine.h"
#include "uResult.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TSearchTask {
public:
  // Called on the task's thread when a search ends that was not cancelled.
  using TDone = std::function<void(std::uint64_t ATicket, const TAIMove &AMove)>;
  // Called on the task's thread, instead of TDone, when a search that was not
  // cancelled fails (the player threw: out of threads or memory). The
  // failure is logged (brelvane.ai) either way.
  using TFailed = std::function<void(std::uint64_t ATicket, const TFailure &AFailure)>;

  // Without AFailed, a failed search reports no turn (NoAIMove) through ADone.
  TSearchTask(TMillAI &AAI, TDone ADone, TFailed AFailed = {});
  // Cancels a running search and joins the thread.
  ~TSearchTask();
  TSearchTask(const TSearchTask &) = delete;
  TSearchTask &operator=(const TSearchTask &) = delete;

  // Starts searching the position for APlayer and returns its ticket at
  // once; a search still running is cancelled first. The player must not be
  // changed by anyone else until the search has ended or been cancelled.
  std::uint64_t Start(const TMillEngine &AEngine, TPieceColor APlayer);
  // Stops a running search and waits for it (a moment: the search looks at
  // the stop request every 1024 nodes of each thread). Its result is
  // dropped: once Cancel returns, no report of it comes any more.
  void Cancel();
  bool Running() const;

private:
  void Loop();

  TMillAI &FAI;
  TDone FDone;
  TFailed FFailed;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  TMillEngine FEngine;
  TPieceColor FPlayer = pcEmpty;
  std::uint64_t FTicket = 0;
  bool FPending = false;
  bool FBusy = false;
  bool FCancelled = false;
  bool FQuit = false;
  std::thread FThread;
};
