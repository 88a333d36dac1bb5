// An advisory lock held on a file for the life of the object, shared between
// processes: two copies of the program never do the same work at once. The
// system drops the lock when the process ends, however it ends.
#pragma once

#include <string>

class TFileLock {
public:
  TFileLock() = default;
  ~TFileLock();
  TFileLock(const TFileLock &) = delete;
  TFileLock &operator=(const TFileLock &) = delete;

  enum class TTry { Locked, Busy, Failed };
  // Creates APath when missing and takes its lock without waiting: Busy when
  // another holder has it, Failed when the file cannot be opened.
  TTry TryLock(const std::string &APath);
  void Unlock();
  bool Locked() const { return FFd >= 0; }

private:
  int FFd = -1;
};

// Lowers the calling thread's scheduling priority to the least; threads it
// starts afterwards inherit it.
void LowerThreadPriority();
