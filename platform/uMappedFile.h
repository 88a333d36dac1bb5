// A file mapped read-only into memory: its pages are read when touched and
// may be dropped again by the system, so large read-mostly data costs no
// heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TMappedFile {
public:
  TMappedFile() = default;
  ~TMappedFile();
  TMappedFile(TMappedFile &&AOther) noexcept;
  TMappedFile &operator=(TMappedFile &&AOther) noexcept;
  TMappedFile(const TMappedFile &) = delete;
  TMappedFile &operator=(const TMappedFile &) = delete;

  // Maps the whole of APath; false (and nothing mapped) when it cannot be
  // opened or mapped. An empty file maps to no data and size 0.
  bool Open(const std::string &APath);
  void Close();

  bool IsOpen() const { return FOpen; }
  const std::uint8_t *Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  // Tells the system that the pages will be read in no particular order.
  void AdviseRandom() const;

private:
  const std::uint8_t *FData = nullptr;
  std::size_t FSize = 0;
  bool FOpen = false;
};
