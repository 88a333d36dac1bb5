/*
 * Maps a regular file read-only with mmap and keeps only its address, size and an open flag. Moves
 * hand these over and leave the source closed, and Close or the destructor unmaps.
 */
#include "uMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

TMappedFile::~TMappedFile() { Close(); }

TMappedFile::TMappedFile(TMappedFile &&AOther) noexcept
    : FData(std::exchange(AOther.FData, nullptr)), FSize(std::exchange(AOther.FSize, 0)),
      FOpen(std::exchange(AOther.FOpen, false)) {}

TMappedFile &TMappedFile::operator=(TMappedFile &&AOther) noexcept {
  // Without this check a self-move would unmap the data it is about to keep.
  if (this != &AOther) {
    Close();
    FData = std::exchange(AOther.FData, nullptr);
    FSize = std::exchange(AOther.FSize, 0);
    FOpen = std::exchange(AOther.FOpen, false);
  }
  return *this;
}

bool TMappedFile::Open(const std::string &APath) {
  Close();
  const int Fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  struct stat St;
  // Directories, pipes and devices are refused, since only a regular file has a size to map.
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    ::close(Fd);
    return false;
  }
  const std::size_t Size = static_cast<std::size_t>(St.st_size);
  void *Data = nullptr;
  // mmap refuses a length of 0, so an empty file ends up open with null data.
  if (Size > 0) {
    Data = ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
    if (Data == MAP_FAILED) {
      ::close(Fd);
      return false;
    }
  }
  // The mapping keeps the file; the descriptor is no longer needed.
  ::close(Fd);
  FData = static_cast<const std::uint8_t *>(Data);
  FSize = Size;
  FOpen = true;
  return true;
}

void TMappedFile::Close() {
  // FData is null for an empty file, so nothing is unmapped then.
  if (FData != nullptr) ::munmap(const_cast<std::uint8_t *>(FData), FSize);
  FData = nullptr;
  FSize = 0;
  FOpen = false;
}

void TMappedFile::AdviseRandom() const {
  if (FData != nullptr) ::madvise(const_cast<std::uint8_t *>(FData), FSize, MADV_RANDOM);
}
