// UTF-8 and UTF-16 conversions for the settings store, the update descriptor
// and the usage event. Each reader keeps its own rule for broken input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a UTF-8 decoder makes of bytes that are not well-formed UTF-8.
enum class TBadUtf8 {
  // Each such byte stands for itself as Latin-1, so a file hand-edited in
  // another encoding keeps its text.
  Latin1,
  // The longest well-formed start of the broken sequence (at least one byte)
  // becomes one U+FFFD, as decoders commonly do.
  Replacement
};

// What a UTF-16 decoder makes of a surrogate without its partner.
enum class TLoneSurrogate { Replacement, Fail };

// Decodes the code point at APos (APos < AText.size()) and moves APos past it.
char32_t NextCodePoint(std::string_view AText, std::size_t &APos, TBadUtf8 ABad);

void AppendUtf8(std::string &AOut, char32_t ACode);
// One code point as one unit, or as a surrogate pair above U+FFFF.
void AppendUtf16(std::u16string &AOut, char32_t ACode);

std::u16string Utf8ToUtf16(std::string_view AText, TBadUtf8 ABad);
// Inner zeros are kept. Nothing when ALone is Fail and a lone surrogate occurs.
std::optional<std::string> Utf16ToUtf8(std::u16string_view AUnits, TLoneSurrogate ALone);

// Byte pairs as UTF-16 units in the given byte order; an odd last byte is dropped.
std::u16string Utf16Units(std::string_view ABytes, bool ABigEndian);
