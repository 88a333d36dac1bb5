// The box that asks for a donation when the count of games reaches a milestone.
#pragma once

#include "uLocalization.h"

#include <QDialog>

#include <cstdint>

class TDonationPrompt : public QDialog {
public:
  // Accepted: the user chose to donate.
  TDonationPrompt(QWidget *AParent, const TUIStrings &ATexts, std::int32_t AGamesPlayed);
};
