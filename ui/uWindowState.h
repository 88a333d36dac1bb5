// The main window's size, place and state between runs, and buttons that
// grow with the desktop's font.
#pragma once

#include <QSize>

class QFont;
class QString;
class QWidget;

// Gives AWindow the frame and state it had when it was last closed; a place
// no screen shows any more is left to the caller's centring.
void RestoreWindowPlacement(QWidget *AWindow);
// Keeps AWindow's normal frame and its maximised and full-screen state.
void KeepWindowPlacement(const QWidget *AWindow);

// ADesign at the default font; larger when AFont needs more room for ACaption
// beside an icon AIconWidth wide (0: none).
QSize ButtonSizeFor(const QFont &AFont, const QString &ACaption, int AIconWidth, QSize ADesign);
