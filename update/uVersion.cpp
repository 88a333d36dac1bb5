/*
 * Parses, compares and formats four-part version numbers under two rules and reads versions from
 * executables. ParseVersion feeds IsNewerVersion signed 32-bit parts, with each blank-trimmed
 * piece that is not a number read as 0; ParseVersionAbout feeds IsNewerVersionAbout parts cut to
 * 16 bits. TryParseDecimal is the strict integer parser under both. Executable versions come from
 * ReadVersionRecord's two 32-bit fields split into four parts; GetAppVersionParts throws when they
 * cannot be read, GetFileVersionString returns empty text.
 */
#include "uVersion.h"

#include "uFormat.h"
#include "uLog.h"
#include "uResult.h"
#include "uSystem.h"
#include "uVersionRecord.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace {

// Text that is not a number or exceeds 32 bits gives 0, as "7a" or "3000000000" do.
std::int32_t ToInt32Def(const std::string &AText) {
  std::int64_t V = 0;
  return TryParseDecimal(AText, INT32_MIN, INT32_MAX, V) ? static_cast<std::int32_t>(V) : 0;
}

// Every byte at or below space counts as blank, control characters included; an all-blank piece
// becomes empty and so parses to 0.
std::string TrimBlanks(const std::string &AText) {
  std::size_t B = 0, E = AText.size();
  while (B < E && static_cast<unsigned char>(AText[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(AText[E - 1]) <= ' ') --E;
  return AText.substr(B, E - B);
}

} // namespace

bool TryParseDecimal(std::string_view AText, std::int64_t AMin, std::int64_t AMax,
                     std::int64_t &AValue) {
  std::size_t I = 0;
  bool Negative = false;
  // A lone sign or empty text leaves no digits and fails on the next line.
  if (I < AText.size() && (AText[I] == '+' || AText[I] == '-')) Negative = AText[I++] == '-';
  if (I == AText.size()) return false;
  // Accumulated as a negative number, which also holds the most negative value.
  std::int64_t V = 0;
  for (; I < AText.size(); ++I) {
    const char C = AText[I];
    if (C < '0' || C > '9') return false;
    // Rejects a digit that would take V below INT64_MIN before V * 10 is computed, so the
    // multiplication cannot overflow.
    if (V < (INT64_MIN + (C - '0')) / 10) return false;
    V = V * 10 - (C - '0');
  }
  if (!Negative) {
    // "9223372036854775808" without a minus fits only as a negative, so it fails here.
    if (V == INT64_MIN) return false;
    V = -V;
  }
  if (V < AMin || V > AMax) return false;
  AValue = V;
  return true;
}

std::string FormatVersion(const TVersionParts &AParts) {
  return FormatText("%d.%d.%d.%d", int(AParts[0]), int(AParts[1]), int(AParts[2]), int(AParts[3]));
}

TVersionNumbers ParseVersion(const std::string &AText) {
  TVersionNumbers Result{0, 0, 0, 0};
  std::size_t Start = 0;
  // "1. 2.x" gives {1, 2, 0, 0}: " 2" is trimmed, "x" reads as 0 and the missing fourth stays 0;
  // in "1.2.3.4.5" the loop stops before the 5.
  for (int I = 0; I < 4; ++I) {
    const std::size_t Dot = AText.find('.', Start);
    const std::string Piece =
        AText.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start);
    Result[I] = ToInt32Def(TrimBlanks(Piece));
    if (Dot == std::string::npos) break;
    Start = Dot + 1;
  }
  return Result;
}

bool IsNewerVersion(const std::string &ACandidate, const std::string &ACurrent) {
  const TVersionNumbers C = ParseVersion(ACandidate);
  const TVersionNumbers Cur = ParseVersion(ACurrent);
  // The first differing part decides, major first; equal versions are not newer.
  for (int I = 0; I < 4; ++I) {
    if (C[I] > Cur[I]) return true;
    if (C[I] < Cur[I]) return false;
  }
  return false;
}

TVersionParts ParseVersionAbout(const std::string &AText) {
  TVersionParts Result{0, 0, 0, 0};
  std::string Rest = AText;
  // A piece without a dot is skipped and whatever remains is the build: "1.2" gives {1, 0, 0, 2},
  // and "1.2.3.4.5" gives {1, 2, 3, 0} since "4.5" is not a number.
  for (int I = 0; I < 3; ++I) {
    const std::size_t Dot = Rest.find('.');
    if (Dot == std::string::npos) continue;
    // The cast keeps the low 16 bits, so 65537 becomes 1 and -1 becomes 65535.
    Result[I] = static_cast<std::uint16_t>(ToInt32Def(Rest.substr(0, Dot)));
    Rest.erase(0, Dot + 1);
  }
  Result[3] = static_cast<std::uint16_t>(ToInt32Def(Rest));
  return Result;
}

bool IsNewerVersionAbout(const std::string &APublished, std::uint16_t AMajor, std::uint16_t AMinor,
                         std::uint16_t ARelease, std::uint16_t ABuild) {
  const TVersionParts P = ParseVersionAbout(APublished);
  const TVersionParts Cur{AMajor, AMinor, ARelease, ABuild};
  for (int I = 0; I < 4; ++I) {
    if (P[I] != Cur[I]) return P[I] > Cur[I];
  }
  return false;
}

bool ReadFileVersionParts(const std::string &APath, TVersionParts &AParts, int &AErrorCode) {
  const auto Record = ReadVersionRecord(APath, AErrorCode);
  if (!Record) return false;
  // The high half of each field comes first: major and minor from FileVersionMS, release and build
  // from FileVersionLS.
  AParts = {static_cast<std::uint16_t>(Record->FileVersionMS >> 16),
            static_cast<std::uint16_t>(Record->FileVersionMS & 0xFFFF),
            static_cast<std::uint16_t>(Record->FileVersionLS >> 16),
            static_cast<std::uint16_t>(Record->FileVersionLS & 0xFFFF)};
  return true;
}

TVersionParts GetAppVersionParts() {
  TVersionParts Parts{};
  int Error = 0;
  const std::string Path = GetExecutablePath();
  // Reports errno as GetExecutablePath left it, or ENOENT when it is 0.
  if (Path.empty()) throw std::system_error(errno != 0 ? errno : ENOENT, std::generic_category());
  if (!ReadFileVersionParts(Path, Parts, Error))
    throw std::system_error(Error, std::generic_category());
  return Parts;
}

std::string GetAppVersion() { return FormatVersion(GetAppVersionParts()); }

std::string GetFileVersionString(const std::string &APath) noexcept {
  try {
    TVersionParts Parts{};
    int Error = 0;
    if (!ReadFileVersionParts(APath, Parts, Error)) return {};
    return FormatVersion(Parts);
  } catch (...) {
    Log(TLogCategory::Update, TLogLevel::Warning, "no version read from ", APath, ": ",
        CurrentFailure().Reason);
    return {};
  }
}
