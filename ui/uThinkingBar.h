// A thin bar along the bottom of its parent that shows how far the
// computer's search has come, once it has taken long enough to be worth it.
#pragma once

#include <QProgressBar>

#include <functional>
#include <optional>

class QTimer;

class TThinkingBar : public QProgressBar {
public:
  // AShare: the share done (0..1), nothing while the bar should stay hidden.
  using TShare = std::function<std::optional<double>()>;
  TThinkingBar(QWidget *AParent, TShare AShare);
  // Follows a search from its start until its end.
  void Follow(bool ASearching);

private:
  void UpdateThinking();

  TShare FShare;
  QTimer *FTimer = nullptr;
};
