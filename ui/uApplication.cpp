#include "uApplication.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>

namespace {
QString GTitle = QStringLiteral("Brelvane");
bool GShowingError = false;
} // namespace

TBrelvaneApplication::TBrelvaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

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
