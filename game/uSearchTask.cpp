#include "uSearchTask.h"

TSearchTask::TSearchTask(TComputerPlayer &AAI, TDone ADone)
    : FAI(AAI), FDone(std::move(ADone)), FThread([this] { Loop(); }) {}

TSearchTask::~TSearchTask() {
  Cancel();
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FQuit = true;
  }
  FWake.notify_all();
  FThread.join();
}

std::uint64_t TSearchTask::Start(const TMillEngine &AEngine, TPieceColor APlayer) {
  Cancel();
  std::lock_guard<std::mutex> Lock(FMutex);
  FEngine = AEngine;
  FPlayer = APlayer;
  FPending = true;
  FCancelled = false;
  const std::uint64_t Ticket = ++FTicket;
  FWake.notify_all();
  return Ticket;
}

void TSearchTask::Cancel() {
  std::unique_lock<std::mutex> Lock(FMutex);
  if (!FPending && !FBusy) return;
  FCancelled = true;
  FPending = false;
  FAI.RequestStop();
  FIdle.wait(Lock, [this] { return !FBusy; });
  // Only now, with no search left, may the next one start unstopped.
  FAI.ClearStop();
}

bool TSearchTask::Running() const {
  std::lock_guard<std::mutex> Lock(FMutex);
  return FPending || FBusy;
}

void TSearchTask::Loop() {
  std::unique_lock<std::mutex> Lock(FMutex);
  for (;;) {
    FWake.wait(Lock, [this] { return FQuit || FPending; });
    if (FQuit) return;
    FPending = false;
    FBusy = true;
    const std::uint64_t Ticket = FTicket;
    const TPieceColor Player = FPlayer;
    Lock.unlock();
    // FEngine is not touched by Start while FBusy is set: Start cancels first.
    TAIMove Move = NoAIMove;
    try {
      Move = FAI.GetBestMove(FEngine, Player);
    } catch (...) {
      // Out of threads or memory: no turn rather than an ended program.
    }
    Lock.lock();
    // Still busy while reporting, so that Cancel returns only once no
    // report of this search can come any more.
    if (!FCancelled && Ticket == FTicket) {
      Lock.unlock();
      FDone(Ticket, Move);
      Lock.lock();
    }
    FBusy = false;
    FIdle.notify_all();
  }
}
