/*
 * Converts text between UTF-8 bytes, code points and UTF-16 units. NextCodePoint is the only UTF-8
 * decoder, and AppendUtf8 and AppendUtf16 are the encoders; the whole-string conversions loop over
 * them, each applying the rule for broken input that its caller chooses.
 */
#include "uUnicode.h"

namespace {

bool IsHighSurrogate(char32_t AUnit) { return AUnit >= 0xD800 && AUnit <= 0xDBFF; }
bool IsLowSurrogate(char32_t AUnit) { return AUnit >= 0xDC00 && AUnit <= 0xDFFF; }

} // namespace

char32_t NextCodePoint(std::string_view AText, std::size_t &APos, TBadUtf8 ABad) {
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(AText[I]); };
  const unsigned char B0 = Byte(APos);
  if (B0 < 0x80) {
    ++APos;
    return B0;
  }
  std::size_t Len = 0;
  char32_t Code = 0;
  unsigned char Low = 0x80, High = 0xBF; // allowed range of the second byte
  // Narrowing the second byte's range for some lead bytes rejects overlong forms, surrogates and
  // values above U+10FFFF; the lead bytes 80 to C1 and F5 to FF leave Len at 0 and take the broken
  // path.
  if (B0 >= 0xC2 && B0 <= 0xDF) {
    Len = 2, Code = B0 & 0x1F;
  } else if (B0 >= 0xE0 && B0 <= 0xEF) {
    Len = 3, Code = B0 & 0x0F;
    if (B0 == 0xE0) Low = 0xA0;  // no overlong forms
    if (B0 == 0xED) High = 0x9F; // no surrogates
  } else if (B0 >= 0xF0 && B0 <= 0xF4) {
    Len = 4, Code = B0 & 0x07;
    if (B0 == 0xF0) Low = 0x90;  // no overlong forms
    if (B0 == 0xF4) High = 0x8F; // nothing above U+10FFFF
  }
  std::size_t I = 1;
  for (; I < Len; ++I) {
    if (APos + I >= AText.size()) break;
    const unsigned char B = Byte(APos + I);
    if (I == 1 ? (B < Low || B > High) : (B & 0xC0) != 0x80) break;
    // Each continuation byte adds six bits: E2 82 AC builds 0x02, then 0x82, then 0x20AC.
    Code = (Code << 6) | (B & 0x3F);
  }
  if (Len != 0 && I == Len) {
    APos += Len;
    return Code;
  }
  if (ABad == TBadUtf8::Latin1) {
    ++APos;
    return B0;
  }
  APos += I;
  return 0xFFFD;
}

void AppendUtf8(std::string &AOut, char32_t ACode) {
  // The code point's bits are spread over one to four bytes according to its range; U+20AC gives
  // E2 82 AC.
  if (ACode < 0x80) {
    AOut += static_cast<char>(ACode);
  } else if (ACode < 0x800) {
    AOut += static_cast<char>(0xC0 | (ACode >> 6));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else if (ACode < 0x10000) {
    AOut += static_cast<char>(0xE0 | (ACode >> 12));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (ACode >> 18));
    AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (ACode & 0x3F));
  }
}

void AppendUtf16(std::u16string &AOut, char32_t ACode) {
  if (ACode >= 0x10000) {
    // U+1F600 minus 0x10000 is 0xF600; its top ten bits give D83D and its bottom ten give DE00.
    AOut += static_cast<char16_t>(0xD800 + ((ACode - 0x10000) >> 10));
    AOut += static_cast<char16_t>(0xDC00 + ((ACode - 0x10000) & 0x3FF));
  } else {
    AOut += static_cast<char16_t>(ACode);
  }
}

std::u16string Utf8ToUtf16(std::string_view AText, TBadUtf8 ABad) {
  std::u16string Units;
  // No UTF-8 byte yields more than one unit (four bytes yield at most two), so this reserve is
  // never exceeded.
  Units.reserve(AText.size());
  for (std::size_t Pos = 0; Pos < AText.size();)
    AppendUtf16(Units, NextCodePoint(AText, Pos, ABad));
  return Units;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view AUnits, TLoneSurrogate ALone) {
  std::string Text;
  Text.reserve(AUnits.size());
  for (std::size_t I = 0; I < AUnits.size(); ++I) {
    char32_t Code = AUnits[I];
    if (IsHighSurrogate(Code) && I + 1 < AUnits.size() && IsLowSurrogate(AUnits[I + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      Code = 0x10000 + ((Code - 0xD800) << 10) + (AUnits[I + 1] - 0xDC00);
      ++I;
    } else if (IsHighSurrogate(Code) || IsLowSurrogate(Code)) {
      if (ALone == TLoneSurrogate::Fail) return std::nullopt;
      Code = 0xFFFD;
    }
    AppendUtf8(Text, Code);
  }
  return Text;
}

std::u16string Utf16Units(std::string_view ABytes, bool ABigEndian) {
  std::u16string Units;
  Units.reserve(ABytes.size() / 2);
  for (std::size_t I = 0; I + 1 < ABytes.size(); I += 2) {
    const auto B0 = static_cast<unsigned char>(ABytes[I]);
    const auto B1 = static_cast<unsigned char>(ABytes[I + 1]);
    Units += static_cast<char16_t>(ABigEndian ? (B0 << 8) | B1 : (B1 << 8) | B0);
  }
  return Units;
}
