// Small helpers shared by the main window and the dialogs.
#pragma once

class QWidget;

// Places a top-level window in the middle of the primary screen's work area.
void CenterOnScreen(QWidget *AWidget);
