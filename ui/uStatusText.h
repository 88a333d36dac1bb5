// The status line's words for what the match says, in the window's language:
// what is shown, and what a screen reader hears (the computer's turn first).
#pragma once

#include "uLocalization.h"
#include "uMatch.h"

#include <QString>

struct TStatusText {
  QString Shown;
  QString Spoken;
};

TStatusText StatusText(const TMatchStatus &AStatus, const TUIStrings &ATexts);
