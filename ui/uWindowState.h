// The main window's size, place and state between runs, and buttons that
// grow with the desktop's font.
#pragma once

#include <QSize>

class QPushButton;
class QWidget;

// Gives AWindow the frame and state it had when it was last closed; a place
// no screen shows any more is left to the caller's centring.
void RestoreWindowPlacement(QWidget *AWindow);
// Keeps AWindow's normal frame and its maximised and full-screen state.
void KeepWindowPlacement(const QWidget *AWindow);

// ADesign at the default font; larger when AButton's font needs more room
// for its caption.
QSize ButtonSizeFor(const QPushButton *AButton, QSize ADesign);
