#include "uPackageOwner.h"

#include "uSystem.h"

#include <filesystem>

std::string PackageMarkerPath(const std::string &AExePath) {
  // bin/ or games/ sits beside share/ under the same prefix.
  const std::filesystem::path Prefix = std::filesystem::path(AExePath).parent_path().parent_path();
  return (Prefix / "share" / "brelvane" / "package-manager").string();
}

bool IsOwnedByPackageManager(const std::string &AExePath) {
  if (AExePath.empty()) return false;
  std::error_code Ec;
  if (std::filesystem::is_regular_file(PackageMarkerPath(AExePath), Ec)) return true;
  // Only the system's own tree is asked about: a copy in the user's home or
  // under /usr/local is nobody's package, and asking would cost a process.
  if (!AExePath.starts_with("/usr/") || AExePath.starts_with("/usr/local/")) return false;
  int ExitCode = -1;
  return RunProcessAndWait({"dpkg-query", "--search", AExePath}, {}, ExitCode) && ExitCode == 0;
}
