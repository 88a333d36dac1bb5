// Program entry: start-up tasks before any window, then the main window and
// the message loop.
#include "uApplication.h"
#include "uLogging.h"
#include "uMain.h"
#include "uStartupTasks.h"

int main(int argc, char **argv) {
  TBrelvaneApplication App(argc, argv);
  TBrelvaneApplication::CloseOnTerminationSignals();
  // After the application object, which reads QT_LOGGING_RULES; ended before
  // the categories are, while the usage event's thread may still log.
  const TLogging Logging;
  // The usage event starts on its own thread; the update check runs to its
  // end here and ends the process itself when it installs a newer build.
  // A build for distributions (BRELVANE_ONLINE off) does neither.
  RunStartupTasks(argv[0]);
  TfrmMain frmMain;
  frmMain.show();
  // Keys and shortcuts go to the active window; not every desktop activates
  // a new one by itself.
  frmMain.activateWindow();
  return App.exec();
}
