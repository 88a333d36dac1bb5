// The update descriptor (an INI text) and its two readers: the start-up update
// and the About dialog read different keys with slightly different rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Section and key names are compared without regard to ASCII case; the first
// occurrence of a section or key wins. Lines beginning with ";" are comments;
// blanks around lines, names and values are dropped.
class TIniText {
public:
  explicit TIniText(const std::string &AText);
  std::optional<std::string> Value(const std::string &ASection, const std::string &AKey) const;
  std::string ReadString(const std::string &ASection, const std::string &AKey,
                         const std::string &ADefault) const;
  // Decimal; missing or not a number gives ADefault.
  std::int64_t ReadInteger(const std::string &ASection, const std::string &AKey,
                           std::int64_t ADefault, bool AWide = false) const;

private:
  struct TEntry {
    std::string Section;
    int SectionIndex; // which "[...]" line opened it, counting from 0
    std::string Key, Value;
  };
  std::vector<TEntry> FEntries;
};

inline constexpr char DefaultLocalVersion[] = "Brelvane.exe";

struct TUpdateDescriptor {
  bool Unconditional = false;
  std::string Url;
  std::string NewVersion;
  std::string LocalVersion = DefaultLocalVersion;
  std::int32_t Compressed = 0;
  std::int64_t FileSize = 0;
  std::string Signature; // base64 Ed25519 signature of the package's bytes
};

struct TAboutDescriptor {
  std::string NewVersion;
  std::string Descr;
  std::string RunBefore;
};

// Start-up reader: UTF-8 text, a UTF-8 byte-order mark accepted.
TUpdateDescriptor ReadStartupDescriptor(const std::string &AText);
// About reader: UTF-8, or UTF-16 when its byte-order mark says so; each value
// cut to its first 2047 characters.
TAboutDescriptor ReadAboutDescriptor(const std::string &AText);

// The same from a file; a missing or unreadable file reads as an empty text.
// Only the first megabyte is looked at.
TUpdateDescriptor ReadStartupDescriptorFile(const std::string &APath);
TAboutDescriptor ReadAboutDescriptorFile(const std::string &APath);

// The news text: every "\n" or "\N" (two characters) becomes a line feed.
std::string MakeNewsText(const std::string &ADescr);

// The longest value the About reader passes on, in characters.
inline constexpr std::size_t AboutValueMaxChars = 2047;
