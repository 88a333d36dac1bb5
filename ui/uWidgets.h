// Small helpers shared by the main window and the dialogs.
#pragma once

#include <QString>

#include <string>

class QWidget;

// Places a top-level window in the middle of the primary screen's work area.
void CenterOnScreen(QWidget *AWidget);

// The program keeps its texts in UTF-8; Qt wants them as QString.
inline QString ToQString(const std::string &AText) {
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// "Settings..." in a menu, "Settings" in a tooltip or a file dialog's title.
inline QString WithoutDots(QString AText) {
  while (AText.endsWith(QLatin1Char('.'))) AText.chop(1);
  return AText;
}
