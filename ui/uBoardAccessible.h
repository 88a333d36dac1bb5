// What assistive technology learns of the board: its name and its 24 points
// as children, each with its notation name, its contents and its marks.
// The board widget stays a plain widget; whoever draws it answers the
// questions through TBoardView.
#pragma once

#include "uEngine.h"
#include "uLocalization.h"

#include <QRect>
#include <QString>

class QWidget;

class TBoardView {
public:
  virtual ~TBoardView() = default;

  virtual TPieceColor PointContent(int APos) const = 0;
  virtual bool IsSelected(int APos) const = 0;
  virtual bool IsRemovable(int APos) const = 0;
  virtual bool IsHinted(int APos) const = 0;
  virtual bool IsLastMove(int APos) const = 0;
  // Where the point is drawn, in the board widget's coordinates.
  virtual QRect PointRect(int APos) const = 0;
  virtual const TUIStrings &Texts() const = 0;
  // The point under the keyboard cursor, -1 for none.
  virtual int FocusPoint() const = 0;
  // Assistive technology pressed a point: what a click on it does.
  virtual void ActivatePoint(int APos) { (void)APos; }
};

// "d6, black, can be taken, last move": the point's name, its contents and
// its marks in the view's language (the selection is a state, not words).
QString PointAccessibleName(const TBoardView &AView, int APos);

// Makes ABoard answer assistive technology from AView, which must outlive it
// or be detached first with a null AView.
void InstallBoardAccessibility(QWidget *ABoard, TBoardView *AView);

// Tells assistive technology what changed since the last call (names,
// selection, the keyboard cursor while the board has focus); call it after
// each turn, each change of marks or language, and each cursor move.
void NotifyBoardChanged(QWidget *ABoard);
