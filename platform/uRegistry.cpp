// File-backed HKEY_CURRENT_USER for Linux: the registry's export text,
// replaced atomically under a lock.
#include "uRegistry.h"

#include "uLog.h"
#include "uResult.h"
#include "uUnicode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bigger file is not a settings store; it is treated as unparseable.
constexpr std::size_t kMaxStoreSize = std::size_t{16} << 20;
// Reading accepts either header as the first non-blank line, but Serialize always writes kHeader,
// so a store that begins with the older header gets the newer one on its next save.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER\\";
// AppendHex starts a new line once adding the next "xx," would take the line past this many
// columns.
constexpr std::size_t kHexLineWidth = 76;

// Folds only ASCII letters and leaves UTF-8 bytes unchanged, so names that differ only in the case
// of non-ASCII letters stay distinct. Every index key for key paths and value names is built with
// it.
std::string Lower(std::string_view AText) {
  std::string Result(AText);
  for (char &C : Result)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Strips only spaces and tabs. A trailing '\r' has already been removed by NextLine before lines
// get here.
std::string_view Trim(std::string_view AText) {
  while (!AText.empty() && IsBlank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && IsBlank(AText.back())) AText.remove_suffix(1);
  return AText;
}

// Only the text side is lowered, so APrefix must already be lower-case: "DWORD:1a" matches
// "dword:".
bool StartsWithNoCase(std::string_view AText, std::string_view APrefix) {
  return AText.size() >= APrefix.size() && Lower(AText.substr(0, APrefix.size())) == APrefix;
}

// Callers treat the -1 for a non-hex character as a parse failure.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// ---- Text encodings -------------------------------------------------------

// UTF-8 text -> REG_SZ data (UTF-16LE with its terminating zero). Bytes that
// are not UTF-8 are read as Latin-1, so a file hand-edited in another encoding
// keeps its text.
std::string StringToData(std::string_view AText) {
  // Each UTF-16 unit is written low byte first. For example, "é" becomes unit 0x00E9, giving bytes
  // e9 00, followed by the 00 00 terminator: four bytes in all.
  std::string Data;
  for (const char16_t U : Utf8ToUtf16(AText, TBadUtf8::Latin1)) {
    Data += static_cast<char>(U & 0xFF);
    Data += static_cast<char>(U >> 8);
  }
  Data.append(2, '\0');
  return Data;
}

// REG_SZ data -> UTF-8 text, up to the first zero. With AExact, fails instead
// of repairing anything that would not come back byte for byte from the text.
std::optional<std::string> DataToString(std::string_view AData, bool AExact) {
  // With AExact, the data must have an even size and end in a zero unit, and that zero must be the
  // first one. So "a\0b\0" fails, while the lenient path cuts it to "a", and data with no zero is
  // taken whole.
  std::u16string Units = Utf16Units(AData, false);
  if (AExact && (AData.size() % 2 != 0 || Units.empty() || Units.back() != 0)) return std::nullopt;
  const std::size_t Zero = Units.find(u'\0');
  if (AExact && Zero + 1 != Units.size()) return std::nullopt;
  if (Zero != std::u16string::npos) Units.resize(Zero);
  return Utf16ToUtf8(Units, AExact ? TLoneSurrogate::Fail : TLoneSurrogate::Replacement);
}

// Little-endian: 0x12345678 gives the bytes 78 56 34 12.
std::string DwordData(std::uint32_t AValue) {
  std::string Data(4, '\0');
  for (int I = 0; I < 4; ++I) Data[I] = static_cast<char>((AValue >> (8 * I)) & 0xFF);
  return Data;
}

// Rejects control characters, which include the line breaks that would split a value's line in the
// export text.
bool ValidName(std::string_view AName) {
  for (char C : AName)
    if (static_cast<unsigned char>(C) < 0x20) return false;
  return true;
}

// ---- The hive -------------------------------------------------------------

struct THiveKey {
  // Path keeps the spelling it was first created with. Values stay in the order they were first
  // set, which is the order Serialize writes them. Index maps each lower-cased name to its
  // position in Values.
  std::string Path;
  std::vector<TRegistryValue> Values;
  std::unordered_map<std::string, std::size_t> Index;

  void Set(TRegistryValue AValue) {
    // A new name is appended. A known name is overwritten in place, keeping its position and first
    // spelling: setting "Width" and then "WIDTH" leaves one value named "Width" that holds the
    // second data.
    const auto [It, Added] = Index.try_emplace(Lower(AValue.Name), Values.size());
    if (Added) {
      Values.push_back(std::move(AValue));
    } else {
      // The registry keeps the spelling a value was created with.
      AValue.Name = std::move(Values[It->second].Name);
      Values[It->second] = std::move(AValue);
    }
  }
};

// FKeys holds the keys in first-seen order, which is how they are written out. FIndex maps
// lower-cased paths to positions; it is ordered so that Exists can search by prefix.
class THive {
public:
  // The returned reference lives in FKeys, so a later Ensure that adds a key may move it.
  THiveKey &Ensure(std::string_view APath) {
    const auto [It, Added] = FIndex.try_emplace(Lower(APath), FKeys.size());
    if (Added) FKeys.push_back(THiveKey{std::string(APath), {}, {}});
    return FKeys[It->second];
  }

  const THiveKey *Find(std::string_view APath) const {
    const auto It = FIndex.find(Lower(APath));
    return It == FIndex.end() ? nullptr : &FKeys[It->second];
  }

  // A key also exists when only one of its subkeys is listed, as an import
  // creates every parent of a key it names.
  bool Exists(std::string_view APath) const {
    // Every path that begins with "path\" sorts at or after that prefix, so if any subkey is
    // listed, lower_bound lands on one. For example, a file listing only "...\Software\A" makes
    // "...\Software" exist.
    const std::string Prefix = Lower(APath) + "\\";
    const auto It = FIndex.lower_bound(Prefix);
    return Find(APath) != nullptr ||
           (It != FIndex.end() && It->first.compare(0, Prefix.size(), Prefix) == 0);
  }

  std::string Serialize() const;

private:
  std::vector<THiveKey> FKeys;
  std::map<std::string, std::size_t> FIndex;
};

// Escapes only the backslash and the double quote, the two escapes that ParseQuoted undoes.
void AppendQuoted(std::string &AOut, std::string_view AText) {
  AOut += '"';
  for (char C : AText) {
    if (C == '\\' || C == '"') AOut += '\\';
    AOut += C;
  }
  AOut += '"';
}

void AppendHex(std::string &AOut, std::string_view APrefix, std::string_view AData) {
  static constexpr char Digits[] = "0123456789abcdef";
  AOut += APrefix;
  // When there is no newline, rfind returns npos, and npos + 1 wraps to 0, so the line is counted
  // from the start of AOut.
  std::size_t LineStart = AOut.rfind('\n') + 1;
  for (std::size_t I = 0; I < AData.size(); ++I) {
    if (I > 0) {
      AOut += ',';
      // Long values continue on indented lines, as the registry's export does.
      if (AOut.size() - LineStart + 3 > kHexLineWidth) {
        AOut += "\\\n  ";
        // LineStart is set two characters back so that the indent counts toward the width of the
        // new line.
        LineStart = AOut.size() - 2;
      }
    }
    const auto B = static_cast<unsigned char>(AData[I]);
    AOut += Digits[B >> 4];
    AOut += Digits[B & 0xF];
  }
}

void AppendValue(std::string &AOut, const TRegistryValue &AValue) {
  static constexpr char Digits[] = "0123456789abcdef";
  if (AValue.Name.empty())
    AOut += '@';
  else
    AppendQuoted(AOut, AValue.Name);
  AOut += '=';
  // The bytes are written most significant first, so data 78 56 34 12 becomes "dword:12345678". A
  // REG_DWORD whose data is not exactly 4 bytes falls through to the generic "hex(4):" form.
  if (AValue.Type == REG_DWORD && AValue.Data.size() == 4) {
    AOut += "dword:";
    for (int I = 3; I >= 0; --I) {
      const auto B = static_cast<unsigned char>(AValue.Data[I]);
      AOut += Digits[B >> 4];
      AOut += Digits[B & 0xF];
    }
  } else if (AValue.Type == REG_SZ) {
    // Text that a quoted string cannot carry (line breaks, inner zeros, broken
    // UTF-16) is kept as its bytes instead.
    const std::optional<std::string> Text = DataToString(AValue.Data, true);
    // A value is quoted only when its text converts back to exactly the stored bytes and holds no
    // CR or LF. Otherwise, for example with data that has no terminator or has bytes after the
    // zero, it is written as hex(1).
    if (Text && Text->find_first_of("\r\n") == std::string::npos &&
        StringToData(*Text) == AValue.Data)
      AppendQuoted(AOut, *Text);
    else
      AppendHex(AOut, "hex(1):", AValue.Data);
  } else if (AValue.Type == REG_BINARY) {
    AppendHex(AOut, "hex:", AValue.Data);
  } else {
    // The type is written in lower-case hex without leading zeros: type 7 gives "hex(7):" and type
    // 0x20000 gives "hex(20000):". The do-while writes "0" for type 0.
    std::string Prefix = "hex(";
    std::uint32_t Type = AValue.Type;
    std::string Number;
    do {
      Number.insert(Number.begin(), Digits[Type & 0xF]);
      Type >>= 4;
    } while (Type != 0);
    AppendHex(AOut, Prefix + Number + "):", AValue.Data);
  }
  AOut += '\n';
}

// A key with no values is still written as its bracket line, which is how a key created by
// OpenForWrite and Close persists.
std::string THive::Serialize() const {
  std::string Out(kHeader);
  Out += "\n\n";
  for (const THiveKey &Key : FKeys) {
    Out += '[';
    Out += Key.Path;
    Out += "]\n";
    for (const TRegistryValue &Value : Key.Values) AppendValue(Out, Value);
    Out += '\n';
  }
  return Out;
}

// ---- Parsing --------------------------------------------------------------

// Reads a quoted name or string starting at APos (on the opening quote).
std::optional<std::string> ParseQuoted(std::string_view ALine, std::size_t &APos) {
  // A backslash escapes only a following backslash or quote; any other backslash is kept as it
  // stands. Returns nullopt when the line has no closing quote, and otherwise leaves APos just
  // past that quote.
  std::string Text;
  for (std::size_t I = APos + 1; I < ALine.size(); ++I) {
    const char C = ALine[I];
    if (C == '"') {
      APos = I + 1;
      return Text;
    }
    if (C == '\\' && I + 1 < ALine.size() && (ALine[I + 1] == '\\' || ALine[I + 1] == '"')) ++I;
    Text += ALine[I];
  }
  return std::nullopt;
}

// An empty list gives empty data, and one trailing comma is allowed. Each item must be one or two
// hex digits, so "a" gives 0x0a, while "01,,02" and "100" fail.
std::optional<std::string> ParseHexBytes(std::string_view AList) {
  std::string Data;
  AList = Trim(AList);
  if (AList.empty()) return Data;
  if (AList.back() == ',') AList.remove_suffix(1);
  while (true) {
    const std::size_t Comma = AList.find(',');
    const std::string_view Item = Trim(AList.substr(0, Comma));
    if (Item.empty() || Item.size() > 2) return std::nullopt;
    int Byte = 0;
    for (char C : Item) {
      const int D = HexDigit(C);
      if (D < 0) return std::nullopt;
      Byte = Byte * 16 + D;
    }
    Data += static_cast<char>(Byte);
    if (Comma == std::string_view::npos) return Data;
    AList.remove_prefix(Comma + 1);
  }
}

// The caller guarantees that ALine is not empty and starts with '"' or '@'. '@' stands for the
// unnamed default value, whose name stays empty.
std::optional<TRegistryValue> ParseValueLine(std::string_view ALine) {
  TRegistryValue Value;
  std::size_t Pos = 0;
  if (ALine[0] == '@') {
    Pos = 1;
  } else {
    std::optional<std::string> Name = ParseQuoted(ALine, Pos);
    if (!Name) return std::nullopt;
    Value.Name = std::move(*Name);
  }
  std::string_view Rest = Trim(ALine.substr(Pos));
  if (Rest.empty() || Rest[0] != '=') return std::nullopt;
  Rest = Trim(Rest.substr(1));
  if (Rest.empty()) return std::nullopt;

  if (Rest[0] == '"') {
    std::size_t End = 0;
    std::optional<std::string> Text = ParseQuoted(Rest, End);
    if (!Text || !Trim(Rest.substr(End)).empty()) return std::nullopt;
    Value.Type = REG_SZ;
    Value.Data = StringToData(*Text);
    return Value;
  }
  if (StartsWithNoCase(Rest, "dword:")) {
    const std::string_view Digits = Trim(Rest.substr(6));
    // At most 8 digits, so the number always fits in 32 bits.
    if (Digits.empty() || Digits.size() > 8) return std::nullopt;
    std::uint32_t Number = 0;
    for (char C : Digits) {
      const int D = HexDigit(C);
      if (D < 0) return std::nullopt;
      Number = Number * 16 + static_cast<std::uint32_t>(D);
    }
    Value.Type = REG_DWORD;
    Value.Data = DwordData(Number);
    return Value;
  }
  if (StartsWithNoCase(Rest, "hex:")) {
    Value.Type = REG_BINARY;
    Rest.remove_prefix(4);
  } else if (StartsWithNoCase(Rest, "hex(")) {
    const std::size_t Close = Rest.find("):");
    // Close == 4 rejects "hex():". The limit of 12 allows at most 8 type digits, so the type fits
    // in 32 bits; "hex(7):" has Close == 5.
    if (Close == std::string_view::npos || Close == 4 || Close > 12) return std::nullopt;
    std::uint32_t Type = 0;
    for (char C : Rest.substr(4, Close - 4)) {
      const int D = HexDigit(C);
      if (D < 0) return std::nullopt;
      Type = Type * 16 + static_cast<std::uint32_t>(D);
    }
    Value.Type = Type;
    Rest.remove_prefix(Close + 2);
  } else {
    return std::nullopt;
  }
  std::optional<std::string> Data = ParseHexBytes(Rest);
  if (!Data) return std::nullopt;
  Value.Data = std::move(*Data);
  return Value;
}

// Parses the whole export text into AHive; false on anything it cannot read
// with certainty (the caller then leaves the file as it is), with the number
// of the line where it stopped in ALineNumber.
bool ParseHive(std::string_view AText, THive &AHive, std::size_t &ALineNumber) {
  // A UTF-8 byte-order mark, as some editors add, is skipped.
  if (AText.substr(0, 3) == "\xEF\xBB\xBF") AText.remove_prefix(3);
  std::size_t Pos = 0;
  ALineNumber = 0;
  // Continuation lines are fetched through NextLine too, so ALineNumber names the physical line
  // where parsing stopped. CRLF line ends are accepted.
  const auto NextLine = [&](std::string_view &ALine) {
    if (Pos >= AText.size()) return false;
    ++ALineNumber;
    std::size_t End = AText.find('\n', Pos);
    if (End == std::string_view::npos) End = AText.size();
    ALine = AText.substr(Pos, End - Pos);
    if (!ALine.empty() && ALine.back() == '\r') ALine.remove_suffix(1);
    Pos = End + 1;
    return true;
  };

  bool SeenHeader = false;
  THiveKey *Current = nullptr;
  std::string_view Raw;
  while (NextLine(Raw)) {
    std::string_view Line = Trim(Raw);
    if (Line.empty()) continue;
    if (!SeenHeader) {
      // Trim runs first, so a header with leading blanks is still recognised.
      if (Line != kHeader && Line != kOldHeader) return false;
      SeenHeader = true;
      continue;
    }
    if (Line[0] == ';') continue;
    if (Line[0] == '[') {
      // "[]" fails the size check, and "[-path]", the export syntax for deleting a key, is
      // refused. The text inside the brackets becomes the path as written.
      if (Line.back() != ']' || Line.size() < 3 || Line[1] == '-') return false;
      Current = &AHive.Ensure(Line.substr(1, Line.size() - 2));
      continue;
    }
    // A value line that comes before any key line, or a line that is neither a key nor a value,
    // fails the whole parse.
    if ((Line[0] != '"' && Line[0] != '@') || Current == nullptr) return false;
    std::string Joined;
    // Each continuation line is trimmed and joined without a separator, and the first line without
    // a trailing backslash ends the value. Reaching the end of the text in the middle of a value
    // fails.
    if (Line.back() == '\\') {
      // Continuation lines of a long hex value.
      Joined.assign(Line.substr(0, Line.size() - 1));
      while (true) {
        std::string_view More;
        if (!NextLine(More)) return false;
        More = Trim(More);
        if (!More.empty() && More.back() == '\\') {
          Joined += More.substr(0, More.size() - 1);
          continue;
        }
        Joined += More;
        break;
      }
      Line = Joined;
    }
    std::optional<TRegistryValue> Value = ParseValueLine(Line);
    if (!Value) return false;
    // A name that repeats within a key overwrites the earlier value through Set.
    Current->Set(std::move(*Value));
  }
  // Without a header every line was blank: an empty store.
  return true;
}

// ---- The file -------------------------------------------------------------

enum class TLoadResult { Ok, Missing, Unparseable, Unreadable };

// Produces text such as "cannot open /path: Permission denied".
std::string ErrorText(std::string_view AWhat, const std::string &APath, int AErrno) {
  return std::string(AWhat) + " " + APath + ": " + std::strerror(AErrno);
}

// Owns one descriptor and closes it on destruction. Release hands ownership back so the caller can
// close the descriptor itself and check the result.
class TFd {
public:
  explicit TFd(int AFd = -1) : FFd(AFd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return FFd; }
  int Release() { return std::exchange(FFd, -1); }

private:
  int FFd;
};

// AError tells why the file is Unreadable or Unparseable.
TLoadResult LoadHive(const std::string &APath, THive &AHive, std::string *AError = nullptr) {
  TFd Fd(::open(APath.c_str(), O_RDONLY | O_CLOEXEC));
  if (Fd.Get() < 0) {
    // A missing file is not an error: it means nothing has been stored yet.
    if (errno == ENOENT) return TLoadResult::Missing;
    if (AError) *AError = ErrorText("cannot open", APath, errno);
    return TLoadResult::Unreadable;
  }
  struct stat St {};
  // A directory or FIFO at the store's path counts as Unreadable, not Unparseable, so Commit never
  // replaces it.
  if (::fstat(Fd.Get(), &St) != 0 || !S_ISREG(St.st_mode)) {
    if (AError) *AError = APath + " is not a regular file";
    return TLoadResult::Unreadable;
  }
  const auto TooLarge = [&] {
    if (AError) *AError = APath + " is larger than " + std::to_string(kMaxStoreSize) + " bytes";
    return TLoadResult::Unparseable;
  };
  // The size is checked against fstat and again while reading, because the file may grow in
  // between.
  if (static_cast<std::uint64_t>(St.st_size) > kMaxStoreSize) return TooLarge();
  std::string Text;
  char Buffer[65536];
  while (true) {
    const ssize_t N = ::read(Fd.Get(), Buffer, sizeof Buffer);
    if (N < 0) {
      if (errno == EINTR) continue;
      if (AError) *AError = ErrorText("cannot read", APath, errno);
      return TLoadResult::Unreadable;
    }
    if (N == 0) break;
    Text.append(Buffer, static_cast<std::size_t>(N));
    if (Text.size() > kMaxStoreSize) return TooLarge();
  }
  std::size_t Line = 0;
  // On failure AHive may hold part of the file. Commit discards it and starts from an empty hive.
  if (ParseHive(Text, AHive, Line)) return TLoadResult::Ok;
  if (AError)
    *AError = APath + " is not a registry export text (line " + std::to_string(Line) + ")";
  return TLoadResult::Unparseable;
}

// Everything before the last slash. A non-empty store path from RegistryStorePath always contains
// one.
std::string FolderOf(const std::string &APath) { return APath.substr(0, APath.rfind('/')); }

bool MakeFolders(const std::string &AFolder) {
  // Creates each prefix ending before a slash, starting at index 1 so the root is not tried.
  // "/h/u/c" tries "/h", then "/h/u", then "/h/u/c". New folders get mode 0700, and folders that
  // already exist are accepted.
  for (std::size_t Slash = 1; Slash != std::string::npos;) {
    Slash = AFolder.find('/', Slash + 1);
    const std::string Part = AFolder.substr(0, Slash);
    if (::mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat St {};
  if (::stat(AFolder.c_str(), &St) != 0) return false;
  // Sets errno so that the callers' ErrorText gives a fitting reason when the path exists but is
  // not a folder.
  if (!S_ISDIR(St.st_mode)) errno = ENOTDIR;
  return S_ISDIR(St.st_mode);
}

// Loops over short writes and retries after EINTR; any other error returns false with errno set.
bool WriteAll(int AFd, std::string_view AText) {
  while (!AText.empty()) {
    const ssize_t N = ::write(AFd, AText.data(), AText.size());
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    AText.remove_prefix(static_cast<std::size_t>(N));
  }
  return true;
}

// Keeps an unparseable store beside the new one: a hard link when possible,
// else a copy. Never overwrites an earlier kept copy.
void KeepCorruptFile(const std::string &APath, const std::string &AWhy) {
  const auto Kept = [&](const std::string &ATarget) {
    Log(TLogCategory::Settings, TLogLevel::Warning, AWhy, "; kept as ", ATarget,
        " and replaced by a new store");
  };
  // Tries ".corrupt", then ".corrupt.1" and so on, up to ".corrupt.999". EEXIST moves on to the
  // next name, and ENOENT means the store is gone, so there is nothing to keep.
  for (int Attempt = 0; Attempt < 1000; ++Attempt) {
    const std::string Target =
        APath + ".corrupt" + (Attempt == 0 ? std::string() : "." + std::to_string(Attempt));
    if (::link(APath.c_str(), Target.c_str()) == 0) return Kept(Target);
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return;
    // No hard links here: copy.
    TFd In(::open(APath.c_str(), O_RDONLY | O_CLOEXEC));
    if (In.Get() < 0) throw ERegistryError(ErrorText("cannot read", APath, errno));
    // O_EXCL makes the copy fail rather than overwrite a name taken in the meantime. On that
    // EEXIST the loop tries the next name.
    TFd Out(::open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (Out.Get() < 0) {
      if (errno == EEXIST) continue;
      throw ERegistryError(ErrorText("cannot create", Target, errno));
    }
    char Buffer[65536];
    while (true) {
      const ssize_t N = ::read(In.Get(), Buffer, sizeof Buffer);
      if (N < 0 && errno == EINTR) continue;
      // A failed copy removes the partial target before throwing, so a half-written copy is never
      // left under a kept name.
      if (N < 0 || (N > 0 && !WriteAll(Out.Get(), std::string_view(Buffer, N)))) {
        const int Err = errno;
        ::unlink(Target.c_str());
        throw ERegistryError(ErrorText("cannot copy to", Target, Err));
      }
      if (N == 0) break;
    }
    if (::fsync(Out.Get()) != 0) throw ERegistryError(ErrorText("cannot sync", Target, errno));
    return Kept(Target);
  }
  throw ERegistryError("too many kept copies of " + APath);
}

// A save writes the whole store into "<store>.saving.XXXXXX" and renames it
// over the store; a save killed before the rename leaves that copy behind.
constexpr std::string_view kSavingInfix = ".saving.";

// Six ASCII letters or digits, the shape that mkostemp gives the XXXXXX.
bool IsRandomPart(std::string_view AText) {
  if (AText.size() != 6) return false;
  for (const char C : AText)
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))) return false;
  return true;
}

// Earlier saves used "<store>.XXXXXX". A part that reads as a word or a
// number ("backup", "Backup", "241231") is more likely a copy someone made.
bool LooksLikeAWordOrNumber(std::string_view AText) {
  // True when the part is all digits, all capitals, or all lower-case with an optional leading
  // capital. "aB3xYz" is false, so that file is removed; "backup" is true, so that file is kept.
  // AText must not be empty.
  const auto All = [&](std::size_t AFrom, char ALow, char AHigh) {
    for (std::size_t I = AFrom; I < AText.size(); ++I)
      if (AText[I] < ALow || AText[I] > AHigh) return false;
    return true;
  };
  const bool Capital = AText[0] >= 'A' && AText[0] <= 'Z';
  return All(0, '0', '9') || All(0, 'A', 'Z') || All(Capital ? 1 : 0, 'a', 'z');
}

// Only with the store's lock held: writers make their copies only under it,
// so every copy found then is a dead writer's.
void RemoveStaleTemporaries(const std::string &APath) {
  const std::string Folder = APath.substr(0, APath.rfind('/'));
  // With the prefix "<store>.", "<store>.lock" and "<store>.corrupt" match neither form, because
  // their parts are not six characters long.
  const std::string Prefix = APath.substr(APath.rfind('/') + 1) + ".";
  std::error_code Ec;
  for (std::filesystem::directory_iterator It(Folder, Ec), End; !Ec && It != End;
       It.increment(Ec)) {
    const std::string Name = It->path().filename().string();
    if (Name.compare(0, Prefix.size(), Prefix) != 0) continue;
    const std::string_view Rest = std::string_view(Name).substr(Prefix.size());
    // Matches only "<store>.saving." followed by exactly six random characters.
    const bool Saving = Rest.substr(0, kSavingInfix.size() - 1) == kSavingInfix.substr(1) &&
                        IsRandomPart(Rest.substr(kSavingInfix.size() - 1));
    const bool Older = IsRandomPart(Rest) && !LooksLikeAWordOrNumber(Rest);
    std::error_code NoDirectory;
    // Folders are skipped. An error while listing ends the loop quietly, and a file that cannot be
    // removed is left.
    if ((Saving || Older) && !It->is_directory(NoDirectory) && ::unlink(It->path().c_str()) == 0)
      Log(TLogCategory::Settings, TLogLevel::Info, "removed ", It->path().string(),
          ", left by a save that did not finish");
  }
}

std::mutex &StoreMutex() {
  // A function-local static, built on first use. Holding it serialises commits between threads of
  // this process.
  static std::mutex Mutex;
  return Mutex;
}

// Re-reads the store under the lock, applies the writes of one key and
// replaces the file in one rename.
void Commit(const std::string &AKeyPath, const std::vector<TRegistryValue> &AWrites) {
  const std::string Path = RegistryStorePath();
  if (Path.empty()) throw ERegistryError("no home folder for the settings store");
  const std::string Folder = FolderOf(Path);
  if (!MakeFolders(Folder)) throw ERegistryError(ErrorText("cannot create", Folder, errno));

  // The thread mutex is taken before the file lock. The flock is released when Lock's descriptor
  // closes, whether Commit returns or throws.
  std::lock_guard<std::mutex> Guard(StoreMutex());
  const std::string LockPath = Path + ".lock";
  TFd Lock(::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (Lock.Get() < 0) throw ERegistryError(ErrorText("cannot open", LockPath, errno));
  while (::flock(Lock.Get(), LOCK_EX) != 0)
    if (errno != EINTR) throw ERegistryError(ErrorText("cannot lock", LockPath, errno));

  RemoveStaleTemporaries(Path);

  THive Hive;
  std::string Error;
  // The file is re-read here rather than taken from OpenForWrite, so values that other writers
  // stored since then are kept. Only this key's pending writes are applied on top.
  const TLoadResult Loaded = LoadHive(Path, Hive, &Error);
  if (Loaded == TLoadResult::Unreadable) throw ERegistryError(Error);
  // An unparseable store is rebuilt from empty. The old file is kept aside by KeepCorruptFile just
  // before the rename.
  if (Loaded == TLoadResult::Unparseable) Hive = THive();

  THiveKey &Key = Hive.Ensure(AKeyPath);
  // Pending writes are applied in order, so the last write to a name wins. A name already in the
  // file keeps the file's spelling.
  for (const TRegistryValue &Value : AWrites) Key.Set(Value);
  const std::string Text = Hive.Serialize();
  // A store the reader would set aside must never replace one it can read.
  if (Text.size() > kMaxStoreSize)
    throw ERegistryError("the settings store would grow to " + std::to_string(Text.size()) +
                         " bytes, over its limit of " + std::to_string(kMaxStoreSize) +
                         "; nothing was written");

  std::string TempPath = Path + std::string(kSavingInfix) + "XXXXXX";
  // mkostemp fills in the six X characters and creates the file exclusively with mode 0600.
  TFd Temp(::mkostemp(TempPath.data(), O_CLOEXEC));
  if (Temp.Get() < 0) throw ERegistryError(ErrorText("cannot create", TempPath, errno));
  const auto Fail = [&](std::string_view AWhat) {
    // errno is saved first because the unlink may change it.
    const int Err = errno;
    ::unlink(TempPath.c_str());
    throw ERegistryError(ErrorText(AWhat, TempPath, Err));
  };
  if (!WriteAll(Temp.Get(), Text)) Fail("cannot write");
  if (::fsync(Temp.Get()) != 0) Fail("cannot sync");
  // close is checked because write errors can surface only there. Release keeps TFd from closing
  // the descriptor a second time.
  if (::close(Temp.Release()) != 0) Fail("cannot close");
  // The unparseable store is kept aside only after the new text is on disk. If keeping it fails,
  // the temporary is removed and the store is left as it was.
  if (Loaded == TLoadResult::Unparseable) {
    try {
      KeepCorruptFile(Path, Error);
    } catch (...) {
      ::unlink(TempPath.c_str());
      throw;
    }
  }
  // The rename replaces the store in one step, within the same folder.
  if (::rename(TempPath.c_str(), Path.c_str()) != 0) Fail("cannot replace the store with");
  TFd Dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the folder makes the rename itself durable; a failure here is ignored.
  if (Dir.Get() >= 0) ::fsync(Dir.Get());
  Log(TLogCategory::Settings, TLogLevel::Debug, "saved ", AKeyPath, " in ", Path);
}

// "Software\\X" -> "HKEY_CURRENT_USER\\Software\\X"; empty when invalid.
std::string FullKeyPath(std::string_view APath) {
  // One leading backslash is dropped. Empty paths, a trailing backslash, an empty component
  // ("a\\\\b") and control characters all give an empty result.
  if (!APath.empty() && APath.front() == '\\') APath.remove_prefix(1);
  if (APath.empty() || APath.back() == '\\' || APath.find("\\\\") != std::string_view::npos ||
      !ValidName(APath))
    return std::string();
  return std::string(kRoot) + std::string(APath);
}

} // namespace

// XDG_CONFIG_HOME is used when it is absolute. Otherwise the base is HOME, and failing that the
// home folder from the password database, with "/.config" appended in either case. An absolute XDG
// value is never empty, so only the fallbacks need the emptiness check.
std::string RegistryStorePath() {
  std::string Base;
  const char *Xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are ignored, as the XDG rules ask.
  if (Xdg != nullptr && Xdg[0] == '/') {
    Base = Xdg;
  } else {
    const char *Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] != '\0') {
      Base = Home;
    } else {
      struct passwd Entry {};
      struct passwd *Found = nullptr;
      std::vector<char> Buffer(16384);
      if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 &&
          Found != nullptr && Found->pw_dir != nullptr)
        Base = Found->pw_dir;
    }
    if (Base.empty()) return std::string();
    Base += "/.config";
  }
  return Base + "/Korbisk/HKEY_CURRENT_USER.reg";
}

// Close may throw from Commit, and a destructor must not let that escape, so the failure is logged
// as a warning instead.
TRegistryKey::~TRegistryKey() {
  try {
    Close();
  } catch (...) {
    Log(TLogCategory::Settings, TLogLevel::Warning,
        "settings store not saved: ", CurrentFailure().Reason);
  }
}

bool TRegistryKey::OpenForRead(std::string_view APath) {
  // Closing first stores the pending writes of a key previously opened for writing, and may throw.
  Close();
  const std::string Full = FullKeyPath(APath);
  const std::string Store = RegistryStorePath();
  if (Full.empty() || Store.empty()) return false;
  THive Hive;
  std::string Error;
  switch (LoadHive(Store, Hive, &Error)) {
  case TLoadResult::Ok: break;
  case TLoadResult::Missing:
    Log(TLogCategory::Settings, TLogLevel::Debug, "no settings store at ", Store, " yet");
    return false;
  case TLoadResult::Unparseable:
    Log(TLogCategory::Settings, TLogLevel::Warning, Error, "; its values are not used");
    return false;
  case TLoadResult::Unreadable:
    Log(TLogCategory::Settings, TLogLevel::Warning, Error);
    return false;
  }
  // A key that exists only because its subkeys are listed opens with no values.
  if (!Hive.Exists(Full)) return false;
  if (const THiveKey *Key = Hive.Find(Full)) {
    FValues = Key->Values;
    FIndex = Key->Index;
  }
  FFullPath = Full;
  FExisted = true;
  FMode = TMode::Read;
  return true;
}

// Reads the store now so that reads and ValueExists work before Close. The actual save happens in
// Close through Commit.
bool TRegistryKey::OpenForWrite(std::string_view APath) {
  Close();
  FOpenError.clear();
  const std::string Full = FullKeyPath(APath);
  const std::string Store = RegistryStorePath();
  const auto Refuse = [this](std::string AWhy) {
    FOpenError = std::move(AWhy);
    return false;
  };
  if (Full.empty()) return Refuse("invalid key path");
  if (Store.empty()) return Refuse("no home folder for the settings store");
  const std::string Folder = FolderOf(Store);
  if (!MakeFolders(Folder)) return Refuse(ErrorText("cannot create", Folder, errno));
  // The lock file doubles as the check that the folder can be written.
  const std::string LockPath = Store + ".lock";
  // The descriptor is closed at the end of this if statement. No lock is taken here; opening the
  // file only proves it can be created.
  if (TFd Lock(::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)); Lock.Get() < 0)
    return Refuse(ErrorText("cannot open", LockPath, errno));
  THive Hive;
  std::string Error;
  const TLoadResult Loaded = LoadHive(Store, Hive, &Error);
  if (Loaded == TLoadResult::Unreadable) return Refuse(Error);
  // The key counts as missing when the store is missing or unparseable, so Close then commits even
  // without writes and creates the key, its parents and a readable store.
  FExisted = Loaded == TLoadResult::Ok && Hive.Exists(Full);
  if (Loaded == TLoadResult::Ok)
    if (const THiveKey *Key = Hive.Find(Full)) {
      FValues = Key->Values;
      FIndex = Key->Index;
    }
  FFullPath = Full;
  FMode = TMode::Write;
  return true;
}

void TRegistryKey::Close() {
  // A read-mode key never commits. A write-mode key commits when it has pending writes or did not
  // exist yet.
  const bool Store = FMode == TMode::Write && (!FExisted || !FPending.empty());
  // The state is moved out and cleared before Commit, so the key ends up closed even when Commit
  // throws.
  const std::vector<TRegistryValue> Pending = std::move(FPending);
  const std::string Path = std::move(FFullPath);
  FMode = TMode::None;
  FPending.clear();
  FFullPath.clear();
  FValues.clear();
  FIndex.clear();
  FExisted = false;
  if (Store) Commit(Path, Pending);
}

const TRegistryValue *TRegistryKey::Find(std::string_view AName) const {
  const auto It = FIndex.find(Lower(AName));
  // The lookup ignores ASCII case because FIndex holds lower-cased names.
  return It == FIndex.end() ? nullptr : &FValues[It->second];
}

const TRegistryValue &TRegistryKey::Require(std::string_view AName, std::uint32_t AType) const {
  if (FMode == TMode::None) throw ERegistryError("registry key not open");
  const TRegistryValue *Value = Find(AName);
  if (Value == nullptr) throw ERegistryError("no value \"" + std::string(AName) + "\"");
  // A REG_DWORD must also be exactly 4 bytes, which lets ReadInteger read bytes 0 to 3 without a
  // bounds check.
  if (Value->Type != AType || (AType == REG_DWORD && Value->Data.size() != 4))
    throw ERegistryError("value \"" + std::string(AName) + "\" has the wrong type");
  return *Value;
}

void TRegistryKey::Put(TRegistryValue AValue) {
  if (FMode != TMode::Write) throw ERegistryError("registry key not open for writing");
  if (!ValidName(AValue.Name)) throw ERegistryError("invalid value name");
  // FValues and FIndex are updated so that reads on this open key see the write at once. The value
  // is also queued in FPending with the caller's spelling.
  const auto [It, Added] = FIndex.try_emplace(Lower(AValue.Name), FValues.size());
  if (Added) {
    FValues.push_back(AValue);
  } else {
    const std::string Name = FValues[It->second].Name;
    FValues[It->second] = AValue;
    FValues[It->second].Name = Name;
  }
  FPending.push_back(std::move(AValue));
}

bool TRegistryKey::ValueExists(std::string_view AName) const {
  return FMode != TMode::None && Find(AName) != nullptr;
}

std::int32_t TRegistryKey::ReadInteger(std::string_view AName) const {
  const std::string &Data = Require(AName, REG_DWORD).Data;
  std::uint32_t Number = 0;
  // The bytes are joined little-endian: ff ff ff ff gives 0xFFFFFFFF, which reads as -1.
  for (int I = 3; I >= 0; --I) Number = (Number << 8) | static_cast<unsigned char>(Data[I]);
  return static_cast<std::int32_t>(Number);
}

void TRegistryKey::WriteInteger(std::string_view AName, std::int32_t AValue) {
  // Negative numbers are stored in two's complement: -1 is stored as ff ff ff ff.
  Put(TRegistryValue{std::string(AName), REG_DWORD, DwordData(static_cast<std::uint32_t>(AValue))});
}

std::string TRegistryKey::ReadString(std::string_view AName) const {
  // Uses the lenient conversion, so reading stops at the first zero and broken UTF-16 is replaced
  // rather than refused.
  return *DataToString(Require(AName, REG_SZ).Data, false);
}

void TRegistryKey::WriteString(std::string_view AName, std::string_view AValue) {
  // Bytes in AValue that are not valid UTF-8 are stored as Latin-1 characters by StringToData.
  Put(TRegistryValue{std::string(AName), REG_SZ, StringToData(AValue)});
}
