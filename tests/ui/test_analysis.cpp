// The analysis window: it opens, shows the tables' values, follows the game
// through undo and redo, drops its search on a change, marks the board's
// destinations by value, and the move list's verdicts.
#include "ui_test_support.h"

#include "uAnalysisWindow.h"
#include "uMoveList.h"
#include "uNotation.h"
#include "../game/RandomBoard.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTreeWidget>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A data folder holding the 3-3 tables where the window looks for them.
const fs::path &DataFolder() {
  static const fs::path Dir = [] {
    const fs::path D = fs::temp_directory_path() / ("brelvane_ui_analysis_" + std::to_string(::getpid()));
    fs::remove_all(D);
    EXPECT_TRUE(
        GenerateEndgameTables((D / "Brelvane" / "tables").string(), 3, 2, [](double) { return true; }));
    return D;
  }();
  return Dir;
}

bool WaitUntil(const std::function<bool()> &ACondition, int ATimeoutMs = 30000) {
  QElapsedTimer Clock;
  Clock.start();
  while (!ACondition() && Clock.elapsed() < ATimeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return ACondition();
}

class AnalysisWindow : public TWindowTest {
protected:
  void SetUp() override {
    const char *Old = std::getenv("XDG_DATA_HOME");
    const std::string Saved = Old != nullptr ? Old : "";
    setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
    Open(langEN);
    if (Old != nullptr)
      setenv("XDG_DATA_HOME", Saved.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(Tables.Open((DataFolder() / "Brelvane" / "tables").string()));
  }
  void TearDown() override {
    Form.reset();
  }

  TfrmAnalysis &OpenAnalysis() {
    Form->AnalysisClick();
    TfrmAnalysis *A = Form->AnalysisWindow();
    EXPECT_NE(A, nullptr);
    EXPECT_TRUE(A->isVisible());
    return *A;
  }

  // Until the window shows a finished result for the match's position.
  bool WaitForValues(TfrmAnalysis &A) {
    return WaitUntil([&] {
      return A.Shown() && A.Shown()->Finished && A.Shown()->Key == Form->Match().Engine().PositionText();
    });
  }

  // A 3-3 position with White to move whose probe satisfies AWanted.
  std::string FindPosition(const std::function<bool(const TMillEngine &)> &AWanted) {
    std::mt19937 Rng(5);
    for (int Try = 0; Try < 200000; ++Try) {
      TMillEngine E;
      if (E.SetPosition(RandomBoard(Rng, 3, 3) + " w 0 0") && !E.GameOver() && AWanted(E))
        return E.PositionText();
    }
    ADD_FAILURE() << "no position found";
    return {};
  }

  void Load(const std::string &AStart, const std::vector<TAIMove> &ATurns = {}) {
    TGameRecord R;
    R.Start = AStart;
    R.Turns = ATurns;
    ASSERT_TRUE(Form->Match().LoadRecord(R));
  }

  TEndgameTables Tables;
};

TEST_F(AnalysisWindow, OpensWithTheTablesValuesAndFollowsUndoAndRedo) {
  // Won for White, with a turn that throws it away.
  const std::string Start = FindPosition([&](const TMillEngine &E) {
    if (Tables.Probe(E).Value != TTableValue::Win) return false;
    for (const TAIMove &T : E.LegalTurns())
      if (Tables.ProbeTurn(E, T).Value == TTableValue::Draw) return true;
    return false;
  });
  TMillEngine E;
  ASSERT_TRUE(E.SetPosition(Start));
  TAIMove Drawing = NoAIMove;
  for (const TAIMove &T : E.LegalTurns())
    if (Tables.ProbeTurn(E, T).Value == TTableValue::Draw) Drawing = T;
  Load(Start, {Drawing});
  ASSERT_TRUE(Form->Match().Undo());

  // Ctrl+Shift+A, as in the board's menu.
  TfrmAnalysis &A = OpenAnalysis();
  EXPECT_EQ(A.windowTitle(), "Analysis");
  ASSERT_TRUE(WaitForValues(A));
  const TTableProbe Whole = Tables.Probe(E);
  EXPECT_EQ(A.ValueLabel()->text().toStdString(),
            Whole.Turns == 1 ? "White wins in 1 turn"
                             : FormatUI("White wins in %d turns", {Whole.Turns}));
  EXPECT_TRUE(A.LineLabel()->text().startsWith("Best line: "));
  ASSERT_EQ(A.TurnList()->topLevelItemCount(), static_cast<int>(E.LegalTurns().size()));
  // Each row: a turn and its value, best first.
  for (int I = 0; I < A.TurnList()->topLevelItemCount(); ++I) {
    const TTurnAnalysis &T = A.Shown()->Turns[static_cast<std::size_t>(I)];
    EXPECT_EQ(A.TurnList()->topLevelItem(I)->text(0).toStdString(), TurnText(T.Turn));
    EXPECT_EQ(T.Value.Value, Tables.ProbeTurn(E, T.Turn).Value);
    EXPECT_EQ(A.TurnList()->topLevelItem(I)->text(1),
              TfrmAnalysis::ValueText(T.Value, pcWhite, Form->Texts(), true));
  }

  // Redo: Black to move in a drawn position.
  ASSERT_TRUE(Form->Match().Redo());
  ASSERT_TRUE(WaitForValues(A));
  EXPECT_EQ(A.Shown()->Side, pcBlack);
  EXPECT_EQ(A.ValueLabel()->text(), "Draw");
  // Undo: back to the won position, known at once from what was learnt.
  ASSERT_TRUE(Form->Match().Undo());
  ASSERT_TRUE(WaitForValues(A));
  EXPECT_EQ(A.Shown()->Key, Start);
  EXPECT_EQ(A.Shown()->Value.Value, TTableValue::Win);

  // Closed by the command again; the command follows.
  Form->AnalysisClick();
  EXPECT_FALSE(A.isVisible());
}

TEST_F(AnalysisWindow, ItsSearchIsCancelledWhenTheGameMoves) {
  Load("", {{-1, PointOfName("d6"), -1}, {-1, PointOfName("f4"), -1}});
  TfrmAnalysis &A = OpenAnalysis();
  // The opening is never solved: it searches until the position changes.
  ASSERT_TRUE(WaitUntil([&] { return A.Shown() && A.Shown()->Value.Depth >= 2; }));
  EXPECT_TRUE(A.Analysis().Busy());
  EXPECT_EQ(A.Shown()->Value.Source, TValueSource::Search);
  EXPECT_TRUE(A.ValueLabel()->text().startsWith("Estimate: "));
  const std::uint64_t Started = A.Analysis().SearchesStarted();
  const std::uint64_t Generation = A.Analysis().Generation();

  ASSERT_TRUE(Form->Match().Undo());
  EXPECT_GT(A.Analysis().Generation(), Generation);
  // The old position's values are gone from the window at once.
  EXPECT_FALSE(A.Shown());
  // The thread left the old search and took up the new position.
  ASSERT_TRUE(WaitUntil([&] { return A.Analysis().SearchesStarted() > Started; }));
  ASSERT_TRUE(WaitUntil([&] { return A.Shown().has_value(); }));
  EXPECT_EQ(A.Shown()->Key, Form->Match().Engine().PositionText());

  // New game and the window closing stop it too.
  Form->Match().NewGame();
  EXPECT_FALSE(A.Shown());
  A.close();
  EXPECT_TRUE(WaitUntil([&] { return !A.Analysis().Busy(); }));
}

TEST_F(AnalysisWindow, GivesTheCoresToTheComputersSearchAndTakesThemBack) {
  TfrmAnalysis &A = OpenAnalysis();
  ASSERT_TRUE(WaitUntil([&] { return A.Shown() && A.Shown()->Value.Depth >= 2; }));
  // A hint that thinks until it is stopped.
  Form->Match().Player().SetNoDeadline(true);
  Form->Match().Player().SetMaxDepth(30);
  Form->Match().ButtonHintClick();
  ASSERT_TRUE(Form->Match().Searching());
  EXPECT_TRUE(WaitUntil([&] { return !A.Analysis().Busy(); }));
  EXPECT_TRUE(Form->Match().Searching());
  const std::uint64_t Started = A.Analysis().SearchesStarted();
  Form->Match().CancelSearch();
  // Taken up again where it was.
  EXPECT_TRUE(WaitUntil([&] { return A.Analysis().SearchesStarted() > Started; }));
  EXPECT_TRUE(WaitUntil([&] { return A.Shown() && A.Shown()->Value.Depth >= 3; }));
}

TEST_F(AnalysisWindow, BoardMarksMatchTheProbe) {
  // A piece with winning, drawn and lost destinations.
  int Piece = -1;
  const std::string Start = FindPosition([&](const TMillEngine &E) {
    for (int P = 0; P < 24; ++P) {
      if (E.Board()[P] != pcWhite) continue;
      bool Seen[4] = {};
      for (const TAIMove &T : E.LegalTurns())
        if (T.FromPos == P) Seen[static_cast<int>(Tables.ProbeTurn(E, T).Value)] = true;
      if (Seen[1] && Seen[2] && Seen[3]) {
        Piece = P;
        return true;
      }
    }
    return false;
  });
  ASSERT_GE(Piece, 0);
  Load(Start);
  TfrmAnalysis &A = OpenAnalysis();
  ASSERT_TRUE(WaitForValues(A));
  EXPECT_TRUE(Form->PaintBox1->LegendShown());
  for (int P = 0; P < 24; ++P) EXPECT_EQ(Form->PaintBox1->ValueMarkAt(P), TValueMark::None);

  Form->Match().HandleBoardClick(Piece);
  ASSERT_EQ(Form->Match().Game().SelectedPos(), Piece);
  const TMillEngine &E = Form->Match().Engine();
  int Counts[4] = {};
  for (int To = 0; To < 24; ++To) {
    // The best of the turns to that point (whatever they remove).
    TTableProbe Best;
    int BestRank = -1;
    for (const TAIMove &T : E.LegalTurns()) {
      if (T.FromPos != Piece || T.ToPos != To) continue;
      const TTableProbe V = Tables.ProbeTurn(E, T);
      const int Rank = V.Value == TTableValue::Win ? 2 : V.Value == TTableValue::Draw ? 1 : 0;
      if (Rank > BestRank) {
        BestRank = Rank;
        Best = V;
      }
    }
    const TValueMark Expected = Best.Value == TTableValue::Win    ? TValueMark::Win
                                : Best.Value == TTableValue::Draw ? TValueMark::Draw
                                : Best.Value == TTableValue::Loss ? TValueMark::Loss
                                                                  : TValueMark::None;
    EXPECT_EQ(Form->PaintBox1->ValueMarkAt(To), Expected) << PointName(To);
    ++Counts[static_cast<int>(Form->PaintBox1->ValueMarkAt(To))];
  }
  EXPECT_GT(Counts[1] * Counts[2] * Counts[3], 0);
  Form->PaintBox1->RenderBoard(); // drawn with the marks and the legend

  // Closed: no marks, no legend.
  A.close();
  EXPECT_FALSE(Form->PaintBox1->LegendShown());
  for (int P = 0; P < 24; ++P) EXPECT_EQ(Form->PaintBox1->ValueMarkAt(P), TValueMark::None);
}

TEST_F(AnalysisWindow, MoveListGivesTheTablesVerdicts) {
  // White gives a win away to a draw (?), Black turns the draw into a loss
  // (?), White turns the win into a loss (??), Black plays a winning turn.
  const TTableValue Wanted[4] = {TTableValue::Draw, TTableValue::Loss, TTableValue::Loss,
                                 TTableValue::Win};
  std::vector<TAIMove> Turns;
  // Depth-first: a turn of value Wanted[ATurn] from AEngine, and on.
  std::function<bool(const TMillEngine &, int)> Find = [&](const TMillEngine &AEngine, int ATurn) {
    if (ATurn == 4) return true;
    if (AEngine.GameOver()) return false;
    for (const TAIMove &T : AEngine.LegalTurns()) {
      if (Tables.ProbeTurn(AEngine, T).Value != Wanted[ATurn]) continue;
      TMillEngine After = AEngine;
      After.PlayTurn(T);
      Turns.push_back(T);
      if (Find(After, ATurn + 1)) return true;
      Turns.pop_back();
    }
    return false;
  };
  const std::string Start = FindPosition([&](const TMillEngine &E) {
    Turns.clear();
    return Tables.Probe(E).Value == TTableValue::Win && Find(E, 0);
  });
  ASSERT_EQ(Turns.size(), 4u);
  Load(Start, Turns);
  Form->MoveListClick();
  TfrmMoveList *List = Form->MoveList();
  ASSERT_NE(List, nullptr);
  QAbstractItemModel *M = List->Model();
  const auto Cell = [&](int ACount) {
    return M->data(List->IndexOfTurnCount(ACount), Qt::DisplayRole).toString().toStdString();
  };
  EXPECT_EQ(Cell(1), TurnText(Turns[0]) + " ?");
  EXPECT_EQ(Cell(2), TurnText(Turns[1]) + " ?");
  EXPECT_EQ(Cell(3), TurnText(Turns[2]) + " ??");
  EXPECT_EQ(Cell(4), TurnText(Turns[3]));
  EXPECT_TRUE(List->Footer()->text().endsWith("Errors: White 2, Black 1"))
      << List->Footer()->text().toStdString();
  // Reviewing from the start keeps the counts of the whole record.
  ASSERT_TRUE(Form->Match().GoToTurn(0));
  EXPECT_EQ(Cell(3), TurnText(Turns[2]) + " ??");
  EXPECT_TRUE(List->Footer()->text().endsWith("Errors: White 2, Black 1"));
}

TEST(AnalysisValueText, EachValueInWords) {
  const QLocale Before;
  QLocale::setDefault(QLocale(QLocale::French));
  const TUIStrings FR = GetUIStrings(langFR);
  const auto Text = [&](TTableValue AValue, int ATurns, int AScore, TValueSource ASource,
                        TPieceColor ASide) {
    return TfrmAnalysis::ValueText({AValue, ATurns, AScore, ASource, 9}, ASide, FR).toStdString();
  };
  using V = TTableValue;
  using S = TValueSource;
  EXPECT_EQ(Text(V::Win, 1, 0, S::Exact, pcWhite), "Les Blancs gagnent en 1 coup");
  EXPECT_EQ(Text(V::Win, 7, 0, S::Exact, pcBlack), "Les Noirs gagnent en 7 coups");
  EXPECT_EQ(Text(V::Loss, 12, 0, S::Search, pcWhite), "Les Noirs gagnent en 12 coups");
  EXPECT_EQ(Text(V::Draw, 0, 0, S::Exact, pcBlack), "Nulle");
  // An estimate: pieces for White, whoever is to move, in the language's numbers.
  EXPECT_EQ(Text(V::Unknown, 0, 90, S::Search, pcWhite),
            "Estimation : +1,5 pour les Blancs, profondeur 9");
  EXPECT_EQ(Text(V::Unknown, 0, 90, S::Search, pcBlack),
            "Estimation : -1,5 pour les Blancs, profondeur 9");
  EXPECT_EQ(Text(V::Unknown, 0, 0, S::None, pcWhite), "Valeur inconnue");
  // In the list of turns, under the full line: the number alone.
  EXPECT_EQ(TfrmAnalysis::ValueText({V::Unknown, 0, -90, S::Search, 9}, pcWhite, FR, true), "-1,5");
  EXPECT_EQ(TfrmAnalysis::ValueText({V::Draw, 0, 0, S::Exact, 0}, pcWhite, FR, true), "Nulle");
  EXPECT_EQ(TfrmAnalysis::ValueText({V::Unknown, 0, 0, S::Search, 9}, pcBlack, FR, true), "0,0");
  QLocale::setDefault(Before);
}

TEST(AnalysisVerdictText, Marks) {
  EXPECT_EQ(TfrmMoveList::VerdictText({TVerdictKind::Mistake, false}), "?");
  EXPECT_EQ(TfrmMoveList::VerdictText({TVerdictKind::Blunder, false}), "??");
  EXPECT_EQ(TfrmMoveList::VerdictText({TVerdictKind::Mistake, true}), "(?)");
  EXPECT_EQ(TfrmMoveList::VerdictText({TVerdictKind::Blunder, true}), "(?" "?)");
  EXPECT_EQ(TfrmMoveList::VerdictText({}), "");
}

} // namespace
