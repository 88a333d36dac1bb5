#include "uApplication.h"

#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSvgRenderer>
#include <QWidget>

#include <csignal>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

#ifndef BRELVANE_APP_ID
#error "BRELVANE_APP_ID must be defined by the build"
#endif

namespace {
QString GTitle = QStringLiteral("Brelvane");
bool GShowingError = false;
int GSignalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  // Only what is safe in a signal handler: the message loop does the rest.
  const char Byte = 1;
  const ssize_t Ignored = ::write(GSignalPipe[1], &Byte, 1);
  (void)Ignored;
}
} // namespace

TBrelvaneApplication::TBrelvaneApplication(int &argc, char **argv) : QApplication(argc, argv) {
  Q_INIT_RESOURCE(brelvane);
  // The window class on X11, whatever the program file is called.
  setApplicationName(QStringLiteral("Brelvane"));
  // Docks, task switchers and Wayland compositors find the desktop entry, and
  // with it the name and icon, through this id.
  setDesktopFileName(DesktopId());
  setWindowIcon(ProgramIcon());
}

QString TBrelvaneApplication::DesktopId() { return QStringLiteral(BRELVANE_APP_ID); }

QIcon TBrelvaneApplication::ProgramIcon() {
  QIcon Icon;
  QSvgRenderer Renderer(QStringLiteral(":/icons/brelvane.svg"));
  if (!Renderer.isValid()) return Icon;
  // Drawn here rather than left to an icon plugin, which a system may lack.
  for (const int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Renderer.render(&Painter);
    Painter.end();
    Icon.addPixmap(QPixmap::fromImage(Image));
  }
  return Icon;
}

void TBrelvaneApplication::CloseOnTerminationSignals() {
  if (GSignalPipe[0] >= 0 || ::pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto *Notifier = new QSocketNotifier(GSignalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(Notifier, &QSocketNotifier::activated, qApp, [] {
    char Buffer[16];
    while (::read(GSignalPipe[0], Buffer, sizeof Buffer) > 0) {
    }
    // As if the user closed every window: nothing is saved, the loop ends.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
  struct sigaction Action = {};
  Action.sa_handler = OnTerminationSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (const int Signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(Signal, &Action, nullptr);
}

QString TBrelvaneApplication::Title() { return GTitle; }

void TBrelvaneApplication::SetTitle(const QString &ATitle) { GTitle = ATitle; }

void TBrelvaneApplication::ShowException(const QString &AMessage) {
  // An error raised while the box itself is up must not stack boxes.
  if (GShowingError) return;
  GShowingError = true;
  QMessageBox Box(QMessageBox::Critical, GTitle, AMessage, QMessageBox::Ok,
                  QApplication::activeWindow());
  Box.exec();
  GShowingError = false;
}

bool TBrelvaneApplication::notify(QObject *AReceiver, QEvent *AEvent) {
  try {
    return QApplication::notify(AReceiver, AEvent);
  } catch (const std::exception &E) {
    ShowException(QString::fromUtf8(E.what()));
  } catch (...) {
    ShowException(QStringLiteral("An unknown error occurred."));
  }
  return false;
}
