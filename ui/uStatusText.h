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

// Why a game was drawn, as the result box and the status line say it.
std::string DrawText(TDrawReason AReason, const TUIStrings &ATexts);

TStatusText StatusText(const TMatchStatus &AStatus, const TUIStrings &ATexts);
