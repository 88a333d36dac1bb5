/*
 * Answers known-folder questions, named by GUID, with paths that follow XDG conventions. From
 * system major version 6 on, a GUID maps straight to a folder kind; below it, the GUID maps
 * through the table to a CSIDL number and from there to a folder. Folder kinds resolve through
 * environment variables, the password database for the home folder and the user-dirs.dirs file,
 * each falling back to defaults under the home folder. An empty string means no folder is known;
 * the path below version 6 throws for a GUID that is not in the table.
 */
#include "ShellKnownPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Compares the raw bytes of both structs, so two GUIDs are equal only when every field matches.
bool operator==(const TGUID &ALeft, const TGUID &ARight) {
  return std::memcmp(&ALeft, &ARight, sizeof(TGUID)) == 0;
}

std::string GUIDToString(const TGUID &AId) {
  // The braced form is 32 hex digits, 4 dashes and 2 braces, 38 characters, so 40 bytes hold it
  // with its terminator.
  char Buffer[40];
  // Uppercase hex with fixed widths: D1 as 8 digits, D2 and D3 as 4, then D4's first two bytes as
  // one group and its last six as another.
  std::snprintf(Buffer, sizeof Buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(AId.D1), unsigned(AId.D2), unsigned(AId.D3), AId.D4[0], AId.D4[1],
                AId.D4[2], AId.D4[3], AId.D4[4], AId.D4[5], AId.D4[6], AId.D4[7]);
  return Buffer;
}

// Each row pairs a name and a GUID with a CSIDL number; lookups by GUID or by name both return the
// first matching row.
const TKnownFolderCSIDL KnownFolderCSIDLTable[49] = {
    {"AdminTools",
     {0x724EF170, 0xA42D, 0x4FEF, {0x9F, 0x26, 0xB6, 0x0E, 0x84, 0x6F, 0xBA, 0x4F}},
     0x30},
    {"CDBurning",
     {0x9E52AB10, 0xF80D, 0x49DF, {0xAC, 0xB8, 0x43, 0x30, 0xF5, 0x68, 0x78, 0x55}},
     0x3B},
    {"CommonAdminTools",
     {0xD0384E7D, 0xBAC3, 0x4797, {0x8F, 0x14, 0xCB, 0xA2, 0x29, 0xB3, 0x92, 0xB5}},
     0x2F},
    {"CommonOEMLinks",
     {0xC1BAE2D0, 0x10DF, 0x4334, {0xBE, 0xDD, 0x7A, 0xA2, 0x0B, 0x22, 0x7A, 0x9D}},
     0x3A},
    {"CommonPrograms",
     {0x0139D44E, 0x6AFE, 0x49F2, {0x86, 0x90, 0x3D, 0xAF, 0xCA, 0xE6, 0xFF, 0xB8}},
     0x17},
    {"CommonStartMenu",
     {0xA4115719, 0xD62E, 0x491D, {0xAA, 0x7C, 0xE7, 0x4B, 0x8B, 0xE3, 0xB0, 0x67}},
     0x16},
    {"CommonStartup",
     {0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}},
     0x18},
    {"CommonTemplates",
     {0xB94237E7, 0x57AC, 0x4347, {0x91, 0x51, 0xB0, 0x8C, 0x6C, 0x32, 0xD1, 0xF7}},
     0x2D},
    {"ComputerFolder",
     {0x0AC0837C, 0xBBF8, 0x452A, {0x85, 0x0D, 0x79, 0xD0, 0x8E, 0x66, 0x7C, 0xA7}},
     0x11},
    {"ConnectionsFolder",
     {0x6F0CD92B, 0x2E97, 0x45D1, {0x88, 0xFF, 0xB0, 0xD1, 0x86, 0xB8, 0xDE, 0xDD}},
     0x31},
    {"ControlPanelFolder",
     {0x82A74AEB, 0xAEB4, 0x465C, {0xA0, 0x14, 0xD0, 0x97, 0xEE, 0x34, 0x6D, 0x63}},
     0x03},
    {"Cookies",
     {0x2B0F765D, 0xC0E9, 0x4171, {0x90, 0x8E, 0x08, 0xA6, 0x11, 0xB8, 0x4F, 0xF6}},
     0x21},
    {"Favorites",
     {0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}},
     0x06},
    {"Fonts", {0xFD228CB7, 0xAE11, 0x4AE3, {0x86, 0x4C, 0x16, 0xF3, 0x91, 0x0A, 0xB8, 0xFE}}, 0x14},
    {"History",
     {0xD9DC8A3B, 0xB784, 0x432E, {0xA7, 0x81, 0x5A, 0x11, 0x30, 0xA7, 0x59, 0x63}},
     0x22},
    {"InternetCache",
     {0x352481E8, 0x33BE, 0x4251, {0xBA, 0x85, 0x60, 0x07, 0xCA, 0xED, 0xCF, 0x9D}},
     0x20},
    {"InternetFolder",
     {0x4D9F7874, 0x4E0C, 0x4904, {0x96, 0x7B, 0x40, 0xB0, 0xD2, 0x0C, 0x3E, 0x4B}},
     0x01},
    {"LocalAppData",
     {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}},
     0x1C},
    {"LocalizedResourcesDir",
     {0x2A00375E, 0x224C, 0x49DE, {0xB8, 0xD1, 0x44, 0x0D, 0xF7, 0xEF, 0x3D, 0xDC}},
     0x39},
    {"Music", {0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}, 0x0D},
    {"NetHood",
     {0xC5ABBF53, 0xE17F, 0x4121, {0x89, 0x00, 0x86, 0x62, 0x6F, 0xC2, 0xC9, 0x73}},
     0x13},
    {"NetworkFolder",
     {0xD20BEEC4, 0x5CA8, 0x4905, {0xAE, 0x3B, 0xBF, 0x25, 0x1E, 0xA0, 0x9B, 0x53}},
     0x12},
    {"Pictures",
     {0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}},
     0x27},
    {"PrintersFolder",
     {0x76FC4E2D, 0xD6AD, 0x4519, {0xA6, 0x63, 0x37, 0xBD, 0x56, 0x06, 0x81, 0x85}},
     0x04},
    {"PrintHood",
     {0x9274BD8D, 0xCFD1, 0x41C3, {0xB3, 0x5E, 0xB1, 0x3F, 0x55, 0xA7, 0x58, 0xF4}},
     0x1B},
    {"Profile",
     {0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}},
     0x28},
    {"ProgramData",
     {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}},
     0x23},
    {"ProgramFiles",
     {0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}},
     0x26},
    {"ProgramFilesX86",
     {0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}},
     0x2A},
    {"ProgramFilesCommon",
     {0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}},
     0x2B},
    {"ProgramFilesCommonX86",
     {0xDE974D24, 0xD9C6, 0x4D3E, {0xBF, 0x91, 0xF4, 0x45, 0x51, 0x20, 0xB9, 0x17}},
     0x2C},
    {"Programs",
     {0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}},
     0x02},
    {"PublicDesktop",
     {0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}},
     0x19},
    {"PublicDocuments",
     {0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}},
     0x2E},
    {"PublicMusic",
     {0x3214FAB5, 0x9757, 0x4298, {0xBB, 0x61, 0x92, 0xA9, 0xDE, 0xAA, 0x44, 0xFF}},
     0x35},
    {"PublicPictures",
     {0xB6EBFB86, 0x6907, 0x413C, {0x9A, 0xF7, 0x4F, 0xC2, 0xAB, 0xF0, 0x7C, 0xC5}},
     0x36},
    {"PublicVideos",
     {0x2400183A, 0x6185, 0x49FB, {0xA2, 0xD8, 0x4A, 0x39, 0x2A, 0x60, 0x2B, 0xA3}},
     0x37},
    {"Recent",
     {0xAE50C081, 0xEBD2, 0x438A, {0x86, 0x55, 0x8A, 0x09, 0x2E, 0x34, 0x98, 0x7A}},
     0x08},
    {"RecycleBinFolder",
     {0xB7534046, 0x3ECB, 0x4C18, {0xBE, 0x4E, 0x64, 0xCD, 0x4C, 0xB7, 0xD6, 0xAC}},
     0x0A},
    {"ResourceDir",
     {0x8AD10C31, 0x2ADB, 0x4296, {0xA8, 0xF7, 0xE4, 0x70, 0x12, 0x32, 0xC9, 0x72}},
     0x38},
    {"RoamingAppData",
     {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}},
     0x1A},
    {"SendTo",
     {0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}},
     0x09},
    {"StartMenu",
     {0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}},
     0x0B},
    {"Startup",
     {0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}},
     0x07},
    {"System",
     {0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}},
     0x25},
    {"SystemX86",
     {0xD65231B0, 0xB2F1, 0x4857, {0xA4, 0xCE, 0xA8, 0xE7, 0xC6, 0xEA, 0x7D, 0x27}},
     0x29},
    {"Templates",
     {0xA63293E8, 0x664E, 0x48DB, {0xA0, 0x79, 0xDF, 0x75, 0x9E, 0x05, 0x09, 0xF7}},
     0x15},
    {"Videos",
     {0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}},
     0x0E},
    {"Windows",
     {0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}},
     0x24},
};

// Linear scan in table order; 0 stands for no match, which GetKnownFolderPathOn turns into an
// error.
std::int32_t KnownFolderToCSIDL(const TGUID &AId) {
  for (const TKnownFolderCSIDL &Entry : KnownFolderCSIDLTable)
    if (Entry.Id == AId) return Entry.CSIDL;
  return 0;
}

namespace {

// The folders this desktop can name.
enum class TFolder { None, UserDir, Home, Config, Data, Cache };

// A folder kind plus, for UserDir only, the key used both in user-dirs.dirs and in XDG_<key>_DIR;
// the default kind None resolves to an empty path.
struct TFolderRef {
  TFolder Kind = TFolder::None;
  const char *UserDir = nullptr; // the XDG name, for TFolder::UserDir
};

// stat follows symbolic links, so a link to a folder counts; an empty path or a failed stat gives
// false.
bool IsDirectory(const std::string &APath) {
  struct stat St;
  return !APath.empty() && ::stat(APath.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Empty or relative values count as unset, so callers fall back as if the variable were missing.
std::string AbsoluteEnv(const char *AName) {
  const char *Value = std::getenv(AName);
  return Value != nullptr && Value[0] == '/' ? std::string(Value) : std::string();
}

// HOME wins when it is absolute; otherwise the password entry of the real user id is read.
std::string HomeFolder() {
  std::string Home = AbsoluteEnv("HOME");
  if (!Home.empty()) return Home;
  // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
  long Size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string Buffer(Size > 0 ? static_cast<std::size_t>(Size) : 16384, '\0');
  struct passwd Entry;
  struct passwd *Found = nullptr;
  // The entry's folder is used only when the lookup succeeded, found a record and the folder is
  // absolute; otherwise the result is empty.
  if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 &&
      Found != nullptr && Found->pw_dir != nullptr && Found->pw_dir[0] == '/')
    return Found->pw_dir;
  return {};
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
std::string BaseFolder(const char *AVariable, const char *ADefault) {
  std::string Folder = AbsoluteEnv(AVariable);
  if (!Folder.empty()) return Folder;
  const std::string Home = HomeFolder();
  // Example: with XDG_CONFIG_HOME unset and HOME=/home/u, the result is /home/u/.config; with no
  // home folder at all, it is empty.
  return Home.empty() ? std::string() : Home + "/" + ADefault;
}

// Maps a folder kind to its path. In the UserDir branch the key becomes a std::string, so it must
// not be null there.
std::string Resolve(const TFolderRef &ARef) {
  switch (ARef.Kind) {
  case TFolder::UserDir: return ShellKnownPathDetail::XdgUserDir(ARef.UserDir);
  case TFolder::Home: return HomeFolder();
  case TFolder::Config: return BaseFolder("XDG_CONFIG_HOME", ".config");
  case TFolder::Data: return BaseFolder("XDG_DATA_HOME", ".local/share");
  case TFolder::Cache: return BaseFolder("XDG_CACHE_HOME", ".cache");
  // None, which an unlisted GUID produces, gives an empty path.
  case TFolder::None: break;
  }
  return {};
}

// Finds a row's GUID by exact name, or null when no row has it; the pointer refers into the static
// table, so it stays valid.
const TGUID *TableId(const char *AName) {
  for (const TKnownFolderCSIDL &Entry : KnownFolderCSIDLTable)
    if (std::strcmp(Entry.Name, AName) == 0) return &Entry.Id;
  return nullptr;
}

TFolderRef KnownFolderRef(const TGUID &AId) {
  struct TRow {
    const TGUID *Id;
    TFolderRef Ref;
  };
  // Built once, on the first call; a row whose TableId lookup found no name holds a null Id and is
  // skipped below.
  static const TRow Rows[] = {
      {&FOLDERID_Downloads, {TFolder::UserDir, "DOWNLOAD"}},
      {&FOLDERID_Desktop, {TFolder::UserDir, "DESKTOP"}},
      {&FOLDERID_Documents, {TFolder::UserDir, "DOCUMENTS"}},
      {&FOLDERID_Public, {TFolder::UserDir, "PUBLICSHARE"}},
      {TableId("Music"), {TFolder::UserDir, "MUSIC"}},
      {TableId("Pictures"), {TFolder::UserDir, "PICTURES"}},
      {TableId("Videos"), {TFolder::UserDir, "VIDEOS"}},
      {TableId("Templates"), {TFolder::UserDir, "TEMPLATES"}},
      {TableId("Profile"), {TFolder::Home, nullptr}},
      {TableId("RoamingAppData"), {TFolder::Config, nullptr}},
      {TableId("LocalAppData"), {TFolder::Data, nullptr}},
      {TableId("InternetCache"), {TFolder::Cache, nullptr}},
  };
  // First match in row order; a GUID that is not listed yields a default ref of kind None.
  for (const TRow &Row : Rows)
    if (Row.Id != nullptr && *Row.Id == AId) return Row.Ref;
  return {};
}

// The customary folder name under the home folder, as xdg-user-dirs creates it.
const char *DefaultUserDirName(const std::string &AName) {
  // Keys as in user-dirs.dirs without the XDG_ prefix and _DIR suffix; an unknown key yields null,
  // and XdgUserDir then returns the home folder.
  static const struct {
    const char *Name, *Folder;
  } Defaults[] = {{"DESKTOP", "Desktop"},     {"DOWNLOAD", "Downloads"}, {"DOCUMENTS", "Documents"},
                  {"MUSIC", "Music"},         {"PICTURES", "Pictures"},  {"VIDEOS", "Videos"},
                  {"TEMPLATES", "Templates"}, {"PUBLICSHARE", "Public"}};
  for (const auto &D : Defaults)
    if (AName == D.Name) return D.Folder;
  return nullptr;
}

// The size check keeps a lone "/" intact; "/home/u//" becomes "/home/u".
void DropTrailingSlashes(std::string &APath) {
  while (APath.size() > 1 && APath.back() == '/') APath.pop_back();
}

} // namespace

namespace ShellKnownPathDetail {

// Scans every line for KEY="value", allowing blanks before the key and around the equals sign. A
// line that does not match, including one with an unclosed quote, is skipped and does not end the
// scan; the result stays empty when no valid line names the key.
std::optional<std::string> ParseUserDirsEntry(const std::string &AText, const std::string &AName,
                                              const std::string &AHome) {
  // Example: AName DOWNLOAD looks for XDG_DOWNLOAD_DIR.
  const std::string Key = "XDG_" + AName + "_DIR";
  std::optional<std::string> Result;
  std::istringstream In(AText);
  std::string Line;
  // The file is a shell fragment: the last assignment wins.
  while (std::getline(In, Line)) {
    std::size_t P = Line.find_first_not_of(" \t");
    if (P == std::string::npos || Line[P] == '#') continue;
    // The key must start at the first non-blank character; a longer name that shares the prefix
    // fails at the '=' check below.
    if (Line.compare(P, Key.size(), Key) != 0) continue;
    P = Line.find_first_not_of(" \t", P + Key.size());
    if (P == std::string::npos || Line[P] != '=') continue;
    P = Line.find_first_not_of(" \t", P + 1);
    if (P == std::string::npos || Line[P] != '"') continue;
    ++P;
    std::string Value;
    bool Closed = false;
    for (; P < Line.size(); ++P) {
      // A backslash copies the next character literally, so \" keeps a quote inside the value; a
      // backslash that is the last character is copied, and the line then has no closing quote.
      if (Line[P] == '\\' && P + 1 < Line.size()) {
        Value.push_back(Line[++P]);
      } else if (Line[P] == '"') {
        Closed = true;
        break;
      } else {
        Value.push_back(Line[P]);
      }
    }
    // An unterminated value drops the line; anything after the closing quote is never read.
    if (!Closed) continue;
    std::string Path;
    // $HOME counts only as a whole word: "$HOME/Music" becomes AHome + "/Music", while "$HOMEX" or
    // a relative path skips the line.
    if (Value.compare(0, 5, "$HOME") == 0 && (Value.size() == 5 || Value[5] == '/')) {
      // An empty home folder skips only this line; an earlier valid entry for the key still
      // stands.
      if (AHome.empty()) continue;
      Path = AHome + Value.substr(5);
    } else if (!Value.empty() && Value[0] == '/') {
      Path = Value;
    } else {
      continue;
    }
    DropTrailingSlashes(Path);
    Result = Path;
  }
  return Result;
}

// Tries the user-dirs file under the config folder, then the XDG_<name>_DIR variable, then the
// customary folder if it exists, then the home folder. The result is empty only when the first two
// give nothing and no home folder is known.
std::string XdgUserDir(const std::string &AName) {
  const std::string Home = HomeFolder();
  const std::string Config = BaseFolder("XDG_CONFIG_HOME", ".config");
  if (!Config.empty()) {
    std::ifstream File(Config + "/user-dirs.dirs", std::ios::binary);
    if (File) {
      std::string Text;
      // A user-dirs file is a few hundred bytes; a bigger one is not read whole.
      Text.resize(64 * 1024);
      // read stops at end of file and gcount reports what arrived, so the resize cuts off the
      // zero-filled tail.
      File.read(Text.data(), static_cast<std::streamsize>(Text.size()));
      Text.resize(static_cast<std::size_t>(File.gcount()));
      if (auto Path = ParseUserDirsEntry(Text, AName, Home)) return *Path;
    }
  }
  // Same key name as in the file, taken from the environment only when it holds an absolute path.
  std::string FromEnv = AbsoluteEnv(("XDG_" + AName + "_DIR").c_str());
  if (!FromEnv.empty()) {
    DropTrailingSlashes(FromEnv);
    return FromEnv;
  }
  if (Home.empty()) return {};
  // Without an entry, the customary folder when it is there, else the home
  // folder itself (what xdg-user-dir answers).
  if (const char *Default = DefaultUserDirName(AName)) {
    // Example: DOWNLOAD with home /home/u tries /home/u/Downloads.
    const std::string Path = Home + "/" + Default;
    // Only an existing directory is returned; otherwise the home folder is used below.
    if (IsDirectory(Path)) return Path;
  }
  return Home;
}

// Only the listed values resolve; any other value yields an empty path.
std::string GetFolderPathFromCSIDL(std::int32_t ACSIDL) {
  switch (ACSIDL) {
  case 0x05: return Resolve({TFolder::UserDir, "DOCUMENTS"});
  case 0x0D: return Resolve({TFolder::UserDir, "MUSIC"});
  case 0x0E: return Resolve({TFolder::UserDir, "VIDEOS"});
  case 0x10: return Resolve({TFolder::UserDir, "DESKTOP"});
  case 0x15: return Resolve({TFolder::UserDir, "TEMPLATES"});
  case 0x27: return Resolve({TFolder::UserDir, "PICTURES"});
  // These four go to folder kinds instead of user dirs: config, data, cache and home.
  case 0x1A: return Resolve({TFolder::Config, nullptr});
  case 0x1C: return Resolve({TFolder::Data, nullptr});
  case 0x20: return Resolve({TFolder::Cache, nullptr});
  case 0x28: return Resolve({TFolder::Home, nullptr});
  default: return {};
  }
}

// Version 6 and above skip the table, so the answer depends only on KnownFolderRef's rows; below 6
// the GUID must be in the table.
std::string GetKnownFolderPathOn(const TGUID &AId, unsigned ASystemMajorVersion) {
  if (ASystemMajorVersion >= 6) return Resolve(KnownFolderRef(AId));
  const std::int32_t CSIDL = KnownFolderToCSIDL(AId);
  // The message carries the GUID in its braced text form.
  if (CSIDL == 0) throw EConvertError("Cannot convert to CSIDL - " + GUIDToString(AId));
  return GetFolderPathFromCSIDL(CSIDL);
}

} // namespace ShellKnownPathDetail

// Passing 6 means the throwing table path is never taken from here; an unlisted GUID gives an
// empty string instead.
std::string GetKnownFolderPath(const TGUID &AId) {
  // The XDG lookup is always there, as the known-folder service is on any
  // system from major version 6.
  return ShellKnownPathDetail::GetKnownFolderPathOn(AId, 6);
}
