#include "TestSupport.h"
#include "uPackageOwner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace testsupport;

TEST(PackageOwner, TheMarkLiesBesideTheProgramsData) {
  EXPECT_EQ(PackageMarkerPath("/usr/games/Brelvane"), "/usr/share/brelvane/package-manager");
  EXPECT_EQ(PackageMarkerPath("/opt/x/bin/Brelvane"), "/opt/x/share/brelvane/package-manager");
}

// The package's mark decides wherever the program is; without it, a copy
// outside /usr is the user's.
TEST(PackageOwner, AMarkedCopyIsThePackageManagers) {
  TTempDir Dir;
  const std::string Exe = Dir / "games/Brelvane";
  fs::create_directories(Dir / "games");
  WriteFile(Exe, "program");
  EXPECT_FALSE(IsOwnedByPackageManager(Exe));
  fs::create_directories(Dir / "share/brelvane");
  WriteFile(Dir / "share/brelvane/package-manager", "dpkg\n");
  EXPECT_TRUE(IsOwnedByPackageManager(Exe));
  EXPECT_FALSE(IsOwnedByPackageManager(""));
}

// Under /usr the package database is asked: dpkg's own tool is dpkg's, a
// file that no package lists is nobody's, and /usr/local is never a package's.
TEST(PackageOwner, UnderUsrThePackageDatabaseDecides) {
  if (!fs::exists("/var/lib/dpkg/status")) GTEST_SKIP() << "not a dpkg system";
  EXPECT_TRUE(IsOwnedByPackageManager("/usr/bin/dpkg-query"));
  // (Not in /usr/games: with the package installed, its mark covers that folder.)
  EXPECT_FALSE(IsOwnedByPackageManager("/usr/lib/no-such-brelvane-folder/Brelvane"));
  EXPECT_FALSE(IsOwnedByPackageManager("/usr/local/games/Brelvane"));
}
