#include "uSearchTask.h"

#include "uLog.h"

#include <optional>

TSearchTask::TSearchTask(TMillAI &AAI, TDone ADone, TFailed AFailed)
    : FAI(AAI), FDone(std::move(ADone)), FFailed(std::move(AFailed)), FThread([this] { Loop(); }) {}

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
    std::optional<TFailure> Failure;
    try {
      Move = FAI.GetBestMove(FEngine, Player);
    } catch (...) {
      // Out of threads or memory: a failed search, not an ended program.
      Failure = CurrentFailure();
      Log(TLogCategory::AI, TLogLevel::Warning, "search ", Ticket, " failed: ", Failure->Reason);
    }
    Lock.lock();
    // Still busy while reporting, so that Cancel returns only once no
    // report of this search can come any more.
    if (!FCancelled && Ticket == FTicket) {
      Lock.unlock();
      if (Failure && FFailed)
        FFailed(Ticket, *Failure);
      else
        FDone(Ticket, Move);
      Lock.lock();
    }
    FBusy = false;
    FIdle.notify_all();
  }
}
