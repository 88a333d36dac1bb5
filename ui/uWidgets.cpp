/*
 * Centres the whole frame on the primary screen's available area; with no primary screen nothing
 * moves.
 */
#include "uWidgets.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget *AWidget) {
  if (QScreen *Screen = QGuiApplication::primaryScreen()) {
    QRect Frame = AWidget->frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    AWidget->move(Frame.topLeft());
  }
}
