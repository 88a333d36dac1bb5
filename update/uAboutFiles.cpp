/*
 * Helpers for the About dialog's file work. GetCompilerLine fixes the toolchain text at build time
 * from preprocessor macros. DownloadUrlToFile writes into a hidden temporary file beside the
 * target, then gives it the usual permissions and renames it over the target. MakeTempFileName
 * reserves a unique file in the temporary folder. The remaining functions are pure string helpers
 * that build descriptor, cabinet and download names from a path and an address for a name on the
 * server.
 */
#include "uAboutFiles.h"

#include "uLog.h"
#include "uNet.h"
#include "uResult.h"
#include "uSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Two levels are needed so that the argument is macro-expanded before # turns it into text:
// BRELVANE_STR(__GNUC__) gives the number, while a single level would give "__GNUC__".
#define BRELVANE_STR2(X) #X
#define BRELVANE_STR(X) BRELVANE_STR2(X)

// Adjacent literals join into one string at compile time. Clang is tested first because it also
// defines __GNUC__ and would otherwise be reported as GCC.
std::string GetCompilerLine() {
#if defined(__clang__)
  return "Compiled with Clang " BRELVANE_STR(__clang_major__) "." BRELVANE_STR(
      __clang_minor__) "." BRELVANE_STR(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "Compiled with GCC " BRELVANE_STR(__GNUC__) "." BRELVANE_STR(
      __GNUC_MINOR__) "." BRELVANE_STR(__GNUC_PATCHLEVEL__);
#else
  return "Compiled with an unknown compiler";
#endif
}

namespace {

// The process's file-creation mask, read without changing it (umask() would
// briefly change it for every thread).
mode_t CurrentUmask() {
  // The status line reads like "Umask:\t0022". strtol skips the whitespace and parses base 8,
  // giving 022.
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.compare(0, 6, "Umask:") == 0)
      return static_cast<mode_t>(std::strtol(Line.c_str() + 6, nullptr, 8));
  // Used when the file or the line is missing. It makes downloads 0644.
  return 022;
}

} // namespace

TResult<> DownloadUrlToFile(const std::string &AUrl, const std::string &APath) {
  // Every failure path goes through here, so each reason names the address and is logged once.
  const auto Failed = [&AUrl](TLogLevel ALevel, TFailure AFailure) {
    AFailure.Reason = "download of " + AUrl + " failed: " + AFailure.Reason;
    Log(TLogCategory::Update, ALevel, AFailure.Reason);
    return AFailure;
  };
  try {
    // A path ending in "/" names a folder, and "" names nothing, so neither can take a downloaded
    // file.
    if (APath.empty() || APath.back() == '/')
      return Failed(TLogLevel::Warning, {"no file name in \"" + APath + "\""});
    const std::size_t Slash = APath.rfind('/');
    const std::string Folder =
        Slash == std::string::npos ? std::string() : APath.substr(0, Slash + 1);
    const std::string Name = Slash == std::string::npos ? APath : APath.substr(Slash + 1);
    // Keeping the part file in the target's folder lets rename replace the target in one step on
    // the same file system. "/home/u/a.zip" gives "/home/u/.a.zip.XXXXXX". A path without "/"
    // gives ".a.zip.XXXXXX" in the working folder.
    std::string Part = Folder + "." + Name + ".XXXXXX";
    // mkostemp overwrites the X's in place, which is why Part is mutable and passed through
    // data().
    const int Fd = ::mkostemp(Part.data(), O_CLOEXEC);
    if (Fd < 0) {
      const int Error = errno;
      return Failed(TLogLevel::Warning,
                    {"cannot create " + Part + ": " + std::strerror(Error), Error});
    }
    ::close(Fd);
    TTransferReport Report;
    if (HttpDownloadToFile(AUrl, Part, {}, &Report) != TDownloadResult::Done) {
      ::unlink(Part.c_str());
      // An unreachable network is logged at Info, any other failure at Warning.
      return Failed(Report.Unreachable ? TLogLevel::Info : TLogLevel::Warning, {Report.Error});
    }
    // mkostemp makes the file private; a download gets the usual permissions.
    const bool Kept = ::chmod(Part.c_str(), 0666 & ~CurrentUmask()) == 0 &&
                      ::rename(Part.c_str(), APath.c_str()) == 0;
    // chmod short-circuits the rename, so errno belongs to whichever call failed. With mask 022
    // the mode is 0666 & ~022 = 0644.
    if (!Kept) {
      const int Error = errno;
      ::unlink(Part.c_str());
      return Failed(
          TLogLevel::Warning,
          {"cannot rename " + Part + " to " + APath + ": " + std::strerror(Error), Error});
    }
    Log(TLogCategory::Update, TLogLevel::Debug, "downloaded ", AUrl, " to ", APath);
    return {};
  } catch (...) {
    return Failed(TLogLevel::Warning, CurrentFailure());
  }
}

// mkostemps keeps the last AExtension.size() characters as a suffix, so "XXXXXX.txt" becomes
// something like "Ab3dEf.txt" under the temporary folder. Any failure returns the bare extension.
std::string MakeTempFileName(const std::string &AExtension) {
  try {
    std::string Path = GetTempFolder() + "XXXXXX" + AExtension;
    const int Fd = ::mkostemps(Path.data(), static_cast<int>(AExtension.size()), O_CLOEXEC);
    if (Fd < 0) return AExtension;
    ::close(Fd);
    return Path;
  } catch (...) {
    Log(TLogCategory::Update, TLogLevel::Warning,
        "no temporary file made: ", CurrentFailure().Reason);
    return AExtension;
  }
}

std::string ExtractFileName(const std::string &APath) {
  const std::size_t Slash = APath.rfind('/');
  return Slash == std::string::npos ? APath : APath.substr(Slash + 1);
}

// A dot before the last "/" belongs to a folder name: "a.b/c" gives "a.b/c.INF", while "x.bin"
// gives "x.INF".
std::string ChangeFileExt(const std::string &AName, const std::string &AExtension) {
  const std::size_t Dot = AName.rfind('.');
  const std::size_t Slash = AName.rfind('/');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
    return AName + AExtension;
  return AName.substr(0, Dot) + AExtension;
}

std::string RemoveAllNoCase(const std::string &AText, const std::string &APattern) {
  if (APattern.empty()) return AText;
  // Only ASCII letters are folded. Other bytes must match exactly.
  auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
  std::string Out;
  std::size_t I = 0;
  // Matches are skipped and text is never rescanned, so "App_DEBUG.INF" with "_debug" gives
  // "App.INF".
  while (I < AText.size()) {
    bool Match = I + APattern.size() <= AText.size();
    for (std::size_t K = 0; Match && K < APattern.size(); ++K)
      Match = Lower(AText[I + K]) == Lower(APattern[K]);
    if (Match) {
      I += APattern.size();
    } else {
      Out.push_back(AText[I++]);
    }
  }
  return Out;
}

// "/opt/x/Tool_Debug.bin" becomes "Tool_Debug.INF" and then "Tool.INF".
std::string AboutDescriptorName(const std::string &AExePath) {
  return RemoveAllNoCase(ChangeFileExt(ExtractFileName(AExePath), ".INF"), "_debug");
}

std::string ExecutableCabName(const std::string &AExePath) {
  return ChangeFileExt(ExtractFileName(AExePath), ".CAB");
}

std::string DownloadNamePart(const std::string &AValue) {
  // "\" and ":" also split, so a value such as "C:\dl\x.zip" still gives "x.zip".
  const std::size_t Sep = AValue.find_last_of("/\\:");
  std::string Name = Sep == std::string::npos ? AValue : AValue.substr(Sep + 1);
  // The name is joined to the Downloads folder: it must stay a plain file there.
  if (Name == "." || Name == "..") Name.clear();
  return Name;
}

std::string ServerFileUrl(const std::string &AServerUrl, const std::string &AName) {
  return AServerUrl + "/files/" + EscapeUrlPathSegment(AName);
}
