// Program entry: the command line, start-up tasks before any window, then the
// main window and the message loop.
#include "uApplication.h"
#include "uCommandLine.h"
#include "uGameSettings.h"
#include "uLogging.h"
#include "uMain.h"
#include "uStartupTasks.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Read before the window's application object, which needs a display:
// --help and --version answer on a text console too.
TCommandLine ReadCommandLine(int &argc, char **argv) {
  const QCoreApplication Core(argc, argv);
  TGameSettings Settings; // read only, for the language
  Settings.LoadFromRegistry();
  return ParseCommandLine(QCoreApplication::arguments(), GetUIStrings(Settings.Language),
                          ProgramVersion());
}

} // namespace

int main(int argc, char **argv) {
  const TCommandLine Line = ReadCommandLine(argc, argv);
  if (Line.Done) {
    std::fputs(Line.Output.toLocal8Bit().constData(), Line.ToErrorStream ? stderr : stdout);
    return Line.ExitCode;
  }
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
  // Once the window is up, so that a message about the file stands over it.
  if (!Line.File.isEmpty())
    QTimer::singleShot(0, &frmMain, [&frmMain, File = Line.File] { frmMain.OpenFileAtStart(File); });
  return App.exec();
}
