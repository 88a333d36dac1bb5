// Shows the main window, the settings dialog and the About dialog side by
// side under Qt's Fusion style, with the light or a dark palette, until it is
// ended; screenshots.sh photographs them under Xvfb. Not a test by itself.
// Usage: brelvane_palette_preview light|dark
#include "uAbout102.h"
#include "uApplication.h"
#include "uMain.h"
#include "uSettings.h"

#include <QAction>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  QTemporaryDir Config;
  setenv("XDG_CONFIG_HOME", Config.path().toUtf8().constData(), 1);
  const bool Dark = argc > 1 && std::strcmp(argv[1], "dark") == 0;
  TBrelvaneApplication App(argc, argv);
  TBrelvaneApplication::CloseOnTerminationSignals();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  if (Dark) {
    QPalette P;
    const QColor Window(49, 54, 59), Base(35, 38, 41), Text(239, 240, 241), Dim(127, 140, 141);
    for (const auto Role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
      P.setColor(Role, Window);
    for (const auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::HighlightedText, QPalette::ToolTipText})
      P.setColor(Role, Text);
    P.setColor(QPalette::Base, Base);
    P.setColor(QPalette::ToolTipBase, Base);
    P.setColor(QPalette::Highlight, QColor(61, 174, 233));
    P.setColor(QPalette::Link, QColor(29, 153, 243));
    for (const auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      P.setColor(QPalette::Disabled, Role, Dim);
    QApplication::setPalette(P);
  } else {
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
  // No server is asked: a closed local port.
  AboutTesting::SetServerUrl("http://127.0.0.1:1");

  TfrmMain Main;
  Main.setGeometry(0, 0, 1000, 800);
  Main.show();
  TfrmAbout102 About;
  About.move(1010, 470);
  About.show();
  // A few turns, and the move list beside the dialogs.
  QTimer::singleShot(0, &Main, [&Main] {
    for (QAction *Act : Main.actions())
      if (Act->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_L)) Act->trigger();
    for (QWidget *W : QApplication::topLevelWidgets())
      if (W != &Main && W->isVisible() && W->parentWidget() == &Main) W->move(1540, 0);
  });
  // The settings dialog as the window opens it (modal, loaded from the
  // settings), on its colours page and moved beside the window.
  QTimer::singleShot(0, &Main, [&Main] { Main.ButtonSettings->click(); });
  QTimer::singleShot(300, &Main, [] {
    if (auto *Settings = dynamic_cast<TfrmSettings *>(QApplication::activeModalWidget())) {
      Settings->PageControl1->setCurrentIndex(2);
      Settings->move(1010, 0);
    }
  });
  return App.exec();
}
