/*
 * Pins two version rules and the helpers around them. The start-up rule (ParseVersion,
 * IsNewerVersion) trims blanks around pieces and fills four numbers from the left. Each piece
 * there is a signed 32-bit value or 0, and comparison is signed. The About rule
 * (ParseVersionAbout, IsNewerVersionAbout) removes no blanks, always puts the last piece into the
 * build and wraps values into 16 bits unsigned. The remaining tests cover formatting, strict
 * decimal parsing, reading version records from programs and parsing os-release text.
 */
#include "uSystem.h"
#include "uVersion.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

struct TParseCase {
  const char *Text;
  TVersionNumbers Expected;
};

// A piece that is not a whole signed 32-bit decimal counts as 0: 2147483648, -2147483649 and
// "2abc" all become 0. A blank inside a piece also makes it 0, so "1 2.3" gives {0, 3, 0, 0}.
// Pieces past the fourth are dropped, and missing ones are 0.
TEST(ParseVersion, StartupRuleTable) {
  const TParseCase Cases[] = {
      {"", {0, 0, 0, 0}},
      {"1.2.3.4", {1, 2, 3, 4}},
      {"1 . 2 . 3 . 4", {1, 2, 3, 4}},
      {" 10.\t20 .30.40 ", {10, 20, 30, 40}},
      {"2.1", {2, 1, 0, 0}},
      {"2..3", {2, 0, 3, 0}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {"1.x.3.4", {1, 0, 3, 4}},
      {"1.2abc.3", {1, 0, 3, 0}},
      {"-1.2.3.4", {-1, 2, 3, 4}},
      {"+7.0.0.0", {7, 0, 0, 0}},
      {"2147483647.2147483648.-2147483648.-2147483649", {2147483647, 0, -2147483648, 0}},
      {"65536.0.0.0", {65536, 0, 0, 0}},
      {"1 2.3", {0, 3, 0, 0}},
      {"...", {0, 0, 0, 0}},
  };
  for (const auto &C : Cases) EXPECT_EQ(ParseVersion(C.Text), C.Expected) << '"' << C.Text << '"';
}

struct TNewerCase {
  const char *Candidate;
  const char *Current;
  bool Newer;
};

TEST(IsNewerVersion, StartupRuleTable) {
  const TNewerCase Cases[] = {
      {"1.2.3.4", "1.2.3.4", false},
      {"1.10.0.0", "1.9.9.9", true},
      {"2.0", "1.9.9.9", true},
      {"1.2.0.24", "1.2.0.23", true},
      {"1.2.0.22", "1.2.0.23", false},
      {"", "0.0.0.0", false},
      {"", "", false},
      {"0.0.0.1", "", true},
      {"1.2.3.4", "1.2.3", true},
      {"1.2.3", "1.2.3.4", false},
      {"-1.0.0.0", "0.0.0.0", false},
      {"1.2.3.4.9", "1.2.3.4", false},
      {"garbage", "0.0.0.1", false},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(IsNewerVersion(C.Candidate, C.Current), C.Newer)
        << C.Candidate << " vs " << C.Current;
}

struct TAboutCase {
  const char *Text;
  TVersionParts Expected;
};

// The text splits at no more than three dots. Earlier pieces fill major, minor and release, and
// the last piece is the build, so "1.2.3" gives {1, 2, 0, 3}. Unparsable pieces, including ones
// with blanks, become 0. Numbers wrap modulo 65536, e.g. 65537 gives 1 and -1 gives 65535.
TEST(ParseVersionAbout, AboutRuleTable) {
  const TAboutCase Cases[] = {
      {"", {0, 0, 0, 0}},
      {"1.2.3.4", {1, 2, 3, 4}},
      {"2.1", {2, 0, 0, 1}}, // the last piece always lands in the build
      {"7", {0, 0, 0, 7}},
      {"1.2.3", {1, 2, 0, 3}},
      {"1.2.3.4.5", {1, 2, 3, 0}}, // "4.5" does not convert
      {"65536.65535.65537.1", {0, 65535, 1, 1}},
      {"-1.0.0.0", {65535, 0, 0, 0}},
      {"1 .2.3.4", {0, 2, 3, 4}}, // no blanks removed
      {"1.2.3. 4", {1, 2, 3, 0}},
      {"a.b.c.d", {0, 0, 0, 0}},
      {"..", {0, 0, 0, 0}},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(ParseVersionAbout(C.Text), C.Expected) << '"' << C.Text << '"';
}

TEST(IsNewerVersionAbout, ComparesUnsignedAgainstTheRunningParts) {
  EXPECT_FALSE(IsNewerVersionAbout("1.2.0.23", 1, 2, 0, 23));
  EXPECT_TRUE(IsNewerVersionAbout("1.2.0.24", 1, 2, 0, 23));
  EXPECT_TRUE(IsNewerVersionAbout("1.3.0.0", 1, 2, 0, 23));
  EXPECT_FALSE(IsNewerVersionAbout("1.1.9.99", 1, 2, 0, 23));
  EXPECT_TRUE(IsNewerVersionAbout("2.0.0.0", 1, 65535, 65535, 65535));
  EXPECT_FALSE(IsNewerVersionAbout("", 0, 0, 0, 0));
  EXPECT_FALSE(IsNewerVersionAbout("", 1, 2, 0, 23));
  // -1 reads as 65535: newer by the unsigned About rule, older by the signed start-up rule.
  EXPECT_TRUE(IsNewerVersionAbout("-1.0.0.0", 1, 2, 0, 23));
  EXPECT_FALSE(IsNewerVersion("-1.0.0.0", "1.2.0.23"));
}

// When a text has four numeric parts within 0..65535, both rules agree against 1.2.0.23.
TEST(VersionRules, AgreeOnFourNumericPartsAndDisagreeOnShortTexts) {
  const char *Agree[] = {"1.2.0.23", "0.0.0.0", "65535.65535.65535.65535", "1.2.0.24", "3.0.0.0"};
  for (const char *Published : Agree) {
    const TVersionParts Current{1, 2, 0, 23};
    EXPECT_EQ(IsNewerVersion(Published, "1.2.0.23"),
              IsNewerVersionAbout(Published, Current[0], Current[1], Current[2], Current[3]))
        << Published;
  }
  // "2.1": 2.1.0.0 by the start-up rule, 2.0.0.1 by the About rule.
  EXPECT_EQ(ParseVersion("2.1"), (TVersionNumbers{2, 1, 0, 0}));
  EXPECT_EQ(ParseVersionAbout("2.1"), (TVersionParts{2, 0, 0, 1}));
  EXPECT_TRUE(IsNewerVersion("2.1", "2.0.5.0"));
  EXPECT_FALSE(IsNewerVersionAbout("2.1", 2, 0, 5, 0));
}

TEST(FormatVersion, FourDecimalPartsWithoutLeadingZeros) {
  EXPECT_EQ(FormatVersion({1, 2, 0, 23}), "1.2.0.23");
  EXPECT_EQ(FormatVersion({0, 0, 0, 0}), "0.0.0.0");
  EXPECT_EQ(FormatVersion({65535, 10, 100, 7}), "65535.10.100.7");
}

// On success V takes the value; on any failure it stays untouched, 5 here. The text must be only
// an optional minus or plus sign followed by digits, within the given bounds. 2147483648 exceeds
// the 32-bit maximum, and 9223372036854775808 exceeds even 64 bits.
TEST(TryParseDecimal, AcceptsOnlyWholeDecimalNumbersInRange) {
  std::int64_t V = 99;
  EXPECT_TRUE(TryParseDecimal("-42", INT32_MIN, INT32_MAX, V));
  EXPECT_EQ(V, -42);
  EXPECT_TRUE(TryParseDecimal("9223372036854775807", INT64_MIN, INT64_MAX, V));
  EXPECT_EQ(V, INT64_MAX);
  EXPECT_TRUE(TryParseDecimal("-9223372036854775808", INT64_MIN, INT64_MAX, V));
  EXPECT_EQ(V, INT64_MIN);
  V = 5;
  for (const char *Bad : {"", "+", "-", " 1", "1 ", "0x10", "$10", "1e3", "+-1", "--1",
                          "9223372036854775808", "2147483648"})
    EXPECT_FALSE(TryParseDecimal(Bad, INT32_MIN, INT32_MAX, V)) << Bad;
  EXPECT_EQ(V, 5);
}

TEST(AppVersion, ReadsTheRecordOfTheRunningTestProgram) {
  // This test program carries the record 3.4.5.6 (tests/update.cmake).
  EXPECT_EQ(GetAppVersion(), "3.4.5.6");
  // The parts, and the string read from this program's own file path, must match the same record.
  EXPECT_EQ(GetAppVersionParts(), (TVersionParts{3, 4, 5, 6}));
  EXPECT_EQ(GetFileVersionString(GetExecutablePath()), "3.4.5.6");
}

// A missing file, a folder, a /proc text file and a program without a record all give an empty
// text. The two probes carry different records.
TEST(FileVersionString, EmptyWithoutARecord) {
  EXPECT_EQ(GetFileVersionString("/nonexistent/file"), "");
  EXPECT_EQ(GetFileVersionString("/"), "");
  EXPECT_EQ(GetFileVersionString("/proc/self/status"), "");
  EXPECT_EQ(GetFileVersionString(TEST_PROBE_BARE), "");
  EXPECT_EQ(GetFileVersionString(TEST_PROBE_OLD), "1.0.0.1");
  EXPECT_EQ(GetFileVersionString(TEST_PROBE_NEW), "9.0.0.1");
}

// Comment lines and lines without '=' are skipped. Double or single quotes are removed, backslash
// escapes inside double quotes are undone, and a trailing CR is dropped.
TEST(OsRelease, ParsesQuotedAndPlainValues) {
  const auto Keys =
      ParseOsRelease("# comment\nNAME=\"Debian GNU/Linux\"\nVERSION_ID='12'\n"
                     "PRETTY_NAME=\"A \\\"quoted\\\" name\"\r\nID=debian\n=x\nbroken\n");
  EXPECT_EQ(Keys.at("NAME"), "Debian GNU/Linux");
  EXPECT_EQ(Keys.at("VERSION_ID"), "12");
  EXPECT_EQ(Keys.at("PRETTY_NAME"), "A \"quoted\" name");
  EXPECT_EQ(Keys.at("ID"), "debian");
  EXPECT_EQ(Keys.count("broken"), 0u);
}

} // namespace
