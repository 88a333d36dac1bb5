// The shared UTF-8 / UTF-16 conversions and the two rules for broken input.
#include "uUnicode.h"

#include <gtest/gtest.h>

namespace {

// NextCodePoint advances Pos itself, so the loop has no increment and ends once the whole text is
// consumed. Each code point is re-encoded as UTF-8.
std::string Decode(std::string_view AText, TBadUtf8 ABad) {
  std::string Out;
  for (std::size_t Pos = 0; Pos < AText.size();) AppendUtf8(Out, NextCodePoint(AText, Pos, ABad));
  return Out;
}

// Under Latin1, each bad byte becomes the code point of the same value, which takes two UTF-8
// bytes. Under Replacement, a truncated sequence gives a single U+FFFD for the whole fragment.
// Overlong, surrogate and out-of-range forms give one U+FFFD per byte.
TEST(Unicode, BrokenUtf8ByRule) {
  struct TCase {
    const char *Name;
    std::string Input, AsLatin1, AsReplacement;
  };
  const std::string R = "\xEF\xBF\xBD"; // U+FFFD
  const TCase Cases[] = {
      {"well-formed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82",
       "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82"},
      {"Latin-1 byte", "M\xFChle", "M\xC3\xBChle", "M" + R + "hle"},
      {"cut sequence", "\xE2\x82(", "\xC3\xA2\xC2\x82(", R + "("},
      {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF", R + R},
      {"encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", R + R + R + R},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(Decode(C.Input, TBadUtf8::Latin1), C.AsLatin1) << C.Name;
    EXPECT_EQ(Decode(C.Input, TBadUtf8::Replacement), C.AsReplacement) << C.Name;
  }
}

// Lone high or low surrogates become U+FFFD under Replacement, while Fail makes the result test
// false. Embedded NULs pass through unchanged. Utf16Units pairs bytes little-endian when its flag
// is false and big-endian when it is true. It keeps an unpaired surrogate and drops an odd last
// byte.
TEST(Unicode, Utf16BothWaysAndLoneSurrogates) {
  const std::u16string Units = u"a\u00E9\u20AC\U0001F642";
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", TBadUtf8::Replacement), Units);
  EXPECT_EQ(Utf16ToUtf8(Units, TLoneSurrogate::Fail), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82");
  const std::u16string Lone = {u'x', 0xD800, u'y', 0xDC00};
  EXPECT_EQ(Utf16ToUtf8(Lone, TLoneSurrogate::Replacement), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
  EXPECT_FALSE(Utf16ToUtf8(Lone, TLoneSurrogate::Fail));
  EXPECT_EQ(Utf16ToUtf8(std::u16string(2, u'\0'), TLoneSurrogate::Fail), std::string(2, '\0'));
  EXPECT_EQ(Utf16Units(std::string("\x41\x00\x3D\xD8\x42", 5), false), u"A\xD83D");
  EXPECT_EQ(Utf16Units(std::string("\x00\x41\xD8\x3D\x42", 5), true), u"A\xD83D");
}

} // namespace
