/*
 * Exercises TRegistryKey, which keeps user-level registry keys in one text file in the registry's
 * export format, placed under the XDG config folder. Each test starts from the TStoreTest
 * fixture's folder and prepares or inspects that file with the fixture helpers. It then opens keys
 * through OpenForRead or OpenForWrite. Writes on a key opened for writing reach the file only when
 * Close or the destructor runs, and that save rewrites the whole file while keeping every other
 * key. The tests check that a file that cannot be parsed makes reads fail and is copied aside as a
 * ".corrupt" file at the next save. Saves that are too large, cannot replace the file or hit a
 * full disk leave the old file in place.
 */
#include "StoreFixture.h"
#include "uRegistry.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// Every rewritten store starts with this header line and a blank line, whatever form of header the
// file had when it was read.
const std::string Header = "Windows Registry Editor Version 5.00\n\n";

} // namespace

using RegistryStore = TStoreTest;

TEST_F(RegistryStore, WritesTheRegistryExportFormat) {
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    // Integers are written as eight lowercase hex digits, so 10 becomes 0000000a and -5 becomes
    // its 32-bit two's-complement form fffffffb.
    Key.WriteInteger("Difficulty", 10);
    Key.WriteInteger("GamesPlayed", -5);
    // Backslashes and double quotes inside a string are escaped with a backslash when written and
    // unescaped when read back, as the expected text shows.
    Key.WriteString("Path", "C:\\Jeux\\\"M\xC3\xBChle\"");
    Key.Close();
  }
  // Each key block ends with a blank line, the last one included.
  EXPECT_EQ(ReadStore(), Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
                                  "\"Difficulty\"=dword:0000000a\n"
                                  "\"GamesPlayed\"=dword:fffffffb\n"
                                  "\"Path\"=\"C:\\\\Jeux\\\\\\\"M\xC3\xBChle\\\"\"\n"
                                  "\n");
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("Difficulty"), 10);
  EXPECT_EQ(Key.ReadInteger("GamesPlayed"), -5);
  EXPECT_EQ(Key.ReadString("Path"), "C:\\Jeux\\\"M\xC3\xBChle\"");
}

// A hand-made file with every value form survives a rewrite caused by a write
// to another key: nothing is dropped, reordered or retyped.
TEST_F(RegistryStore, RewriteKeepsEveryOtherKeyAndValue) {
  // The hand-made file has a BOM, CRLF line ends, a comment, a continued hex row, uppercase hex
  // digits, a short dword and a key under another root.
  WriteStore("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
             "\r\n"
             "; kept by hand\r\n"
             "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
             "@=\"default\"\r\n"
             "\"Big\"=hex(b):0a,00,00,00,00,00,00,00\r\n"
             "\"Raw\"=hex:DE,AD,\\\r\n"
             "  BE,EF\r\n"
             "\"Expand\"=hex(2):25,00,00,00\r\n"
             "\"None\"=hex(0):\r\n"
             "\"Odd\"=hex(1):41\r\n"
             "\"Lines\"=hex(1):41,00,0a,00,42,00,00,00\r\n"
             "\r\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n"
             "\"N\"=dword:7\r\n");
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    Key.WriteInteger("Language", 2);
    Key.Close();
  }
  // The rewrite normalizes the form: LF line ends, the standard header, lowercase hex, the
  // continuation joined into one row and dword:7 padded to eight digits. The new key is appended
  // after the existing ones.
  EXPECT_EQ(ReadStore(), Header + "[HKEY_CURRENT_USER\\Software\\Other]\n"
                                  "@=\"default\"\n"
                                  "\"Big\"=hex(b):0a,00,00,00,00,00,00,00\n"
                                  "\"Raw\"=hex:de,ad,be,ef\n"
                                  "\"Expand\"=hex(2):25,00,00,00\n"
                                  "\"None\"=hex(0):\n"
                                  "\"Odd\"=hex(1):41\n"
                                  "\"Lines\"=hex(1):41,00,0a,00,42,00,00,00\n"
                                  "\n"
                                  "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\n"
                                  "\"N\"=dword:00000007\n"
                                  "\n"
                                  "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
                                  "\"Language\"=dword:00000002\n"
                                  "\n");
  // A file that parses cleanly is not copied aside.
  EXPECT_FALSE(fs::exists(StoreFile().string() + ".corrupt"));
}

TEST_F(RegistryStore, LongBinaryValuesAreWrappedAndReadBack) {
  // 200 bytes written as "xx," take about 600 characters, far beyond the 80-character rows checked
  // below.
  std::string Line = "\"Blob\"=hex:";
  for (int I = 0; I < 200; ++I) {
    char Hex[4];
    std::snprintf(Hex, sizeof Hex, "%02x", I);
    if (I > 0) Line += ',';
    Line += Hex;
  }
  WriteSettingsKey(Line);
  // The first pass rewrites the hand-written long row in wrapped form, and the second pass reads
  // that wrapped form back and saves again. Each key is saved by its destructor at the end of the
  // loop body.
  for (int Pass = 0; Pass < 2; ++Pass) {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    Key.WriteInteger("X", 1);
  }
  // The second pass read the wrapped form back: the same bytes come out.
  const std::string Text = ReadStore();
  std::size_t Start = 0;
  int Continued = 0;
  std::string Unwrapped;
  bool Continues = false;
  while (Start < Text.size()) {
    const std::size_t End = Text.find('\n', Start);
    std::string Row = Text.substr(Start, End - Start);
    // Every physical row, whether wrapped or not, must fit in 80 characters.
    EXPECT_LE(Row.size(), 80u) << Row;
    // Continuation rows are indented, and the indent is dropped before joining so the bytes line
    // up as in Line.
    if (Continues) Row.erase(0, Row.find_first_not_of(' '));
    // A trailing backslash marks a row that continues, so it is cut off and the next row is
    // appended without a line end.
    Continues = Row.ends_with("\\");
    if (Continues) {
      ++Continued;
      Unwrapped += Row.substr(0, Row.size() - 1);
    } else {
      Unwrapped += Row + "\n";
    }
    Start = End + 1;
  }
  // About 600 characters in rows of at most 80 need several continuation rows, so more than five
  // shows the value really was wrapped.
  EXPECT_GT(Continued, 5);
  // The joined text must hold the original row unchanged, followed directly by the value written
  // in the loop.
  EXPECT_NE(Unwrapped.find(Line + "\n\"X\"=dword:00000001\n"), std::string::npos) << Unwrapped;
}

TEST_F(RegistryStore, NamesCompareWithoutRegardToCase) {
  // The root, the key path and the value name all differ in case from the spellings used below to
  // open and read them.
  WriteStore(Header + "[hkey_current_user\\SOFTWARE\\korbisk\\VESNAR]\n\"difficulty\"=dword:3\n");
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
    EXPECT_TRUE(Key.ValueExists("DIFFICULTY"));
    EXPECT_EQ(Key.ReadInteger("Difficulty"), 3);
  }
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    Key.WriteInteger("Difficulty", 4);
    EXPECT_EQ(Key.ReadInteger("difficulty"), 4);
  }
  // One key, one value, first spellings kept.
  EXPECT_EQ(
      ReadStore(),
      Header + "[hkey_current_user\\SOFTWARE\\korbisk\\VESNAR]\n\"difficulty\"=dword:00000004\n\n");
}

TEST_F(RegistryStore, TypesAreChecked) {
  // Short is a dword given with only two bytes. LongDword is a full four-byte hex(4) value, low
  // byte first, so 01,00,00,00 reads as 1.
  WriteSettingsKey("\"D\"=dword:00000001\n"
                   "\"S\"=\"1\"\n"
                   "\"Q\"=hex(b):01,00,00,00,00,00,00,00\n"
                   "\"B\"=hex:01,00,00,00\n"
                   "\"Short\"=hex(4):01,00\n"
                   "\"LongDword\"=hex(4):01,00,00,00");
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("D"), 1);
  EXPECT_EQ(Key.ReadInteger("LongDword"), 1);
  EXPECT_EQ(Key.ReadString("S"), "1");
  // ReadInteger accepts only a dword of exactly four bytes, so strings, qwords, plain binary,
  // short dwords and missing names throw ERegistryError.
  for (const char *Name : {"S", "Q", "B", "Short", "Missing"})
    EXPECT_THROW(Key.ReadInteger(Name), ERegistryError) << Name;
  // ReadString accepts only string values, so a dword, qword or binary value throws instead of
  // being converted.
  for (const char *Name : {"D", "Q", "B", "Missing"})
    EXPECT_THROW(Key.ReadString(Name), ERegistryError) << Name;
  EXPECT_FALSE(Key.ValueExists("Missing"));
  // ValueExists answers for a value of any type, even one that neither reader accepts.
  EXPECT_TRUE(Key.ValueExists("Q"));
  // Reading never writes.
  EXPECT_THROW(Key.WriteInteger("D", 2), ERegistryError);
}

TEST_F(RegistryStore, ClosedKeyRefusesEverything) {
  TRegistryKey Key;
  EXPECT_FALSE(Key.IsOpen());
  // A closed key reports no values instead of throwing, while reads and writes on it throw, and
  // Close on a key never opened does nothing harmful.
  EXPECT_FALSE(Key.ValueExists("X"));
  EXPECT_THROW(Key.ReadInteger("X"), ERegistryError);
  EXPECT_THROW(Key.WriteString("X", "y"), ERegistryError);
  Key.Close();
}

TEST_F(RegistryStore, KeysAndParents) {
  TRegistryKey Key;
  EXPECT_FALSE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  // Opening for reading never creates anything.
  EXPECT_FALSE(fs::exists(StoreFolder()));

  // Opening a missing key for writing succeeds and creates nothing until the save.
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.Close();
  // An empty key is created on close, as the registry creates it on open.
  EXPECT_EQ(ReadStore(), Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n\n");
  EXPECT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  // A parent of a stored key counts as existing, even though only the deeper key appears in the
  // file.
  EXPECT_TRUE(Key.OpenForRead("Software\\Korbisk"));
  // A single leading backslash is accepted and ignored.
  EXPECT_TRUE(Key.OpenForRead("\\Software"));
  // Paths match by whole segments, so "Korb" does not match a longer stored segment.
  EXPECT_FALSE(Key.OpenForRead("Software\\Korb"));
  // A child of a stored key is not found, because nothing under it was ever written.
  EXPECT_FALSE(Key.OpenForRead("Software\\Korbisk\\Vesnar\\Sub"));
  // The rejected paths are the empty one, a lone backslash, a trailing backslash, an empty segment
  // between two backslashes, and a line break.
  for (const char *Bad : {"", "\\", "Software\\", "Software\\\\Korbisk", "Soft\nware"}) {
    EXPECT_FALSE(Key.OpenForRead(Bad)) << Bad;
    EXPECT_FALSE(Key.OpenForWrite(Bad)) << Bad;
  }
}

TEST_F(RegistryStore, MissingFoldersAreCreated) {
  // UseConfigHome points the store at a config folder two levels down that does not exist yet.
  UseConfigHome(FRoot / "a" / "b");
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Analytics"));
  Key.WriteString("ClientId", "{00000000-0000-0000-0000-000000000000}");
  Key.Close();
  // The save creates both missing folders as well as the store's own folder.
  EXPECT_TRUE(fs::is_regular_file(FRoot / "a" / "b" / "Korbisk" / "HKEY_CURRENT_USER.reg"));
}

TEST_F(RegistryStore, NoFolderMeansTheKeyCannotBeOpened) {
  // A regular file at the store folder's path means the folder can neither be found nor created.
  WriteFile(FRoot / "Korbisk", "a file where the folder should be");
  TRegistryKey Key;
  EXPECT_FALSE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  EXPECT_FALSE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
}

// Why a key could not be opened for writing is kept until the next attempt.
TEST_F(RegistryStore, OpenForWriteTellsWhyItFailed) {
  TRegistryKey Key;
  // A path with a trailing backslash is rejected before any file is touched, with a fixed message.
  EXPECT_FALSE(Key.OpenForWrite("Software\\"));
  EXPECT_EQ(Key.LastOpenError(), "invalid key path");
  WriteFile(FRoot / "Korbisk", "a file where the folder should be");
  EXPECT_FALSE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  // When the folder cannot be created, the message gives the folder path and the system's text for
  // ENOTDIR, because a file stands where a folder is expected.
  EXPECT_EQ(Key.LastOpenError(),
            "cannot create " + StoreFolder().string() + ": " + std::strerror(ENOTDIR));
  fs::remove(FRoot / "Korbisk");
  // The store itself cannot be read.
  fs::create_directories(StoreFile());
  EXPECT_FALSE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.LastOpenError(), StoreFile().string() + " is not a regular file");
  fs::remove(StoreFile());
  EXPECT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  // A successful open clears the message kept from the previous failure.
  EXPECT_EQ(Key.LastOpenError(), "");
}

TEST_F(RegistryStore, StringValues) {
  const auto Name = [](std::size_t AIndex) {
    return std::string("S").append(std::to_string(AIndex));
  };
  // The texts cover the empty string, multibyte characters, line breaks with CR, a tab, and
  // backslashes with quotes.
  const std::string Texts[] = {
      "",
      "plain",
      "M\xC3\xBChle \xE2\x9A\xAB \xF0\x9F\x99\x82",
      "two\nlines\r\n",
      "tab\there",
      "back\\slash \"quoted\"",
  };
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Analytics"));
    // The key is saved by its destructor at the end of this block.
    for (std::size_t I = 0; I < std::size(Texts); ++I) Key.WriteString(Name(I), Texts[I]);
  }
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Analytics"));
  for (std::size_t I = 0; I < std::size(Texts); ++I) EXPECT_EQ(Key.ReadString(Name(I)), Texts[I]);
  // Line breaks cannot stand in a quoted string: that one is kept as bytes.
  EXPECT_NE(ReadStore().find("\"S3\"=hex(1):74,00,77,00"), std::string::npos);
}

TEST_F(RegistryStore, Latin1HandEditIsReadAsLatin1) {
  // A single high byte that is not valid UTF-8 is taken as a Latin-1 character and returned in its
  // UTF-8 form.
  WriteSettingsKey("\"Name\"=\"M\xFChle\"");
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadString("Name"), "M\xC3\xBChle");
}

// Forms the registry's own export writes, and harmless hand edits.
TEST_F(RegistryStore, TolerantReading) {
  struct TCase {
    const char *Label;
    std::string Text;
  };
  const std::string Key = "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]";
  // Every case must read V as 42, that is hex 2a. Uppercase 2A and a short 2a both count, and
  // hex(4) bytes 2a,00,00,00 give 42 with the low byte first. In the repeated case the later
  // block's 2a replaces dword:1.
  const TCase Cases[] = {
      {"CRLF",
       "Windows Registry Editor Version 5.00\r\n\r\n" + Key + "\r\n\"V\"=dword:0000002a\r\n"},
      {"BOM", "\xEF\xBB\xBF" + Header + Key + "\n\"V\"=dword:0000002a\n"},
      {"no final line end", Header + Key + "\n\"V\"=dword:0000002a"},
      {"comments and blanks", "\n" + Header + "; a\n\n" + Key + "\n\n  ; b\n\"V\"=dword:2A\n\n\n"},
      {"old header", "REGEDIT4\n\n" + Key + "\n\"V\"=dword:2a\n"},
      {"spaces", Header + "  " + Key + "  \n  \"V\" = dword: 0000002a  \n"},
      {"continued dword bytes", Header + Key + "\n\"V\"=hex(4):2a,\\\n  00,00,\\\n  00\n"},
      {"repeated key and value", Header + Key + "\n\"V\"=dword:1\n\n" + Key + "\n\"V\"=dword:2a\n"},
  };
  for (const TCase &Case : Cases) {
    WriteStore(Case.Text);
    TRegistryKey Reader;
    ASSERT_TRUE(Reader.OpenForRead("Software\\Korbisk\\Vesnar")) << Case.Label;
    EXPECT_EQ(Reader.ReadInteger("V"), 42) << Case.Label;
  }
}

// Files that cannot be read with certainty: no key opens, and the first save
// keeps the file as it was beside the new one.
TEST_F(RegistryStore, UnparseableFilesAreKeptBeforeASave) {
  const std::string Key = "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n";
  // The cases are: unknown text, a stray line, a cut-off type, a continuation at the end of the
  // file, nine hex digits overflowing 32 bits, a non-hex digit, a three-digit byte, an unknown hex
  // type, an unclosed quote, text after a closing quote, a deleted value, a deleted key, a value
  // outside any key, an unclosed key bracket, a name with no value, and NUL bytes.
  const std::string Cases[] = {
      "garbage\n",
      Header + Key + "\"V\"=dword:1\nthis is not a value\n",
      Header + Key + "\"V\"=dwo",
      Header + Key + "\"V\"=hex:01,02,\\\n",
      Header + Key + "\"V\"=dword:123456789\n",
      Header + Key + "\"V\"=dword:12x4\n",
      Header + Key + "\"V\"=hex:1,2,345\n",
      Header + Key + "\"V\"=hex(zz):01\n",
      Header + Key + "\"V\"=\"unterminated\n",
      Header + Key + "\"V\"=\"text\" trailing\n",
      Header + Key + "\"V\"=-\n",
      Header + "[-HKEY_CURRENT_USER\\Software]\n",
      Header + "\"V\"=dword:1\n",
      Header + "[HKEY_CURRENT_USER\\Software\n",
      Header + Key + "\"V\"\n",
      std::string("Windows Registry Editor Version 5.00\n\n\0\0\0\0", 42),
  };
  for (const std::string &Text : Cases) {
    // Each case starts with no store and no earlier copy, so the copy is always named plain
    // ".corrupt".
    fs::remove_all(StoreFolder());
    WriteStore(Text);
    TRegistryKey Reader;
    EXPECT_FALSE(Reader.OpenForRead("Software\\Korbisk\\Vesnar")) << Text;
    TRegistryKey Writer;
    ASSERT_TRUE(Writer.OpenForWrite("Software\\Korbisk\\Vesnar")) << Text;
    // None of the unparsed file's values are carried over, so the writer starts from an empty
    // store.
    EXPECT_FALSE(Writer.ValueExists("V"));
    Writer.WriteInteger("New", 7);
    Writer.Close();
    // The copy holds the original bytes exactly, and the new store holds only what this writer
    // wrote.
    EXPECT_EQ(ReadFile(StoreFile().string() + ".corrupt"), Text);
    EXPECT_EQ(ReadStore(), Header + Key + "\"New\"=dword:00000007\n\n");
  }
}

TEST_F(RegistryStore, EarlierKeptCopiesAreNeverOverwritten) {
  // Each text is unparseable, so each save sets the current file aside before replacing it.
  for (const char *Text : {"first bad file", "second bad file", "third bad file"}) {
    WriteStore(Text);
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    Key.WriteInteger("V", 1);
  }
  const std::string Base = StoreFile().string();
  // The first copy takes ".corrupt" and later ones take ".1", ".2" and so on, so no earlier copy
  // is overwritten.
  EXPECT_EQ(ReadFile(Base + ".corrupt"), "first bad file");
  EXPECT_EQ(ReadFile(Base + ".corrupt.1"), "second bad file");
  EXPECT_EQ(ReadFile(Base + ".corrupt.2"), "third bad file");
}

// A save killed half-way leaves its temporary copy of the store; the next
// save removes such copies, and nothing that only looks a little like one.
TEST_F(RegistryStore, StaleTemporariesGoAtTheNextSave) {
  // The test expects two kinds of names to be removed. One is ".saving." followed by six letters
  // or digits. The other is a dot followed by six characters that mix letters and digits. Names
  // with five or seven characters, a hyphen, only letters or only digits, another prefix, the
  // ".corrupt" copies and directories are all kept.
  const std::string Base = StoreFile().filename().string();
  const std::string Stale[] = {Base + ".saving.a1B2c3", Base + ".saving.ZZZZZZ", Base + ".x7Qk2P",
                               Base + ".AB12cd", Base + ".q0000z"};
  const std::string Kept[] = {Base + ".corrupt",      Base + ".corrupt.1", Base + ".backup",
                              Base + ".Backup",       Base + ".BACKUP",    Base + ".241231",
                              Base + ".x7Qk2",        Base + ".x7Qk2P9",   Base + ".x7-k2P",
                              Base + ".saving.a1B2c", "Other.reg.x7Qk2P",  "x7Qk2P"};
  for (const std::string &Name : Stale) WriteFile(StoreFolder() / Name, "stale copy");
  for (const std::string &Name : Kept) WriteFile(StoreFolder() / Name, "keep me");
  fs::create_directories(StoreFolder() / (Base + ".Dir123"));
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.WriteInteger("V", 1);
  Key.Close();
  for (const std::string &Name : Stale) EXPECT_FALSE(fs::exists(StoreFolder() / Name)) << Name;
  for (const std::string &Name : Kept) EXPECT_EQ(ReadFile(StoreFolder() / Name), "keep me") << Name;
  EXPECT_TRUE(fs::is_directory(StoreFolder() / (Base + ".Dir123")));
  // The save still succeeds, and its value reads back after the clean-up.
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("V"), 1);
}

TEST_F(RegistryStore, EmptyFileIsAnEmptyStore) {
  // A zero-length file holds no keys, so reading fails, yet it is not treated as corrupt.
  WriteStore("");
  TRegistryKey Key;
  EXPECT_FALSE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.WriteInteger("V", 1);
  Key.Close();
  EXPECT_FALSE(fs::exists(StoreFile().string() + ".corrupt"));
  EXPECT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
}

TEST_F(RegistryStore, HugeFileIsNotRead) {
  // Valid text, only too long: comment lines past the size cap.
  std::string Text = Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n\"V\"=dword:1\n";
  // Each comment row is 1024 bytes with its line end, and rows are added until the text passes 16
  // MiB (16 << 20 bytes).
  const std::string Comment = ";" + std::string(1022, 'x') + "\n";
  while (Text.size() <= (std::size_t{16} << 20)) Text += Comment;
  WriteStore(Text);
  TRegistryKey Key;
  // A file over the cap is not read at all, even though every line in it is valid.
  EXPECT_FALSE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.WriteInteger("V", 2);
  Key.Close();
  // The set-aside copy keeps the whole file, not just the part up to the cap.
  EXPECT_EQ(fs::file_size(StoreFile().string() + ".corrupt"), Text.size());
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("V"), 2);
}

TEST_F(RegistryStore, AStoreTooLargeToReadBackIsNeverWritten) {
  WriteSettingsKey("\"V\"=dword:00000001");
  const std::string Before = ReadStore();
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar\\Game"));
  // Written as hex, a long text takes over six bytes a character.
  Key.WriteString("Record", std::string(std::size_t{3} << 20, 'a') + "\n");
  EXPECT_THROW(Key.Close(), ERegistryError);
  // The refused save leaves the file exactly as it was before.
  EXPECT_EQ(ReadStore(), Before);
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("V"), 1);
  // A value that fits still goes in beside it.
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar\\Game"));
  // 1 << 20 characters come to a little over 6 MiB, which is under the cap.
  Key.WriteString("Record", std::string(std::size_t{1} << 20, 'a') + "\n");
  Key.Close();
  ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
  EXPECT_EQ(Key.ReadInteger("V"), 1);
}

TEST_F(RegistryStore, WriteErrorReachesCloseAndKeepsTheStore) {
  WriteSettingsKey("\"V\"=dword:00000001");
  const std::string Before = ReadStore();
  TRegistryKey Key;
  ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
  Key.WriteInteger("V", 2);
  // The file turns into something that cannot be replaced while the key is open.
  fs::rename(StoreFile(), FRoot / "saved.reg");
  fs::create_directory(StoreFile());
  // Close reports the failed replacement by throwing, and the key counts as closed afterwards.
  EXPECT_THROW(Key.Close(), ERegistryError);
  EXPECT_FALSE(Key.IsOpen());
  fs::remove(StoreFile());
  fs::rename(FRoot / "saved.reg", StoreFile());
  // Once the original file is moved back, its contents are unchanged, so the failed save never
  // touched it.
  EXPECT_EQ(ReadStore(), Before);
  // No temporary file is left behind.
  for (const auto &Entry : fs::directory_iterator(StoreFolder()))
    EXPECT_TRUE(Entry.path().filename() == "HKEY_CURRENT_USER.reg" ||
                Entry.path().filename() == "HKEY_CURRENT_USER.reg.lock")
        << Entry.path();
}

TEST_F(RegistryStore, DestructorStoresPendingWritesWithoutThrowing) {
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    // There is no Close here, so the destructor saves V.
    Key.WriteInteger("V", 5);
  }
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForRead("Software\\Korbisk\\Vesnar"));
    EXPECT_EQ(Key.ReadInteger("V"), 5);
  }
  {
    TRegistryKey Key;
    ASSERT_TRUE(Key.OpenForWrite("Software\\Korbisk\\Vesnar"));
    Key.WriteInteger("V", 6);
    // A directory at the store's path makes the destructor's save fail. The destructor has to
    // swallow that error, because an exception escaping a destructor would end the program.
    fs::remove(StoreFile());
    fs::create_directory(StoreFile());
  } // must not throw out of the destructor
  SUCCEED();
}

// A disk that fills up in the middle of writing: the error is reported and
// the old file stays whole.
TEST_F(RegistryStore, FullDiskLeavesTheOldFile) {
  WriteSettingsKey("\"V\"=dword:00000001");
  const std::string Before = ReadStore();
  // The lambda writes forty values, so the new file is longer than the old one. An open failure
  // exits with 3 so that it cannot pass for the expected result.
  EXPECT_EQ(WriteOnAFullDisk(200,
                             [] {
                               TRegistryKey Key;
                               if (!Key.OpenForWrite("Software\\Korbisk\\Vesnar")) ::_exit(3);
                               for (int I = 0; I < 40; ++I)
                                 Key.WriteInteger("Value" + std::to_string(I), I);
                               Key.Close();
                             }),
            0);
  // The failed save leaves the old contents in place.
  EXPECT_EQ(ReadStore(), Before);
  // Only two entries remain, the store and its lock file, so the interrupted temporary copy was
  // removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(StoreFolder()), fs::directory_iterator()), 2);
}

TEST_F(RegistryStore, StorePathFollowsTheXdgRules) {
  // HOME is saved here and restored at the end, because the test changes the process environment.
  const char *OldHome = std::getenv("HOME");
  const std::string SavedHome = OldHome ? OldHome : "";
  ::setenv("HOME", "/home/someone", 1);
  // With the config home the fixture set, the store sits under FRoot and HOME plays no part.
  EXPECT_EQ(RegistryStorePath(), FRoot.string() + "/Korbisk/HKEY_CURRENT_USER.reg");
  // An empty or relative XDG_CONFIG_HOME is ignored, and HOME/.config is used instead, just as
  // when the variable is unset.
  for (const char *Xdg : {"", "relative/dir"}) {
    ::setenv("XDG_CONFIG_HOME", Xdg, 1);
    EXPECT_EQ(RegistryStorePath(), "/home/someone/.config/Korbisk/HKEY_CURRENT_USER.reg") << Xdg;
  }
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryStorePath(), "/home/someone/.config/Korbisk/HKEY_CURRENT_USER.reg");
  ::unsetenv("HOME");
  // Without HOME the path must still be absolute and end in the usual .config suffix.
  const std::string FromPasswd = RegistryStorePath();
  EXPECT_TRUE(FromPasswd.ends_with("/.config/Korbisk/HKEY_CURRENT_USER.reg")) << FromPasswd;
  EXPECT_TRUE(FromPasswd.starts_with("/")) << FromPasswd;
  if (OldHome)
    ::setenv("HOME", SavedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// The usage event's identifier: made once, then reused; a number in its place
// is refused and left alone.
TEST_F(RegistryStore, ClientIdLifecycle) {
  // GetOrMake keeps an existing non-empty ClientId and writes ANew only when the value is missing
  // or empty.
  const auto GetOrMake = [](const std::string &ANew) {
    TRegistryKey Key;
    if (!Key.OpenForWrite("Software\\Korbisk\\Analytics")) return std::string("no key");
    std::string Id;
    if (Key.ValueExists("ClientId")) Id = Key.ReadString("ClientId");
    if (Id.empty()) {
      Id = ANew;
      Key.WriteString("ClientId", Id);
    }
    Key.Close();
    return Id;
  };
  EXPECT_EQ(GetOrMake("{11111111-1111-1111-1111-111111111111}"),
            "{11111111-1111-1111-1111-111111111111}");
  // The second call finds the first identifier and returns it, ignoring the new one.
  EXPECT_EQ(GetOrMake("{22222222-2222-2222-2222-222222222222}"),
            "{11111111-1111-1111-1111-111111111111}");

  // An empty stored identifier counts as missing and is replaced.
  WriteStore(Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Analytics]\n\"ClientId\"=\"\"\n");
  EXPECT_EQ(GetOrMake("{33333333-3333-3333-3333-333333333333}"),
            "{33333333-3333-3333-3333-333333333333}");

  const std::string Numeric =
      Header + "[HKEY_CURRENT_USER\\Software\\Korbisk\\Analytics]\n\"ClientId\"=dword:00000005\n\n";
  WriteStore(Numeric);
  const auto Stamp = fs::last_write_time(StoreFile());
  // ReadString throws on the dword before anything is written.
  EXPECT_THROW(GetOrMake("{44444444-4444-4444-4444-444444444444}"), ERegistryError);
  EXPECT_EQ(ReadStore(), Numeric);
  // The unchanged bytes and modification time show that a key opened for writing but never written
  // does not rewrite the file when it is destroyed.
  EXPECT_EQ(fs::last_write_time(StoreFile()), Stamp);
}
