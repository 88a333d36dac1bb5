/*
 * Tests the parser that finds a version record note inside ELF data, and the file readers built on
 * it. TElfBuilder assembles small ELF images in memory: notes accumulate in Notes through AddNote
 * or AddRecord. Build then lays out the header, puts the note bytes at 0x100, and optionally adds
 * one program header and a two-entry section table that point at them. Parser tests vary class,
 * byte order, alignment, look-alike notes, truncation and corrupted fields. File tests read the
 * probe programs, including a stripped copy.
 */
#include "TestSupport.h"
#include "uVersion.h"
#include "uVersionRecord.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>

using namespace testsupport;

namespace {

// Builds small ELF files around a note region, in either class and byte order.
class TElfBuilder {
public:
  // ELF class and byte order used by Put and Build: 64-bit when Is64, big-endian when Big.
  bool Is64 = true;
  bool Big = false;
  bool WithSection = true;
  bool WithSegment = false;
  // Padding unit for note names and descriptors, also written as the alignment in both headers.
  std::uint64_t Align = 4;
  std::vector<std::uint8_t> Notes;

  // Writes the low ABytes bytes of AValue at AAt in the builder's byte order, growing AOut as
  // needed. For example, 0x0102 in 2 bytes is 02 01 little-endian and 01 02 big-endian.
  void Put(std::vector<std::uint8_t> &AOut, std::size_t AAt, std::uint64_t AValue,
           int ABytes) const {
    if (AOut.size() < AAt + ABytes) AOut.resize(AAt + ABytes);
    for (int I = 0; I < ABytes; ++I)
      AOut[AAt + I] = static_cast<std::uint8_t>(AValue >> (8 * (Big ? ABytes - 1 - I : I)));
  }

  // Appends one note in ELF note form: name size with its NUL, descriptor size and type, then the
  // name and the descriptor, each padded to Align. Put grows Notes to hold the 12-byte size header
  // before the name is inserted after it.
  void AddNote(const std::string &AName, std::uint32_t AType,
               const std::vector<std::uint8_t> &ADesc) {
    const std::size_t At = Notes.size();
    Put(Notes, At, AName.size() + 1, 4);
    Put(Notes, At + 4, ADesc.size(), 4);
    Put(Notes, At + 8, AType, 4);
    Notes.insert(Notes.end(), AName.begin(), AName.end());
    Notes.push_back(0);
    while (Notes.size() % Align) Notes.push_back(0);
    Notes.insert(Notes.end(), ADesc.begin(), ADesc.end());
    while (Notes.size() % Align) Notes.push_back(0);
  }

  // Offset 8 holds A and B as the high and low 16 bits, and offset 12 holds C and D, so 1, 2, 0,
  // 23 give 0x00010002 and 0x00000017. The product words are fixed at 0x00010000 and 0.
  std::vector<std::uint8_t> RecordDesc(std::uint16_t A, std::uint16_t B, std::uint16_t C,
                                       std::uint16_t D,
                                       std::uint32_t ASignature = VersionNoteSignature) const {
    std::vector<std::uint8_t> Desc;
    Put(Desc, 0, ASignature, 4);
    Put(Desc, 4, 0x00010000, 4);
    Put(Desc, 8, (std::uint32_t(A) << 16) | B, 4);
    Put(Desc, 12, (std::uint32_t(C) << 16) | D, 4);
    Put(Desc, 16, 0x00010000, 4);
    Put(Desc, 20, 0, 4);
    // sizeof counts the final NUL, so both texts end in one: 18 bytes, which makes the whole
    // descriptor 42 bytes.
    const char Texts[] = "Brelvane\0Brelvane";
    Desc.insert(Desc.end(), Texts, Texts + sizeof Texts);
    return Desc;
  }

  void AddRecord(std::uint16_t A, std::uint16_t B, std::uint16_t C, std::uint16_t D) {
    AddNote("Brelvane", VersionNoteType, RecordDesc(A, B, C, D));
  }

  // The ident goes at 0, the notes at 0x100 padded to a multiple of 8, and the section table last.
  // The program header, if any, goes at 0x80. Header fields not set here stay zero.
  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> Out(0x100, 0);
    const char Ident[] = {0x7F, 'E', 'L', 'F'};
    std::memcpy(Out.data(), Ident, 4);
    // Class 1 or 2 for 32- or 64-bit, data encoding 1 or 2 for little- or big-endian, then ident
    // version 1.
    Out[4] = Is64 ? 2 : 1;
    Out[5] = Big ? 2 : 1;
    Out[6] = 1;
    const int W = Is64 ? 8 : 4;
    const std::size_t NotesAt = 0x100;
    Out.resize(NotesAt + Notes.size());
    std::copy(Notes.begin(), Notes.end(), Out.begin() + NotesAt);
    while (Out.size() % 8) Out.push_back(0);
    const std::size_t PhAt = 0x80;
    const std::size_t PhSize = Is64 ? 56 : 32;
    const std::size_t ShAt = Out.size();
    const std::size_t ShSize = Is64 ? 64 : 40;
    // e_type 2, an executable file.
    Put(Out, 16, 2, 2);
    // e_phoff and e_shoff follow the W-byte e_entry, so their offsets depend on the class. A zero
    // offset marks the table as absent.
    Put(Out, 24 + W, WithSegment ? PhAt : 0, W);
    Put(Out, 24 + 2 * W, WithSection ? ShAt : 0, W);
    // Skips e_flags to reach e_ehsize, which is followed by the program-header entry size and
    // count and then the section-header entry size and count.
    const std::size_t Rest = 24 + 3 * W + 4;
    Put(Out, Rest, Is64 ? 64 : 52, 2);
    Put(Out, Rest + 2, PhSize, 2);
    Put(Out, Rest + 4, WithSegment ? 1 : 0, 2);
    Put(Out, Rest + 6, ShSize, 2);
    // Two section entries: entry 0 stays all zero as the null section, and entry 1 is the note
    // section.
    Put(Out, Rest + 8, WithSection ? 2 : 0, 2);
    if (WithSegment) {
      // p_type 4 is PT_NOTE. Its offset, file size and alignment sit at positions that depend on
      // the class.
      Put(Out, PhAt, 4, 4);
      Put(Out, PhAt + (Is64 ? 8 : 4), NotesAt, W);
      Put(Out, PhAt + (Is64 ? 32 : 16), Notes.size(), W);
      Put(Out, PhAt + (Is64 ? 48 : 28), Align, W);
    }
    if (WithSection) {
      Out.resize(ShAt + 2 * ShSize, 0);
      const std::size_t S = ShAt + ShSize;
      // sh_type 7 is SHT_NOTE, filled in on entry 1.
      Put(Out, S + 4, 7, 4);
      Put(Out, S + (Is64 ? 24 : 16), NotesAt, W);
      Put(Out, S + (Is64 ? 32 : 20), Notes.size(), W);
      Put(Out, S + (Is64 ? 48 : 32), Align, W);
    }
    return Out;
  }
};

struct TLayoutCase {
  bool Is64, Big, WithSection, WithSegment;
};

// Six layouts cover both classes, both byte orders, and each header kind alone or together. A GNU
// note comes first, so the parser must step over a note it does not want.
TEST(VersionRecordParser, FindsTheRecordInEveryClassByteOrderAndHeaderKind) {
  const TLayoutCase Cases[] = {
      {true, false, true, false},  {true, false, false, true}, {true, true, true, true},
      {false, false, true, false}, {false, true, false, true}, {false, true, true, false},
  };
  for (const auto &C : Cases) {
    TElfBuilder B;
    B.Is64 = C.Is64;
    B.Big = C.Big;
    B.WithSection = C.WithSection;
    B.WithSegment = C.WithSegment;
    B.AddNote("GNU", 3, std::vector<std::uint8_t>(20, 0xAB)); // a build-id first
    B.AddRecord(1, 2, 0, 23);
    const auto Record = ParseVersionRecord(B.Build());
    ASSERT_TRUE(Record) << C.Is64 << C.Big << C.WithSection << C.WithSegment;
    EXPECT_EQ(Record->FileVersionMS, 0x00010002u);
    EXPECT_EQ(Record->FileVersionLS, 0x00000017u);
    EXPECT_EQ(Record->ProductVersionMS, 0x00010000u);
    EXPECT_EQ(Record->ProductVersionLS, 0u);
    EXPECT_EQ(Record->FileDescription, "Brelvane");
    EXPECT_EQ(Record->ProductName, "Brelvane");
  }
}

// With Align 8, the four-byte name "GNU" plus its NUL is padded to 8 and the 12-byte descriptor to
// 16. The record is found only if the walk honours that alignment.
TEST(VersionRecordParser, ReadsEightAlignedNoteRegions) {
  TElfBuilder B;
  B.Align = 8;
  B.AddNote("GNU", 5, std::vector<std::uint8_t>(12, 1));
  B.AddRecord(7, 8, 9, 10);
  const auto Record = ParseVersionRecord(B.Build());
  ASSERT_TRUE(Record);
  EXPECT_EQ(Record->FileVersionLS, (9u << 16) | 10u);
}

// Each case breaks one condition: a name one letter short or long, type 2, another signature, or a
// descriptor of 23 bytes, shorter than the 24 numeric bytes.
TEST(VersionRecordParser, RefusesLookalikesAndWrongSignatures) {
  struct TCase {
    std::string Name;
    std::uint32_t Type;
    std::uint32_t Signature;
    std::size_t DescSize;
  };
  const TCase Cases[] = {
      {"Brelvan", VersionNoteType, VersionNoteSignature, 42},
      {"Brelvanex", VersionNoteType, VersionNoteSignature, 42},
      {"Brelvane", 2, VersionNoteSignature, 42},
      {"Brelvane", VersionNoteType, 0xFEEF04BE, 42},
      {"Brelvane", VersionNoteType, VersionNoteSignature, 23},
  };
  for (const auto &C : Cases) {
    TElfBuilder B;
    auto Desc = B.RecordDesc(1, 0, 0, 0, C.Signature);
    Desc.resize(C.DescSize);
    B.AddNote(C.Name, C.Type, Desc);
    EXPECT_FALSE(ParseVersionRecord(B.Build())) << C.Name << ' ' << C.Type << ' ' << C.DescSize;
  }
  // Texts without their terminating NUL stop at the end of the descriptor.
  TElfBuilder B;
  auto Desc = B.RecordDesc(1, 0, 0, 0);
  // The 24 numeric bytes plus four text bytes: the first text is cut to "Brel" and nothing is left
  // for the second.
  Desc.resize(24 + 4);
  B.AddNote("Brelvane", VersionNoteType, Desc);
  const auto Record = ParseVersionRecord(B.Build());
  ASSERT_TRUE(Record);
  EXPECT_EQ(Record->FileDescription, "Brel");
  EXPECT_EQ(Record->ProductName, "");
}

// Every prefix shorter than the full image is parsed, and none may read past its end.
TEST(VersionRecordParser, SurvivesEveryTruncation) {
  TElfBuilder B;
  B.WithSegment = true;
  B.AddRecord(1, 2, 3, 4);
  const auto Full = B.Build();
  ASSERT_TRUE(ParseVersionRecord(Full));
  std::size_t Found = 0;
  for (std::size_t Len = 0; Len < Full.size(); ++Len) {
    const std::vector<std::uint8_t> Cut(Full.begin(), Full.begin() + Len);
    if (ParseVersionRecord(Cut)) ++Found;
  }
  // The program headers alone still lead to the note once it is complete.
  EXPECT_GT(Found, 0u);
  // 0x100 + 12 bytes end right after the note's size fields, before its name and descriptor, so no
  // record can be read.
  EXPECT_FALSE(
      ParseVersionRecord(std::vector<std::uint8_t>(Full.begin(), Full.begin() + 0x100 + 12)));
}

// Each patch sets one field of a valid 64-bit little-endian image to an extreme value. Examples
// are offsets near 2^64 that would wrap when a size is added, counts of 65535, wrong entry sizes,
// and note sizes near 2^32.
TEST(VersionRecordParser, SurvivesHostileHeaderValues) {
  TElfBuilder B;
  B.WithSegment = true;
  B.AddRecord(1, 2, 3, 4);
  const auto Good = B.Build();
  const std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
  struct TPatch {
    std::size_t At;
    std::uint64_t Value;
    int Bytes;
  };
  // Offsets of fields in the ELF64 header and the single program header at 0x80.
  const std::size_t ShAt = Good.size() - 128;
  const TPatch Patches[] = {
      {32, Max, 8},
      {32, Max - 7, 8},
      {40, Max, 8},
      {40, Good.size(), 8},
      {56, 65535, 2},
      {60, 65535, 2},
      {54, 1, 2},
      {58, 0, 2},
      {54, 65535, 2},
      {0x80 + 8, Max, 8},
      {0x80 + 8, Max - 3, 8},
      {0x80 + 32, Max, 8},
      {0x80 + 32, 1u << 31, 8},
      {ShAt + 64 + 24, Max, 8},
      {ShAt + 64 + 32, Max - 0x100 + 1, 8},
      {0x100, 0xFFFFFFFF, 4},
      {0x104, 0xFFFFFFFF, 4},
      {0x100, 0xFFFFFFF0, 4},
      {0x104, 0xFFFFFFF0, 4},
      {0x80 + 48, Max, 8},
      {ShAt + 64 + 48, 0, 8},
  };
  for (const auto &P : Patches) {
    auto Bad = Good;
    B.Put(Bad, P.At, P.Value, P.Bytes);
    // Whatever the outcome, no crash and no read outside the buffer (checked by ASan).
    (void)ParseVersionRecord(Bad);
  }
  // A note whose sizes overflow the region hides the record behind it.
  auto Bad = Good;
  // The only note here is the record itself, so once its descriptor size is oversized nothing is
  // found.
  B.Put(Bad, 0x104, 0xFFFFFFFF, 4);
  EXPECT_FALSE(ParseVersionRecord(Bad));
}

// Empty data, a bare magic, all zeros and a run of 0x7F bytes are all refused. So is a valid image
// whose class is 3 or whose data encoding is 0.
TEST(VersionRecordParser, RefusesWhatIsNotElf) {
  const std::vector<std::vector<std::uint8_t>> Inputs = {{},
                                                         {0x7F, 'E', 'L', 'F'},
                                                         std::vector<std::uint8_t>(4096, 0),
                                                         std::vector<std::uint8_t>(64, 0x7F)};
  for (const auto &In : Inputs) EXPECT_FALSE(ParseVersionRecord(In));
  TElfBuilder B;
  B.AddRecord(1, 2, 3, 4);
  auto Elf = B.Build();
  Elf[4] = 3; // unknown class
  EXPECT_FALSE(ParseVersionRecord(Elf));
  Elf[4] = 2;
  Elf[5] = 0; // unknown byte order
  EXPECT_FALSE(ParseVersionRecord(Elf));
}

TEST(VersionRecordFile, ReportsWhyThereIsNoRecord) {
  TTempDir Dir;
  // The text is longer than the 52-byte ELF32 header, so the refusal comes from its content and
  // not its length.
  WriteFile(Dir / "text",
            "just some text that is long enough to look at, more than fifty-two bytes\n");
  struct TCase {
    std::string Path;
    int Error;
  };
  // Error receives an errno value naming the cause: ENOENT for a missing file, EISDIR for a
  // folder, ENOEXEC for non-ELF text and ENODATA for a program without the note. It becomes 0 on
  // success.
  const TCase Cases[] = {{Dir / "missing", ENOENT},
                         {Dir.Path(), EISDIR},
                         {Dir / "text", ENOEXEC},
                         {TEST_PROBE_BARE, ENODATA}};
  for (const auto &C : Cases) {
    int Error = 0;
    EXPECT_FALSE(ReadVersionRecord(C.Path, Error)) << C.Path;
    EXPECT_EQ(Error, C.Error) << C.Path;
  }
  int Error = -1;
  const auto Record = ReadVersionRecord(TEST_PROBE_NEW, Error);
  ASSERT_TRUE(Record);
  EXPECT_EQ(Error, 0);
  EXPECT_EQ(Record->ProductVersionMS, 0x00010000u);
  EXPECT_EQ(Record->ProductVersionLS, 0u);
  EXPECT_EQ(Record->ProductName, "Brelvane");
}

TEST(VersionRecordFile, SurvivesStrippingButNotTruncation) {
  TTempDir Dir;
  const std::string Copy = Dir / "stripped";
  ASSERT_EQ(RunCommand({"cp", TEST_PROBE_OLD, Copy}), 0);
  ASSERT_EQ(RunCommand({"strip", "--strip-all", Copy}), 0);
  // The stripped copy still yields its version, while the first 64 bytes alone give an empty text.
  EXPECT_EQ(GetFileVersionString(Copy), "1.0.0.1");
  const std::string Bytes = ReadFile(TEST_PROBE_OLD);
  WriteFile(Dir / "half", Bytes.substr(0, Bytes.size() / 2));
  WriteFile(Dir / "head", Bytes.substr(0, 64));
  EXPECT_EQ(GetFileVersionString(Dir / "head"), "");
  // Half a file either still holds the whole note or yields nothing; never garbage.
  const std::string Half = GetFileVersionString(Dir / "half");
  EXPECT_TRUE(Half.empty() || Half == "1.0.0.1") << Half;
}

TEST(AppVersion, RaisesWithAnErrnoCodeWhenTheRecordIsMissing) {
  TTempDir Dir;
  const std::string Out = Dir / "out";
  // A probe without a record, run with "version", exits with code 3, and its output must start
  // with "error", the ENODATA number and a colon. The probe with a record prints its version and
  // exits 0.
  EXPECT_EQ(RunCommand({TEST_PROBE_BARE, "version"}, {}, Out), 3);
  EXPECT_EQ(ReadFile(Out).rfind("error " + std::to_string(ENODATA) + ":", 0), 0u) << ReadFile(Out);
  EXPECT_EQ(RunCommand({TEST_PROBE_OLD, "version"}, {}, Out), 0);
  EXPECT_EQ(ReadFile(Out), "1.0.0.1\n");
}

} // namespace
