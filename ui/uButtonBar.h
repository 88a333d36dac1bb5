// The bar of buttons along the bottom of the main window: About, New game,
// Settings, Undo and Hint on the left, the toolkit's Close button on the right.
#pragma once

#include <QWidget>

class QPushButton;
class TSVGIconImageList;

class TButtonBar : public QWidget {
public:
  TButtonBar(QWidget *AParent, const TSVGIconImageList &AIcons);
  // The buttons take the room their captions need in the font; answers the
  // width the whole bar needs.
  int Fit();

  QPushButton *About = nullptr;
  QPushButton *NewGame = nullptr;
  QPushButton *Settings = nullptr;
  QPushButton *Undo = nullptr;
  QPushButton *Hint = nullptr;
  QPushButton *Close = nullptr;
};
