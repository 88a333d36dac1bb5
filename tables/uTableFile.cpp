/*
 * Names, writes and checks table files, each a fixed header followed by one byte per slot of a
 * sub-space. Write builds the header with a checksum of the data and one of the header itself,
 * then publishes the file by renaming a completed temporary file. Check tests the bytes in a fixed
 * order, so each kind of damage maps to one state. Checksum hashes 32-byte blocks in four 64-bit
 * lanes and mixes the remaining bytes in one at a time.
 */
#include "uTableFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace TableFile {

namespace {
constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;

// memcpy permits unaligned reads; words are taken in host byte order.
std::uint64_t Load64(const std::uint8_t *P) {
  std::uint64_t V;
  std::memcpy(&V, P, 8);
  return V;
}

std::uint64_t Round(std::uint64_t AAcc, std::uint64_t AWord) {
  return std::rotl(AAcc + AWord * P2, 31) * P1;
}

THeader HeaderOf(const TableIndex::TSubspace &ASpace, std::int32_t AMaxPieces,
                 const std::uint8_t *AValues) {
  THeader H{};
  std::memcpy(H.Magic, Magic, sizeof(Magic));
  H.Version = FormatVersion;
  H.Rules = RulesId;
  H.MaxPieces = static_cast<std::uint32_t>(AMaxPieces);
  H.Mover = static_cast<std::uint32_t>(ASpace.Mover());
  H.Other = static_cast<std::uint32_t>(ASpace.Other());
  H.ClassCount = ASpace.ClassCount();
  H.Stride = ASpace.Stride();
  H.EntryWidth = 1;
  H.EntryCount = ASpace.Size();
  H.DataChecksum = Checksum(AValues, ASpace.Size());
  // H was zero-initialised, so HeaderChecksum is still 0 while the header is hashed, matching
  // Check, which zeroes it before recomputing.
  H.HeaderChecksum = Checksum(reinterpret_cast<const std::uint8_t *>(&H), sizeof(H));
  return H;
}
} // namespace

std::string FileName(std::int32_t AMover, std::int32_t AOther) {
  return "endgame-" + std::to_string(AMover) + "-" + std::to_string(AOther) + ".tbl";
}

std::uint64_t Checksum(const std::uint8_t *AData, std::size_t ASize) {
  // Four lanes absorb the 8-byte words of each whole 32-byte block. The lanes and the length are
  // then folded into one value, and the leftover 0..31 bytes follow one at a time. 70 bytes, for
  // example, are two blocks plus a 6-byte tail.
  std::uint64_t Acc[4] = {P1 + P2, P2, 0, 0 - P1};
  std::size_t I = 0;
  for (; I + 32 <= ASize; I += 32)
    for (int L = 0; L < 4; ++L) Acc[L] = Round(Acc[L], Load64(AData + I + 8 * L));
  std::uint64_t H = std::rotl(Acc[0], 1) + std::rotl(Acc[1], 7) + std::rotl(Acc[2], 12) +
                    std::rotl(Acc[3], 18) + ASize;
  for (; I < ASize; ++I) H = std::rotl(H ^ (AData[I] * P1), 11) * P2;
  H ^= H >> 33;
  H *= P2;
  H ^= H >> 29;
  return H;
}

bool Write(const std::string &APath, const TableIndex::TSubspace &ASpace, std::int32_t AMaxPieces,
           const std::uint8_t *AValues, std::string *AError) {
  const THeader H = HeaderOf(ASpace, AMaxPieces, AValues);
  // A name of this process's own: two generators may fill one folder.
  const std::string Part = APath + "." + std::to_string(::getpid()) + ".part";
  std::FILE *F = std::fopen(Part.c_str(), "wb");
  if (F == nullptr) {
    if (AError != nullptr) *AError = "cannot write " + Part;
    return false;
  }
  bool Ok = std::fwrite(&H, sizeof(H), 1, F) == 1 &&
            std::fwrite(AValues, 1, ASpace.Size(), F) == ASpace.Size();
  // The file is closed even after a failed write. A failing fclose also counts, because buffered
  // data may be lost there.
  Ok = std::fclose(F) == 0 && Ok;
  std::error_code Ec;
  if (Ok) std::filesystem::rename(Part, APath, Ec);
  // On any failure the partial file is removed, so nothing incomplete ever appears under the final
  // name.
  if (!Ok || Ec) {
    std::filesystem::remove(Part, Ec);
    if (AError != nullptr) *AError = "cannot write " + APath;
    return false;
  }
  return true;
}

TTableFileState Check(const std::uint8_t *AData, std::size_t ASize,
                      const TableIndex::TSubspace &ASpace) {
  // The order matters. Magic, version and header checksum are checked before the header's fields
  // are trusted to describe the sub-space, and before the size and data checksum are checked.
  if (ASize < HeaderSize) return TTableFileState::Truncated;
  THeader H;
  std::memcpy(&H, AData, sizeof(H));
  if (std::memcmp(H.Magic, Magic, sizeof(Magic)) != 0) return TTableFileState::Corrupt;
  if (H.Version != FormatVersion || H.Rules != RulesId) return TTableFileState::OtherVersion;
  const std::uint64_t Stored = H.HeaderChecksum;
  H.HeaderChecksum = 0;
  if (Checksum(reinterpret_cast<const std::uint8_t *>(&H), sizeof(H)) != Stored)
    return TTableFileState::Corrupt;
  if (H.Mover != static_cast<std::uint32_t>(ASpace.Mover()) ||
      H.Other != static_cast<std::uint32_t>(ASpace.Other()) ||
      H.ClassCount != ASpace.ClassCount() || H.Stride != ASpace.Stride() || H.EntryWidth != 1 ||
      H.EntryCount != ASpace.Size())
    return TTableFileState::Corrupt;
  // The file must be exactly header plus one byte per entry: shorter is Truncated, longer is
  // Corrupt.
  if (ASize < HeaderSize + H.EntryCount) return TTableFileState::Truncated;
  if (ASize > HeaderSize + H.EntryCount) return TTableFileState::Corrupt;
  if (Checksum(AData + HeaderSize, H.EntryCount) != H.DataChecksum) return TTableFileState::Corrupt;
  return TTableFileState::Valid;
}

} // namespace TableFile
