// Known folders: the folder identifiers the About dialog asks for, their
// legacy folder numbers, and where they are on this desktop. On Linux the
// known-folder service is the XDG user-directories lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// A 16-byte folder identifier, laid out as the usual GUID record.
struct TGUID {
  std::uint32_t D1;
  std::uint16_t D2;
  std::uint16_t D3;
  std::uint8_t D4[8];
};
static_assert(sizeof(TGUID) == 16, "a folder identifier is 16 bytes");

// Whole 16-byte comparison.
bool operator==(const TGUID &ALeft, const TGUID &ARight);

// Registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits.
std::string GUIDToString(const TGUID &AId);

// Raised when an identifier has no legacy folder number.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr TGUID FOLDERID_Downloads = {
    0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}};
inline constexpr TGUID FOLDERID_Desktop = {
    0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}};
inline constexpr TGUID FOLDERID_Documents = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
inline constexpr TGUID FOLDERID_Public = {
    0xDFDF76A2, 0xC82A, 0x4D63, {0x90, 0x6A, 0x56, 0x44, 0xAC, 0x45, 0x73, 0x85}};

// One entry of the legacy table.
struct TKnownFolderCSIDL {
  const char *Name;
  TGUID Id;
  std::int32_t CSIDL;
};
// The 49 identifiers that have a legacy folder number.
extern const TKnownFolderCSIDL KnownFolderCSIDLTable[49];

// The legacy folder number of AId, 0 when it has none.
std::int32_t KnownFolderToCSIDL(const TGUID &AId);

// The folder AId names for the current user, or empty when it has none here.
// Throws EConvertError on a system without the known-folder service when AId
// has no legacy number.
std::string GetKnownFolderPath(const TGUID &AId);

namespace ShellKnownPathDetail {
// GetKnownFolderPath as it runs on a system of the given major version:
// 6 and above ask the known-folder service, older ones the legacy numbers.
std::string GetKnownFolderPathOn(const TGUID &AId, unsigned ASystemMajorVersion);

// The legacy folder service: the path of a legacy folder number, or empty.
std::string GetFolderPathFromCSIDL(std::int32_t ACSIDL);

// One XDG_<AName>_DIR entry of a user-dirs.dirs text, with "$HOME" expanded
// to AHome; nothing when the entry is absent or not a usable absolute path.
std::optional<std::string> ParseUserDirsEntry(const std::string &AText, const std::string &AName,
                                              const std::string &AHome);

// The XDG user directory AName ("DOWNLOAD", "MUSIC"...): user-dirs.dirs in the
// configuration folder first, then the XDG_<AName>_DIR environment variable,
// then the customary default under the home folder.
std::string XdgUserDir(const std::string &AName);
} // namespace ShellKnownPathDetail
