/*
 * A Qt::Tool window that closes on Escape with no modifier and when its owner gets a Hide event
 * the program caused, not a spontaneous one from the window system.
 */
#include "uToolWindow.h"

#include <QKeyEvent>

TToolWindow::TToolWindow(QWidget *AOwner) : QWidget(AOwner, Qt::Tool) {
  if (AOwner != nullptr) AOwner->installEventFilter(this);
}

void TToolWindow::keyPressEvent(QKeyEvent *AEvent) {
  if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

bool TToolWindow::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == parent() && AEvent->type() == QEvent::Hide && !AEvent->spontaneous()) close();
  return QWidget::eventFilter(AWatched, AEvent);
}
