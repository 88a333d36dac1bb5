// Whether the running program belongs to the system's package manager, which
// alone may then replace it.
#pragma once

#include <string>

// Where a package puts its mark, beside the program's data: for
// /usr/games/Brelvane, /usr/share/brelvane/package-manager. The file names
// the package manager ("dpkg").
std::string PackageMarkerPath(const std::string &AExePath);

// True when the package's mark lies beside AExePath, or when AExePath is
// under /usr (not /usr/local) and dpkg lists it as a file of a package.
bool IsOwnedByPackageManager(const std::string &AExePath);
