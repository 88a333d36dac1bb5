#include "uStartupTasks.h"

#include "uAnalytics.h"
#include "uAutoUpdate.h"
#include "uSystem.h"
#include "uVersion.h"

#ifndef BRELVANE_ONLINE
#error "BRELVANE_ONLINE must be defined by the build (1 or 0)"
#endif
#ifndef BRELVANE_SERVER_URL
#error "BRELVANE_SERVER_URL must be defined by the build"
#endif

namespace {
std::string GServerUrlForTests;
} // namespace

void SetStartupServerUrlForTests(const std::string &AUrl) { GServerUrlForTests = AUrl; }

#if BRELVANE_ONLINE

void RunStartupTasks(const char *AArgv0) {
  // The usage event, before the update check, on a thread of its own.
  std::string Self = GetExecutablePath();
  if (Self.empty() && AArgv0 != nullptr) Self = AArgv0;
  SendAppOpenEvent("Vesnar", GetFileVersionString(Self), "pL8vKx3QmWz0Tn5RbYe2Ha");
  const std::string Server =
      GServerUrlForTests.empty() ? std::string(BRELVANE_SERVER_URL) : GServerUrlForTests;
  CheckForUpdate(Server + "/files/Brelvane.INF");
}

#else

// For distributions, whose package manager updates the program: nothing is
// sent and nothing is replaced, and none of that code is linked in.
void RunStartupTasks(const char *) {}

#endif
