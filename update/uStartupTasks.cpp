#include "uStartupTasks.h"

#include "uAnalytics.h"
#include "uAutoUpdate.h"
#include "uSystem.h"
#include "uVersion.h"

#ifndef BRELVANE_SERVER_URL
#error "BRELVANE_SERVER_URL must be defined by the build"
#endif

void RunStartupTasks(const char *AArgv0) {
  // The usage event, before the update check, on a thread of its own.
  std::string Self = GetExecutablePath();
  if (Self.empty() && AArgv0 != nullptr) Self = AArgv0;
  SendAppOpenEvent("Vesnar", GetFileVersionString(Self), "pL8vKx3QmWz0Tn5RbYe2Ha");
  CheckForUpdate(BRELVANE_SERVER_URL "/files/Brelvane.INF");
}
