// Program entry: start-up tasks before any window, then the main window and
// the message loop.
#include "uApplication.h"
#include "uMain.h"

int main(int argc, char **argv) {
  TBrelvaneApplication App(argc, argv);
  Q_INIT_RESOURCE(brelvane);
  TfrmMain frmMain;
  frmMain.show();
  return App.exec();
}
