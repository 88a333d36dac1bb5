// Work the program entry does before any window exists.
#pragma once

// AArgv0: the program's own path as started.
void RunStartupTasks(const char *AArgv0);
