// Work the program entry does before any window exists.
#pragma once

#include <string>

// AArgv0: the program's own path as started. Built with BRELVANE_ONLINE off,
// this does nothing: no usage event and no self-update.
void RunStartupTasks(const char *AArgv0);

// Tests only: the maker's server (scheme, host, port) that the update check
// asks from now on; empty: the built-in one again.
void SetStartupServerUrlForTests(const std::string &AUrl);
