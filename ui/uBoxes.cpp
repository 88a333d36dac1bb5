#include "uBoxes.h"
#include "uWidgets.h"

#include "uApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

TModalBoxes::TModalBoxes(QWidget &AWindow, const TMatch &AMatch, const TUIStrings &ATexts,
                         std::function<void()> AResume)
    : FWindow(AWindow), FMatch(AMatch), FUI(ATexts), FResume(std::move(AResume)) {}

int TModalBoxes::RunModal(QDialog &ADialog) {
  // Message boxes stand in the middle of the screen. A box finds its size
  // only as it is shown, so it is placed once the loop runs.
  if (qobject_cast<QMessageBox *>(&ADialog) != nullptr) {
    ADialog.adjustSize();
    CenterOnScreen(&ADialog);
    QTimer::singleShot(0, &ADialog, [&ADialog] { CenterOnScreen(&ADialog); });
  }
  int Result = 0;
  RunModal([&] { Result = ADialog.exec(); });
  return Result;
}

void TModalBoxes::RunModal(const std::function<void()> &AShow) {
  ++FDepth;
  struct TLeave {
    TModalBoxes *Boxes;
    ~TLeave() {
      if (--Boxes->FDepth > 0) return;
      // The keys play on the board again, without a click; and again once
      // the toolkit has given the focus back where it was before the box.
      Boxes->FocusBoard();
      // What waited is resumed once the handler that opened the box is done.
      QTimer::singleShot(0, &Boxes->FWindow, [B = Boxes] {
        if (!B->Open()) B->FocusBoard();
        B->FResume();
      });
    }
  } Leave{this};
  AShow();
}

void TModalBoxes::ShowMessage(const QString &AText) {
  QMessageBox Box(QMessageBox::NoIcon, TBrelvaneApplication::Title(), AText, QMessageBox::Ok,
                  &FWindow);
  RunModal(Box);
}

bool TModalBoxes::ConfirmLeavingGame() {
  if (!FMatch.Game().IsGameInProgress()) return true;
  QMessageBox Box(QMessageBox::Question, TBrelvaneApplication::Title(),
                  ToQString(FUI.ConfirmNewGame), QMessageBox::Yes | QMessageBox::No, &FWindow);
  // Only an explicit Yes ends the game: a stray Enter or Space answers No.
  Box.setDefaultButton(QMessageBox::No);
  return RunModal(Box) == QMessageBox::Yes;
}

bool TModalBoxes::Open() const {
  return FDepth > 0 || QApplication::activeModalWidget() != nullptr;
}

void TModalBoxes::WaitForClose() {
  if (FDepth == 0) QTimer::singleShot(50, &FWindow, FResume);
}

void TModalBoxes::FocusBoard() {
  if (!FWindow.isVisible() || FBoard == nullptr) return;
  // Without a window manager nothing gives the window back its activation
  // from a box that is gone.
  const QWidget *Active = QApplication::activeWindow();
  if (Active == nullptr || !Active->isVisible()) FWindow.activateWindow();
  FBoard->setFocus(Qt::OtherFocusReason);
}
