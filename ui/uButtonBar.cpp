#include "uButtonBar.h"

#include "uIconList.h"
#include "uWindowState.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

TButtonBar::TButtonBar(QWidget *AParent, const TSVGIconImageList &AIcons) : QWidget(AParent) {
  setFixedHeight(41);
  auto *Buttons = new QHBoxLayout(this);
  Buttons->setContentsMargins(4, 4, 4, 4);
  Buttons->setSpacing(0);
  const QSize IconSize(AIcons.Size(), AIcons.Size());
  auto MakeButton = [&](const char *AIcon, int AWidth) {
    auto *B = new QPushButton(this);
    B->setIcon(AIcons.Icon(QString::fromLatin1(AIcon)));
    B->setIconSize(IconSize);
    B->setFixedSize(AWidth, 33);
    B->setFocusPolicy(Qt::TabFocus);
    return B;
  };
  About = MakeButton("button-info", 33);
  NewGame = MakeButton("game", 150);
  Settings = MakeButton("settings-options", 150);
  Undo = MakeButton("command-undo-2", 150);
  Hint = MakeButton("magic-wand", 150);
  QPushButton *Left[] = {About, NewGame, Settings, Undo, Hint};
  for (int I = 0; I < 5; ++I) {
    if (I > 0) Buttons->addSpacing(32);
    Buttons->addWidget(Left[I]);
  }
  Buttons->addStretch(1);
  // The toolkit's own Close button, with its own (untranslated) caption.
  auto *CloseBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  Close = CloseBox->button(QDialogButtonBox::Close);
  Close->setIcon(AIcons.Icon(QStringLiteral("exit")));
  Close->setIconSize(IconSize);
  Close->setFixedSize(112, 33);
  Close->setAutoDefault(false);
  Buttons->addWidget(CloseBox);
  connect(CloseBox, &QDialogButtonBox::rejected, this, [this] { window()->close(); });
  for (int I = 0; I + 1 < 5; ++I) QWidget::setTabOrder(Left[I], Left[I + 1]);
  QWidget::setTabOrder(Hint, Close);
}

int TButtonBar::Fit() {
  // The sizes of the design are those at the default font.
  for (QPushButton *B : {NewGame, Settings, Undo, Hint})
    B->setFixedSize(ButtonSizeFor(B, QSize(150, 33)));
  About->setFixedSize(ButtonSizeFor(About, QSize(33, 33)));
  Close->setFixedSize(ButtonSizeFor(Close, QSize(112, 33)));
  int Height = 0;
  for (const QPushButton *B : {About, NewGame, Close}) Height = std::max(Height, B->height());
  setFixedHeight(Height + 8);
  // Margins, buttons and the gaps between them (881 at the default font).
  int Width = 4 + 4 * 32 + 4;
  for (const QPushButton *B : {About, NewGame, Settings, Undo, Hint, Close}) Width += B->width();
  return Width;
}
