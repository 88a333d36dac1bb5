/*
 * Plans and applies the program's self-update. PlanUpdate fetches a descriptor into a per-user
 * folder under the temporary folder, then checks its names, the versions, package-manager
 * ownership and write access. It then downloads the package within a time and size budget, checks
 * the size and the signature, and compares the package with the record of the last one applied. If
 * the package is a cabinet it unpacks it, and finally it checks the program found. CheckForUpdate
 * acts on a Ready plan in a fixed order: write the replace script, record the package as applied,
 * then start the script and _exit. The script waits until no process of this user runs the
 * executable, moves the new file in and restarts it. The update folder is shared state between
 * runs: it holds the descriptor, the package, the applied record and the extract folder.
 */
#include "uAutoUpdate.h"
#include "uPackageOwner.h"

#include "uCrypto.h"
#include "uLog.h"
#include "uResult.h"
#include "uSystem.h"
#include "uVersionRecord.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BRELVANE_UPDATE_KEY
#error "BRELVANE_UPDATE_KEY must be defined by the build"
#endif

namespace {

// lstat does not follow links, so a dangling link still counts and callers can unlink the link
// itself.
bool EntryExists(const std::string &APath) {
  struct stat St {};
  return ::lstat(APath.c_str(), &St) == 0;
}

// stat follows links, so a link to a regular file passes.
bool IsRegularFile(const std::string &APath) {
  struct stat St {};
  return ::stat(APath.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

// "a" gives ".", "/a" gives "/", and "/x/y" gives "/x".
std::string FolderOf(const std::string &APath) {
  const std::size_t Slash = APath.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return APath.substr(0, Slash);
}

// A lone "/" is kept rather than emptied.
std::string WithoutTrailingSlash(std::string APath) {
  while (APath.size() > 1 && APath.back() == '/') APath.pop_back();
  return APath;
}

// Everything in the update folder is trusted later (the package becomes our
// executable), so the folder must be a real folder of ours that nobody else
// may write into: a shared /tmp could otherwise hand us someone's package.
bool MakeOwnFolder(const std::string &AFolder) {
  std::error_code Ec;
  // Errors are ignored here. The mkdir and lstat checks below decide the result.
  std::filesystem::create_directories(FolderOf(AFolder), Ec);
  // The 0700 mode applies only when the folder is created now. An existing folder is accepted and
  // judged by the ownership and mode checks instead.
  if (::mkdir(AFolder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat St {};
  // lstat makes a link fail S_ISDIR even when it points to a folder. Group or other write
  // permission also fails the check.
  return ::lstat(AFolder.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == ::geteuid() &&
         (St.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Three lines (address, size, SHA-256) identify a package. The text is empty when the hash cannot
// be computed, and it is compared byte for byte with the stored record.
std::string AppliedRecordText(const TUpdatePlan &APlan) {
  const auto Hash = Sha256HexOfFile(APlan.PackagePath);
  if (!Hash) return {};
  std::ostringstream Text;
  Text << APlan.PackageUrl << '\n' << FileSizeOf(APlan.PackagePath) << '\n' << *Hash << '\n';
  return Text.str();
}

// At most 64 KiB is read. A missing file gives "", which never equals a non-empty record.
std::string ReadSmallFile(const std::string &APath) {
  std::ifstream File(APath, std::ios::binary);
  std::string Text(65536, '\0');
  if (!File) return {};
  File.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  Text.resize(static_cast<std::size_t>(File.gcount()));
  return Text;
}

// Creates APath afresh (never through a link or someone else's file) with AText.
bool WriteNewFile(const std::string &APath, const std::string &AText, mode_t AMode) {
  // The old entry is removed first so that O_EXCL can create the file. O_EXCL with O_NOFOLLOW
  // refuses whatever takes the name in between.
  if (::unlink(APath.c_str()) != 0 && errno != ENOENT) return false;
  const int Fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, AMode);
  if (Fd < 0) return false;
  std::size_t Done = 0;
  bool Ok = true;
  // write may store part of the buffer, so the loop continues from Done. EINTR is retried, and a
  // zero return ends the loop as a failure.
  while (Ok && Done < AText.size()) {
    const ssize_t N = ::write(Fd, AText.data() + Done, AText.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    Ok = N > 0;
    if (Ok) Done += static_cast<std::size_t>(N);
  }
  // An error from close also fails, and the partial file is removed.
  Ok = (::close(Fd) == 0) && Ok;
  if (!Ok) ::unlink(APath.c_str());
  return Ok;
}

// Failure throws. Callers rely on that to stop before recording anything.
std::string WriteReplaceScript(const std::string &AExePath, const std::string &ANewFile) {
  const std::string Script = JoinPath(GetTempFolder(), UpdateScriptName);
  if (!WriteNewFile(Script, MakeReplaceScript(AExePath, ANewFile), 0700))
    throw std::runtime_error("cannot write the update script");
  return Script;
}

[[noreturn]] void LaunchScriptAndExit(const std::string &AScript) {
  // Ending without a script on its way would leave the user with no program
  // at all; going on with the start is the better failure.
  if (!SpawnDetached({"/bin/sh", AScript})) {
    ::unlink(AScript.c_str());
    throw std::runtime_error("cannot start the update script");
  }
  // _exit: no destructors or atexit handlers, so a thread still sending the
  // usage event cannot trip over torn-down globals.
  ::_exit(0);
}

} // namespace

// The key is text stringified by the build, and the #error above makes the build fail without it.
std::string BuiltInUpdateKey() { return BRELVANE_UPDATE_KEY; }

// Limits for the package transfer at startup, taken from this module's constants. The descriptor
// limits start from these.
TTransferLimits StartupPackageLimits() {
  TTransferLimits L;
  L.ConnectTimeoutMs = StartupConnectTimeoutMs;
  L.StallSeconds = StartupStallSeconds;
  L.StallBytesPerSecond = 1;
  L.TotalTimeoutMs = PackageBaseTimeoutMs;
  L.SlowBytesPerSecond = PackageSlowBytesPerSecond;
  L.TimeoutCapMs = PackageTimeoutCapMs;
  return L;
}

// The descriptor has a fixed total time and a byte cap. SlowBytesPerSecond and TimeoutCapMs are
// zeroed, which WithinBudget replaces with the remaining step budget.
TTransferLimits StartupDescriptorLimits() {
  TTransferLimits L = StartupPackageLimits();
  L.TotalTimeoutMs = DescriptorTimeoutMs;
  L.SlowBytesPerSecond = 0;
  L.TimeoutCapMs = 0;
  L.MaxBytes = DescriptorMaxBytes;
  return L;
}

std::string JoinPath(const std::string &AFolder, const std::string &APart) {
  // A NUL would silently cut the path short in the C calls that receive it.
  if (AFolder.find('\0') != std::string::npos || APart.find('\0') != std::string::npos)
    throw std::invalid_argument("invalid character in path");
  // An absolute part wins. "/tmp" + "x" and "/tmp/" + "x" both give "/tmp/x", and any folder with
  // "/etc" gives "/etc".
  if (!APart.empty() && APart[0] == '/') return APart;
  if (AFolder.empty()) return APart;
  if (AFolder.back() == '/') return AFolder + APart;
  return AFolder + '/' + APart;
}

std::string NamePart(const std::string &APath) {
  const std::size_t Sep = APath.find_last_of("/\\:");
  return Sep == std::string::npos ? APath : APath.substr(Sep + 1);
}

bool IsPlainFileName(const std::string &AName) {
  if (AName.empty() || AName == "." || AName == "..") return false;
  // The explicit length puts NUL into the character set. A plain literal would end before it.
  return AName.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

// Inside single quotes only ' is special. Each one closes the quote, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string &AText) {
  std::string Out = "'";
  for (char C : AText) {
    if (C == '\'')
      Out += "'\\''";
    else
      Out.push_back(C);
  }
  Out.push_back('\'');
  return Out;
}

std::int64_t FileSizeOf(const std::string &APath) {
  struct stat St {};
  // -1 marks a missing or unreadable path. A link is measured by its target.
  if (::stat(APath.c_str(), &St) != 0) return -1;
  return static_cast<std::int64_t>(St.st_size);
}

std::string ExtractUrlFolder(const std::string &AUrl) {
  const std::size_t Slash = AUrl.find_last_of('/');
  if (Slash == std::string::npos) return AUrl + "/";
  return AUrl.substr(0, Slash + 1);
}

bool DownloadFile(const std::string &AUrl, const std::string &ADest,
                  const TTransferLimits &ALimits) {
  return FetchFile(AUrl, ADest, ALimits) == TDownloadResult::Done;
}

// The report is reset so no field carries over from an earlier call. The old file goes first, so a
// failed fetch can never leave an earlier download passing as this one. A zero-byte file counts as
// a failure, and any result other than Done removes what was written.
TDownloadResult FetchFile(const std::string &AUrl, const std::string &ADest,
                          const TTransferLimits &ALimits, TTransferReport *AReport) {
  TTransferReport Report;
  if (AReport == nullptr) AReport = &Report;
  *AReport = TTransferReport();
  if (EntryExists(ADest) && ::unlink(ADest.c_str()) != 0) {
    AReport->Error = "cannot remove " + ADest + ": " + std::strerror(errno);
    return TDownloadResult::Failed;
  }
  TDownloadResult Result = TDownloadResult::Failed;
  try {
    Result = HttpDownloadToFile(AUrl, ADest, ALimits, AReport);
    if (Result == TDownloadResult::Done && FileSizeOf(ADest) <= 0) {
      Result = TDownloadResult::Failed;
      AReport->Error = "empty";
    }
  } catch (...) {
    Result = TDownloadResult::Failed;
    AReport->Error = CurrentFailure().Reason;
  }
  if (Result != TDownloadResult::Done && EntryExists(ADest)) ::unlink(ADest.c_str());
  return Result;
}

bool ExpandCabinet(const std::string &ACabinet, const std::string &ADestFolder) {
  std::error_code Ec;
  std::filesystem::create_directories(ADestFolder, Ec);
  if (Ec) return false;
  std::string WorkDir = FolderOf(ACabinet);
  // FolderOf can already return "/", so the slash is added only when missing.
  if (WorkDir.back() != '/') WorkDir += '/';
  // cabextract is given the destination without a trailing slash and runs in the cabinet's folder.
  return RunHiddenAndWait({"cabextract", "-q", "-d", WithoutTrailingSlash(ADestFolder), ACabinet},
                          WorkDir);
}

// Fails both when the process cannot be run and when it exits with a nonzero code.
bool RunHiddenAndWait(const std::vector<std::string> &AArgv, const std::string &AWorkDir) {
  int ExitCode = -1;
  return RunProcessAndWait(AArgv, AWorkDir, ExitCode) && ExitCode == 0;
}

std::string MakeReplaceScript(const std::string &AExePath, const std::string &ANewFile) {
  const std::string Exe = ShellQuote(AExePath);
  std::string S;
  S += "#!/bin/sh\n";
  // Only the user's own processes that run this very file (same device and
  // inode) count, not every program of that name. An ended process that is
  // not reaped yet has no exe link any more.
  S += "running() { for p in /proc/[0-9]*; do [ -O \"$p\" ] && [ \"$p/exe\" -ef " + Exe +
       " ] && return 0; done; return 1; }\n";
  S += "while running\n";
  S += "do\n";
  S += "  sleep 1\n";
  S += "done\n";
  // "--" stops names that start with "-" from being read as options.
  S += "mv -f -- " + ShellQuote(ANewFile) + " " + Exe + "\n";
  S += "chmod +x -- " + Exe + "\n";
  // setsid -f starts the new program in its own session, detached from the script, with standard
  // streams on /dev/null.
  S += "setsid -f -- " + Exe + " </dev/null >/dev/null 2>&1\n";
  // $0 is the script's own path, so the script deletes itself last.
  S += "rm -f -- \"$0\"\n";
  return S;
}

void ReplaceAndRestart(const std::string &AExePath, const std::string &ANewFile) {
  LaunchScriptAndExit(WriteReplaceScript(AExePath, ANewFile));
}

namespace {

// The final "?" is reached only for a value outside the listed enumerators.
const char *OutcomeText(TUpdateOutcome AOutcome) {
  switch (AOutcome) {
  case TUpdateOutcome::NoDescriptor: return "no descriptor";
  case TUpdateOutcome::NoUrl: return "nothing published";
  case TUpdateOutcome::UnsafeName: return "unsafe file name";
  case TUpdateOutcome::NotNewer: return "nothing newer";
  case TUpdateOutcome::NotWritable: return "not writable";
  case TUpdateOutcome::SystemPackage: return "owned by the package manager";
  case TUpdateOutcome::UnsafeFolder: return "unsafe update folder";
  case TUpdateOutcome::NoPackage: return "no package";
  case TUpdateOutcome::SizeMismatch: return "size mismatch";
  case TUpdateOutcome::TooSlow: return "too slow";
  case TUpdateOutcome::Unsigned: return "unsigned";
  case TUpdateOutcome::BadSignature: return "bad signature";
  case TUpdateOutcome::AlreadyApplied: return "already applied";
  case TUpdateOutcome::ExpandFailed: return "cabinet failed";
  case TUpdateOutcome::NoExecutable: return "no executable";
  case TUpdateOutcome::NotAProgram: return "not a program of ours";
  case TUpdateOutcome::Failed: return "failed";
  case TUpdateOutcome::Ready: return "ready";
  }
  return "?";
}

// A machine without a network is no failure of ours: told only on request.
TLogLevel FetchLevel(const TTransferReport &AReport) {
  return AReport.Unreachable ? TLogLevel::Info : TLogLevel::Warning;
}

// Each return goes through Done, which sets Outcome. PackagePath is set before the package is
// fetched, so PlanUpdate can delete it whatever the outcome.
TUpdatePlan PlanSteps(const std::string &ADescriptorUrl, const std::string &AExePath,
                      const std::string &ATempFolder, const TUpdatePolicy &APolicy) {
  TUpdatePlan Plan;
  // Every outcome is one log line with its reason.
  auto Done = [&Plan]<typename... TReason>(TUpdateOutcome AOutcome, TLogLevel ALevel,
                                           const TReason &...AReason) {
    Plan.Outcome = AOutcome;
    Log(TLogCategory::Update, ALevel, "update check: ", OutcomeText(AOutcome), ": ", AReason...);
    return Plan;
  };
  using enum TLogLevel;
  using O = TUpdateOutcome;
  const auto Start = std::chrono::steady_clock::now();
  // What is left of the step's budget, at least 1 ms so that 0 never means "no bound".
  const auto Left = [&]() -> long {
    const long long Spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - Start)
                                .count();
    return static_cast<long>(std::max<long long>(1, APolicy.StepBudgetMs - Spent));
  };
  // Each bound is clamped to the rest, and a bound of zero or less becomes the rest. With Rest
  // 800, a total of 30000 becomes 800 and a connect timeout of 0 becomes 800.
  const auto WithinBudget = [&](TTransferLimits ALimits) {
    const long Rest = Left();
    ALimits.TotalTimeoutMs =
        ALimits.TotalTimeoutMs > 0 ? std::min(ALimits.TotalTimeoutMs, Rest) : Rest;
    ALimits.TimeoutCapMs = ALimits.TimeoutCapMs > 0 ? std::min(ALimits.TimeoutCapMs, Rest) : Rest;
    if (ALimits.ConnectTimeoutMs <= 0 || ALimits.ConnectTimeoutMs > Rest)
      ALimits.ConnectTimeoutMs = Rest;
    return ALimits;
  };
  try {
    const std::string UpdateFolder = JoinPath(ATempFolder, UpdateFolderName);
    // Refusing here means nothing is downloaded into a folder that fails the checks in
    // MakeOwnFolder.
    if (!MakeOwnFolder(UpdateFolder))
      return Done(O::UnsafeFolder, Warning, UpdateFolder,
                  " is not a folder that only this user can write");

    const std::string LocalDescriptor = JoinPath(UpdateFolder, LocalDescriptorName);
    Log(TLogCategory::Update, Debug, "descriptor: ", ADescriptorUrl);
    TTransferReport Fetched;
    if (FetchFile(ADescriptorUrl, LocalDescriptor, WithinBudget(StartupDescriptorLimits()),
                  &Fetched) != TDownloadResult::Done)
      return Done(O::NoDescriptor, FetchLevel(Fetched), ADescriptorUrl, ": ", Fetched.Error);
    const TUpdateDescriptor D = ReadStartupDescriptorFile(LocalDescriptor);
    Log(TLogCategory::Update, Debug, "descriptor: ", FileSizeOf(LocalDescriptor), " bytes, url \"",
        D.Url, "\", newversion \"", D.NewVersion, "\", unconditional ", D.Unconditional,
        ", compressed ", D.Compressed, ", localversion \"", D.LocalVersion, "\", filesize ",
        D.FileSize, ", signature ", !D.Signature.empty());

    if (D.Url.empty()) return Done(O::NoUrl, Info, "the descriptor names no package");
    // Both names become paths here: "/" separates them on this system.
    if (!IsPlainFileName(D.Url))
      return Done(O::UnsafeName, Warning, "url \"", D.Url, "\" is not a plain file name");
    // LocalVersion names the file inside the cabinet, so it is checked only for compressed
    // packages.
    if (D.Compressed != 0 && !IsPlainFileName(D.LocalVersion))
      return Done(O::UnsafeName, Warning, "localversion \"", D.LocalVersion,
                  "\" is not a plain file name");

    const std::string Current = GetFileVersionString(AExePath);
    // Unconditional, or an empty NewVersion, skips this check, but Program still requires the
    // delivered build to be newer than Current.
    if (!D.Unconditional && !D.NewVersion.empty() && !IsNewerVersion(D.NewVersion, Current))
      return Done(O::NotNewer, Info, "published ", D.NewVersion, ", running ",
                  Current.empty() ? std::string("a build without a version") : Current);

    // Root may write there, but the package database would then lie about
    // the installed version.
    if (IsOwnedByPackageManager(AExePath))
      return Done(O::SystemPackage, Info, "the system's package manager updates ", AExePath);
    // The script's mv replaces the folder entry, so the folder must be writable as well as the
    // file.
    if (!IsWritablePath(AExePath) || !IsWritablePath(FolderOf(AExePath)))
      return Done(O::NotWritable, Warning, "this user cannot replace ", AExePath);

    // The name is a file name, not URL text: blanks, "#", "?" and "%" are escaped.
    Plan.PackageUrl = ExtractUrlFolder(ADescriptorUrl) + EscapeUrlPathSegment(D.Url);
    // Once IsPlainFileName has passed, NamePart returns D.Url unchanged.
    Plan.PackagePath = JoinPath(UpdateFolder, NamePart(D.Url));
    TTransferLimits Limits = WithinBudget(APolicy.PackageLimits);
    // More than announced, or than any package can be, is refused as it
    // arrives, not after a gigabyte.
    if (Limits.MaxBytes <= 0 || Limits.MaxBytes > PackageMaxBytes)
      Limits.MaxBytes = PackageMaxBytes;
    // The announced size lowers the cap further. With FileSize 2000000, more than 2000000 bytes
    // ends as TooLarge.
    if (D.FileSize > 0 && D.FileSize < Limits.MaxBytes) Limits.MaxBytes = D.FileSize;
    Log(TLogCategory::Update, Debug, "package: ", Plan.PackageUrl, ", announced size ",
        D.FileSize > 0 ? std::to_string(D.FileSize) + " bytes" : std::string("none"));
    TTransferReport Package;
    switch (FetchFile(Plan.PackageUrl, Plan.PackagePath, Limits, &Package)) {
    case TDownloadResult::Done: break;
    case TDownloadResult::TooLarge:
      return Done(O::SizeMismatch, Warning, Plan.PackageUrl, ": ", Package.Error);
    case TDownloadResult::TimedOut:
      return Done(O::TooSlow, Warning, Plan.PackageUrl, ": ", Package.Error, " (", Package.Bytes,
                  " bytes arrived)");
    default: return Done(O::NoPackage, FetchLevel(Package), Plan.PackageUrl, ": ", Package.Error);
    }
    const std::int64_t Size = FileSizeOf(Plan.PackagePath);
    Log(TLogCategory::Update, Debug, "package: ", Size, " bytes in ", Plan.PackagePath);
    // An arrival smaller than announced passes the byte cap and is caught here.
    if (D.FileSize > 0 && Size != D.FileSize)
      return Done(O::SizeMismatch, Warning, D.FileSize, " bytes announced, ", Size, " arrived");
    // Before anything reads the package (cabextract included).
    if (!APolicy.PublicKey.empty()) {
      switch (VerifyFileSignature(Plan.PackagePath, D.Signature, APolicy.PublicKey)) {
      case TSignatureCheck::Valid:
        Log(TLogCategory::Update, Debug, "package: signature valid");
        break;
      case TSignatureCheck::Missing:
        return Done(O::Unsigned, Warning,
                    "this build accepts only signed packages; the descriptor carries no signature");
      case TSignatureCheck::Unreadable:
        return Done(O::Failed, Warning, "cannot read ", Plan.PackagePath);
      case TSignatureCheck::BadKey:
        return Done(O::BadSignature, Warning, "the build's key is not base64 of 32 bytes");
      case TSignatureCheck::Malformed:
        return Done(O::BadSignature, Warning, "the signature is not base64 of 64 bytes");
      case TSignatureCheck::Invalid:
        return Done(O::BadSignature, Warning,
                    "the signature is not the build key's signature of this package");
      }
    }

    // A package with the same address, size and hash as the one last given to the script ends as
    // AlreadyApplied, so a replacement that failed is not attempted again on every start.
    const std::string Record = AppliedRecordText(Plan);
    if (Record.empty()) return Done(O::Failed, Warning, "cannot read ", Plan.PackagePath);
    if (ReadSmallFile(JoinPath(UpdateFolder, AppliedRecordName)) == Record)
      return Done(O::AlreadyApplied, Info, Plan.PackageUrl,
                  " was handed to the restart script before");

    // Only a build of ours, for this machine, newer than the running one and
    // at least as new as announced, may take its place.
    const auto Program = [&](const std::string &ANewFile) {
      TVersionRecord Record;
      const std::string Problem = NativeProgramProblem(ANewFile, Record);
      if (!Problem.empty())
        return Done(O::NotAProgram, Warning, ANewFile, " from ", Plan.PackageUrl, ": ", Problem);
      const std::string Version =
          FormatVersion({static_cast<std::uint16_t>(Record.FileVersionMS >> 16),
                         static_cast<std::uint16_t>(Record.FileVersionMS & 0xFFFF),
                         static_cast<std::uint16_t>(Record.FileVersionLS >> 16),
                         static_cast<std::uint16_t>(Record.FileVersionLS & 0xFFFF)});
      if (!IsNewerVersion(Version, Current))
        return Done(O::NotAProgram, Warning, ANewFile, " carries version ", Version,
                    ", not newer than the running ", Current);
      // A build older than the descriptor announced is refused even when it is newer than the
      // running one.
      if (!D.NewVersion.empty() && IsNewerVersion(D.NewVersion, Version))
        return Done(O::NotAProgram, Warning, ANewFile, " carries version ", Version,
                    ", older than the ", D.NewVersion, " announced");
      // NewFile is set only on the Ready path.
      Plan.NewFile = ANewFile;
      return Done(O::Ready, Info, Plan.NewFile, " (version ", Version, ") from ", Plan.PackageUrl);
    };
    // An uncompressed package is itself the new program.
    if (D.Compressed == 0) return Program(Plan.PackagePath);
    const std::string ExtractFolder = JoinPath(UpdateFolder, ExtractFolderName);
    const std::string NewExe = JoinPath(ExtractFolder, D.LocalVersion);
    // A file left from an earlier package must not pass for this one's.
    if (EntryExists(NewExe) && ::unlink(NewExe.c_str()) != 0)
      return Done(O::Failed, Warning, "cannot remove ", NewExe, ": ", std::strerror(errno));
    if (!ExpandCabinet(Plan.PackagePath, ExtractFolder))
      return Done(O::ExpandFailed, Warning, "cabextract cannot unpack ", Plan.PackagePath, " into ",
                  ExtractFolder);
    if (!IsRegularFile(NewExe))
      return Done(O::NoExecutable, Warning, "the cabinet holds no file \"", D.LocalVersion, "\"");
    return Program(NewExe);
  } catch (const std::exception &E) {
    return Done(O::Failed, Warning, E.what());
  } catch (...) {
    return Done(O::Failed, Warning, "unknown error");
  }
}

} // namespace

// Files left by PlanSteps are removed unless the plan is Ready. The package stays on Ready because
// RecordApplied hashes it later.
TUpdatePlan PlanUpdate(const std::string &ADescriptorUrl, const std::string &AExePath,
                       const std::string &ATempFolder, const TUpdatePolicy &APolicy) {
  TUpdatePlan Plan = PlanSteps(ADescriptorUrl, AExePath, ATempFolder, APolicy);
  const bool Ready = Plan.Outcome == TUpdateOutcome::Ready;
  if (!Ready && !Plan.PackagePath.empty()) ::unlink(Plan.PackagePath.c_str());
  // What a cabinet held goes too, all but the program about to be installed.
  try {
    std::error_code Ec;
    const std::string Extracted =
        JoinPath(JoinPath(ATempFolder, UpdateFolderName), ExtractFolderName);
    // The non-throwing increment and remove_all stop at the first error rather than throwing.
    for (std::filesystem::directory_iterator It(Extracted, Ec), End; !Ec && It != End;
         It.increment(Ec))
      if (!(Ready && It->path().string() == Plan.NewFile))
        std::filesystem::remove_all(It->path(), Ec);
  } catch (...) {
  }
  return Plan;
}

// The record is written to ".new" and renamed, so a reader sees either the old record or the whole
// new one.
bool RecordApplied(const TUpdatePlan &APlan, const std::string &ATempFolder) {
  try {
    const std::string Text = AppliedRecordText(APlan);
    if (Text.empty()) return false;
    const std::string Folder = JoinPath(ATempFolder, UpdateFolderName);
    const std::string Temp = JoinPath(Folder, std::string(AppliedRecordName) + ".new");
    return WriteNewFile(Temp, Text, 0600) &&
           ::rename(Temp.c_str(), JoinPath(Folder, AppliedRecordName).c_str()) == 0;
  } catch (...) {
    Log(TLogCategory::Update, TLogLevel::Warning,
        "applied package not recorded: ", CurrentFailure().Reason);
    return false;
  }
}

void CheckForUpdate(const std::string &ADescriptorUrl, const TUpdatePolicy &APolicy) {
  const auto Start = std::chrono::steady_clock::now();
  const auto Took = [&Start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 Start)
        .count();
  };
  try {
    const std::string Exe = GetExecutablePath();
    if (Exe.empty()) {
      Log(TLogCategory::Update, TLogLevel::Warning,
          "update check skipped: the program's own file is unknown");
      return;
    }
    const std::string Temp = GetTempFolder();
    const TUpdatePlan Plan = PlanUpdate(ADescriptorUrl, Exe, Temp, APolicy);
    Log(TLogCategory::Update, TLogLevel::Debug, "update check took ", Took(), " ms");
    if (Plan.Outcome != TUpdateOutcome::Ready) return;
    // The script is written before the record. When writing it throws, the outer catch runs and no
    // record is left.
    const std::string Script = WriteReplaceScript(Exe, Plan.NewFile);
    // Remembered before the restart, so that this package is never applied
    // twice, even when the replacement fails; forgotten again when the
    // script could not even be started.
    if (!RecordApplied(Plan, Temp)) {
      ::unlink(Script.c_str());
      Log(TLogCategory::Update, TLogLevel::Warning,
          "update not applied: cannot record the package in ", JoinPath(Temp, UpdateFolderName));
      return;
    }
    try {
      Log(TLogCategory::Update, TLogLevel::Info, "update: ", Script, " replaces ", Exe, " with ",
          Plan.NewFile, " and restarts it");
      // Returns only by throwing. On success the process ends inside.
      LaunchScriptAndExit(Script);
    } catch (...) {
      ::unlink(JoinPath(JoinPath(Temp, UpdateFolderName), AppliedRecordName).c_str());
      Log(TLogCategory::Update, TLogLevel::Warning,
          "update not applied: the restart script cannot be started");
    }
  } catch (...) {
    Log(TLogCategory::Update, TLogLevel::Warning, "update not applied: ", CurrentFailure().Reason);
  }
}
