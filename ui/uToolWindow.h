// What the windows beside the board (move list, analysis, statistics) share:
// a tool window above its owner that Escape closes and that goes when the
// owner is hidden, so none is left floating over a minimised game.
#pragma once

#include <QWidget>

class QEvent;
class QKeyEvent;

class TToolWindow : public QWidget {
public:
  // AOwner is the main window.
  explicit TToolWindow(QWidget *AOwner);

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
};
