// The application object: shows an exception that escapes an event handler in
// the standard error box and lets the message loop go on.
#pragma once

#include <QApplication>
#include <QString>

class TBrelvaneApplication : public QApplication {
public:
  TBrelvaneApplication(int &argc, char **argv);
  bool notify(QObject *AReceiver, QEvent *AEvent) override;

  // The title shown for the application (the main window sets it from its texts).
  static QString Title();
  static void SetTitle(const QString &ATitle);

  static void ShowException(const QString &AMessage);
};
