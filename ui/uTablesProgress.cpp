#include "uTablesProgress.h"

#include "uWidgets.h"

#include <QTimer>

#include <cmath>

TTablesPlan &WindowTablesPlan() {
  static TTablesPlan Plan;
  return Plan;
}

TTablesProgress::TTablesProgress(QWidget *AParent, TReady AReady)
    : QLabel(AParent), FReady(std::move(AReady)) {
  setObjectName(QStringLiteral("TablesProgress"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont Small = font();
  Small.setPointSizeF(Small.pointSizeF() * 0.85);
  // Quiet by its size only: the text keeps the contrast of the status line's.
  setFont(Small);
  hide();
  FTimer = new QTimer(this);
  FTimer->setInterval(500);
  connect(FTimer, &QTimer::timeout, this, [this] { UpdateLine(); });
}

TTablesProgress::~TTablesProgress() { Cancel(); }

void TTablesProgress::Start(const std::string &AFolder, const TTablesPlan &APlan) {
  Cancel();
  FBuilder = std::make_unique<TTablesBuilder>(AFolder, APlan.MaxPieces, APlan.Generate);
  FBuilder->Start([this](TEndgameTables &&ATables, bool ACancelled) {
    if (ACancelled) return; // the window is going away
    auto Tables = std::make_shared<TEndgameTables>(std::move(ATables));
    // Queued to this widget: dropped if it is gone before the call runs.
    QMetaObject::invokeMethod(
        this,
        [this, Tables] {
          FTimer->stop();
          hide();
          if (Tables->MaxPieces() > 0 && FReady) FReady(std::move(*Tables));
        },
        Qt::QueuedConnection);
  });
  FTimer->start();
  UpdateLine();
}

void TTablesProgress::Cancel() {
  if (FBuilder) FBuilder->Cancel();
  FTimer->stop();
  hide();
}

bool TTablesProgress::Running() const { return FBuilder && FBuilder->Running(); }

void TTablesProgress::SetTexts(const TUIStrings &ATexts) {
  FFormat = ATexts.FmtTablesProgress;
  if (FTimer->isActive()) UpdateLine();
}

void TTablesProgress::UpdateLine() {
  if (!FBuilder) return;
  const double Share = FBuilder->Progress();
  // Whole percents, never 100 before the tables are open.
  const int Percent = std::min(99, static_cast<int>(std::floor(Share * 100)));
  setText(ToQString(FormatUI(FFormat, {Percent})));
  adjustSize();
  const QWidget *Parent = parentWidget();
  // The bottom right corner, above the thinking bar's 4 pixels.
  move(Parent->width() - width() - 6, Parent->height() - height() - 4);
  show();
}
