// The application object: shows an exception that escapes an event handler in
// the standard error box and lets the message loop go on; gives the program
// its icon and its desktop identity.
#pragma once

// Qt's own texts follow the program's language; the main window installs them.
#include "uQtTranslations.h"

#include <QApplication>
#include <QIcon>
#include <QString>

class TBrelvaneApplication : public QApplication {
public:
  TBrelvaneApplication(int &argc, char **argv);
  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // The title shown for the application (the main window sets it from its texts).
  static QString Title();
  static void SetTitle(const QString &ATitle);

  static void ShowException(const QString &AMessage);

  // The id shared by the installed desktop entry, AppStream data and icons.
  static QString DesktopId();
  // The program's icon, drawn from its scalable picture at the usual sizes.
  static QIcon ProgramIcon();

  // Lets SIGTERM, SIGINT and SIGHUP close the windows and end the message
  // loop, so that a session's end finishes the program cleanly.
  static void CloseOnTerminationSignals();
};
