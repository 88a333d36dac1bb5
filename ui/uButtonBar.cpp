/*
 * Builds the window's bottom row of buttons and fits it to the window's width. The constructor
 * lays out About, New game, Settings, Undo and Hint at their design sizes, with fixed gaps and a
 * stretching spacer before the toolkit's Close button. FullRowSizes measures what the current font
 * and captions ask for. MinimumWindowWidth turns that into the window's least width, and FitRow
 * uses it to set gaps, widths and captions for a given width.
 */
#include "uButtonBar.h"
#include "uWidgets.h"

#include "uIconList.h"
#include "uWindowFit.h"
#include "uWindowState.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

TButtonBar::TButtonBar(QWidget *AParent, const TSVGIconImageList &AIcons)
    : QWidget(AParent), FIconSize(AIcons.Size()) {
  // 33-pixel buttons plus the 4-pixel margins above and below.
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
    // Tab reaches the buttons, but a click does not take the keyboard away from the board.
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
    if (I > 0) {
      // Four gaps, one before each button after About; FitRow resizes them later.
      FButtonGaps[I - 1] = new QSpacerItem(32, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      Buttons->addSpacerItem(FButtonGaps[I - 1]);
    }
    Buttons->addWidget(Left[I]);
  }
  // What is left goes between Hint and Close, never less than a small gap.
  Buttons->addSpacerItem(
      new QSpacerItem(ButtonRowMinGap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
  // Only this last spacer grows, so the left buttons stay together and Close stays at the right
  // end.
  Buttons->setStretch(Buttons->count() - 1, 1);
  // The toolkit's own Close button, with its own (untranslated) caption.
  auto *CloseBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
  Close = CloseBox->button(QDialogButtonBox::Close);
  Close->setIcon(AIcons.Icon(QStringLiteral("exit")));
  Close->setIconSize(IconSize);
  Close->setFixedSize(112, 33);
  Close->setAutoDefault(false);
  Buttons->addWidget(CloseBox);
  // The Close button emits rejected, and that closes the whole window.
  connect(CloseBox, &QDialogButtonBox::rejected, this, [this] { window()->close(); });
  for (int I = 0; I + 1 < 5; ++I) QWidget::setTabOrder(Left[I], Left[I + 1]);
  QWidget::setTabOrder(Hint, Close);
}

TButtonBar::TRowSizes TButtonBar::FullRowSizes(const TUIStrings &ATexts) {
  TRowSizes R;
  // The design's sizes at the default font; a larger font asks for more.
  for (const std::string *Caption :
       {&ATexts.BtnNewGame, &ATexts.BtnSettings, &ATexts.BtnUndo, &ATexts.BtnHint})
    R.Button = R.Button.expandedTo(
        ButtonSizeFor(NewGame->font(), ToQString(*Caption), FIconSize, QSize(150, 33)));
  // The caption is saved the first time it is seen, because FitRow may clear the button's text;
  // later calls keep the saved one.
  if (!Close->text().isEmpty()) FCloseCaption = Close->text();
  // The & only marks a keyboard shortcut and takes no width.
  R.Close = ButtonSizeFor(Close->font(), QString(FCloseCaption).remove(QLatin1Char('&')),
                          Close->icon().isNull() ? 0 : Close->iconSize().width(), QSize(112, 33));
  return R;
}

int TButtonBar::MinimumWindowWidth(const TUIStrings &ATexts) {
  const TRowSizes R = FullRowSizes(ATexts);
  // A font that needs wider buttons widens the window until the row stands
  // as designed, its gaps whole and Hint clear of Close.
  const int Extra = 4 * (R.Button.width() - 150) + (R.Close.width() - 112);
  // 881 is the design row with no gap before Close: 4+33+4×(32+150)+112+4. If captions need
  // 160-pixel buttons, Extra is 40, so the least gap is added back along with it.
  const int Wanted = Extra > 0 ? 881 + ButtonRowMinGap + Extra : 881;
  const QWidget *Window = window();
  // Without a screen there is nothing to fit to, so the unclamped width is returned.
  if (Window->screen() == nullptr) return Wanted;
  return FitOnScreen(Window, Window->screen(), QSize(std::max(1000, Wanted), 800),
                     QSize(Wanted, 480), QSize(ButtonRowSmallest, 240))
      .Minimum.width();
}

void TButtonBar::FitRow(int AWidth, const TUIStrings &ATexts) {
  QPushButton *const Captioned[] = {NewGame, Settings, Undo, Hint};
  const std::string *const Captions[] = {&ATexts.BtnNewGame, &ATexts.BtnSettings, &ATexts.BtnUndo,
                                         &ATexts.BtnHint};
  const TRowSizes R = FullRowSizes(ATexts);
  const QSize Full = R.Button, CloseFull = R.Close;
  const int Height = std::max(Full.height(), CloseFull.height());
  // The widest caption with its icon and the button's own margins.
  int Need = 0;
  const QFontMetrics Metrics(NewGame->font());
  for (const std::string *Caption : Captions)
    Need = std::max(Need, Metrics.horizontalAdvance(ToQString(*Caption)));
  // The icon and 20 pixels of the button's own margins, added once to the widest caption.
  Need += FIconSize + 20;
  const TButtonRowPlan Plan = PlanButtonRow(AWidth, Need, Full.width(), CloseFull.width());
  for (QSpacerItem *Gap : FButtonGaps)
    Gap->changeSize(Plan.Gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  for (int I = 0; I < 4; ++I) {
    const QString Caption = ToQString(*Captions[I]);
    Captioned[I]->setFixedSize(Plan.ButtonWidth, Height);
    // Without a caption, the caption becomes the accessible name, with "..." removed, so assistive
    // technology still has a label. With a caption, the name is cleared and the text is used.
    Captioned[I]->setText(Plan.Captions ? Caption : QString());
    Captioned[I]->setAccessibleName(Plan.Captions ? QString()
                                                  : QString(Caption).remove(QStringLiteral("...")));
  }
  About->setFixedSize(ButtonRowIcon, Height);
  // The toolkit's own caption, kept aside while the button shows its icon alone.
  Close->setText(Plan.CloseCaption ? FCloseCaption : QString());
  Close->setAccessibleName(Plan.CloseCaption ? QString()
                                             : QString(FCloseCaption).remove(QLatin1Char('&')));
  Close->setFixedSize(Plan.CloseWidth, Height);
  // The 8 pixels are the layout's top and bottom margins.
  setFixedHeight(Height + 8);
  // Makes the layout apply the new fixed sizes and gap widths at once.
  layout()->invalidate();
}
