/*
 * Tests the INI-style reading of update descriptors. ReadStartupDescriptor fills a
 * TUpdateDescriptor from the [update] and [file1] keys and falls back to defaults.
 * ReadAboutDescriptor takes the newversion, descr and runbefore values, cut to 2047 characters.
 * MakeNewsText turns backslash-n escapes into line breaks. The cases fix the parser's rules: byte
 * order marks choose the encoding, names are trimmed and case-insensitive, ';' lines are comments,
 * only the first matching section and key count, and integers that are not a whole decimal in
 * range read as zero.
 */
#include "uDescriptor.h"

#include <gtest/gtest.h>

namespace {

// descr and the [action] section are present in the text but have no field here to check, so they
// must not disturb the keys that are checked.
TEST(StartupDescriptor, ReadsEveryKeyOfAFullDescriptor) {
  const TUpdateDescriptor D = ReadStartupDescriptor("[update]\n"
                                                    "unconditional=1\n"
                                                    "descr=News\\nMore\n"
                                                    "[file1]\n"
                                                    "url=Brelvane_1.3.cab\n"
                                                    "newversion=1.3.0.0\n"
                                                    "localversion=Brelvane\n"
                                                    "compressed=1\n"
                                                    "filesize=123456\n"
                                                    "[action]\n"
                                                    "runbefore=setup.exe\n");
  EXPECT_TRUE(D.Unconditional);
  EXPECT_EQ(D.Url, "Brelvane_1.3.cab");
  EXPECT_EQ(D.NewVersion, "1.3.0.0");
  EXPECT_EQ(D.LocalVersion, "Brelvane");
  EXPECT_EQ(D.Compressed, 1);
  EXPECT_EQ(D.FileSize, 123456);
}

TEST(StartupDescriptor, DefaultsWhenKeysAreMissing) {
  // Each text lacks a needed part: it is empty, has an empty section, has only a UTF-8 byte order
  // mark, has keys before any header, or has keys in an unknown section. LocalVersion is the one
  // field with a non-empty default.
  for (const char *Text :
       {"", "[file1]\n", "\xEF\xBB\xBF", "url=x\nnewversion=2\n", "[other]\nurl=x\n"}) {
    const TUpdateDescriptor D = ReadStartupDescriptor(Text);
    EXPECT_FALSE(D.Unconditional) << Text;
    EXPECT_EQ(D.Url, "") << Text;
    EXPECT_EQ(D.NewVersion, "") << Text;
    EXPECT_EQ(D.LocalVersion, "Brelvane.exe") << Text;
    EXPECT_EQ(D.Compressed, 0) << Text;
    EXPECT_EQ(D.FileSize, 0) << Text;
  }
}

TEST(StartupDescriptor, CommentsBomBlanksCaseAndLineEnds) {
  // Blanks around section names, keys and values are trimmed, but those inside are kept ("pkg
  // name.cab"). Lines may end in CRLF, a lone CR or LF. Unconditional = 7 is true because any
  // non-zero value is.
  const TUpdateDescriptor D = ReadStartupDescriptor("\xEF\xBB\xBF; published builds\r\n"
                                                    "  [ FILE1 ]  \r\n"
                                                    "; url=commented.cab\r\n"
                                                    "   URL   =   pkg name.cab   \r\n"
                                                    "\tNewVersion=\t1.2.0.24\t\r\n"
                                                    "Compressed = 1\r"
                                                    "fileSize=  42\n"
                                                    "[UpDaTe]\n"
                                                    "Unconditional = 7\n");
  EXPECT_EQ(D.Url, "pkg name.cab");
  EXPECT_EQ(D.NewVersion, "1.2.0.24");
  EXPECT_EQ(D.Compressed, 1);
  EXPECT_EQ(D.FileSize, 42);
  EXPECT_TRUE(D.Unconditional);
}

struct TIntCase {
  const char *Value;
  std::int64_t Compressed;
  std::int64_t FileSize;
};

// A value must be a whole signed decimal. A blank inside ("1 2"), trailing letters or a hex prefix
// all give zero. 4294967296 fits FileSize but not Compressed, and twenty nines overflow both.
TEST(StartupDescriptor, GarbageIntegersCountAsZero) {
  const TIntCase Cases[] = {
      {"abc", 0, 0},
      {"-5", -5, -5},
      {"12abc", 0, 0},
      {"0x10", 0, 0},
      {"", 0, 0},
      {"+3", 3, 3},
      {"1 2", 0, 0},
      {"4294967296", 0, 4294967296},
      {"99999999999999999999", 0, 0},
  };
  for (const auto &C : Cases) {
    const std::string V = C.Value;
    const TUpdateDescriptor D = ReadStartupDescriptor(
        "[update]\nunconditional=" + V + "\n[file1]\ncompressed=" + V + "\nfilesize=" + V + "\n");
    EXPECT_EQ(D.Compressed, C.Compressed) << V;
    EXPECT_EQ(D.FileSize, C.FileSize) << V;
    // Unconditional is read from the same text, so it is true exactly when Compressed parsed
    // non-zero. With "4294967296" it is therefore false.
    EXPECT_EQ(D.Unconditional, C.Compressed != 0) << V;
  }
}

// The url before any header is dropped, and the second url in [file1] loses to the first. Lines
// with no '=' or with no key are skipped without failing the read.
TEST(StartupDescriptor, FirstSectionAndKeyWinAndKeysOutsideSectionsAreIgnored) {
  const TUpdateDescriptor D = ReadStartupDescriptor("url=outside.cab\n"
                                                    "[file1]\nurl=first.cab\nurl=second.cab\n"
                                                    "[file2]\nurl=other.cab\nnewversion=9\n"
                                                    "[file1]\nnewversion=1.5\n"
                                                    "no equals sign here\n=value without key\n");
  EXPECT_EQ(D.Url, "first.cab");
  EXPECT_EQ(D.NewVersion, ""); // only the first [file1] counts
}

// Values come back raw: the backslash-n in descr stays an escape until MakeNewsText.
TEST(AboutDescriptor, ReadsItsThreeKeys) {
  const TAboutDescriptor D = ReadAboutDescriptor("[update]\ndescr=v1.3\\nFaster\n"
                                                 "[file1]\nnewversion=1.3.0.0\nurl=x.cab\n"
                                                 "[action]\nrunbefore=BrelvaneSetup.exe\n");
  EXPECT_EQ(D.NewVersion, "1.3.0.0");
  EXPECT_EQ(D.Descr, "v1.3\\nFaster");
  EXPECT_EQ(D.RunBefore, "BrelvaneSetup.exe");
  const TAboutDescriptor Empty = ReadAboutDescriptor("[file1]\nurl=x.cab\n");
  EXPECT_EQ(Empty.NewVersion, "");
  EXPECT_EQ(Empty.Descr, "");
  EXPECT_EQ(Empty.RunBefore, "");
}

// A runbefore of exactly 2047 characters shows that a value at the limit is kept whole.
TEST(AboutDescriptor, CutsValuesTo2047Characters) {
  const std::string Long(5000, 'x');
  const TAboutDescriptor D =
      ReadAboutDescriptor("[update]\ndescr=" + Long + "\n[file1]\nnewversion=" + Long +
                          "\n[action]\nrunbefore=" + std::string(2047, 'r') + "\n");
  EXPECT_EQ(D.Descr, std::string(2047, 'x'));
  EXPECT_EQ(D.NewVersion, std::string(2047, 'x'));
  EXPECT_EQ(D.RunBefore, std::string(2047, 'r'));
  // Characters, not bytes: a two-byte character is never split.
  std::string Accented;
  for (int I = 0; I < 3000; ++I) Accented += "\xC3\xA9";
  const TAboutDescriptor U = ReadAboutDescriptor("[update]\ndescr=" + Accented + "\n");
  // 3000 copies of "é" are 6000 bytes. Cutting at 2047 characters leaves 4094 bytes, while a cut
  // by bytes would leave 2047 and end inside a character.
  EXPECT_EQ(U.Descr.size(), 2047u * 2);
}

TEST(AboutDescriptor, ByteOrderMarksSelectTheEncoding) {
  // The UTF-8 mark must be skipped for the first section header to be recognised.
  const std::string Ascii = "[file1]\r\nnewversion=2.0.0.1\r\n[update]\r\ndescr=caf\xC3\xA9\r\n";
  EXPECT_EQ(ReadAboutDescriptor("\xEF\xBB\xBF" + Ascii).NewVersion, "2.0.0.1");
  // The same text in UTF-16, both byte orders, with "é" and a character outside the BMP.
  const std::u16string Wide =
      u"[file1]\r\nnewversion=2.0.0.1\r\n[update]\r\ndescr=caf\u00e9\U0001F600\r\n";
  std::string Le = "\xFF\xFE", Be = "\xFE\xFF";
  // Writes each UTF-16 unit in both byte orders after its mark. The character outside the BMP is
  // two units, so both halves are written.
  for (char16_t C : Wide) {
    Le.push_back(static_cast<char>(C & 0xFF));
    Le.push_back(static_cast<char>(C >> 8));
    Be.push_back(static_cast<char>(C >> 8));
    Be.push_back(static_cast<char>(C & 0xFF));
  }
  for (const std::string &Text : {Le, Be}) {
    const TAboutDescriptor D = ReadAboutDescriptor(Text);
    EXPECT_EQ(D.NewVersion, "2.0.0.1");
    // Output is UTF-8, with the surrogate pair joined into one four-byte character.
    EXPECT_EQ(D.Descr, "caf\xC3\xA9\xF0\x9F\x98\x80");
  }
  // A lone surrogate becomes U+FFFD and an odd trailing byte is dropped.
  std::string Odd = "\xFF\xFE";
  for (char16_t C : std::u16string(u"[file1]\nnewversion=1\n[update]\ndescr=a")) {
    Odd.push_back(static_cast<char>(C & 0xFF));
    Odd.push_back(static_cast<char>(C >> 8));
  }
  // In little-endian order, 00 D8 is a high surrogate followed by 'b' instead of a low one, and
  // the final 'x' is a single byte with no partner.
  Odd += std::string("\x00\xD8"
                     "b\0"
                     "x",
                     5);
  const TAboutDescriptor D = ReadAboutDescriptor(Odd);
  EXPECT_EQ(D.NewVersion, "1");
  EXPECT_EQ(D.Descr, "a\xEF\xBF\xBD"
                     "b");
}

TEST(NewsText, BackslashNInEitherCaseStartsANewLine) {
  EXPECT_EQ(MakeNewsText("Line one\\nLine two"), "Line one\nLine two");
  // Both \n and \N break the line, and two escapes in a row give an empty line.
  EXPECT_EQ(MakeNewsText("a\\Nb\\n\\nc"), "a\nb\n\nc");
  // A backslash with nothing after it is kept as it is.
  EXPECT_EQ(MakeNewsText("ends with \\"), "ends with \\");
  // A backslash pair is not collapsed: the first backslash stays, and the second one together with
  // n makes the break.
  EXPECT_EQ(MakeNewsText("\\\\n"), "\\\n");
  // Other escapes such as \t pass through unchanged.
  EXPECT_EQ(MakeNewsText("no\\tbreak"), "no\\tbreak");
  EXPECT_EQ(MakeNewsText(""), "");
}

} // namespace
