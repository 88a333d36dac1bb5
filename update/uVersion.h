// Version numbers: the program's own and the two comparison rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Major, minor, release, build.
using TVersionNumbers = std::array<std::int32_t, 4>;
using TVersionParts = std::array<std::uint16_t, 4>;

// The whole text as a decimal integer with an optional sign, within
// [AMin, AMax]; false (AValue untouched) otherwise. No blanks are allowed.
bool TryParseDecimal(std::string_view AText, std::int64_t AMin, std::int64_t AMax,
                     std::int64_t &AValue);

// "%d.%d.%d.%d".
std::string FormatVersion(const TVersionParts &AParts);

// Start-up rule: split at every ".", blanks around each piece dropped, a piece
// that is not a number gives 0, pieces after the fourth ignored.
TVersionNumbers ParseVersion(const std::string &AText);
// True when ACandidate is newer than ACurrent by the start-up rule (signed).
bool IsNewerVersion(const std::string &ACandidate, const std::string &ACurrent);

// About rule: three numbers taken from the left up to each ".", the rest of
// the text is the build; no blanks removed; each part cut to its low 16 bits.
TVersionParts ParseVersionAbout(const std::string &AText);
// True when APublished is newer than the given version by the About rule (unsigned).
bool IsNewerVersionAbout(const std::string &APublished, std::uint16_t AMajor, std::uint16_t AMinor,
                         std::uint16_t ARelease, std::uint16_t ABuild);

// The four file-version parts of the executable at APath; false when it has
// no readable version record (AErrorCode then holds an errno value).
bool ReadFileVersionParts(const std::string &APath, TVersionParts &AParts, int &AErrorCode);
// The four parts of the running executable. Throws std::system_error (errno
// code and message) when its version record cannot be read.
TVersionParts GetAppVersionParts();
// Version text of the running executable; throws like GetAppVersionParts.
std::string GetAppVersion();
// Version text of the executable at APath; empty when it has no readable
// version record. Never throws.
std::string GetFileVersionString(const std::string &APath) noexcept;
