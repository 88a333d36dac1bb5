#include "uFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

TFileLock::~TFileLock() { Unlock(); }

TFileLock::TTry TFileLock::TryLock(const std::string &APath) {
  Unlock();
  const int Fd = ::open(APath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (Fd < 0) return TTry::Failed;
  int Rc;
  do
    Rc = ::flock(Fd, LOCK_EX | LOCK_NB);
  while (Rc != 0 && errno == EINTR);
  if (Rc != 0) {
    const bool Busy = errno == EWOULDBLOCK;
    ::close(Fd);
    return Busy ? TTry::Busy : TTry::Failed;
  }
  FFd = Fd;
  return TTry::Locked;
}

void TFileLock::Unlock() {
  if (FFd < 0) return;
  ::close(FFd); // closing drops the lock
  FFd = -1;
}

void LowerThreadPriority() {
  // On Linux the nice value belongs to the thread, not the whole process.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}
