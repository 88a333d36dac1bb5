// The search: reference positions, stop rules, repetitions, blunders, and a
// plain second implementation that every search must agree with.
#include "AITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using A = TMillAITestAccess;

namespace {

// Formats a turn as "from,to,remove", so a placement on 2 that takes 16 reads "-1,2,16". Tests
// compare turn lists through this text, so a failed check prints readable turns.
std::string MoveText(const TAIMove &AMove) {
  std::ostringstream S;
  S << AMove.FromPos << ',' << AMove.ToPos << ',' << AMove.RemovePos;
  return S.str();
}

// Joins the turns with single spaces and no trailing space. An empty list gives an empty string,
// so two empty lists compare equal.
std::string MovesText(const std::vector<TAIMove> &AMoves) {
  std::string R;
  for (const TAIMove &M : AMoves) {
    if (!R.empty()) R += ' ';
    R += MoveText(M);
  }
  return R;
}

// A position that fails to parse is only a non-fatal failure that shows the text. The engine is
// still returned, and the test goes on with whatever state SetPosition left.
TMillEngine EngineAt(const std::string &AText) {
  TMillEngine E;
  EXPECT_TRUE(E.SetPosition(AText)) << AText;
  return E;
}

// ---------------------------------------------------------------------------
// The algorithm again, written plainly on board arrays with growing vectors.

struct TRefPosition {
  // Indexed by point, 0 to 23, as every loop below walks it.
  TBoardArray Board;
  // Slot 0 stays zero. The white and black counts sit at the indices pcWhite and pcBlack take, as
  // every initialiser {0, white, black} in this file assumes.
  int InHand[3];
  int OnBoard[3];
};

// Anything that is not white maps to white, so pcEmpty gives pcWhite.
TPieceColor Other(TPieceColor C) { return C == pcWhite ? pcBlack : pcWhite; }

// Minimax with alpha-beta, iterative deepening and the repetition penalty, on copied board arrays.
// The engine's node counts, depths, scores and tie lists are asserted equal to this class's, so
// its order of generation and visiting is part of the contract.
class TReferenceSearch {
public:
  TReferenceSearch(const TMillAI &AAI, std::vector<std::pair<TBoardArray, TPieceColor>> ARing)
      : FAI(AAI), FRing(std::move(ARing)) {}

  // Lists placements in point order while the side has pieces in hand. Otherwise it lists moves by
  // from-point, then by target. Targets are every empty point when the side flies, and the
  // adjacency row when it does not. Turns with a removal are then moved to the front.
  std::vector<TAIMove> Generate(const TRefPosition &P, TPieceColor C) const {
    std::vector<TAIMove> L;
    const TPieceColor O = Other(C);
    auto Add = [&](int F, int T) {
      TBoardArray W = P.Board;
      if (F != -1) W[F] = pcEmpty;
      W[T] = C;
      auto Push = [&](TAIMove M) {
        // The list is capped at 200 entries; later turns are dropped without notice.
        if (L.size() < 200) L.push_back(M);
      };
      // A turn that closes no mill through its landing point is a plain turn without removal.
      if (!Reference::PieceInMill(W, T, C)) return Push({F, T, -1});
      // All stays true when every opponent piece stands in a mill, or when there are none. Then
      // pieces inside mills may be taken too.
      bool All = true;
      for (int I = 0; I < 24; ++I)
        if (W[I] == O && !Reference::PieceInMill(W, I, O)) All = false;
      bool Found = false;
      for (int R = 0; R < 24; ++R)
        if (W[R] == O && (All || !Reference::PieceInMill(W, R, O))) {
          Push({F, T, R});
          Found = true;
        }
      // A mill closed against a side with nothing on the board still yields one turn, with removal
      // -1.
      if (!Found) Push({F, T, -1});
    };
    if (P.InHand[C] > 0) {
      for (int T = 0; T < 24; ++T)
        if (P.Board[T] == pcEmpty) Add(-1, T);
      return L;
    }
    // Flying starts at three pieces on the board or fewer.
    const bool Fly = P.OnBoard[C] <= 3;
    for (int F = 0; F < 24; ++F) {
      if (P.Board[F] != C) continue;
      if (Fly) {
        for (int T = 0; T < 24; ++T)
          if (P.Board[T] == pcEmpty) Add(F, T);
      } else {
        // A -1 in an adjacency row marks a missing neighbour.
        for (int T : Adjacency[F])
          if (T != -1 && P.Board[T] == pcEmpty) Add(F, T);
      }
    }
    // The partition keeps turns with a removal in their generated order. The plain turns they
    // displace can be reordered: a, b, R becomes R, b, a. The engine's bit-mask generator must
    // reproduce exactly this order.
    for (std::size_t I = 0, J = 0; I < L.size(); ++I)
      if (L[I].RemovePos >= 0) std::swap(L[I], L[J++]);
    return L;
  }

  // Takes the position by value and returns the changed copy, so callers keep the parent for the
  // next sibling. A placement (FromPos -1) moves one piece from hand to board. A removal lowers
  // the other side's board count.
  static TRefPosition Apply(TRefPosition P, TPieceColor S, const TAIMove &M) {
    if (M.FromPos != -1) P.Board[M.FromPos] = pcEmpty;
    P.Board[M.ToPos] = S;
    if (M.FromPos == -1) {
      --P.InHand[S];
      ++P.OnBoard[S];
    }
    if (M.RemovePos != -1) {
      P.Board[M.RemovePos] = pcEmpty;
      --P.OnBoard[Other(S)];
    }
    return P;
  }

  // Scores always from Root's side, whichever side is to move.
  int Eval(const TRefPosition &P, TPieceColor Root) const {
    return Reference::Evaluate(FAI, P.Board, P.InHand[pcWhite], P.InHand[pcBlack], P.OnBoard[pcWhite],
                       P.OnBoard[pcBlack], Root);
  }

  // Every call, leaves included, adds one to Nodes. Depth 0 is evaluated before the side's turns
  // are generated, so a blocked side is only scored as lost when depth remains. The returned Best
  // may lie outside the window.
  int AlphaBeta(const TRefPosition &P, TPieceColor S, int Depth, int Alpha, int Beta,
                TPieceColor Root) {
    ++Nodes;
    if (Depth <= 0) return Eval(P, Root);
    const auto L = Generate(P, S);
    // The side to move has no turn and loses: -100000 when that is the root side, +100000
    // otherwise.
    if (L.empty()) return S == Root ? -100000 : 100000;
    const bool Max = S == Root;
    // Starts at plus or minus 2147483647, so the first child always replaces it.
    int Best = Max ? -2147483647 : 2147483647;
    for (const TAIMove &M : L) {
      const int V = AlphaBeta(Apply(P, S, M), Other(S), Depth - 1, Alpha, Beta, Root);
      if (Max) {
        Best = std::max(Best, V);
        Alpha = std::max(Alpha, Best);
      } else {
        Best = std::min(Best, V);
        Beta = std::min(Beta, Best);
      }
      // Cutoff: the remaining siblings cannot change the parent's choice.
      if (Alpha >= Beta) break;
    }
    return Best;
  }

  // Runs the iterations to the end; returns false when there is no turn.
  bool Search(const TMillEngine &E, TPieceColor Player, int Depth) {
    TRefPosition P{
        E.Board(), {0, E.WhiteInHand(), E.BlackInHand()}, {0, E.WhiteOnBoard(), E.BlackOnBoard()}};
    // Root turns are generated once. Every iteration visits them in the same order, which fixes
    // the order of the tie list.
    const auto Root = Generate(P, Player);
    if (Root.empty()) return false;
    int Previous = 0, Stable = 0;
    for (int D = 1; D <= Depth; ++D) {
      int Best = -2147483647;
      std::vector<TAIMove> Ties;
      for (const TAIMove &M : Root) {
        const TRefPosition C = Apply(P, Player, M);
        // Each root turn gets its own full window, not the best so far, so every turn has an exact
        // score and equal scores can be collected as ties.
        int V = AlphaBeta(C, Other(Player), D - 1, -2147483647, 2147483647, Player);
        // The penalty is taken once, even if the pair appears in the ring more than once. It only
        // matches with the opponent to move, the state right after the root turn.
        for (const auto &[B, ToMove] : FRing)
          if (B == C.Board && ToMove == Other(Player)) {
            V -= FAI.RepetitionPenalty();
            break;
          }
        // A strictly better score restarts the tie list. An equal one joins it, up to 200 entries.
        if (V > Best) {
          Best = V;
          Ties = {M};
        } else if (V == Best && Ties.size() < 200) {
          Ties.push_back(M);
        }
      }
      // Only completed iterations get here, so these always hold the deepest finished one.
      LastDepth = D;
      LastScore = Best;
      LastTies = Ties;
      // A decided score ends the deepening. A win lowered by a repetition penalty no longer counts
      // as decided.
      if (Best >= 100000 || Best <= -100000) break;
      // Stable grows only from depth 6 on, when the score equals the previous depth's. For
      // example, scores of 12 at depths 5, 6, 7 and 8 give Stable 1, 2 and 3, and the loop ends
      // after depth 8. Any change resets it to 0.
      if (D >= 6 && Best == Previous)
        ++Stable;
      else
        Stable = 0;
      Previous = Best;
      if (Stable >= 3) break;
    }
    return true;
  }

  // Search never resets the node count, so a second Search on the same object adds to it. Root
  // turns themselves are not counted, only the AlphaBeta calls below them.
  long long Nodes = 0;
  int LastDepth = 0, LastScore = 0;
  std::vector<TAIMove> LastTies;

private:
  // A reference: the player must outlive this object.
  const TMillAI &FAI;
  // Each board is paired with the side to move, since the same board with the other side to move
  // is a different position.
  std::vector<std::pair<TBoardArray, TPieceColor>> FRing;
};

// While either side has pieces in hand the depth is the level's maximum. Afterwards a boost is
// added: the midgame boost when more than 8 pieces stand on the board, the endgame boost
// otherwise. The crowded-board test relies on this giving 9 from a maximum of 8.
int SearchDepth(const TMillAI &AAI, const TMillEngine &E) {
  if (E.WhiteInHand() > 0 || E.BlackInHand() > 0) return AAI.MaxDepth();
  return AAI.MaxDepth() +
         (E.WhiteOnBoard() + E.BlackOnBoard() > 8 ? A::MidgameBoost(AAI) : A::EndgameBoost(AAI));
}

// ---------------------------------------------------------------------------

struct TReferenceCase {
  const char *Position;
  int Depth, Score;
  long long Nodes;
  const char *Ties; // nullptr: checked through the count only
  // The tie count is checked even when the tie text is.
  std::size_t TieCount;
};

// Uses seed 3 and no deadline, then checks depth, score, node count and ties. The chosen turn must
// be one of the ties, whether or not a random pick happened.
void CheckReference(const TReferenceCase &C) {
  TMillEngine E = EngineAt(C.Position);
  TMillAI AI;
  AI.Seed(3);
  AI.SetNoDeadline(true);
  const TAIMove M = AI.GetBestMove(E, E.CurrentPlayer());
  EXPECT_EQ(AI.LastDepth(), C.Depth);
  EXPECT_EQ(AI.LastScore(), C.Score);
  EXPECT_EQ(AI.NodesEvaluated(), C.Nodes);
  const auto Ties = AI.LastTies();
  EXPECT_EQ(Ties.size(), C.TieCount);
  if (C.Ties) {
    EXPECT_EQ(MovesText(Ties), C.Ties);
  }
  EXPECT_NE(std::find(Ties.begin(), Ties.end(), M), Ties.end());
}

// Level 10 without a deadline; the figures come from a second implementation.
TEST(MillAIReference, StartingPosition) {
  // In the empty opening all 24 placements tie at score 0 after depth 4.
  CheckReference({"........................ w 9 9", 4, 0, 51565, nullptr, 24});
}

TEST(MillAIReference, EarlyMill) {
  const TReferenceCase Case{"WW..........W...BB....B. w 6 6", 4, -14, 30233, "-1,2,16 -1,2,22", 2};
  CheckReference(Case);
  TMillAI AI;
  // An empty ring, so no penalty applies, matching the fresh player above with nothing recorded.
  TReferenceSearch Ref(AI, {});
  // White, because the position text says white is to move.
  ASSERT_TRUE(Ref.Search(EngineAt(Case.Position), pcWhite, Case.Depth));
  EXPECT_EQ(Ref.Nodes, Case.Nodes);
  EXPECT_EQ(Ref.LastScore, Case.Score);
  EXPECT_EQ(MovesText(Ref.LastTies), Case.Ties);
}

TEST(MillAIReference, FlyingEndgameToDepthSeven) {
  // White has three pieces and flies, so every empty point is a target; that is what makes depth 7
  // cost over 52 million nodes.
  CheckReference({"W.W....B..B...W..B.....B w 0 0", 7, 36, 52563315,
                  "0,8,-1 0,9,-1 0,15,-1 2,1,-1 2,3,-1 2,4,-1 2,5,-1 2,6,-1 2,8,-1 2,9,-1 "
                  "2,11,-1 2,12,-1 2,13,-1 2,15,-1 2,16,-1 2,18,-1 2,19,-1 2,20,-1 2,21,-1 "
                  "2,22,-1 0,1,-1 0,3,-1 0,4,-1 14,8,-1 14,9,-1 14,12,-1 14,13,-1 14,15,-1 "
                  "14,16,-1 14,22,-1",
                  30});
}

TEST(MillAISearch, StartingPositionTiesEveryPlacementInPointOrder) {
  TMillEngine E;
  TMillAI AI;
  AI.SetNoDeadline(true);
  AI.GetBestMove(E, pcWhite);
  const auto Ties = AI.LastTies();
  ASSERT_EQ(Ties.size(), 24u);
  // The ties come in point order, because root turns are visited in generation order and equal
  // scores are appended.
  for (int T = 0; T < 24; ++T) EXPECT_EQ(Ties[T], (TAIMove{-1, T, -1}));
}

// Generation runs on bit masks; it must list the same turns in the same order
// as the plain board walk, for both sides and every phase.
TEST(MillAISearch, GenerationMatchesThePlainImplementation) {
  TMillAI AI;
  TReferenceSearch Ref(AI, {});
  int Lists = 0;
  for (const std::string &Text : RandomGamePositions(23, 20)) {
    TMillEngine E = EngineAt(Text);
    TRefPosition P{
        E.Board(), {0, E.WhiteInHand(), E.BlackInHand()}, {0, E.WhiteOnBoard(), E.BlackOnBoard()}};
    for (TPieceColor C : {pcWhite, pcBlack}) {
      ASSERT_EQ(MovesText(A::GenerateMoves(P.Board, C, P.InHand[C], P.OnBoard[C])),
                MovesText(Ref.Generate(P, C)))
          << Text << (C == pcWhite ? " white" : " black");
      ++Lists;
    }
  }
  // Two lists per position, so this needs over 500 generated positions.
  EXPECT_GT(Lists, 1000);
}

// Both implementations see the same positions, levels and recorded ring.
TEST(MillAISearch, AgreesWithAPlainImplementation) {
  const auto Positions = RandomGamePositions(11, 6);
  int Checked = 0;
  // Every third position is taken. Odd indices use level 4 and even ones level 6. The mobility
  // weight cycles through 0 to 6, so evaluation terms vary as well.
  for (std::size_t K = 0; K < Positions.size(); K += 3) {
    const std::string &Text = Positions[K];
    TMillEngine E = EngineAt(Text);
    // Finished games are skipped; only positions still in play are compared.
    if (E.GameOver()) continue;
    TMillAI AI;
    AI.SetNoDeadline(true);
    AI.SetDifficulty(K % 2 ? 4 : 6);
    AI.SetWeightMobility(static_cast<int>(K % 7));
    // Put into the ring the positions after the first two turns of the mover.
    TReferenceSearch Probe(AI, {});
    TRefPosition P{
        E.Board(), {0, E.WhiteInHand(), E.BlackInHand()}, {0, E.WhiteOnBoard(), E.BlackOnBoard()}};
    std::vector<std::pair<TBoardArray, TPieceColor>> Ring;
    const auto Root = Probe.Generate(P, E.CurrentPlayer());
    // The boards after the first two root turns go to both the reference ring and the player's
    // history, so the penalty must hit the same two turns in both searches.
    for (std::size_t I = 0; I < Root.size() && I < 2; ++I) {
      const TRefPosition C = TReferenceSearch::Apply(P, E.CurrentPlayer(), Root[I]);
      Ring.push_back({C.Board, Other(E.CurrentPlayer())});
      AI.RecordPosition(C.Board, Other(E.CurrentPlayer()));
    }
    TReferenceSearch Ref(AI, Ring);
    // The reference runs first and takes its depth from the player's settings, so both searches
    // aim at the same depth.
    const bool HasTurn = Ref.Search(E, E.CurrentPlayer(), SearchDepth(AI, E));
    const TAIMove M = AI.GetBestMove(E, E.CurrentPlayer());
    SCOPED_TRACE(Text);
    // Without a legal turn the player must return NoAIMove, and there are no figures to compare.
    if (!HasTurn) {
      EXPECT_EQ(M, NoAIMove);
      continue;
    }
    // Assertions, so the first mismatch ends the test instead of cascading.
    ASSERT_EQ(AI.NodesEvaluated(), Ref.Nodes);
    ASSERT_EQ(AI.LastDepth(), Ref.LastDepth);
    ASSERT_EQ(AI.LastScore(), Ref.LastScore);
    ASSERT_EQ(MovesText(AI.LastTies()), MovesText(Ref.LastTies));
    ++Checked;
  }
  EXPECT_GT(Checked, 30);
}

TEST(MillAISearch, StabilityEndsDeepSearchesLikeThePlainImplementation) {
  // A crowded board keeps the tree small enough to reach depth 8, where three
  // equal results in a row (depths 6, 7, 8) end the deepening before depth 9.
  TMillEngine E = EngineAt(".WB..WBW.WBBWBWB.B.WBWBW w 0 0");
  TMillAI AI;
  AI.SetNoDeadline(true);
  AI.SetDifficulty(8);
  AI.SetMaxDepth(8);
  TReferenceSearch Ref(AI, {});
  // A planned depth of 9 proves that stopping at 8 comes from the stability rule, not from the
  // depth limit.
  ASSERT_EQ(SearchDepth(AI, E), 9);
  ASSERT_TRUE(Ref.Search(E, pcWhite, SearchDepth(AI, E)));
  AI.GetBestMove(E, pcWhite);
  EXPECT_EQ(AI.LastDepth(), 8);
  EXPECT_EQ(AI.NodesEvaluated(), Ref.Nodes);
  EXPECT_EQ(AI.LastDepth(), Ref.LastDepth);
  EXPECT_EQ(AI.LastScore(), Ref.LastScore);
  EXPECT_EQ(MovesText(AI.LastTies()), MovesText(Ref.LastTies));
}

TEST(MillAISearch, AlphaBetaScoresBlockedAndDecidedPositions) {
  TMillAI AI;
  // White (to move) on the four outer corners, walled in by black.
  const TBoardArray B = BoardFrom("WBWBWBWB................");
  // White has no move at depth 2: the loss is -100000 for a white root and +100000 for a black
  // root, the same sign rule as the reference AlphaBeta.
  EXPECT_EQ(A::AlphaBeta(AI, B, 0, 0, 4, 4, pcWhite, 2, pcWhite), -100000);
  EXPECT_EQ(A::AlphaBeta(AI, B, 0, 0, 4, 4, pcWhite, 2, pcBlack), 100000);
  // At depth 0 the position is only evaluated: mobility 0 against 4 pairs... of black.
  EXPECT_EQ(A::AlphaBeta(AI, B, 0, 0, 4, 4, pcWhite, 0, pcWhite),
            A::Evaluate(AI, B, 0, 0, 4, 4, pcWhite));
  // Black with two pieces and none in hand has lost, whoever is to move.
  const TBoardArray C = BoardFrom("WWW.W....B.B............");
  // Black is to move with two pieces and none in hand; the search scores the full win for white.
  EXPECT_EQ(A::AlphaBeta(AI, C, 0, 0, 4, 2, pcBlack, 3, pcWhite), 100000);
}

TEST(MillAISearch, ForcedWinStopsAfterTheFirstIteration) {
  // White closes 0-1-2 (by 9->1 or flying) and takes black's third piece.
  TMillEngine E = EngineAt("W.W......W.....BB..B.... w 0 0");
  TMillAI AI;
  AI.SetNoDeadline(true);
  // Twenty seeds must give the same depth, score and ties; only the pick among the ties may depend
  // on the seed.
  for (std::uint64_t Seed = 1; Seed <= 20; ++Seed) {
    AI.Seed(Seed);
    const TAIMove M = AI.GetBestMove(E, pcWhite);
    EXPECT_EQ(AI.LastDepth(), 1);
    EXPECT_EQ(AI.LastScore(), 100000);
    const auto Ties = AI.LastTies();
    // Moving 9 to 1 closes the mill, and the three ties take each of black's pieces on 15, 16 and
    // 19.
    EXPECT_EQ(MovesText(Ties), "9,1,15 9,1,16 9,1,19");
    EXPECT_NE(std::find(Ties.begin(), Ties.end(), M), Ties.end());
  }
}

TEST(MillAISearch, RepetitionPenaltySteersAwayFromARecordedPosition) {
  TMillEngine E;
  TBoardArray After{};
  After[5] = pcWhite;
  TMillAI AI;
  AI.SetNoDeadline(true);
  // Recorded with black to move, as a position after a white turn is. The root turn whose result
  // matches this pair loses the penalty and drops out of the ties.
  AI.RecordPosition(After, pcBlack);
  for (std::uint64_t Seed = 1; Seed <= 60; ++Seed) {
    AI.Seed(Seed);
    EXPECT_NE(AI.GetBestMove(E, pcWhite), (TAIMove{-1, 5, -1}));
  }
  const auto Ties = AI.LastTies();
  // 23 of the 24 placements still tie, all but the penalised one.
  EXPECT_EQ(Ties.size(), 23u);
  EXPECT_EQ(std::find(Ties.begin(), Ties.end(), TAIMove{-1, 5, -1}), Ties.end());

  // The same board with white to move is another position.
  AI.ClearHistory();
  AI.RecordPosition(After, pcWhite);
  AI.GetBestMove(E, pcWhite);
  // With white to move the recorded pair never matches a root result, so all 24 placements tie
  // again.
  EXPECT_EQ(AI.LastTies().size(), 24u);

  // Without a penalty the recorded turn is as good as any.
  AI.ClearHistory();
  AI.RecordPosition(After, pcBlack);
  // With a zero penalty the recorded turn ties with the rest, so some seed within 200 picks it.
  AI.SetRepetitionPenalty(0);
  bool Seen = false;
  for (std::uint64_t Seed = 1; Seed <= 200 && !Seen; ++Seed) {
    AI.Seed(Seed);
    Seen = AI.GetBestMove(E, pcWhite) == TAIMove{-1, 5, -1};
  }
  EXPECT_TRUE(Seen);
}

TEST(MillAISearch, BlundersAtLevelOneHalfTheTimeAndNeverAtEight) {
  // At depth 1 the mill on 2 taking 16 (which breaks two black threats) is
  // the one best turn of 20.
  TMillEngine E = EngineAt("WW..........W...BB....B. w 6 6");
  const TAIMove Best{-1, 2, 16};
  TMillAI AI;
  AI.Seed(2024);
  AI.SetNoDeadline(true);
  AI.SetDifficulty(1);
  const int Calls = 4000;
  // Counts the calls that return something other than the best turn.
  int Other = 0;
  int PerTarget[24]{};
  for (int K = 0; K < Calls; ++K) {
    const TAIMove M = AI.GetBestMove(E, pcWhite);
    // The ties remain exactly the one best turn on every call; a blunder only changes the returned
    // turn.
    ASSERT_EQ(AI.LastTies(), std::vector<TAIMove>{Best});
    if (M != Best) {
      ++Other;
      ++PerTarget[M.ToPos];
    }
  }
  // Half the calls blunder; a blunder picks the best turn one time in 20.
  EXPECT_NEAR(static_cast<double>(Other) / Calls, 0.5 * 19 / 20, 0.04);
  // Starts at 3 because point 2 carries the best turn and the other mill turns. Each remaining
  // empty point has one turn, expected about 4000 × 0.5 / 20 = 100 times.
  for (int T = 3; T < 24; ++T)
    if (E.Board()[T] == pcEmpty) {
      EXPECT_GT(PerTarget[T], 40) << T;
    }

  // At level 8 every turn is one of the best of the last iteration.
  AI.SetDifficulty(8);
  // At level 8 no call may return a turn outside the last tie list.
  for (int K = 0; K < 300; ++K) {
    const TAIMove M = AI.GetBestMove(E, pcWhite);
    const auto Ties = AI.LastTies();
    ASSERT_NE(std::find(Ties.begin(), Ties.end(), M), Ties.end()) << MoveText(M);
  }
}

TEST(MillAISearch, BlockedSideGetsNoMoveAndDrawsNoRandomNumber) {
  TMillEngine E = EngineAt("WBWBWBWB................ w 0 0");
  ASSERT_TRUE(E.GameOver());
  TMillAI AI, Twin;
  AI.Seed(9);
  Twin.Seed(9);
  AI.SetDifficulty(1);
  EXPECT_EQ(AI.GetBestMove(E, pcWhite), NoAIMove);
  EXPECT_EQ(AI.LastDepth(), 0);
  EXPECT_TRUE(AI.LastTies().empty());
  // The same next number from both players proves that the blocked search drew none.
  EXPECT_EQ(A::NextRandom(AI), A::NextRandom(Twin));
  // pcEmpty as the side to move also yields no turn.
  EXPECT_EQ(AI.GetBestMove(E, pcEmpty), NoAIMove);
}

TEST(MillAISearch, SingleLegalTurnIsReturnedAtEveryLevel) {
  // White's only free piece is 9, whose only empty neighbour is 8.
  TMillEngine E = EngineAt("WBWB...B.WBWB....B.B.... w 0 0");
  // Every level returns the only legal turn, including level 1, whose blunder has no other turn to
  // pick.
  for (int Level = 1; Level <= 10; ++Level) {
    TMillAI AI;
    AI.Seed(Level);
    AI.SetDifficulty(Level);
    AI.SetNoDeadline(true);
    for (int K = 0; K < 10; ++K) EXPECT_EQ(AI.GetBestMove(E, pcWhite), (TAIMove{9, 8, -1}));
  }
}

TEST(MillAISearch, NoBudgetMeansNoIterationAndTheFirstTurn) {
  TMillEngine E = EngineAt("...W.....WBW....B..B.... b 0 0");
  TMillAI AI;
  AI.SetDifficulty(8);
  // With a zero budget not even depth 1 runs: depth and node count stay 0, and the first generated
  // turn is returned.
  AI.SetTimeBudgetMs(0);
  const TAIMove M = AI.GetBestMove(E, pcBlack);
  EXPECT_EQ(AI.LastDepth(), 0);
  EXPECT_EQ(AI.NodesEvaluated(), 0);
  // Black has three pieces on the board and none in hand, so it flies.
  const auto First = A::GenerateMoves(E.Board(), pcBlack, 0, 3);
  ASSERT_FALSE(First.empty());
  EXPECT_EQ(M, First[0]);
}

TEST(MillAISearch, ShortBudgetKeepsTheLastCompletedIteration) {
  TMillEngine E = EngineAt("W.W....B..B...W..B.....B w 0 0");
  TMillAI AI;
  AI.SetTimeBudgetMs(30);
  const TAIMove M = AI.GetBestMove(E, pcWhite);
  // 30 ms is enough for depth 1 but far too little for depth 7, whose reference count is over 52
  // million nodes. The returned turn still comes from the kept iteration's ties.
  EXPECT_GE(AI.LastDepth(), 1);
  EXPECT_LT(AI.LastDepth(), 7);
  const auto Ties = AI.LastTies();
  EXPECT_NE(std::find(Ties.begin(), Ties.end(), M), Ties.end());
}

TEST(MillAISearch, EngineIsUnchangedBySearching) {
  TMillEngine E;
  // White places on 0 and 1, black on 9 and 10.
  for (int P : {0, 9, 1, 10}) E.PlacePiece(P);
  E.PlacePiece(2); // white closes a mill and must remove...
  E.RemovePiece(9);
  E.PlacePiece(20);
  const std::string Before = E.PositionText();
  const int History = E.HistoryCount();
  const std::size_t Capacity = E.HistoryCapacity();
  TMillAI AI;
  AI.SetNoDeadline(true);
  const TAIMove M = AI.GetBestMove(E, E.CurrentPlayer());
  EXPECT_GE(M.ToPos, 0);
  // The search must work on its own copy: the position text, history count and history capacity
  // stay as they were.
  EXPECT_EQ(E.PositionText(), Before);
  EXPECT_EQ(E.HistoryCount(), History);
  EXPECT_EQ(E.HistoryCapacity(), Capacity);
  EXPECT_FALSE(E.GameOver());
  // Two undos reach the position before the mill. So black's placement on 20 is one history step,
  // and white's placement on 2 with its removal of 9 is another.
  E.Undo();
  E.Undo();
  EXPECT_EQ(E.PositionText(), "WW.......BB............. w 7 7");
}


} // namespace
