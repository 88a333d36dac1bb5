#include "uStartupTasks.h"

#include "uAutoUpdate.h"

#ifndef BRELVANE_SERVER_URL
#error "BRELVANE_SERVER_URL must be defined by the build"
#endif

void RunStartupTasks(const char* AArgv0) {
  (void)AArgv0;
  // USAGE EVENT: started here, before the update check, on a thread of its own.
  CheckForUpdate(BRELVANE_SERVER_URL "/files/Brelvane.INF");
}
