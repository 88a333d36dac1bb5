// The bar of buttons along the bottom of the main window: About, New game,
// Settings, Undo and Hint on the left, the toolkit's Close button on the right.
// At any width and font it takes the room there is: the design's sizes,
// larger for a larger font, then closer gaps, narrower buttons, icons alone.
#pragma once

#include "uLocalization.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <array>

class QPushButton;
class QSpacerItem;
class TSVGIconImageList;

class TButtonBar : public QWidget {
public:
  TButtonBar(QWidget *AParent, const TSVGIconImageList &AIcons);
  // The row for a bar AWidth wide with the captions of ATexts.
  void FitRow(int AWidth, const TUIStrings &ATexts);
  // The window's smallest width: the design's, or wider for a font that
  // needs wider buttons, where the window's screen allows.
  int MinimumWindowWidth(const TUIStrings &ATexts);
  // The Close button's caption, the toolkit's own, in the current language.
  const QString &CloseCaption() const { return FCloseCaption; }

  QPushButton *About = nullptr;
  QPushButton *NewGame = nullptr;
  QPushButton *Settings = nullptr;
  QPushButton *Undo = nullptr;
  QPushButton *Hint = nullptr;
  QPushButton *Close = nullptr;

private:
  struct TRowSizes {
    QSize Button{150, 33}, Close{112, 33};
  };
  // The buttons' sizes at the bar's font before the row gives way.
  TRowSizes FullRowSizes(const TUIStrings &ATexts);

  int FIconSize = 0;
  std::array<QSpacerItem *, 4> FButtonGaps{};
  QString FCloseCaption;
};
