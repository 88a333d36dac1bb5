// One table file: a 64-byte header (magic, format version, rules, K of the
// run that made it, the sub-space and its sizes, checksums) and one byte per
// slot of the sub-space.
#pragma once

#include "uEndgameTables.h"
#include "uTableIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace TableFile {

inline constexpr char Magic[8] = {'B', 'R', 'V', 'E', 'N', 'D', 'G', 'T'};
inline constexpr std::uint32_t FormatVersion = 1;
// Flying with 3 pieces, a mill takes a piece outside the mills unless there
// is none, fewer than 3 pieces or no turn loses, no draw rule.
inline constexpr std::uint32_t RulesId = 0x4D4C3331;
inline constexpr std::size_t HeaderSize = 64;

struct THeader {
  char Magic[8];
  std::uint32_t Version;
  std::uint32_t Rules;
  std::uint32_t MaxPieces;
  std::uint32_t Mover;
  std::uint32_t Other;
  std::uint32_t ClassCount;
  std::uint32_t Stride;
  std::uint32_t EntryWidth;
  std::uint64_t EntryCount;
  std::uint64_t DataChecksum;
  std::uint64_t HeaderChecksum; // of the header with this field 0
};
static_assert(sizeof(THeader) == HeaderSize);

std::string FileName(std::int32_t AMover, std::int32_t AOther);
std::uint64_t Checksum(const std::uint8_t *AData, std::size_t ASize);

// Writes the file under a temporary name and renames it when complete.
bool Write(const std::string &APath, const TableIndex::TSubspace &ASpace, std::int32_t AMaxPieces,
           const std::uint8_t *AValues, std::string *AError);
// Whether the bytes of a file are a complete, valid table of ASpace.
TTableFileState Check(const std::uint8_t *AData, std::size_t ASize,
                      const TableIndex::TSubspace &ASpace);

} // namespace TableFile
