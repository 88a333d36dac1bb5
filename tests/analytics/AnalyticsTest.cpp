// The event's pieces: JSON text, document, URL, GUID and the stored identifier.
#include "AnalyticsFixture.h"
#include "LogCapture.h"
#include "TestProcess.h"

#include "uRegistry.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Pairs raw input bytes with the exact JSON literal JsonString must return for them. Input may
// hold embedded NUL bytes, so it is a std::string and not a C string.
struct TJsonCase {
  std::string Input;
  std::string Expected;
};

// Awkward inputs and their exact JSON literals.
const std::vector<TJsonCase> &JsonCases() {
  static const std::vector<TJsonCase> Cases = {
      {"", R"("")"},
      {"Vesnar 1.2.0.23", R"("Vesnar 1.2.0.23")"},
      {"say \"hi\" \\ back", R"("say \"hi\" \\ back")"},
      {"a/b</script>", R"("a/b</script>")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x0b\x1f\x20\x7e\x7f", 7), "\"\\u0000\\u0001\\u000B\\u001F ~\x7f\""},
      {"caf\xC3\xA9", R"("caf\u00E9")"},                     // U+00E9
      {"\xC2\x80", R"("\u0080")"},                           // first above 127
      {"\xE2\x82\xAC 5", R"("\u20AC 5")"},                   // U+20AC
      {"\xEF\xBB\xBFx", R"("\uFEFFx")"},                     // a BOM is just a character
      {"\xEF\xBF\xBF", R"("\uFFFF")"},                       // last of the BMP
      {"\xF0\x90\x80\x80", R"("\uD800\uDC00")"},             // first above U+FFFF
      {"\xF0\x9F\x98\x80!", R"("\uD83D\uDE00!")"},           // U+1F600
      {"\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},             // U+10FFFF
      {"\x80", R"("\uFFFD")"},                               // lone continuation byte
      {"\xFF\xFE", R"("\uFFFD\uFFFD")"},                     // never in UTF-8
      {"x\xC3", R"("x\uFFFD")"},                             // cut at the end
      {"\xC3(", R"("\uFFFD(")"},                             // bad continuation
      {"\xE2\x82(", R"("\uFFFD(")"},                         // one U+FFFD per broken sequence
      {"\xF0\x9F\x98", R"("\uFFFD")"},                       // cut four-byte sequence
      {"\xC0\xAF", R"("\uFFFD\uFFFD")"},                     // overlong "/"
      {"\xE0\x80\xAF", R"("\uFFFD\uFFFD\uFFFD")"},           // overlong, three bytes
      {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},           // encoded surrogate
      {"\xF4\x90\x80\x80", R"("\uFFFD\uFFFD\uFFFD\uFFFD")"}, // above U+10FFFF
      {"\xF5\x80", R"("\uFFFD\uFFFD")"},                     // lead byte beyond the range
  };
  return Cases;
}

// Two lower-case hex digits per byte, so failure messages and the check file show control and
// non-ASCII bytes unambiguously. For example "\xC3\xA9" gives "c3a9", and an empty input gives "".
std::string Hex(const std::string &AText) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  for (unsigned char C : AText) {
    // High nibble first, then low nibble; the cast to unsigned char in the loop keeps bytes above
    // 127 from indexing with a negative value.
    Out += Digits[C >> 4];
    Out += Digits[C & 0xF];
  }
  return Out;
}

// Runs json_check.py; its output lines go to ALines.
bool RunJsonCheck(const std::string &AMode, const std::filesystem::path &AFile,
                  std::vector<std::string> &ALines) {
  // AMode is passed to the script as its first argument and the file path as its second. Per
  // Start, stderr goes to /dev/null, so only stdout lines reach ALines.
  TChildProcess Check;
  if (!Check.Start(
          {BRELVANE_PYTHON, BRELVANE_ANALYTICS_SCRIPTS "/json_check.py", AMode, AFile.string()}))
    return false;
  // Stops when the pipe closes or no full line arrives within 20 seconds, so a hung script cannot
  // hold the test longer than that per line.
  while (std::optional<std::string> Line = Check.ReadLine(std::chrono::seconds(20)))
    ALines.push_back(*Line);
  // True only when the script exited normally with status 0. A timeout, a signal or a non-zero
  // exit all give false, and the lines read so far stay in ALines for the failure message.
  const std::optional<int> Status = Check.Wait(std::chrono::seconds(20));
  return Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0;
}

// Accepts only the braced registry form: 38 characters in total, with 8-4-4-4-12 upper-case hex
// digits between the braces. Lower-case hex is rejected.
bool IsGuidText(const std::string &AText) {
  if (AText.size() != 38 || AText.front() != '{' || AText.back() != '}') return false;
  for (std::size_t I = 1; I < 37; ++I) {
    const char C = AText[I];
    // Indexes count the opening brace, so "{" plus eight digits puts the first hyphen at 9, and
    // the others follow at 14, 19 and 24.
    if (I == 9 || I == 14 || I == 19 || I == 24) {
      if (C != '-') return false;
    } else if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'))) {
      return false;
    }
  }
  return true;
}

} // namespace

TEST(AnalyticsJson, EscapesEveryAwkwardCharacterExactly) {
  // Byte-for-byte comparison; the hex dump of the input identifies the failing case.
  for (const TJsonCase &Case : JsonCases())
    EXPECT_EQ(JsonString(Case.Input), Case.Expected) << "input bytes " << Hex(Case.Input);
}

TEST(AnalyticsJson, StandardParserReadsBackTheSameText) {
  const std::filesystem::path Folder = MakeTempFolder("brelvane-json");
  ASSERT_FALSE(Folder.empty());
  std::vector<std::string> Inputs;
  // The table's inputs are joined by extra ones below, so the script sees both the awkward cases
  // and every possible byte.
  for (const TJsonCase &Case : JsonCases()) Inputs.push_back(Case.Input);
  // Every single byte, and every byte between two ASCII letters.
  for (int B = 0; B < 256; ++B) {
    // Each byte value is tried alone and between two letters. This covers bytes that are invalid
    // UTF-8 on their own, both at the string edges and with neighbours.
    Inputs.emplace_back(1, static_cast<char>(B));
    Inputs.push_back({'a', static_cast<char>(B), 'z'});
  }
  Inputs.push_back("Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9D\x84\x9E \"q\" \\ /");
  std::string Lines;
  for (const std::string &Input : Inputs) {
    const std::string Literal = JsonString(Input);
    for (unsigned char C : Literal) ASSERT_TRUE(C >= 0x20 && C <= 0x7F) << Literal;
    // One line per input: the hex of the raw bytes, a space, then the literal. The hex form keeps
    // newlines and NULs in the input from breaking the line format.
    Lines += Hex(Input) + " " + Literal + "\n";
  }
  WriteFile(Folder / "strings.txt", Lines);
  std::vector<std::string> Output;
  EXPECT_TRUE(RunJsonCheck("strings", Folder / "strings.txt", Output))
      << ::testing::PrintToString(Output);
  std::filesystem::remove_all(Folder);
}

TEST(AnalyticsDocument, CompactTextWithMembersInOrder) {
  // The exact text pins the member order and shows that no whitespace is added between tokens.
  EXPECT_EQ(
      BuildAppOpenDocument("{0A1B2C3D-0000-4000-8000-00000000000F}", "Vesnar", "1.2.0.23",
                           "Release", "Debian GNU/Linux 12 (Version 12, Edition 64 bits)"),
      R"j({"client_id":"{0A1B2C3D-0000-4000-8000-00000000000F}","events":[{"name":"app_open",)j"
      R"j("params":{"app_name":"Vesnar","app_version":"1.2.0.23","build_config":"Release",)j"
      R"j("os":"Debian GNU/Linux 12 (Version 12, Edition 64 bits)"}}]})j");
  EXPECT_EQ(GetBuildConfig(), "Release");

  // Awkward values go through a standard parser to the same paths, in order.
  const std::filesystem::path Folder = MakeTempFolder("brelvane-json");
  ASSERT_FALSE(Folder.empty());
  // The values hold a quote, a backslash, an empty string, a newline, an accented letter and a
  // character beyond U+FFFF, so each kind of escape reaches the parser inside a full document.
  WriteFile(Folder / "doc.json", BuildAppOpenDocument("id\"1", "Ves\\nar", "", "Release",
                                                      "Syst\xC3\xA8me\n\xF0\x9F\x98\x80"));
  std::vector<std::string> Output;
  ASSERT_TRUE(RunJsonCheck("document", Folder / "doc.json", Output));
  EXPECT_EQ(Output, (std::vector<std::string>{
                        R"(client_id="id\"1")",
                        R"(events[0].name="app_open")",
                        R"(events[0].params.app_name="Ves\\nar")",
                        R"(events[0].params.app_version="")",
                        R"(events[0].params.build_config="Release")",
                        R"(events[0].params.os="Syst\u00e8me\n\ud83d\ude00")",
                    }));
  std::filesystem::remove_all(Folder);
}

TEST(AnalyticsRequest, CollectUrlFromEndpointAndSecret) {
  struct TCase {
    const char *Endpoint, *Secret, *Expected;
  } Cases[] = {
      {"https://collect.example", "pL7fDq8MyIg9Qk1WxJo1Iu",
       "https://collect.example/mp/collect?measurement_id=G-W4TQRB8ZKM&"
       "apw_byvmhb=qW8rQe8UzZk7Pk8ElSj2Ki"},
      {"https://127.0.0.1:8443/", "s",
       "https://127.0.0.1:8443/mp/collect?measurement_id=G-W4TQRB8ZKM&api_secret=s"},
      // Neither value is percent-encoded.
      {"http://host", "a b&c=%",
       "http://host/mp/collect?measurement_id=G-W4TQRB8ZKM&api_secret=a b&c=%"},
      {"http://host", "", "http://host/mp/collect?measurement_id=G-W4TQRB8ZKM&api_secret="},
  };
  for (const TCase &Case : Cases)
    EXPECT_EQ(BuildCollectUrl(Case.Endpoint, Case.Secret), Case.Expected);
}

TEST(AnalyticsGuid, RegistryFormOfARandomVersion4Guid) {
  std::set<std::string> Seen;
  // Each of the 500 draws must be well formed, carry version 4 and a variant digit of 8, 9, A or
  // B; then all must be distinct.
  for (int I = 0; I < 500; ++I) {
    const std::string Guid = NewGuidText();
    ASSERT_TRUE(IsGuidText(Guid)) << Guid;
    // Index 15 is the first digit of the third group: the brace, eight digits and a hyphen come
    // before it, then four digits and a hyphen. Index 20 is likewise the first digit of the fourth
    // group.
    EXPECT_EQ(Guid[15], '4') << Guid;                                         // version
    EXPECT_NE(std::string("89AB").find(Guid[20]), std::string::npos) << Guid; // variant
    Seen.insert(Guid);
  }
  // The set drops duplicates, so any repeated GUID leaves fewer than 500 entries.
  EXPECT_EQ(Seen.size(), 500u);
}

using TClientIdTest = TAnalyticsStoreTest;

TEST_F(TClientIdTest, MadeOnFirstUseThenReused) {
  // The store already holds another key of the same file. GetClientId must add its own key beside
  // it without losing the existing value.
  WriteFile(StoreFile(), "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
                         "\"Language\"=dword:00000002\n\n");
  const std::string Id = GetClientId();
  ASSERT_TRUE(IsGuidText(Id)) << Id;
  const std::string Store = ReadFile(StoreFile());
  // The new key is expected as a section of its own, with the id quoted as a string value.
  EXPECT_NE(Store.find("[HKEY_CURRENT_USER\\Software\\Korbisk\\Analytics]\n\"ClientId\"=\"" + Id +
                       "\"\n"),
            std::string::npos)
      << Store;
  EXPECT_NE(Store.find("\"Language\"=dword:00000002"), std::string::npos) << Store;
  EXPECT_EQ(GetClientId(), Id);
  // Byte-for-byte equal: the second call returns the stored id and writes nothing.
  EXPECT_EQ(ReadFile(StoreFile()), Store);
}

TEST_F(TClientIdTest, StoredTextIsReusedAsItStands) {
  // The stored text is returned as it is, with no check that it was made by NewGuidText.
  WriteAnalyticsKey("\"ClientId\"=\"{00000000-1111-4222-8333-444444444444}\"");
  EXPECT_EQ(GetClientId(), "{00000000-1111-4222-8333-444444444444}");
}

TEST_F(TClientIdTest, EmptyValueIsReplaced) {
  // An empty string counts as no identifier: a new GUID is made and written back, as reading the
  // key again shows.
  WriteAnalyticsKey("\"ClientId\"=\"\"");
  const std::string Id = GetClientId();
  ASSERT_TRUE(IsGuidText(Id)) << Id;
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead(AnalyticsKeyPath));
  EXPECT_EQ(Key.ReadString(ClientIdValueName), Id);
}

TEST_F(TClientIdTest, ValueOfAnotherTypeRaisesAndIsLeftAlone) {
  // Each line stores the value with a non-string type. The third, written as clientid, is still
  // taken as the same value and raises too.
  for (const char *Line : {"\"ClientId\"=dword:00000005", "\"ClientId\"=hex:7b,00,41,00",
                           "\"clientid\"=hex(b):01,00,00,00,00,00,00,00"}) {
    WriteAnalyticsKey(Line);
    const std::string Before = ReadFile(StoreFile());
    EXPECT_THROW(GetClientId(), ERegistryError) << Line;
    // The file is unchanged after the throw, so the mistyped value is neither overwritten nor
    // removed.
    EXPECT_EQ(ReadFile(StoreFile()), Before) << Line;
  }
}

TEST_F(TClientIdTest, EmptyWhenTheStoreCannotBeMade) {
  // The config folder is a file: no key can be opened or created.
  WriteFile(FRoot / "file", "x");
  ::setenv("XDG_CONFIG_HOME", (FRoot / "file").c_str(), 1);
  // A store that cannot be made yields an empty id rather than an exception. RunAppOpenEvent turns
  // that into NoClientId.
  EXPECT_EQ(GetClientId(), "");
  EXPECT_EQ(RunAppOpenEvent("http://127.0.0.1:9", "Vesnar", "1", "s"), TAppOpenOutcome::NoClientId);
}

// A store that cannot give an identifier is logged with the file and the
// system's reason, and so is the event that was not sent for want of one.
TEST_F(TClientIdTest, StoreFailuresAreLoggedWithTheFileAndTheReason) {
  WriteFile(FRoot / "file", "x");
  ::setenv("XDG_CONFIG_HOME", (FRoot / "file").c_str(), 1);
  {
    const TLogCapture Capture;
    EXPECT_EQ(RunAppOpenEvent("http://127.0.0.1:9", "Vesnar", "1", "s"),
              TAppOpenOutcome::NoClientId);
    const std::vector<TLoggedLine> Lines = Capture.Lines();
    // Exactly two lines are expected: the store's warning, then the event's notice.
    ASSERT_EQ(Lines.size(), 2u) << Capture.Text();
    EXPECT_EQ(Lines[0].Level, TLogLevel::Warning);
    // The message names the first folder that could not be created under the config path. The
    // reason is strerror(ENOTDIR) because a component of that path is a file.
    EXPECT_EQ(Lines[0].Text, "no client identifier: cannot create " + (FRoot / "file").string() +
                                 "/Korbisk: " + std::strerror(ENOTDIR));
    EXPECT_EQ(Lines[1].Level, TLogLevel::Info);
    EXPECT_EQ(Lines[1].Text, "usage event not sent: no client identifier");
    for (const TLoggedLine &Line : Lines) EXPECT_EQ(Line.Category, TLogCategory::Analytics);
  }
  ::setenv("XDG_CONFIG_HOME", FRoot.c_str(), 1);
  // Second half: the store works but the value has the wrong type. Here the ERegistryError leaves
  // RunAppOpenEvent instead of becoming an outcome, and is still logged once as a warning.
  WriteAnalyticsKey("\"ClientId\"=dword:00000005");
  const TLogCapture Capture;
  EXPECT_THROW(RunAppOpenEvent("http://127.0.0.1:9", "Vesnar", "1", "pL7fDq8MyIg9Qk1WxJo1Iu"),
               ERegistryError);
  // Lines are filtered by text so that other lines logged during the call do not affect the count.
  const std::vector<TLoggedLine> Lines = Capture.Containing("usage event not sent");
  ASSERT_EQ(Lines.size(), 1u) << Capture.Text();
  EXPECT_EQ(Lines[0].Level, TLogLevel::Warning);
  EXPECT_NE(Lines[0].Text.find("\"ClientId\" has the wrong type"), std::string::npos)
      << Lines[0].Text;
}
