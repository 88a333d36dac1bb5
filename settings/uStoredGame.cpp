/*
 * Keeps the unfinished game's record in the store, either at once on the caller's thread or later
 * on a writer thread. SaveStoredGameLater hands a record to the single TGameWriter, whose one-slot
 * queue holds only the newest waiting record. Readers and direct writers call FlushStoredGame
 * first, so no older queued record lands after them. KeepUnreadableStoredGame copies a record that
 * does not read into a file beside the store.
 */
#include "uStoredGame.h"

#include "uLog.h"
#include "uRegistry.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

TResult<> StoreGameRecordNow(const std::string &ARecord) {
  const auto Failed = [](TFailure AFailure) {
    Log(TLogCategory::Settings, TLogLevel::Warning,
        "unfinished game not stored: ", AFailure.Reason);
    return AFailure;
  };
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(StoredGameKey)) return Failed({Key.LastOpenError()});
    Key.WriteString(StoredGameValue, ARecord);
    Key.Close();
    return {};
  } catch (...) {
    return Failed(CurrentFailure());
  }
}

// One thread at a time, started for a batch of records and ended after it,
// so that it runs with the rights its caller has at that moment.
class TGameWriter {
public:
  ~TGameWriter() {
    // At program exit the static writer waits for the last queued record, so that record is not
    // lost.
    Flush();
    if (FThread.joinable()) FThread.join();
  }

  void Submit(std::string ARecord, TStoredGameResult AOnResult) {
    std::unique_lock Lock(FMutex);
    // A record still waiting is replaced, and its OnResult is never called; only the newest one is
    // written.
    FWaiting.emplace(std::move(ARecord), std::move(AOnResult));
    if (FRunning) return;
    // A thread that set FRunning to false under the lock has nothing left to do.
    if (FThread.joinable()) FThread.join();
    FRunning = true;
    FThread = std::thread([this] { Run(); });
  }

  void Flush() {
    std::unique_lock Lock(FMutex);
    FIdle.wait(Lock, [this] { return !FRunning; });
  }

private:
  void Run() {
    std::unique_lock Lock(FMutex);
    while (FWaiting) {
      auto [Record, OnResult] = std::move(*FWaiting);
      FWaiting.reset();
      // The lock is released for the write and the callback, so Submit can queue the next record
      // meanwhile.
      Lock.unlock();
      const TResult<> Stored = StoreGameRecordNow(Record);
      std::string Error;
      // An empty reason becomes "unknown error" because OnResult reads an empty AError as success.
      if (!Stored) Error = Stored.Failure().Reason.empty() ? "unknown error" : Stored.Failure().Reason;
      // OnResult runs on this thread before FRunning falls. It must not call FlushStoredGame,
      // LoadStoredGame or StoreGameRecord, because each would wait for its own thread.
      if (OnResult) OnResult(Record, Error);
      Lock.lock();
    }
    FRunning = false;
    FIdle.notify_all();
  }

  std::mutex FMutex;
  std::condition_variable FIdle;
  std::optional<std::pair<std::string, TStoredGameResult>> FWaiting;
  bool FRunning = false;
  std::thread FThread;
};

TGameWriter &Writer() {
  static TGameWriter Instance;
  return Instance;
}

} // namespace

std::string LoadStoredGame() {
  FlushStoredGame();
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(StoredGameKey) || !Key.ValueExists(StoredGameValue)) return {};
    return Key.ReadString(StoredGameValue);
  } catch (...) {
    // A value of another type is no game; it stays as it is in the store.
    Log(TLogCategory::Settings, TLogLevel::Warning, "unfinished game in ", RegistryStorePath(),
        " not used: ", CurrentFailure().Reason);
    return {};
  }
}

TResult<> StoreGameRecord(const std::string &ARecord) {
  // Flushing first keeps a queued older record from overwriting this one afterwards.
  FlushStoredGame();
  return StoreGameRecordNow(ARecord);
}

bool SaveStoredGame(const std::string &ARecord, std::string &AError) {
  const TResult<> Stored = StoreGameRecord(ARecord);
  if (!Stored) AError = Stored.Failure().Reason;
  return Stored.Ok();
}

void SaveStoredGameLater(std::string ARecord, TStoredGameResult AOnResult) {
  Writer().Submit(std::move(ARecord), std::move(AOnResult));
}

void FlushStoredGame() { Writer().Flush(); }

std::string KeepUnreadableStoredGame(const std::string &ARecord) {
  const std::string Store = RegistryStorePath();
  if (Store.empty()) return {};
  // The copy goes into the store's folder. For a path without '/', rfind gives npos, npos + 1 is
  // 0, and the name stands alone.
  const std::string Base = Store.substr(0, Store.rfind('/') + 1) + "unfinished-game.corrupt";
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    const std::string Name = Attempt == 0 ? Base : Base + "." + std::to_string(Attempt);
    // O_EXCL makes the open fail on an existing name, so no earlier copy is overwritten; 0600
    // gives access to the owner only.
    const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0) {
      if (errno != EEXIST) {
        Log(TLogCategory::Settings, TLogLevel::Warning,
            "the unfinished game that does not read "
            "could not be kept as ",
            Name, ": ", std::strerror(errno));
        return {};
      }
      // The same record kept at an earlier start is not kept twice.
      std::ifstream Earlier(Name, std::ios::binary);
      const std::string Text((std::istreambuf_iterator<char>(Earlier)), {});
      if (Text == ARecord) return {};
      continue;
    }
    bool Ok = true;
    for (std::size_t Done = 0; Ok && Done < ARecord.size();) {
      const ssize_t N = ::write(Fd, ARecord.data() + Done, ARecord.size() - Done);
      // An interrupted write is retried; a write of 0 bytes counts as a failure, so the loop
      // cannot spin.
      if (N < 0 && errno == EINTR) continue;
      Ok = N > 0;
      if (Ok) Done += static_cast<std::size_t>(N);
    }
    Ok = ::fsync(Fd) == 0 && Ok;
    Ok = ::close(Fd) == 0 && Ok;
    if (!Ok) {
      Log(TLogCategory::Settings, TLogLevel::Warning, "cannot write ", Name, ": ",
          std::strerror(errno));
      ::unlink(Name.c_str());
      return {};
    }
    Log(TLogCategory::Settings, TLogLevel::Warning,
        "the unfinished game in the store does not read; kept as ", Name);
    return Name;
  }
  // All 1000 names, Base through Base.999, hold other records, so nothing is kept and nothing is
  // logged.
  return {};
}
