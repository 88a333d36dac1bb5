/*
 * Finds the version note in an ELF image and decodes the record in it. ParseVersionRecord checks
 * the ELF header and gathers note regions from the section headers and then the program headers.
 * It reads each region through a byte reader and hands it to ScanNotes, which walks the notes and
 * decodes the first one with the record's name and type. Because the reader is a callback, the
 * same parser serves a span in memory and a file read with pread. NativeProgramProblem checks the
 * header against this build's machine before ReadVersionRecord looks for the record.
 */
#include "uVersionRecord.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The ELF type values of a note section and a note segment.
constexpr std::uint32_t SHT_NOTE_ = 7;
constexpr std::uint32_t PT_NOTE_ = 4;
// Real executables have a few dozen headers and notes of a few kilobytes;
// anything far beyond is not worth reading.
constexpr std::uint32_t MaxHeaders = 4096;
// Larger note regions are skipped, and at most MaxRegions regions are gathered from both header
// tables together.
constexpr std::uint64_t MaxNoteRegion = 1u << 20;
constexpr int MaxRegions = 64;

struct TElfView {
  bool Is64 = false;
  bool BigEndian = false;

  std::uint64_t Get(const std::uint8_t *AP, int ABytes) const {
    std::uint64_t V = 0;
    for (int I = 0; I < ABytes; ++I) {
      // Bytes are combined in the file's order: 01 02 reads as 0x0102 big-endian and 0x0201
      // little-endian.
      const int Shift = BigEndian ? 8 * (ABytes - 1 - I) : 8 * I;
      V |= static_cast<std::uint64_t>(AP[I]) << Shift;
    }
    return V;
  }
  std::uint32_t U32(const std::uint8_t *AP) const { return static_cast<std::uint32_t>(Get(AP, 4)); }
  std::uint16_t U16(const std::uint8_t *AP) const { return static_cast<std::uint16_t>(Get(AP, 2)); }
  // A word that is 32 bits in ELF32 and 64 bits in ELF64.
  std::uint64_t Word(const std::uint8_t *AP) const { return Get(AP, Is64 ? 8 : 4); }
};

struct TRegion {
  std::uint64_t Offset;
  std::uint64_t Size;
  std::uint64_t Align;
};

bool InFile(std::uint64_t AOffset, std::uint64_t ASize, std::uint64_t AFileSize) {
  // Comparing ASize with the room left, instead of adding it to AOffset, cannot wrap: offset 10
  // with size 5 in a 12-byte file fails because 5 > 2.
  return AOffset <= AFileSize && ASize <= AFileSize - AOffset;
}

std::uint64_t AlignUp(std::uint64_t AValue, std::uint64_t AAlign) {
  // AAlign must not be zero, and callers pass 4 or 8; 13 aligned to 4 gives 16.
  return (AValue + AAlign - 1) / AAlign * AAlign;
}

// Text field of the record: up to its NUL, never beyond the descriptor.
std::string TakeText(const std::uint8_t *AP, std::size_t ALen, std::size_t &APos) {
  std::string S;
  while (APos < ALen && AP[APos] != 0) S.push_back(static_cast<char>(AP[APos++]));
  // Stepping past the NUL makes the next field start after it; without a NUL, APos reaches ALen
  // and any later field comes back empty.
  if (APos < ALen) ++APos;
  return S;
}

std::optional<TVersionRecord>
ScanNotes(const TElfView &AElf, const std::vector<std::uint8_t> &AData, std::uint64_t AAlign) {
  const std::size_t NameLen = sizeof(VersionNoteName);
  std::uint64_t Pos = 0;
  const std::uint64_t Size = AData.size();
  // Each note starts with three 32-bit words: name size, descriptor size and type.
  while (Size - Pos >= 12) {
    const std::uint8_t *P = AData.data() + Pos;
    const std::uint64_t NameSz = AElf.U32(P);
    const std::uint64_t DescSz = AElf.U32(P + 4);
    const std::uint32_t Type = AElf.U32(P + 8);
    const std::uint64_t NameAt = Pos + 12;
    // The region starts aligned, so offsets within it align like addresses.
    const std::uint64_t DescAt = AlignUp(NameAt + NameSz, AAlign);
    // A descriptor running past the region ends the scan of this region with no result;
    // ParseVersionRecord still tries later regions.
    if (DescAt > Size || DescSz > Size - DescAt) return std::nullopt;
    // NameSz must equal sizeof, which counts the NUL, so memcmp checks the terminator too; a
    // matching note with fewer than 24 descriptor bytes is passed over.
    if (Type == VersionNoteType && NameSz == NameLen &&
        std::memcmp(AData.data() + NameAt, VersionNoteName, NameLen) == 0 && DescSz >= 24) {
      const std::uint8_t *D = AData.data() + DescAt;
      if (AElf.U32(D) != VersionNoteSignature) return std::nullopt;
      TVersionRecord R;
      // The word at offset 4 is not read; the four version words sit at offsets 8 to 20, and the
      // texts follow from 24.
      R.FileVersionMS = AElf.U32(D + 8);
      R.FileVersionLS = AElf.U32(D + 12);
      R.ProductVersionMS = AElf.U32(D + 16);
      R.ProductVersionLS = AElf.U32(D + 20);
      std::size_t TextPos = 24;
      R.FileDescription = TakeText(D, static_cast<std::size_t>(DescSz), TextPos);
      R.ProductName = TakeText(D, static_cast<std::size_t>(DescSz), TextPos);
      return R;
    }
    const std::uint64_t Next = AlignUp(DescAt + DescSz, AAlign);
    // Next must move forward and stay inside the region, so the loop always ends.
    if (Next <= Pos || Next > Size) break;
    Pos = Next;
  }
  return std::nullopt;
}

} // namespace

std::optional<TVersionRecord> ParseVersionRecord(const TByteReader &ARead,
                                                 std::uint64_t AFileSize) {
  std::uint8_t Header[64] = {};
  // 64 bytes cover the ELF64 header and 52 the ELF32 one; a 64-bit file shorter than 64 bytes is
  // refused below, once its class is known.
  if (AFileSize < 52 || !ARead(0, AFileSize >= 64 ? 64 : 52, Header)) return std::nullopt;
  if (Header[0] != 0x7F || Header[1] != 'E' || Header[2] != 'L' || Header[3] != 'F')
    return std::nullopt;
  TElfView Elf;
  // Byte 4 is the class (1: 32-bit, 2: 64-bit) and byte 5 the byte order (1: little, 2: big).
  if (Header[4] != 1 && Header[4] != 2) return std::nullopt;
  if (Header[5] != 1 && Header[5] != 2) return std::nullopt;
  Elf.Is64 = Header[4] == 2;
  Elf.BigEndian = Header[5] == 2;
  if (Elf.Is64 && AFileSize < 64) return std::nullopt;

  const int W = Elf.Is64 ? 8 : 4;
  // After the 24 fixed bytes come e_entry, e_phoff and e_shoff, each W bytes wide, then the 4-byte
  // e_flags; Rest then points at e_ehsize, which precedes the entry sizes and counts.
  const std::uint64_t PhOff = Elf.Word(Header + 24 + W);
  const std::uint64_t ShOff = Elf.Word(Header + 24 + 2 * W);
  const std::uint8_t *Rest = Header + 24 + 3 * W + 4; // past e_flags
  const std::uint16_t PhEntSize = Elf.U16(Rest + 2);
  const std::uint16_t PhNum = Elf.U16(Rest + 4);
  const std::uint16_t ShEntSize = Elf.U16(Rest + 6);
  const std::uint16_t ShNum = Elf.U16(Rest + 8);

  std::vector<TRegion> Regions;
  std::vector<std::uint8_t> Entry;

  const std::uint64_t MinSh = Elf.Is64 ? 64 : 40;
  // The table must lie inside the file, with its length computed in 64 bits, and each entry must
  // be at least a full section header, so every field read below lies inside Entry.
  if (ShOff != 0 && ShEntSize >= MinSh && ShNum <= MaxHeaders &&
      InFile(ShOff, static_cast<std::uint64_t>(ShNum) * ShEntSize, AFileSize)) {
    Entry.resize(ShEntSize);
    for (std::uint32_t I = 0; I < ShNum && Regions.size() < MaxRegions; ++I) {
      if (!ARead(ShOff + static_cast<std::uint64_t>(I) * ShEntSize, ShEntSize, Entry.data())) break;
      if (Elf.U32(Entry.data() + 4) != SHT_NOTE_) continue;
      const std::uint64_t Offset = Elf.Word(Entry.data() + (Elf.Is64 ? 24 : 16));
      const std::uint64_t Size = Elf.Word(Entry.data() + (Elf.Is64 ? 32 : 20));
      const std::uint64_t Align = Elf.Word(Entry.data() + (Elf.Is64 ? 48 : 32));
      Regions.push_back({Offset, Size, Align});
    }
  }

  const std::uint64_t MinPh = Elf.Is64 ? 56 : 32;
  // Program headers are read after the section headers as well, so a file whose section table is
  // absent or rejected still yields its note segments.
  if (PhOff != 0 && PhEntSize >= MinPh && PhNum <= MaxHeaders &&
      InFile(PhOff, static_cast<std::uint64_t>(PhNum) * PhEntSize, AFileSize)) {
    Entry.resize(PhEntSize);
    for (std::uint32_t I = 0; I < PhNum && Regions.size() < MaxRegions; ++I) {
      if (!ARead(PhOff + static_cast<std::uint64_t>(I) * PhEntSize, PhEntSize, Entry.data())) break;
      if (Elf.U32(Entry.data()) != PT_NOTE_) continue;
      const std::uint64_t Offset = Elf.Word(Entry.data() + (Elf.Is64 ? 8 : 4));
      const std::uint64_t Size = Elf.Word(Entry.data() + (Elf.Is64 ? 32 : 16));
      const std::uint64_t Align = Elf.Word(Entry.data() + (Elf.Is64 ? 48 : 28));
      Regions.push_back({Offset, Size, Align});
    }
  }

  std::vector<std::uint8_t> Data;
  for (const TRegion &R : Regions) {
    // A region under 12 bytes cannot hold even a note header.
    if (R.Size < 12 || R.Size > MaxNoteRegion || !InFile(R.Offset, R.Size, AFileSize)) continue;
    Data.resize(static_cast<std::size_t>(R.Size));
    if (!ARead(R.Offset, Data.size(), Data.data())) continue;
    // Notes are 4-aligned, except the 8-aligned kind (GNU properties).
    if (auto Found = ScanNotes(Elf, Data, R.Align == 8 ? 8 : 4)) return Found;
  }
  return std::nullopt;
}

std::optional<TVersionRecord> ParseVersionRecord(std::span<const std::uint8_t> AData) {
  return ParseVersionRecord(
      [AData](std::uint64_t AOffset, std::size_t ASize, std::uint8_t *ADest) {
        // memcpy is skipped for zero bytes, where the span's data() may be null.
        if (!InFile(AOffset, ASize, AData.size())) return false;
        if (ASize != 0) std::memcpy(ADest, AData.data() + AOffset, ASize);
        return true;
      },
      AData.size());
}

std::optional<TVersionRecord> ReadVersionRecord(const std::string &APath, int &AErrorCode) {
  AErrorCode = 0;
  const int Fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    AErrorCode = errno;
    return std::nullopt;
  }
  struct stat St {};
  // A directory gives EISDIR and any other non-regular file ENOEXEC; either closes the descriptor
  // and returns nothing.
  if (::fstat(Fd, &St) != 0)
    AErrorCode = errno;
  else if (S_ISDIR(St.st_mode))
    AErrorCode = EISDIR;
  else if (!S_ISREG(St.st_mode))
    AErrorCode = ENOEXEC;
  if (AErrorCode != 0) {
    ::close(Fd);
    return std::nullopt;
  }
  int ReadError = 0;
  auto Read = [Fd, &ReadError](std::uint64_t AOffset, std::size_t ASize, std::uint8_t *ADest) {
    std::size_t Done = 0;
    while (Done < ASize) {
      // pread is repeated until ASize bytes arrive, and an interrupted call is retried; an early
      // end of file returns false without setting ReadError.
      const ssize_t N = ::pread(Fd, ADest + Done, ASize - Done, static_cast<off_t>(AOffset + Done));
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) ReadError = errno;
      if (N <= 0) return false;
      Done += static_cast<std::size_t>(N);
    }
    return true;
  };
  std::uint8_t Magic[4] = {};
  // A file under 52 bytes, or one without the ELF magic, is never parsed.
  const bool IsElf = St.st_size >= 52 && Read(0, 4, Magic) && Magic[0] == 0x7F && Magic[1] == 'E' &&
                     Magic[2] == 'L' && Magic[3] == 'F';
  std::optional<TVersionRecord> Result;
  if (IsElf) Result = ParseVersionRecord(Read, static_cast<std::uint64_t>(St.st_size));
  ::close(Fd);
  // A read error takes precedence; otherwise ENODATA marks an ELF file without the record and
  // ENOEXEC marks anything else. A found record leaves AErrorCode at 0.
  if (!Result) AErrorCode = ReadError != 0 ? ReadError : (IsElf ? ENODATA : ENOEXEC);
  return Result;
}

namespace {

// The e_machine value of the architecture this build targets; building for an architecture not
// listed stops compilation.
constexpr std::uint16_t NativeMachine() {
#if defined(__x86_64__)
  return EM_X86_64;
#elif defined(__aarch64__)
  return EM_AARCH64;
#elif defined(__i386__)
  return EM_386;
#elif defined(__arm__)
  return EM_ARM;
#elif defined(__riscv)
  return EM_RISCV;
#elif defined(__powerpc64__)
  return EM_PPC64;
#elif defined(__s390x__)
  return EM_S390;
#elif defined(__loongarch__)
  return EM_LOONGARCH;
#else
#error "the machine of this build is not known"
#endif
}

} // namespace

std::string NativeProgramProblem(const std::string &APath, TVersionRecord &ARecord) {
  const int Fd = ::open(APath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return std::string("cannot open it: ") + std::strerror(errno);
  struct stat St {};
  const bool Regular = ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode);
  // e_ident plus 16 bytes reaches past e_type and e_machine.
  unsigned char Header[EI_NIDENT + 16] = {};
  const bool Whole =
      Regular && ::pread(Fd, Header, sizeof Header, 0) == static_cast<ssize_t>(sizeof Header);
  ::close(Fd);
  if (!Regular) return "it is not a regular file";
  if (!Whole || std::memcmp(Header, ELFMAG, SELFMAG) != 0) return "it is not an ELF file";
  constexpr unsigned char NativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
  constexpr unsigned char NativeOrder =
      std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  // Class and byte order must match this build, which is why the memcpy reads below can use native
  // byte order.
  if (Header[EI_CLASS] != NativeClass || Header[EI_DATA] != NativeOrder)
    return "it is an ELF file of another word size or byte order";
  // e_type and e_machine follow the identification, in the file's byte order.
  std::uint16_t Type = 0, Machine = 0;
  std::memcpy(&Type, Header + EI_NIDENT, 2);
  std::memcpy(&Machine, Header + EI_NIDENT + 2, 2);
  if (Type != ET_EXEC && Type != ET_DYN) return "it is an ELF file but no program";
  if (Machine != NativeMachine())
    return "it is a program for another machine (ELF machine " + std::to_string(Machine) + ")";
  int Error = 0;
  // The record is read through a second open of APath, and its error code is not passed on;
  // ARecord changes only on success.
  const std::optional<TVersionRecord> Record = ReadVersionRecord(APath, Error);
  if (!Record) return "it carries no version record";
  ARecord = *Record;
  return {};
}
