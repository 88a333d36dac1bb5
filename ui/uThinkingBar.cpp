/*
 * A 4-pixel bar along the parent's bottom edge, polled every 50 ms while a search runs. The
 * callback's share is scaled to 0..1000 for the value, and an empty answer changes nothing, so the
 * bar stays hidden until the callback first answers.
 */
#include "uThinkingBar.h"

#include <QTimer>

#include <cmath>

TThinkingBar::TThinkingBar(QWidget *AParent, TShare AShare)
    : QProgressBar(AParent), FShare(std::move(AShare)) {
  setObjectName(QStringLiteral("ThinkingBar"));
  setRange(0, 1000);
  setTextVisible(false);
  hide();
  FTimer = new QTimer(this);
  FTimer->setInterval(50);
  connect(FTimer, &QTimer::timeout, this, [this] { UpdateThinking(); });
}

void TThinkingBar::Follow(bool ASearching) {
  if (ASearching) return FTimer->start();
  FTimer->stop();
  hide();
}

void TThinkingBar::UpdateThinking() {
  const std::optional<double> Share = FShare();
  if (!Share) return;
  const QWidget *Parent = parentWidget();
  setGeometry(0, Parent->height() - 4, Parent->width(), 4);
  setValue(static_cast<int>(std::nearbyint(*Share * 1000)));
  show();
}
