/*
 * Parses INI text into an ordered list of section, key and value entries, and reads the two
 * descriptor forms from it. TIniText splits the text into lines, keeps entries only inside a
 * section, and tags each entry with the index of its "[...]" line, so a lookup sees only the first
 * section of a given name. The start-up reader takes UTF-8 and reads integers within a range. The
 * About reader also accepts UTF-16, found by its byte-order mark, converts it to UTF-8 first, and
 * cuts each value. The file readers look at the first megabyte only.
 */
#include "uDescriptor.h"

#include "uUnicode.h"
#include "uVersion.h"

#include <climits>
#include <fstream>

namespace {

// A longer file is cut at this size, not rejected.
constexpr std::size_t MaxDescriptorBytes = 1u << 20;

bool IsBlank(char AC) {
  return AC == ' ' || AC == '\t' || AC == '\r' || AC == '\n' || AC == '\f' || AC == '\v';
}

std::string Trim(const std::string &AText) {
  std::size_t B = 0, E = AText.size();
  while (B < E && IsBlank(AText[B])) ++B;
  while (E > B && IsBlank(AText[E - 1])) --E;
  return AText.substr(B, E - B);
}

// Folds only ASCII letters, so "File1" matches "file1" while bytes beyond ASCII must match
// exactly.
bool SameName(const std::string &A, const std::string &B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

std::string StripUtf8Bom(const std::string &AText) {
  // On a text shorter than three bytes the compare fails, so the text passes unchanged.
  if (AText.compare(0, 3, "\xEF\xBB\xBF") == 0) return AText.substr(3);
  return AText;
}

// A UTF-16 text after its byte-order mark as UTF-8; a lone surrogate
// becomes U+FFFD, an odd last byte is dropped.
std::string FromUtf16(const std::string &AText, bool ABigEndian) {
  // Callers pass this function only texts that begin with a two-byte mark, so skipping two bytes
  // stays within the text.
  return *Utf16ToUtf8(Utf16Units(std::string_view(AText).substr(2), ABigEndian),
                      TLoneSurrogate::Replacement);
}

// The first AMax characters of a UTF-8 text; a character is counted at its lead byte.
std::string CutChars(const std::string &AText, std::size_t AMax) {
  std::size_t Count = 0;
  for (std::size_t I = 0; I < AText.size(); ++I) {
    // Bytes of the form 10xxxxxx continue a character. With AMax 1, "é!" (C3 A9 21) counts C3,
    // skips A9 and stops at 21, giving "é".
    if ((static_cast<unsigned char>(AText[I]) & 0xC0) != 0x80) {
      if (Count == AMax) return AText.substr(0, I);
      ++Count;
    }
  }
  return AText;
}

std::string ReadFileHead(const std::string &APath) {
  std::ifstream File(APath, std::ios::binary);
  if (!File) return {};
  // The buffer is shrunk to what was read; a file that cannot be opened gives an empty text.
  std::string Text(MaxDescriptorBytes, '\0');
  File.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  Text.resize(static_cast<std::size_t>(File.gcount()));
  return Text;
}

} // namespace

TIniText::TIniText(const std::string &AText) {
  std::string Section;
  bool InSection = false;
  int SectionIndex = -1;
  std::size_t Pos = 0;
  // The "<=" makes a last line without a line end count too. With CRLF, the empty piece between CR
  // and LF is skipped as an empty line.
  while (Pos <= AText.size()) {
    std::size_t End = AText.find_first_of("\r\n", Pos);
    if (End == std::string::npos) End = AText.size();
    const std::string Line = Trim(AText.substr(Pos, End - Pos));
    Pos = End + 1;
    if (Line.empty() || Line[0] == ';') continue;
    // A "[" line without "]" is not a header; it falls through and counts as a key line if it
    // holds "=".
    if (Line[0] == '[') {
      const std::size_t Close = Line.find(']');
      if (Close != std::string::npos) {
        // The name is the text up to the first "]"; anything after it is ignored.
        Section = Trim(Line.substr(1, Close - 1));
        InSection = true;
        ++SectionIndex;
        continue;
      }
    }
    const std::size_t Eq = Line.find('=');
    // Lines before the first section, and lines without "=", are dropped.
    if (!InSection || Eq == std::string::npos) continue;
    std::string Key = Trim(Line.substr(0, Eq));
    if (Key.empty()) continue;
    // The value is everything after the first "=", so a value may itself contain "=". Repeated
    // keys are all kept, and lookups return the first one.
    FEntries.push_back({Section, SectionIndex, std::move(Key), Trim(Line.substr(Eq + 1))});
  }
}

// With "[file1] url=a" followed by another "[file1]" that holds "url=b", the result is "a". A key
// found only in the second section is not found at all.
std::optional<std::string> TIniText::Value(const std::string &ASection,
                                           const std::string &AKey) const {
  // Like the INI service: a repeated section adds nothing to the first one.
  int First = -1;
  for (const TEntry &E : FEntries) {
    if (!SameName(E.Section, ASection)) continue;
    if (First < 0) First = E.SectionIndex;
    if (E.SectionIndex == First && SameName(E.Key, AKey)) return E.Value;
  }
  return std::nullopt;
}

std::string TIniText::ReadString(const std::string &ASection, const std::string &AKey,
                                 const std::string &ADefault) const {
  auto V = Value(ASection, AKey);
  return V ? *V : ADefault;
}

std::int64_t TIniText::ReadInteger(const std::string &ASection, const std::string &AKey,
                                   std::int64_t ADefault, bool AWide) const {
  const auto V = Value(ASection, AKey);
  std::int64_t Result = ADefault;
  if (V) {
    // Without AWide the 32-bit range applies, so a filesize of 3000000000 fits only the wide read.
    if (AWide)
      TryParseDecimal(*V, INT64_MIN, INT64_MAX, Result);
    else
      TryParseDecimal(*V, INT32_MIN, INT32_MAX, Result);
  }
  return Result;
}

TUpdateDescriptor ReadStartupDescriptor(const std::string &AText) {
  const TIniText Ini(StripUtf8Bom(AText));
  TUpdateDescriptor D;
  // Any non-zero number sets Unconditional.
  D.Unconditional = Ini.ReadInteger("update", "unconditional", 0) != 0;
  D.Url = Ini.ReadString("file1", "url", "");
  D.NewVersion = Ini.ReadString("file1", "newversion", "");
  D.LocalVersion = Ini.ReadString("file1", "localversion", DefaultLocalVersion);
  // Read within the 32-bit range, so the cast keeps the value.
  D.Compressed = static_cast<std::int32_t>(Ini.ReadInteger("file1", "compressed", 0));
  // Sizes are read as 64-bit numbers, so a package above 2 GiB still gets its check.
  D.FileSize = Ini.ReadInteger("file1", "filesize", 0, true);
  D.Signature = Ini.ReadString("file1", "signature", "");
  return D;
}

TAboutDescriptor ReadAboutDescriptor(const std::string &AText) {
  std::string Text;
  // FF FE marks little-endian UTF-16 and FE FF marks big-endian.
  if (AText.compare(0, 2, "\xFF\xFE") == 0)
    Text = FromUtf16(AText, false);
  else if (AText.compare(0, 2, "\xFE\xFF") == 0)
    Text = FromUtf16(AText, true);
  else
    Text = StripUtf8Bom(AText);
  const TIniText Ini(Text);
  TAboutDescriptor D;
  D.NewVersion = CutChars(Ini.ReadString("file1", "newversion", ""), AboutValueMaxChars);
  D.Descr = CutChars(Ini.ReadString("update", "descr", ""), AboutValueMaxChars);
  D.RunBefore = CutChars(Ini.ReadString("action", "runbefore", ""), AboutValueMaxChars);
  return D;
}

TUpdateDescriptor ReadStartupDescriptorFile(const std::string &APath) {
  return ReadStartupDescriptor(ReadFileHead(APath));
}

TAboutDescriptor ReadAboutDescriptorFile(const std::string &APath) {
  return ReadAboutDescriptor(ReadFileHead(APath));
}

// A backslash has no escape of its own: the three characters "\\n" give a backslash followed by a
// line feed. A backslash at the very end is kept as it is.
std::string MakeNewsText(const std::string &ADescr) {
  std::string Out;
  Out.reserve(ADescr.size());
  for (std::size_t I = 0; I < ADescr.size(); ++I) {
    if (ADescr[I] == '\\' && I + 1 < ADescr.size() &&
        (ADescr[I + 1] == 'n' || ADescr[I + 1] == 'N')) {
      Out.push_back('\n');
      ++I;
    } else {
      Out.push_back(ADescr[I]);
    }
  }
  return Out;
}
