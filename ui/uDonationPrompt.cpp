/*
 * Builds a fixed-size dialog with a message that names the count of games played and two buttons.
 * Donate accepts the dialog and Later rejects it, so the caller learns the choice from the
 * dialog's result.
 */
#include "uDonationPrompt.h"
#include "uWidgets.h"

#include <QLabel>
#include <QPushButton>

TDonationPrompt::TDonationPrompt(QWidget *AParent, const TUIStrings &ATexts,
                                 std::int32_t AGamesPlayed)
    : QDialog(AParent) {
  setObjectName(QStringLiteral("DonationPrompt"));
  setWindowTitle(ToQString(ATexts.DonationTitle));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Takes the parent's font so the dialog matches the main window; with no parent the default font
  // is kept.
  if (AParent != nullptr) setFont(AParent->font());
  setFixedSize(420, 190);
  auto *Message = new QLabel(ToQString(FormatUI(ATexts.DonationMessage, {AGamesPlayed})), this);
  Message->setGeometry(20, 20, 380, 100);
  Message->setWordWrap(true);
  Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto *Donate = new QPushButton(ToQString(ATexts.BtnDonate), this);
  Donate->setObjectName(QStringLiteral("ButtonDonate"));
  Donate->setGeometry(90, 135, 150, 32);
  // Donate is the default button, so Enter accepts the dialog.
  Donate->setDefault(true);
  auto *Later = new QPushButton(ToQString(ATexts.BtnDonateLater), this);
  Later->setObjectName(QStringLiteral("ButtonDonateLater"));
  Later->setGeometry(250, 135, 150, 32);
  connect(Donate, &QPushButton::clicked, this, &QDialog::accept);
  connect(Later, &QPushButton::clicked, this, &QDialog::reject);
  CenterOnScreen(this);
}
