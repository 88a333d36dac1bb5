/*
 * Presents a game record in a tool window as a table of numbered pairs of turns. TMoveListModel
 * turns the record into rows, tracks how many turns are played and whether Black opened, and on
 * each Update tells views about only the rows whose text or look changed. TfrmMoveList feeds the
 * model through ShowGame, keeps the selection on the current position and counts each side's
 * verdict marks in the footer. A double-click or Enter on a cell becomes a turn count passed to
 * OnGoToTurn. On its first show from the program, the window places itself beside its owner.
 */
#include "uMoveList.h"

#include "uEngine.h"
#include "uWidgets.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Whether the game's first turn is Black's: the side to move of its
// starting position.
bool StartsWithBlack(const std::string &AStart) {
  // An empty start is the default position, taken to open with White.
  if (AStart.empty()) return false;
  TMillEngine Engine;
  return Engine.SetPosition(AStart) && Engine.CurrentPlayer() == pcBlack;
}

// Blends channel by channel: AShare 0 gives AFrom and 1 gives ATo. The result is opaque, since
// alpha is not mixed.
QColor Mix(const QColor &AFrom, const QColor &ATo, double AShare) {
  const auto Channel = [AShare](int A, int B) {
    return static_cast<int>(std::nearbyint(A + (B - A) * AShare));
  };
  return QColor(Channel(AFrom.red(), ATo.red()), Channel(AFrom.green(), ATo.green()),
                Channel(AFrom.blue(), ATo.blue()));
}

} // namespace

// Row 0 is the starting position (its first cell spans the row); row R >= 1
// holds move R: its number, White's turn and Black's turn.
class TMoveListModel : public QAbstractTableModel {
public:
  explicit TMoveListModel(QWidget *AView) : QAbstractTableModel(AView), FView(AView) {}

  int rowCount(const QModelIndex &AParent = QModelIndex()) const override {
    if (AParent.isValid()) return 0;
    // One row for the start plus one per pair of turns, where Black's opening turn fills the
    // second half of the first pair.
    return 1 + PairCount(static_cast<int>(FTurns.size()), FBlackFirst);
  }
  int columnCount(const QModelIndex &AParent = QModelIndex()) const override {
    return AParent.isValid() ? 0 : 3;
  }

  // The index of the turn in a side's cell, -1 for none.
  int TurnAt(int ARow, int AColumn) const {
    if (ARow < 1 || AColumn < 1 || AColumn > 2) return -1;
    // Worked: with Black first, row 1 column 2 gives 0*2+1-1=0, Black's first turn, and row 1
    // column 1 gives -1, the empty White cell. With White first, row 2 column 2 gives turn 3.
    const int Turn = (ARow - 1) * 2 + (AColumn - 1) - (FBlackFirst ? 1 : 0);
    return Turn >= 0 && Turn < static_cast<int>(FTurns.size()) ? Turn : -1;
  }

  // Used for the number column's redo look: a row counts from White's turn, or from Black's when
  // the White cell is empty.
  int FirstTurnOfRow(int ARow) const {
    const int White = TurnAt(ARow, 1);
    return White >= 0 ? White : TurnAt(ARow, 2);
  }

  int TurnCountAt(int ARow, int AColumn) const {
    if (ARow == 0) return 0;
    if (ARow < 0 || ARow >= rowCount()) return -1;
    if (AColumn == 0) {
      // The number cell stands for the row's later turn. With three turns from White, row 2 holds
      // only turn 2, so its number cell gives 3.
      const int Last = std::max(TurnAt(ARow, 1), TurnAt(ARow, 2));
      return Last >= 0 ? Last + 1 : -1;
    }
    const int Turn = TurnAt(ARow, AColumn);
    if (Turn >= 0) return Turn + 1;
    // The empty White cell before Black's first turn: the position it faced.
    return ARow == 1 && AColumn == 1 && FBlackFirst ? 0 : -1;
  }

  // The inverse of TurnCountAt for the side cells. Count 4 with White first is ply 3, giving row
  // 2, column 2; with Black first it is ply 4, giving row 3, column 1. Counts past the record give
  // an invalid index.
  QModelIndex IndexOfTurnCount(int ACount) const {
    if (ACount <= 0) return index(0, 0);
    if (ACount > static_cast<int>(FTurns.size())) return {};
    const int Ply = ACount - 1 + (FBlackFirst ? 1 : 0);
    return index(1 + Ply / 2, 1 + Ply % 2);
  }

  QVariant data(const QModelIndex &AIndex, int ARole) const override {
    if (!AIndex.isValid()) return {};
    const int Row = AIndex.row(), Column = AIndex.column();
    const int Turn = TurnAt(Row, Column);
    const bool StartCell = Row == 0 && Column == 0;
    // The current cell is the start cell at count 0; otherwise it is the cell of turn FCurrent-1,
    // the last one played.
    const bool Current = StartCell ? FCurrent == 0 : Turn >= 0 && Turn == FCurrent - 1;
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      if (StartCell) return FStartText;
      // The start cell spans row 0, so the row's other cells stay empty.
      if (Row == 0) return {};
      if (Column == 0) return QString::number(Row) + QLatin1Char('.');
      return Turn >= 0 ? FTurns[static_cast<std::size_t>(Turn)] : QString();
    case Qt::TextAlignmentRole:
      return Column == 0 && Row > 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                    : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
      if (Current) {
        QFont Font = FView->font();
        Font.setBold(true);
        return Font;
      }
      return {};
    case Qt::BackgroundRole:
      // A tint of the palette's highlight under the palette's own text
      // colour, so the current turn reads in light and dark palettes alike.
      if (Current)
        return QBrush(Mix(FView->palette().color(QPalette::Base),
                          FView->palette().color(QPalette::Highlight), 0.45));
      return {};
    case Qt::ForegroundRole: {
      const QPalette &Palette = FView->palette();
      if (Current) return QBrush(Palette.color(QPalette::Text));
      // The redo line, and the number of a row that lies wholly in it.
      const int First = Column == 0 ? FirstTurnOfRow(Row) : Turn;
      // Turns from index FCurrent on are not played (Redo could replay them), so they are drawn in
      // a colour 55% of the way from base to text. The number column uses the row's first turn, so
      // a number dims only when its whole row is unplayed.
      if (First >= 0 && First >= FCurrent)
        return QBrush(Mix(Palette.color(QPalette::Base), Palette.color(QPalette::Text), 0.55));
      return {};
    }
    default: return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex &AIndex) const override {
    if (!AIndex.isValid()) return Qt::NoItemFlags;
    // Cells that stand for no position stay enabled but cannot be selected, so the selection and
    // Enter land only on positions.
    return TurnCountAt(AIndex.row(), AIndex.column()) >= 0
               ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
               : Qt::ItemIsEnabled;
  }

  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override {
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 3)
      return FHeads[ASection];
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
  }

  // Takes a new game state, telling the views only about the rows that
  // changed. True when the turns or the current turn changed.
  bool Update(const TGameRecord &AFull, int ACurrent, const TUIStrings &AUI,
              const std::vector<TTurnVerdict> &AVerdicts) {
    std::vector<QString> Turns;
    Turns.reserve(AFull.Turns.size());
    for (std::size_t I = 0; I < AFull.Turns.size(); ++I) {
      QString Text = ToQString(TurnText(AFull.Turns[I]));
      // Verdicts shorter than the record leave the remaining turns without a mark.
      if (I < AVerdicts.size() && AVerdicts[I].Kind != TVerdictKind::None)
        Text += QLatin1Char(' ') + TfrmMoveList::VerdictText(AVerdicts[I]);
      Turns.push_back(Text);
    }
    const bool BlackFirst = StartsWithBlack(AFull.Start);
    // An out-of-range count is clamped, so it marks the start or the last turn.
    const int Current = std::clamp(ACurrent, 0, static_cast<int>(Turns.size()));

    const QString Heads[3] = {QString(), ToQString(AUI.ListWhite), ToQString(AUI.ListBlack)};
    if (Heads[1] != FHeads[1] || Heads[2] != FHeads[2]) {
      std::copy(std::begin(Heads), std::end(Heads), std::begin(FHeads));
      emit headerDataChanged(Qt::Horizontal, 1, 2);
    }
    const QString StartText = ToQString(AUI.ListStart);
    // The start row repaints when its text changes or when it gains or loses the current mark.
    const bool StartChanged = StartText != FStartText || (Current == 0) != (FCurrent == 0);
    FStartText = StartText;

    // The turns whose text or look changes: [First, Last].
    int First = -1, Last = -1;
    // Classes a turn as played (0), current (1) or to redo (2); only a change of class alters how
    // its cell is drawn. With count 3, turns 0 and 1 are 0, turn 2 is 1, and turn 3 on are 2.
    const auto Look = [](int ATurn, int ACurrentCount) {
      return ATurn < ACurrentCount - 1 ? 0 : ATurn == ACurrentCount - 1 ? 1 : 2;
    };
    const bool Changed = BlackFirst != FBlackFirst || Current != FCurrent || Turns != FTurns;
    if (BlackFirst != FBlackFirst) { // every turn moves by one cell
      First = 0;
      Last = static_cast<int>(std::max(Turns.size(), FTurns.size())) - 1;
    } else {
      const int Count = static_cast<int>(std::max(Turns.size(), FTurns.size()));
      for (int I = 0; I < Count; ++I) {
        const std::size_t U = static_cast<std::size_t>(I);
        // A turn present in only one of the two lists counts as changed, so added and dropped
        // turns enter the range.
        const bool Same = U < Turns.size() && U < FTurns.size() && Turns[U] == FTurns[U] &&
                          Look(I, Current) == Look(I, FCurrent);
        if (!Same) {
          if (First < 0) First = I;
          Last = I;
        }
      }
    }

    // Read before the state is swapped, so this is the old row count.
    const int OldRows = rowCount();
    const int NewRows = 1 + PairCount(static_cast<int>(Turns.size()), BlackFirst);
    // The begin and end calls bracket the swap of state, so views see rowCount change between
    // them.
    if (NewRows > OldRows) beginInsertRows(QModelIndex(), OldRows, NewRows - 1);
    if (NewRows < OldRows) beginRemoveRows(QModelIndex(), NewRows, OldRows - 1);
    FTurns = std::move(Turns);
    FBlackFirst = BlackFirst;
    FCurrent = Current;
    if (NewRows > OldRows) endInsertRows();
    if (NewRows < OldRows) endRemoveRows();

    if (StartChanged) emit dataChanged(index(0, 0), index(0, 2));
    if (First >= 0) {
      const int Shift = FBlackFirst ? 1 : 0;
      // Turn indices map to rows with the same shift as TurnAt: with Black first, turn 0 is in row
      // 1 and turn 1 in row 2.
      const int FromRow = 1 + (First + Shift) / 2;
      // Clamped to the new last row, because rows of dropped turns are already removed; a FromRow
      // past it leaves nothing to repaint.
      const int ToRow = std::min(1 + (Last + Shift) / 2, NewRows - 1);
      if (FromRow <= ToRow) emit dataChanged(index(FromRow, 0), index(ToRow, 2));
    }
    return Changed;
  }

private:
  // Worked: 3 turns from White give (3+0+1)/2=2 rows; 4 from Black give (4+1+1)/2=3.
  static int PairCount(int ATurns, bool ABlackFirst) {
    return (ATurns + (ABlackFirst ? 1 : 0) + 1) / 2;
  }

  // The table, whose font and palette style the current and redo cells.
  QWidget *FView;
  // Each turn's display text, with its verdict mark appended.
  std::vector<QString> FTurns;
  bool FBlackFirst = false;
  // Turns played, from 0 to FTurns.size().
  int FCurrent = 0;
  // An empty head over the number column, then White's and Black's.
  QString FHeads[3];
  QString FStartText;
};

TfrmMoveList::TfrmMoveList(QWidget *AOwner) : TToolWindow(AOwner) {
  setObjectName(QStringLiteral("frmMoveList"));
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  FTable = new QTableView(this);
  // The model is parented to the table and reads its font and palette.
  FModel = new TMoveListModel(FTable);
  FTable->setModel(FModel);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->setSelectionBehavior(QAbstractItemView::SelectItems);
  FTable->setShowGrid(false);
  FTable->setAlternatingRowColors(true);
  FTable->setWordWrap(false);
  FTable->setCornerButtonEnabled(false);
  FTable->verticalHeader()->hide();
  FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  FTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  FTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  FTable->horizontalHeader()->setHighlightSections(false);
  // Row 0's first cell spans all three columns to hold the starting position's text.
  FTable->setSpan(0, 0, 1, 3);
  // Lets eventFilter take Enter before the table does.
  FTable->installEventFilter(this);
  Layout->addWidget(FTable);
  FFooter = new QLabel(this);
  FFooter->setWordWrap(true);
  FFooter->setContentsMargins(6, 2, 6, 4);
  Layout->addWidget(FFooter);
  connect(FTable, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &AIndex) { GoTo(AIndex); });

  // Wide enough for "999." in the number column.
  const QFontMetrics Metrics(FTable->font());
  // Measures "000." plus two average characters of padding.
  FTable->horizontalHeader()->resizeSection(0, Metrics.horizontalAdvance(QStringLiteral("000.")) +
                                                   2 * Metrics.averageCharWidth());
  // Rows as tall as the text needs: more of the game in sight.
  FTable->verticalHeader()->setMinimumSectionSize(Metrics.height() + 2);
  FTable->verticalHeader()->setDefaultSectionSize(Metrics.height() + 8);
  // At least 260 pixels wide.
  resize(std::max(260, 14 * Metrics.averageCharWidth() * 2), 460);

  // Closing the main window closes its list too (minimising it does not).
}

TfrmMoveList::~TfrmMoveList() = default;

QAbstractItemModel *TfrmMoveList::Model() const { return FModel; }

void TfrmMoveList::ShowGame(const TGameRecord &AFull, int ACurrentTurnCount, bool ANavigable,
                            const TUIStrings &AUI, const std::vector<TTurnVerdict> &AVerdicts) {
  setWindowTitle(ToQString(AUI.ActMoveList));
  FTable->setAccessibleName(windowTitle());
  FNavigable = ANavigable;
  // Moved is true only when the turns or the current count changed, so a call that only changes
  // texts leaves the player's selection alone.
  const bool Moved = FModel->Update(AFull, ACurrentTurnCount, AUI, AVerdicts);
  // The count of each side's errors over the whole record, for a review.
  int Errors[2] = {0, 0};
  const bool BlackFirst = StartsWithBlack(AFull.Start);
  for (std::size_t I = 0; I < AVerdicts.size() && I < AFull.Turns.size(); ++I)
    if (AVerdicts[I].Kind != TVerdictKind::None) ++Errors[(I + (BlackFirst ? 1 : 0)) % 2];
  FFooter->setText(ToQString(AUI.ListVerdictKey) + QLatin1Char('\n') +
                   ToQString(FormatUI(AUI.FmtListVerdicts, {Errors[0], Errors[1]})));
  // Clamped as in the model, so GoTo compares against the same count the model marks.
  FCurrentTurnCount = std::clamp(ACurrentTurnCount, 0, static_cast<int>(AFull.Turns.size()));
  if (Moved) {
    // The selection follows the game; the view scrolls only when the
    // current turn is out of sight.
    const QModelIndex Current = FModel->IndexOfTurnCount(FCurrentTurnCount);
    FTable->selectionModel()->setCurrentIndex(Current, QItemSelectionModel::ClearAndSelect);
    FTable->scrollTo(Current, QAbstractItemView::EnsureVisible);
  }
}

QString TfrmMoveList::VerdictText(const TTurnVerdict &AVerdict) {
  const QString Mark = AVerdict.Kind == TVerdictKind::Blunder   ? QStringLiteral("??")
                       : AVerdict.Kind == TVerdictKind::Mistake ? QStringLiteral("?")
                                                                : QString();
  if (Mark.isEmpty() || !AVerdict.Estimate) return Mark;
  return QLatin1Char('(') + Mark + QLatin1Char(')');
}

int TfrmMoveList::TurnCountAt(const QModelIndex &AIndex) const {
  // Indexes from any other model give -1.
  if (!AIndex.isValid() || AIndex.model() != FModel) return -1;
  return FModel->TurnCountAt(AIndex.row(), AIndex.column());
}

QModelIndex TfrmMoveList::IndexOfTurnCount(int ATurnCount) const {
  return FModel->IndexOfTurnCount(ATurnCount);
}

void TfrmMoveList::GoTo(const QModelIndex &AIndex) {
  if (!FNavigable) return;
  const int Count = TurnCountAt(AIndex);
  // Choosing the position already shown calls nothing.
  if (Count < 0 || Count == FCurrentTurnCount) return;
  if (OnGoToTurn) OnGoToTurn(Count);
}

bool TfrmMoveList::eventFilter(QObject *AWatched, QEvent *AEvent) {
  if (AWatched == FTable && AEvent->type() == QEvent::KeyPress) {
    const auto *Key = static_cast<QKeyEvent *>(AEvent);
    // Accepts Return or keypad Enter with no other modifier. Returning true keeps the table from
    // acting on the key as well.
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) &&
        (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      GoTo(FTable->currentIndex());
      return true;
    }
  }
  return TToolWindow::eventFilter(AWatched, AEvent);
}

void TfrmMoveList::showEvent(QShowEvent *AEvent) {
  // Only the first show from the program places the window; spontaneous shows, such as restoring
  // from minimised, do not count, and later shows keep the player's placement.
  if (!FPlaced && !AEvent->spontaneous()) {
    FPlaced = true;
    PlaceBesideOwner();
  }
  QWidget::showEvent(AEvent);
  // The current cell is scrolled into view, since updates made while hidden may have left it out
  // of sight.
  if (const QModelIndex Current = FTable->currentIndex(); Current.isValid())
    FTable->scrollTo(Current, QAbstractItemView::EnsureVisible);
  // Spontaneous shows and hides from the window system are not reported, so a checkable command
  // tracks only real opening and closing.
  if (!AEvent->spontaneous() && OnVisibleChanged) OnVisibleChanged(true);
}

void TfrmMoveList::hideEvent(QHideEvent *AEvent) {
  QWidget::hideEvent(AEvent);
  if (!AEvent->spontaneous() && OnVisibleChanged) OnVisibleChanged(false);
}

// Right of the main window when the screen has room, else left of it, else
// over its right edge; the player's own placement is kept afterwards.
void TfrmMoveList::PlaceBesideOwner() {
  QWidget *Owner = parentWidget();
  QScreen *Screen = Owner != nullptr ? Owner->screen() : nullptr;
  if (Screen == nullptr) return;
  const QRect Area = Screen->availableGeometry();
  const QRect OwnerFrame = Owner->frameGeometry();
  // The list has no frame before it is first shown: count the owner's.
  const QSize Extra = OwnerFrame.size() - Owner->size();
  // Height is kept between 120 and the screen's free height less the frame; the max keeps the
  // bound at 120 on very short screens.
  resize(width(), std::clamp(height(), 120, std::max(120, Area.height() - Extra.height())));
  const QSize Frame = size() + Extra;
  constexpr int Gap = 8;

  // Worked: with the owner's frame ending at x 999 and a gap of 8, the list starts at 1008. If its
  // frame would pass the area's right edge, it tries the left side, ending one gap before the
  // owner.
  int X = OwnerFrame.right() + 1 + Gap;
  if (X + Frame.width() - 1 > Area.right()) X = OwnerFrame.left() - Gap - Frame.width();
  // If the left side also leaves the screen, the list overlaps the owner, ending one gap before
  // the owner's right edge or the screen's, whichever is nearer.
  if (X < Area.left()) X = std::min(OwnerFrame.right(), Area.right()) + 1 - Gap - Frame.width();
  // The final clamp keeps it inside the area; a list wider than the area sits at its left edge.
  X = std::clamp(X, Area.left(), std::max(Area.left(), Area.right() + 1 - Frame.width()));
  // Top aligned with the owner's, raised when the bottom would leave the area.
  const int Y = std::clamp(OwnerFrame.top(), Area.top(),
                           std::max(Area.top(), Area.bottom() + 1 - Frame.height()));
  move(X, Y);
}
