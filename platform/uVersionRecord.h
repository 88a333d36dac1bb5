// The version record that our Linux executables carry in an ELF note, and its
// reader. The reader is fed untrusted bytes (any file the user points us at),
// so every offset and size is checked before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// Name and type of the note; brelvane_add_version_record() writes it.
inline constexpr char VersionNoteName[] = "Brelvane";
inline constexpr std::uint32_t VersionNoteType = 1;
inline constexpr std::uint32_t VersionNoteSignature = 0xFEEF04BDu;

struct TVersionRecord {
  std::uint32_t FileVersionMS = 0;
  std::uint32_t FileVersionLS = 0;
  std::uint32_t ProductVersionMS = 0;
  std::uint32_t ProductVersionLS = 0;
  std::string FileDescription;
  std::string ProductName;
};

// Reads ASize bytes at AOffset into ADest; false when they are not all there.
using TByteReader =
    std::function<bool(std::uint64_t AOffset, std::size_t ASize, std::uint8_t *ADest)>;

std::optional<TVersionRecord> ParseVersionRecord(const TByteReader &ARead, std::uint64_t AFileSize);
std::optional<TVersionRecord> ParseVersionRecord(std::span<const std::uint8_t> AData);

// The record of the executable file at APath (running or not). When there is
// none, AErrorCode receives an errno value: the open/read error, ENOEXEC for a
// file that is not ELF, ENODATA for an ELF file without the record.
std::optional<TVersionRecord> ReadVersionRecord(const std::string &APath, int &AErrorCode);

// Why the file at APath cannot run here as a build of ours; empty when it is
// an ELF executable (a program, not a library without an entry) of this
// machine's class, byte order and architecture that carries the version
// record, which then goes to ARecord.
std::string NativeProgramProblem(const std::string &APath, TVersionRecord &ARecord);
