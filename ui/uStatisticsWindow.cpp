/*
 * Shows play results as a table with one row per opponent and colour, with a note and a reset
 * button below. ShowStatistics writes the headers and cells in place on every call and widens the
 * table to fit all its columns. The button only forwards to OnReset. On its first show from the
 * program, the window sizes itself to show every row and centres on its owner within the owner's
 * screen. Shows and hides from the program are reported through OnVisibleChanged.
 */
#include "uStatisticsWindow.h"

#include "uWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column order of the table; colCount sizes the table and bounds the width sum.
enum TColumn {
  colOpponent,
  colColour,
  colGames,
  colWon,
  colLost,
  colDrawn,
  colBestStreak,
  colCount
};

} // namespace

TfrmStatistics::TfrmStatistics(QWidget *AOwner) : TToolWindow(AOwner) {
  setObjectName(QStringLiteral("frmStatistics"));
  auto *Layout = new QVBoxLayout(this);
  FTable = new QTableWidget(RowCount, colCount, this);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionMode(QAbstractItemView::NoSelection);
  FTable->setAlternatingRowColors(true);
  FTable->setWordWrap(false);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setHighlightSections(false);
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  const QFontMetrics Metrics(FTable->font());
  FTable->verticalHeader()->setDefaultSectionSize(Metrics.height() + 6);
  Layout->addWidget(FTable, 1);
  FNote = new QLabel(this);
  FNote->setWordWrap(true);
  Layout->addWidget(FNote);
  auto *Row = new QHBoxLayout;
  Row->addStretch(1);
  FReset = new QPushButton(this);
  Row->addWidget(FReset);
  Layout->addLayout(Row);
  connect(FReset, &QPushButton::clicked, this, [this] {
    if (OnReset) OnReset();
  });
  // Closing the main window closes this one too (minimising it does not).
}

QString TfrmStatistics::CountWithShare(std::int32_t ACount, std::int64_t AGames,
                                       const TUIStrings &AUI) {
  // With no games only the count shows, so no division by zero happens.
  if (AGames <= 0) return QString::number(ACount);
  // Worked: 3 wins in 8 games give 37.5, rounded to 38.
  const auto Share =
      static_cast<long long>(std::nearbyint(100.0 * ACount / static_cast<double>(AGames)));
  return QStringLiteral("%1 (%2%3)").arg(ACount).arg(Share).arg(ToQString(AUI.StatPercent));
}

void TfrmStatistics::ShowStatistics(const TStatistics &AStatistics, const TUIStrings &AUI) {
  setWindowTitle(ToQString(AUI.ActStatistics));
  FTable->setAccessibleName(windowTitle());
  FTable->setHorizontalHeaderLabels({ToQString(AUI.StatOpponent), ToQString(AUI.StatColour),
                                     ToQString(AUI.StatGames), ToQString(AUI.StatWon),
                                     ToQString(AUI.StatLost), ToQString(AUI.StatDrawn),
                                     ToQString(AUI.StatBestStreak)});
  // Reuses an existing item, so repeated calls rewrite the text instead of adding items; numbers
  // are right-aligned.
  const auto Set = [this](int ARow, int AColumn, const QString &AText, bool ANumber) {
    QTableWidgetItem *Item = FTable->item(ARow, AColumn);
    if (Item == nullptr) {
      Item = new QTableWidgetItem;
      FTable->setItem(ARow, AColumn, Item);
    }
    Item->setText(AText);
    Item->setTextAlignment(ANumber ? Qt::AlignRight | Qt::AlignVCenter
                                   : Qt::AlignLeft | Qt::AlignVCenter);
  };
  int Row = 0;
  for (int Opponent = 0; Opponent < OpponentCount; ++Opponent) {
    // Each opponent index is named as the master, the person, or a level numbered from 1.
    const QString Name =
        Opponent == OpponentMaster ? ToQString(AUI.ChkMaster)
        : Opponent == OpponentPerson
            ? ToQString(AUI.StatPerson)
            : ToQString(AUI.StatLevel) + QLatin1Char(' ') + QString::number(Opponent + 1);
    for (TPieceColor Colour : {pcWhite, pcBlack}) {
      // The person opponent gets one row only, under White.
      if (Opponent == OpponentPerson && Colour == pcBlack) continue;
      const TStatLine &Line = AStatistics.Line(Opponent, Colour);
      const std::int64_t Games = Line.Games();
      // The name is written only on the White row, so each opponent's rows read as one group.
      Set(Row, colOpponent, Colour == pcWhite ? Name : QString(), false);
      Set(Row, colColour, ToQString(Colour == pcWhite ? AUI.ListWhite : AUI.ListBlack), false);
      Set(Row, colGames, QString::number(Games), true);
      Set(Row, colWon, CountWithShare(Line.Won, Games, AUI), true);
      Set(Row, colLost, CountWithShare(Line.Lost, Games, AUI), true);
      Set(Row, colDrawn, CountWithShare(Line.Drawn, Games, AUI), true);
      Set(Row, colBestStreak, QString::number(Line.BestStreak), true);
      ++Row;
    }
  }
  FNote->setText(ToQString(AUI.StatPersonNote));
  FReset->setText(ToQString(AUI.StatReset));
  // Reset is offered only when there is something to clear.
  FReset->setEnabled(!AStatistics.Empty());
  // Wide enough for every column without a scroll bar, as far as the screen allows.
  FTable->resizeColumnsToContents();
  int Width = 2 * FTable->frameWidth();
  for (int Column = 0; Column < colCount; ++Column) Width += FTable->columnWidth(Column);
  // Room is kept for the vertical scroll bar, so a bar that appears does not force a horizontal
  // one.
  Width += FTable->verticalScrollBar()->sizeHint().width();
  FTable->setMinimumWidth(Width);
}

void TfrmStatistics::showEvent(QShowEvent *AEvent) {
  // As in the move list, only the first show from the program places the window; later shows keep
  // the player's placement.
  if (!FPlaced && !AEvent->spontaneous()) {
    FPlaced = true;
    // Over the main window's middle, inside its screen.
    if (QWidget *Owner = parentWidget(); Owner != nullptr && Owner->screen() != nullptr) {
      const QRect Area = Owner->screen()->availableGeometry();
      const int Rows = RowCount; // every row in sight when the screen has room
      // The height is the header, every row, the note and the button plus 40 pixels for margins,
      // capped at the screen's free height.
      resize(std::min(sizeHint().width(), Area.width()),
             std::min(FTable->horizontalHeader()->height() +
                          Rows * FTable->verticalHeader()->defaultSectionSize() +
                          FNote->sizeHint().height() + FReset->sizeHint().height() + 40,
                      Area.height()));
      QRect Frame(QPoint(), size());
      // Centred on the owner's frame, then clamped into the area the same way as the width and
      // height.
      Frame.moveCenter(Owner->frameGeometry().center());
      move(std::clamp(Frame.left(), Area.left(),
                      std::max(Area.left(), Area.right() + 1 - Frame.width())),
           std::clamp(Frame.top(), Area.top(),
                      std::max(Area.top(), Area.bottom() + 1 - Frame.height())));
    }
  }
  QWidget::showEvent(AEvent);
  // Spontaneous shows are not reported, so the command's check follows only real opening.
  if (!AEvent->spontaneous() && OnVisibleChanged) OnVisibleChanged(true);
}

void TfrmStatistics::hideEvent(QHideEvent *AEvent) {
  QWidget::hideEvent(AEvent);
  if (!AEvent->spontaneous() && OnVisibleChanged) OnVisibleChanged(false);
}
