// What assistive technology learns of the main window besides its board: a
// frame named by its title, and a status bar that speaks when it changes.
#pragma once

#include <QLabel>

// The status line: shows AText and tells assistive technology ASpoken (the
// text with what just happened before it) once, when that changes.
class TStatusLine : public QLabel {
public:
  explicit TStatusLine(QWidget *AParent);
  void SetStatus(const QString &AText, const QString &ASpoken);
};

// Makes AWindow a frame (not a filler) for assistive technology.
void InstallWindowAccessibility(QWidget *AWindow);
