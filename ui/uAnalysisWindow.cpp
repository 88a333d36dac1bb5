/*
 * Shows the analysis of the followed position in a tool window. Follow copies the game's position
 * into the private FEngine and restarts the analysis when that position changed. The analysis
 * thread reports only a generation number, which is queued onto the window's thread, and
 * ResultArrived keeps the result in FShown only if it belongs to the latest generation. ShowResult
 * and Marks use FShown only while its Key equals FEngine's position text, so a result for an
 * earlier position is not shown. A non-spontaneous show starts a fresh analysis, and a
 * non-spontaneous hide clears it.
 */
#include "uAnalysisWindow.h"

#include "uNotation.h"
#include "uWidgets.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TPieceColor Other(TPieceColor APlayer) { return APlayer == pcWhite ? pcBlack : pcWhite; }

// Uses the singular text when ATurns is 1 and otherwise formats the plural text with the count;
// for example, White winning in 3 turns formats FmtAnaWhiteWins with {3}.
QString Wins(TPieceColor AWinner, std::int32_t ATurns, const TUIStrings &AUI) {
  const bool White = AWinner == pcWhite;
  if (ATurns == 1) return ToQString(White ? AUI.AnaWhiteWinsOne : AUI.AnaBlackWinsOne);
  return ToQString(FormatUI(White ? AUI.FmtAnaWhiteWins : AUI.FmtAnaBlackWins, {ATurns}));
}

} // namespace

QString TfrmAnalysis::ValueText(const TAnalysisValue &AValue, TPieceColor APlayer,
                                const TUIStrings &AUI, bool AShort) {
  // A proven value names its winner. A Win for APlayer names APlayer, and a Loss names the other
  // side. Unknown falls through to the estimate below.
  switch (AValue.Value) {
  case TTableValue::Win: return Wins(APlayer, AValue.Turns, AUI);
  case TTableValue::Loss: return Wins(Other(APlayer), AValue.Turns, AUI);
  case TTableValue::Draw: return ToQString(AUI.AnaDraw);
  case TTableValue::Unknown: break;
  }
  if (!AValue.Known()) return ToQString(AUI.AnaNotKnown);
  // In pieces, from White's side, as players read a score.
  const std::int32_t ForWhite = APlayer == pcWhite ? AValue.Score : -AValue.Score;
  // Score is counted in units of AnalysisPieceScore for the side to move. For example, 1.5 ×
  // AnalysisPieceScore with Black to move gives ForWhite = -1.5 × AnalysisPieceScore, which is
  // shown as "-1.5".
  const double Pieces = ForWhite / static_cast<double>(AnalysisPieceScore);
  // In the program's language (the default locale follows it): 1,5 or 1.5.
  const QString Number = QLocale().toString(Pieces, 'f', 1);
  // Only a strictly positive score gets an explicit "+". A negative number already carries the
  // minus sign from QLocale::toString.
  const QString Signed = ForWhite > 0   ? QStringLiteral("+") + Number
                         : ForWhite == 0 ? QLocale().toString(0.0, 'f', 1)
                                         : Number;
  if (AShort) return Signed;
  const std::string Score = Signed.toStdString();
  // The full wording adds the search depth to the signed score, for the value label above the
  // list.
  return ToQString(FormatUI(AUI.FmtAnaEstimate, {Score, AValue.Depth}));
}

// The callback runs on the analysis' thread and only posts ResultArrived with its generation, so
// no widget is touched off the window's thread.
TfrmAnalysis::TfrmAnalysis(QWidget *AOwner)
    : TToolWindow(AOwner),
      FAnalysis(std::make_unique<TAnalysis>([this](std::uint64_t AGeneration) {
        // From the analysis' thread to the window's; a call still queued
        // when the window goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, AGeneration] { ResultArrived(AGeneration); }, Qt::QueuedConnection);
      })) {
  setObjectName(QStringLiteral("frmAnalysis"));
  auto *Layout = new QVBoxLayout(this);
  FValue = new QLabel(this);
  QFont Bold = FValue->font();
  Bold.setBold(true);
  // The value label uses a bold font 15% larger than the default.
  Bold.setPointSizeF(Bold.pointSizeF() * 1.15);
  FValue->setFont(Bold);
  FValue->setWordWrap(true);
  FValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FLine = new QLabel(this);
  FLine->setWordWrap(true);
  FLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FTurns = new QTreeWidget(this);
  FTurns->setColumnCount(2);
  FTurns->setRootIsDecorated(false);
  FTurns->setHeaderHidden(true);
  FTurns->setUniformRowHeights(true);
  FTurns->setSelectionMode(QAbstractItemView::NoSelection);
  // The first column fits the turn texts and the value column takes the rest of the width.
  FTurns->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  FTurns->header()->setStretchLastSection(true);
  Layout->addWidget(FValue);
  Layout->addWidget(FLine);
  Layout->addWidget(FTurns, 1);
  const QFontMetrics Metrics(font());
  // The width is at least 320 pixels, or 36 average characters of the font if that is wider.
  resize(std::max(320, 36 * Metrics.averageCharWidth()), 420);
}

// The analysis goes first: its thread reports to this window.
TfrmAnalysis::~TfrmAnalysis() { FAnalysis.reset(); }

void TfrmAnalysis::Follow(const TMillEngine &AEngine, const TUIStrings &AUI) {
  // The texts are copied on every call so that a change of language reaches the next ShowResult.
  FUI = AUI;
  setWindowTitle(ToQString(AUI.ActAnalysis));
  FTurns->setAccessibleName(windowTitle());
  // Positions are compared by their text, and only a changed position is copied into FEngine.
  const bool Moved = AEngine.PositionText() != FEngine.PositionText();
  if (Moved) FEngine.SetPosition(AEngine.PositionText());
  // While hidden, only the position is kept up to date. showEvent starts the analysis from it.
  if (!isVisible()) return;
  // The analysis also restarts when it has no current result, such as after hideEvent's Clear.
  // FShown is reset so that the old result disappears until the new generation reports.
  if (Moved || !FAnalysis->Current()) {
    FAnalysis->Analyse(FEngine);
    FShown.reset();
  }
  ShowResult();
}

TValueMarks TfrmAnalysis::Marks(std::int32_t AFrom) const {
  TValueMarks Marks;
  Marks.fill(TValueMark::None);
  // All marks stay None while hidden, with no result, or with a result for another position.
  if (!isVisible() || !FShown || FShown->Key != FEngine.PositionText()) return Marks;
  // Best first: the first turn to a point is its best (whatever it removes).
  std::array<bool, PointCount> Seen{};
  for (const TTurnAnalysis &T : FShown->Turns) {
    // Only turns from AFrom whose destination is a point are considered. Later turns to an
    // already-seen point are skipped, because the turns come best first.
    if (T.Turn.FromPos != AFrom || !IsPoint(T.Turn.ToPos)) continue;
    const auto To = static_cast<std::size_t>(T.Turn.ToPos);
    if (Seen[To]) continue;
    Seen[To] = true;
    // Only what is proven: an estimate is no win.
    switch (T.Value.Value) {
    case TTableValue::Win: Marks[To] = TValueMark::Win; break;
    case TTableValue::Draw: Marks[To] = TValueMark::Draw; break;
    case TTableValue::Loss: Marks[To] = TValueMark::Loss; break;
    case TTableValue::Unknown: break;
    }
  }
  return Marks;
}

void TfrmAnalysis::ResultArrived(std::uint64_t AGeneration) {
  // A report from an analysis already superseded by a newer Analyse call carries an old generation
  // and is dropped, as is any report while hidden.
  if (!isVisible() || AGeneration != FAnalysis->Generation()) return;
  FShown = FAnalysis->Current();
  ShowResult();
  if (OnResultChanged) OnResultChanged();
}

void TfrmAnalysis::ShowResult() {
  const TPieceColor Side = FEngine.CurrentPlayer();
  // Three cases are handled: game over leaves the label blank, a matching result shows its value,
  // and anything else shows the not-known text.
  if (FEngine.GameOver()) {
    FValue->clear(); // the status line names the winner
  } else if (FShown && FShown->Key == FEngine.PositionText()) {
    FValue->setText(ValueText(FShown->Value, Side, FUI));
  } else {
    FValue->setText(ToQString(FUI.AnaNotKnown));
  }
  std::string Line;
  if (FShown && FShown->Key == FEngine.PositionText()) {
    for (const TAIMove &T : FShown->Line) {
      if (!Line.empty()) Line += ' ';
      Line += TurnText(T);
    }
  }
  // The best-line label is hidden when there is no matching result or the line is empty.
  FLine->setText(Line.empty() ? QString() : ToQString(FormatUI(FUI.FmtAnaBestLine, {Line})));
  FLine->setVisible(!Line.empty());

  // The list is rebuilt from scratch on every call. Its items are collected first and added in one
  // call.
  FTurns->clear();
  if (!FShown || FShown->Key != FEngine.PositionText()) return;
  QList<QTreeWidgetItem *> Items;
  for (const TTurnAnalysis &T : FShown->Turns) {
    auto *Item = new QTreeWidgetItem;
    Item->setText(0, ToQString(TurnText(T.Turn)));
    Item->setText(1, ValueText(T.Value, Side, FUI, true));
    Items.append(Item);
  }
  FTurns->addTopLevelItems(Items);
}

void TfrmAnalysis::showEvent(QShowEvent *AEvent) {
  // The window is placed only on its first explicit show, so a window the user has moved keeps its
  // place when shown again.
  if (!FPlaced && !AEvent->spontaneous()) {
    FPlaced = true;
    PlaceBesideOwner();
  }
  QWidget::showEvent(AEvent);
  // A spontaneous show comes from the window system, for example a restore, and does not restart
  // the analysis.
  if (AEvent->spontaneous()) return;
  FAnalysis->Analyse(FEngine);
  FShown.reset();
  ShowResult();
  if (OnVisibleChanged) OnVisibleChanged(true);
}

void TfrmAnalysis::hideEvent(QHideEvent *AEvent) {
  QWidget::hideEvent(AEvent);
  // A spontaneous hide, such as minimising, leaves the search running.
  if (AEvent->spontaneous()) return;
  // Closed: the search stops; what it learnt stays for the move list.
  FAnalysis->Clear();
  FShown.reset();
  if (OnVisibleChanged) OnVisibleChanged(false);
}

// Left of the main window when the screen has room (the move list goes
// right), else right of it, else over its left edge.
void TfrmAnalysis::PlaceBesideOwner() {
  QWidget *Owner = parentWidget();
  QScreen *Screen = Owner != nullptr ? Owner->screen() : nullptr;
  if (Screen == nullptr) return;
  const QRect Area = Screen->availableGeometry();
  const QRect OwnerFrame = Owner->frameGeometry();
  // Extra is the size of the owner's window frame, and the tool window is assumed to get the same
  // frame.
  const QSize Extra = OwnerFrame.size() - Owner->size();
  const QSize Frame = size() + Extra;
  constexpr int Gap = 8;
  // For example, with an area spanning x 0 to 1919, an owner frame at left 400, and a frame width
  // of 330, X is 400 - 8 - 330 = 62, so the window goes left. With the owner at left 100, X would
  // be -238, so it goes right of the owner instead.
  int X = OwnerFrame.left() - Gap - Frame.width();
  if (X < Area.left()) X = OwnerFrame.right() + 1 + Gap;
  if (X + Frame.width() - 1 > Area.right()) X = std::max(OwnerFrame.left(), Area.left()) + Gap;
  // The clamp keeps the frame inside the area. The inner max stops the bounds from crossing when
  // the window is wider than the area, pinning it to the left edge.
  X = std::clamp(X, Area.left(), std::max(Area.left(), Area.right() + 1 - Frame.width()));
  // The top is aligned with the owner's top and clamped the same way.
  const int Y = std::clamp(OwnerFrame.top(), Area.top(),
                           std::max(Area.top(), Area.bottom() + 1 - Frame.height()));
  move(X, Y);
}
