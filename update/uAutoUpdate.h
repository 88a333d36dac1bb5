// Start-up self-update: fetch the descriptor, decide, fetch the package, put
// the new executable in place through a shell script and restart.
#pragma once

#include "uDescriptor.h"
#include "uNet.h"
#include "uVersion.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char UpdateFolderName[] = "BrelvaneUpdate";
inline constexpr char LocalDescriptorName[] = "Brelvane.inf";
inline constexpr char ExtractFolderName[] = "extracted";
inline constexpr char UpdateScriptName[] = "brelvane_update.bat";
// Remembers the last package handed to the script (URL, size, SHA-256).
inline constexpr char AppliedRecordName[] = "applied";

// Bounds of the start-up downloads: with no window yet, a dead or stalling
// network must not hold the start.
inline constexpr long StartupConnectTimeoutMs = 4000;
inline constexpr long StartupStallSeconds = 5;
inline constexpr long DescriptorTimeoutMs = 15000;
inline constexpr long long DescriptorMaxBytes = 1 << 20;
// A package may take this long, plus its announced size at a slow but honest
// rate (256 kbit/s), and never more than the cap, whatever it announces.
inline constexpr long PackageBaseTimeoutMs = 30000;
inline constexpr long long PackageSlowBytesPerSecond = 32 * 1024;
inline constexpr long PackageTimeoutCapMs = 300000;
// No package is larger, announced size or not; a smaller announced size bounds it more.
inline constexpr long long PackageMaxBytes = 64LL << 20;
// The whole update step, both downloads and the unpacking, ends within this.
inline constexpr long UpdateStepBudgetMs = 30000;
TTransferLimits StartupPackageLimits();
TTransferLimits StartupDescriptorLimits();

// APart appended to AFolder with exactly one "/" between them; an absolute
// APart replaces AFolder. Throws std::invalid_argument on a NUL character.
std::string JoinPath(const std::string &AFolder, const std::string &APart);
// The text after the last "/", "\" or ":".
std::string NamePart(const std::string &APath);
// Non-empty, not "." or "..", and without "/", "\", ":" or NUL.
bool IsPlainFileName(const std::string &AName);
// Single-quoted for /bin/sh, safe whatever the text holds.
std::string ShellQuote(const std::string &AText);

// Size of the file at APath, -1 when there is none.
std::int64_t FileSizeOf(const std::string &APath);
// Up to and including the last "/", else AUrl followed by "/".
std::string ExtractUrlFolder(const std::string &AUrl);
// Deletes ADest, downloads AUrl into it; true when it then holds at least one
// byte. A failed download leaves no file behind.
bool DownloadFile(const std::string &AUrl, const std::string &ADest,
                  const TTransferLimits &ALimits = StartupPackageLimits());
// The same, telling why it failed (an empty body is Failed), with the
// details in AReport when given.
TDownloadResult FetchFile(const std::string &AUrl, const std::string &ADest,
                          const TTransferLimits &ALimits, TTransferReport *AReport = nullptr);
// Unpacks every file of the cabinet into ADestFolder with cabextract.
bool ExpandCabinet(const std::string &ACabinet, const std::string &ADestFolder);
// Runs AArgv (no shell involved) in AWorkDir, hidden, and waits; true on exit code 0.
bool RunHiddenAndWait(const std::vector<std::string> &AArgv, const std::string &AWorkDir);

// The script that waits until none of the user's processes runs the file at
// AExePath any more, moves ANewFile over AExePath, makes it executable,
// starts it detached without arguments and deletes itself.
std::string MakeReplaceScript(const std::string &AExePath, const std::string &ANewFile);
// Writes the script into the temporary folder, hands it to /bin/sh detached
// and ends the process with exit code 0. Throws (and the process goes on)
// when the script cannot be written or the shell cannot be started.
[[noreturn]] void ReplaceAndRestart(const std::string &AExePath, const std::string &ANewFile);

enum class TUpdateOutcome {
  NoDescriptor,   // descriptor not downloaded or empty
  NoUrl,          // nothing published
  UnsafeName,     // url or localversion is not a plain file name
  NotNewer,       // published version not newer than ours
  NotWritable,    // the executable or its folder cannot be replaced
  SystemPackage,  // the system's package manager owns the executable
  UnsafeFolder,   // the update folder is not ours alone
  NoPackage,      // package not downloaded or empty
  SizeMismatch,   // package size differs from a positive filesize (or more arrived)
  TooSlow,        // package not complete within its time bound, or stalled
  Unsigned,       // a key asks for a signature and the descriptor has none
  BadSignature,   // the signature is malformed or not the key's for this package
  AlreadyApplied, // this very package was handed to the script before
  ExpandFailed,   // cabextract could not unpack it
  NoExecutable,   // no localversion file in the cabinet
  NotAProgram,    // not an ELF program for this machine with a newer version record
  Failed,         // any other error on the way
  Ready           // NewFile is ready to replace the executable
};

// The public key the build carries (BRELVANE_UPDATE_KEY), empty when none.
std::string BuiltInUpdateKey();

// What a build asks of its updates; tests make their own.
struct TUpdatePolicy {
  TTransferLimits PackageLimits = StartupPackageLimits();
  // Base64 of a raw Ed25519 public key: a package is applied only with the
  // descriptor's valid signature of its bytes. Empty: no signature asked for.
  std::string PublicKey = BuiltInUpdateKey();
  // Both downloads and the unpacking together; each transfer gets what is left.
  long StepBudgetMs = UpdateStepBudgetMs;
};

struct TUpdatePlan {
  TUpdateOutcome Outcome = TUpdateOutcome::Failed;
  std::string NewFile;    // the file to move over the executable
  std::string PackageUrl; // for the applied-package record
  std::string PackagePath;
};

// Every step of the update up to the replacement, for the executable at
// AExePath, in ATempFolder (ending with "/"). A package that is not Ready
// (refused, partial, or applied before) is removed again, and so is what was
// unpacked from it; of a Ready cabinet only the new program stays. Never throws.
TUpdatePlan PlanUpdate(const std::string &ADescriptorUrl, const std::string &AExePath,
                       const std::string &ATempFolder, const TUpdatePolicy &APolicy = {});
// Writes the applied-package record of APlan; false when it cannot be written.
bool RecordApplied(const TUpdatePlan &APlan, const std::string &ATempFolder);

// Returns only when no update is applied; otherwise the process ends inside
// with exit code 0. Never throws.
void CheckForUpdate(const std::string &ADescriptorUrl, const TUpdatePolicy &APolicy = {});
