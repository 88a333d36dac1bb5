/*
 * Plays a stronger side of the mill game with a principal-variation alpha-beta search that uses a
 * shared transposition table, killer and history ordering, reductions for late quiet turns, a
 * quiescence search over mill-closing turns, and probes of the endgame tables. Positions carry
 * Zobrist keys that are updated turn by turn, and repetitions are found by comparing those keys
 * with the search path and with the game positions given to RecordPosition. GetBestMove builds the
 * root and first tries to read the turn straight from the tables. Otherwise it runs ThreadMain on
 * one or more threads: each thread deepens on its own, shares results only through the lock-free
 * table, and lets thread 0's completed iterations decide the turn.
 */
#include "uMaster.h"
#include "uEndgameTables.h"
#include "uSearchPool.h"

#include <algorithm>
#include <thread>

#if defined(QT_CORE_LIB)
#error "the computer player must stay free of Qt"
#endif

namespace {

// One above the mate score, so every mate score fits strictly inside the initial window.
constexpr std::int32_t Infinity = TMasterAI::ScoreMate + 1;
constexpr std::int32_t MaxPly = TMasterAI::MaxPly;
// Plies of mill-closing turns that Quiesce follows beyond the nominal depth.
constexpr std::int32_t QuiescenceDepth = 4;

// Zobrist keys: pieces per side and point, the side to move, and the pieces
// in hand (zero for an empty hand, so that every position after placement is
// keyed by its pieces and its side alone, as the game's recorded positions are).
struct TKeys {
  std::uint64_t Piece[2][PointCount];
  // Indexed by the number of pieces in hand, from 0 to PiecesPerSide.
  std::uint64_t Hand[2][PiecesPerSide + 1];
  std::uint64_t Black;
};

// The same splitmix64 step as TMillAI::NextRandom, evaluated at compile time so the keys are
// identical in every run.
constexpr std::uint64_t SplitMix(std::uint64_t &AState) {
  std::uint64_t Z = (AState += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

constexpr TKeys MakeKeys() {
  TKeys K{};
  std::uint64_t State = 0x4D617374657231ull;
  for (auto &Side : K.Piece)
    for (std::uint64_t &P : Side) P = SplitMix(State);
  for (auto &Side : K.Hand) {
    Side[0] = 0;
    for (std::int32_t N = 1; N <= PiecesPerSide; ++N) Side[N] = SplitMix(State);
  }
  K.Black = SplitMix(State);
  return K;
}

constexpr TKeys Keys = MakeKeys();

// Each loop step takes the lowest set bit with __builtin_ctz and clears it with B &= B - 1. The
// hand count is clamped so the index stays inside Keys.Hand.
std::uint64_t KeyOf(const TSearchPosition &APos, std::int32_t ASide) {
  std::uint64_t Key = ASide == 1 ? Keys.Black : 0;
  for (std::int32_t S = 0; S < 2; ++S) {
    for (std::uint32_t B = APos.Pieces[S]; B != 0; B &= B - 1)
      Key ^= Keys.Piece[S][__builtin_ctz(B)];
    Key ^= Keys.Hand[S][std::clamp(APos.InHand[S], 0, PiecesPerSide)];
  }
  return Key;
}

// The key after ASide plays AMove in APos (APos before the turn).
std::uint64_t KeyAfter(std::uint64_t AKey, const TSearchPosition &APos, std::int32_t ASide,
                       TSearchMove AMove) {
  // Flips the side to move and adds the piece on ToPos in a single step.
  AKey ^= Keys.Black ^ Keys.Piece[ASide][AMove.ToPos];
  if (AMove.FromPos >= 0) {
    AKey ^= Keys.Piece[ASide][AMove.FromPos];
  } else {
    const std::int32_t H = APos.InHand[ASide];
    // A placement moves the hand key from H to H - 1, so APos must still hold at least one piece
    // in hand.
    AKey ^= Keys.Hand[ASide][H] ^ Keys.Hand[ASide][H - 1];
  }
  if (AMove.RemovePos >= 0) AKey ^= Keys.Piece[ASide ^ 1][AMove.RemovePos];
  return AKey;
}

// Must make the same changes as KeyAfter; otherwise a child's key would no longer describe the
// child.
inline void Apply(TSearchPosition &APos, std::int32_t ASide, TSearchMove AMove) {
  if (AMove.FromPos >= 0) {
    APos.Pieces[ASide] &= ~(1u << AMove.FromPos);
  } else {
    --APos.InHand[ASide];
    ++APos.OnBoard[ASide];
  }
  APos.Pieces[ASide] |= 1u << AMove.ToPos;
  if (AMove.RemovePos >= 0) {
    APos.Pieces[ASide ^ 1] &= ~(1u << AMove.RemovePos);
    --APos.OnBoard[ASide ^ 1];
  }
}

inline bool SameMove(TSearchMove A, TSearchMove B) {
  return A.FromPos == B.FromPos && A.ToPos == B.ToPos && A.RemovePos == B.RemovePos;
}

// A negative ToPos marks "no turn", which Store tests to keep an earlier entry's turn.
constexpr TSearchMove NoMove{-1, -1, -1};

// Placing and flying always find a free point; a moving side needs a free
// neighbour.
inline bool HasTurn(const TSearchPosition &APos, std::int32_t ASide) {
  // Three or fewer pieces on the board means the side flies. Each Adjacency row ends at its first
  // negative entry.
  if (APos.InHand[ASide] > 0 || APos.OnBoard[ASide] <= 3) return true;
  const std::uint32_t Occupied = APos.Pieces[0] | APos.Pieces[1];
  for (std::uint32_t B = APos.Pieces[ASide]; B != 0; B &= B - 1) {
    for (std::int32_t N : Adjacency[__builtin_ctz(B)]) {
      if (N < 0) break;
      if (!(Occupied >> N & 1)) return true;
    }
  }
  return false;
}

// Only once both hands are empty can a position recur, so the repetition, horizon and table checks
// wait for it.
inline bool AfterPlacement(const TSearchPosition &APos) {
  return APos.InHand[0] == 0 && APos.InHand[1] == 0;
}

// A win or loss stored in the table counts from the stored node, not the root.
inline std::int32_t ScoreToTable(std::int32_t AScore, std::int32_t APly) {
  // A score of ScoreMate-5 found at ply 3 is stored as ScoreMate-2. Read back at ply 1 it becomes
  // ScoreMate-3, the same win measured from the new root.
  if (AScore >= TMasterAI::MateBound) return AScore + APly;
  if (AScore <= -TMasterAI::MateBound) return AScore - APly;
  return AScore;
}
inline std::int32_t ScoreFromTable(std::int32_t AScore, std::int32_t APly) {
  if (AScore >= TMasterAI::MateBound) return AScore - APly;
  if (AScore <= -TMasterAI::MateBound) return AScore + APly;
  return AScore;
}

// A table value as a score at APly; Unknown gives false.
inline bool TableScore(const TTableProbe &AProbe, std::int32_t APly, std::int32_t &AScore) {
  switch (AProbe.Value) {
  // A win in 4 turns probed at ply 2 scores ScoreMate-6, so quicker wins score higher.
  case TTableValue::Win: AScore = TMasterAI::ScoreMate - (APly + AProbe.Turns); return true;
  case TTableValue::Loss: AScore = -(TMasterAI::ScoreMate - (APly + AProbe.Turns)); return true;
  case TTableValue::Draw: AScore = 0; return true;
  case TTableValue::Unknown: break;
  }
  return false;
}

enum TBound : std::uint8_t { bdNone = 0, bdUpper = 1, bdLower = 2, bdExact = 3 };

struct TEntryData {
  std::int32_t Score = 0;
  std::int32_t Depth = 0;
  TBound Bound = bdNone;
  TSearchMove Move = NoMove;
  std::uint8_t Age = 0;
};

// Layout: score in bits 0–31, depth in 32–39, bound in 40–41, each point plus one in five bits at
// 42, 47 and 52 (so -1 stores as 0), and age in 57–63.
std::uint64_t Pack(const TEntryData &AData) {
  return static_cast<std::uint32_t>(AData.Score) |
         std::uint64_t{static_cast<std::uint8_t>(AData.Depth)} << 32 |
         std::uint64_t{AData.Bound} << 40 |
         std::uint64_t(static_cast<std::uint32_t>(AData.Move.FromPos + 1) & 31) << 42 |
         std::uint64_t(static_cast<std::uint32_t>(AData.Move.ToPos + 1) & 31) << 47 |
         std::uint64_t(static_cast<std::uint32_t>(AData.Move.RemovePos + 1) & 31) << 52 |
         std::uint64_t{static_cast<std::uint8_t>(AData.Age & 127)} << 57;
}

TEntryData Unpack(std::uint64_t AValue) {
  TEntryData D;
  // Going through uint32 restores the sign of a negative score.
  D.Score = static_cast<std::int32_t>(static_cast<std::uint32_t>(AValue));
  D.Depth = static_cast<std::int32_t>(AValue >> 32 & 255);
  D.Bound = static_cast<TBound>(AValue >> 40 & 3);
  D.Move = {static_cast<std::int8_t>(static_cast<std::int32_t>(AValue >> 42 & 31) - 1),
            static_cast<std::int8_t>(static_cast<std::int32_t>(AValue >> 47 & 31) - 1),
            static_cast<std::int8_t>(static_cast<std::int32_t>(AValue >> 52 & 31) - 1)};
  D.Age = static_cast<std::uint8_t>(AValue >> 57 & 127);
  return D;
}

std::int32_t HardwareThreads() {
  const unsigned N = std::thread::hardware_concurrency();
  return N == 0 ? 1 : static_cast<std::int32_t>(std::min<unsigned>(N, TMasterAI::MaxThreads));
}

} // namespace

// Lock-free: the key is stored xor the data, so a torn write reads as a miss.
struct TMasterEntry {
  std::atomic<std::uint64_t> Check{0};
  std::atomic<std::uint64_t> Data{0};
};

// One searching thread's own state, made once.
struct TMasterThread {
  // Index is the thread number that ThreadMain gives to the pool.
  std::int32_t Index = 0;
  std::int64_t Nodes = 0;
  bool Aborted = false;
  // Two killers per ply, the most recent first.
  TSearchMove Killers[MaxPly + 1][2]{};
  // Indexed by side, FromPos + 1 (0 for a placement) and ToPos.
  std::int32_t History[2][PointCount + 1][PointCount]{};
  // The key at each ply of the current line, for Repeated.
  std::uint64_t PathKeys[MaxPly + 2]{};
  // The order in which this thread visits the root turns, with the last iteration's best first.
  std::int32_t RootOrder[SearchMaxMoves]{};
  // The best root turn of the running iteration once its first turn is done.
  std::int32_t IterationBest = -1;
  std::int32_t IterationScore = 0;
};

struct TMasterSearch {
  TMasterAI &AI;
  TMasterThread &T;

  // Only every 1024th node checks the flags and the clock. The deadline counts only once thread 0
  // has a finished iteration, so at least one iteration completes unless a stop arrives. A thread
  // that stops sets FAbort so the others follow at their next check.
  bool Poll() {
    ++T.Nodes;
    if (!T.Aborted && (T.Nodes & 1023) == 0) {
      if (AI.FAbort.load(std::memory_order_relaxed) || AI.StopRequested() ||
          (!AI.FNoDeadline && AI.FHaveResult.load(std::memory_order_relaxed) &&
           static_cast<std::int32_t>(SearchTickCount() - AI.FDeadline) >= 0)) {
        T.Aborted = true;
        AI.FAbort.store(true, std::memory_order_relaxed);
      }
    }
    return T.Aborted;
  }

  bool Repeated(std::uint64_t AKey, std::int32_t APly) const {
    // Stepping back two plies at a time compares only positions with the same side to move, then
    // falls back to the recorded game.
    for (std::int32_t P = APly - 2; P >= 0; P -= 2)
      if (T.PathKeys[P] == AKey) return true;
    return AI.IsRecorded(AKey);
  }

  bool ProbeTable(std::uint64_t AKey, TEntryData &AData) const {
    // Each bucket holds two consecutive entries, starting at (key & mask) * 2.
    const TMasterEntry *Bucket = &AI.FTable[(AKey & AI.FTableMask) * 2];
    for (std::int32_t K = 0; K < 2; ++K) {
      const std::uint64_t Data = Bucket[K].Data.load(std::memory_order_relaxed);
      if ((Bucket[K].Check.load(std::memory_order_relaxed) ^ Data) == AKey) {
        AData = Unpack(Data);
        // An entry whose bound is bdNone counts as a miss even when the key matches.
        return AData.Bound != bdNone;
      }
    }
    return false;
  }

  void Store(std::uint64_t AKey, std::int32_t AScore, std::int32_t ADepth, TBound ABound,
             TSearchMove AMove, std::int32_t APly) {
    TMasterEntry *Bucket = &AI.FTable[(AKey & AI.FTableMask) * 2];
    TMasterEntry *Slot = nullptr;
    // An entry with the same key is always reused. Otherwise the entry with the lowest value is
    // replaced, where value is depth plus 256 for the current age: a depth-10 entry from an
    // earlier search (10) goes before a depth-3 entry of this search (259).
    std::int32_t Worst = 1 << 30;
    for (std::int32_t K = 0; K < 2; ++K) {
      const std::uint64_t Data = Bucket[K].Data.load(std::memory_order_relaxed);
      if ((Bucket[K].Check.load(std::memory_order_relaxed) ^ Data) == AKey) {
        const TEntryData Old = Unpack(Data);
        // Upper bounds are stored without a turn, so the old entry's turn survives for move
        // ordering.
        if (AMove.ToPos < 0) AMove = Old.Move; // keep the turn an earlier search found
        Slot = &Bucket[K];
        break;
      }
      const TEntryData Old = Unpack(Data);
      // Entries of earlier searches go first, then the shallowest.
      const std::int32_t Value = Old.Depth + (Old.Age == (AI.FAge & 127) ? 256 : 0);
      if (Value < Worst) {
        Worst = Value;
        Slot = &Bucket[K];
      }
    }
    TEntryData D;
    D.Score = ScoreToTable(AScore, APly);
    D.Depth = std::clamp(ADepth, 0, 255);
    D.Bound = ABound;
    D.Move = AMove;
    D.Age = AI.FAge;
    const std::uint64_t Data = Pack(D);
    // Check is written before Data. A reader that sees only one of the two gets a mismatch and
    // treats the entry as a miss.
    Slot->Check.store(AKey ^ Data, std::memory_order_relaxed);
    Slot->Data.store(Data, std::memory_order_relaxed);
  }

  std::int32_t Evaluate(const TSearchPosition &APos, std::int32_t ASide) const {
    return AI.FSearch->Evaluate(AI.FTuning, APos, ASide);
  }

  // Tables first, then the search's own order: the table's turn, removing
  // turns, the killers, then by history.
  void ScoreMoves(const TSearchMoveList &AList, std::int32_t *AScores, std::int32_t ASide,
                  std::int32_t APly, TSearchMove ATableMove) const {
    // The tiers are 2^30 for the table's turn, 2^29 plus history for removals, 2^28+1 and 2^28 for
    // the two killers, and plain history for other turns. RewardQuiet halves history once it
    // passes 2^26, which keeps quiet turns under the killer tier.
    for (std::int32_t I = 0; I < AList.Count; ++I) {
      const TSearchMove M = AList.Moves[I];
      std::int32_t S;
      if (SameMove(M, ATableMove))
        S = 1 << 30;
      else if (M.RemovePos >= 0)
        S = (1 << 29) + T.History[ASide][M.FromPos + 1][M.ToPos];
      else if (SameMove(M, T.Killers[APly][0]))
        S = (1 << 28) + 1;
      else if (SameMove(M, T.Killers[APly][1]))
        S = 1 << 28;
      else
        S = T.History[ASide][M.FromPos + 1][M.ToPos];
      AScores[I] = S;
    }
  }

  // A selection step: it brings the best remaining turn to AFrom, so turns after a cutoff are
  // never sorted. On equal scores the earlier turn is kept.
  static void PickNext(TSearchMoveList &AList, std::int32_t *AScores, std::int32_t AFrom) {
    std::int32_t Best = AFrom;
    for (std::int32_t I = AFrom + 1; I < AList.Count; ++I)
      if (AScores[I] > AScores[Best]) Best = I;
    if (Best != AFrom) {
      std::swap(AList.Moves[Best], AList.Moves[AFrom]);
      std::swap(AScores[Best], AScores[AFrom]);
    }
  }

  // Only non-removing turns are rewarded. A new killer pushes the older one into the second slot,
  // and history grows by depth squared (depth 5 adds 25).
  void RewardQuiet(TSearchMove AMove, std::int32_t ASide, std::int32_t ADepth, std::int32_t APly) {
    if (AMove.RemovePos >= 0) return;
    if (!SameMove(T.Killers[APly][0], AMove)) {
      T.Killers[APly][1] = T.Killers[APly][0];
      T.Killers[APly][0] = AMove;
    }
    std::int32_t &H = T.History[ASide][AMove.FromPos + 1][AMove.ToPos];
    H += ADepth * ADepth;
    // When one value passes 2^26, every entry of that side is halved, keeping the relative order.
    if (H > (1 << 26)) {
      for (auto &From : T.History[ASide])
        for (std::int32_t &V : From) V /= 2;
    }
  }

  // Beyond the horizon only mills are followed: the side to move may stand
  // on the evaluation or close a mill.
  std::int32_t Quiesce(const TSearchPosition &APos, std::int32_t ASide, std::int32_t AAlpha,
                       std::int32_t ABeta, std::int32_t APly, std::int32_t ALeft) {
    // A side with no turn has lost, and the loss scores worse the nearer it is to the root.
    if (!HasTurn(APos, ASide)) return -(TMasterAI::ScoreMate - APly);
    const std::int32_t Stand = Evaluate(APos, ASide);
    // Stand pat: the side to move may keep the evaluation instead of closing a mill.
    if (ALeft <= 0 || APly >= MaxPly || Stand >= ABeta) return Stand;
    TSearchMoveList List;
    AI.FSearch->GenerateMoves(APos, ASide, List);
    std::int32_t Best = Stand;
    AAlpha = std::max(AAlpha, Stand);
    // Removing turns come first in the list.
    for (std::int32_t I = 0; I < List.Count && List.Moves[I].RemovePos >= 0; ++I) {
      TSearchPosition Child = APos;
      Apply(Child, ASide, List.Moves[I]);
      std::int32_t Score;
      if (Poll()) return 0;
      // Leaving the opponent below three pieces with none in hand wins on the next ply.
      if (Child.InHand[ASide ^ 1] == 0 && Child.OnBoard[ASide ^ 1] < 3) {
        Score = TMasterAI::ScoreMate - (APly + 1);
      } else {
        std::int32_t Known;
        // The child has the opponent to move, hence ASide == 1 where Search passes ASide == 0 for
        // its own side to move.
        if (AI.FTables != nullptr && AfterPlacement(Child) &&
            AI.FTables->Covers(Child.OnBoard[0], Child.OnBoard[1]) &&
            TableScore(AI.FTables->Probe(Child.Pieces[0], Child.Pieces[1], ASide == 1), APly + 1,
                       Known))
          Score = -Known;
        else
          Score = -Quiesce(Child, ASide ^ 1, -ABeta, -AAlpha, APly + 1, ALeft - 1);
      }
      // An aborted subtree returns 0, which every caller discards because it checks T.Aborted
      // first.
      if (T.Aborted) return 0;
      if (Score > Best) {
        Best = Score;
        if (Score > AAlpha) {
          AAlpha = Score;
          if (AAlpha >= ABeta) break;
        }
      }
    }
    return Best;
  }

  std::int32_t Search(const TSearchPosition &APos, std::int32_t ASide, std::int32_t ADepth,
                      std::int32_t AAlpha, std::int32_t ABeta, std::int32_t APly,
                      std::uint64_t AKey) {
    if (Poll()) return 0;
    // A side with fewer than three pieces and none in hand has lost.
    if (APos.InHand[ASide] == 0 && APos.OnBoard[ASide] < 3) return -(TMasterAI::ScoreMate - APly);
    const bool Reversible = AfterPlacement(APos);
    // Stored before recursing, so Repeated in the children sees this position.
    T.PathKeys[APly] = AKey;
    if (Reversible) {
      // A repetition scores as a draw.
      if (Repeated(AKey, APly)) return 0;
      // Pieces on the board only go by removals once all are placed.
      if (AI.FNoRemovalLeft > 0 && APly >= AI.FNoRemovalLeft &&
          APos.OnBoard[0] + APos.OnBoard[1] == AI.FRootPieces)
        return 0;
      if (AI.FTables != nullptr && AI.FTables->Covers(APos.OnBoard[0], APos.OnBoard[1])) {
        std::int32_t Score;
        if (TableScore(AI.FTables->Probe(APos.Pieces[0], APos.Pieces[1], ASide == 0), APly, Score))
          return Score;
      }
    }
    // Guards the per-ply arrays, which hold MaxPly + 1 entries.
    if (APly >= MaxPly) return Evaluate(APos, ASide);
    if (ADepth <= 0) return Quiesce(APos, ASide, AAlpha, ABeta, APly, QuiescenceDepth);
    // No line from here can do better than a win on the next turn.
    AAlpha = std::max(AAlpha, -(TMasterAI::ScoreMate - APly));
    ABeta = std::min(ABeta, TMasterAI::ScoreMate - APly - 1);
    if (AAlpha >= ABeta) return AAlpha;

    // Only null-window nodes take cutoffs from the table, so principal-variation nodes always
    // search their turns.
    const bool PvNode = ABeta - AAlpha > 1;
    TEntryData Entry;
    TSearchMove TableMove = NoMove;
    if (ProbeTable(AKey, Entry)) {
      TableMove = Entry.Move;
      if (!PvNode && Entry.Depth >= ADepth) {
        const std::int32_t S = ScoreFromTable(Entry.Score, APly);
        if (Entry.Bound == bdExact || (Entry.Bound == bdLower && S >= ABeta) ||
            (Entry.Bound == bdUpper && S <= AAlpha))
          return S;
      }
    }

    TSearchMoveList List;
    AI.FSearch->GenerateMoves(APos, ASide, List);
    // A side that cannot move has lost.
    if (List.Count == 0) return -(TMasterAI::ScoreMate - APly);

    std::int32_t Scores[SearchMaxMoves];
    ScoreMoves(List, Scores, ASide, APly, TableMove);
    const std::int32_t AlphaBefore = AAlpha;
    std::int32_t Best = -Infinity;
    TSearchMove BestMove = NoMove;
    for (std::int32_t I = 0; I < List.Count; ++I) {
      PickNext(List, Scores, I);
      const TSearchMove M = List.Moves[I];
      TSearchPosition Child = APos;
      Apply(Child, ASide, M);
      const std::uint64_t ChildKey = KeyAfter(AKey, APos, ASide, M);
      std::int32_t Score;
      if (I == 0) {
        // The first turn gets the full window. Later turns are tried with a null window around
        // alpha and searched again only when they beat it.
        Score = -Search(Child, ASide ^ 1, ADepth - 1, -ABeta, -AAlpha, APly + 1, ChildKey);
      } else {
        // Late quiet turns are first looked at less deeply.
        std::int32_t Reduction = 0;
        // At depth 3, a fourth turn that is neither a removal nor a killer is reduced by 1. Off
        // the principal variation, the ninth or later such turn at depth 6 or more is reduced by
        // 2.
        if (ADepth >= 3 && I >= 3 && M.RemovePos < 0 && Scores[I] < (1 << 28))
          Reduction = !PvNode && I >= 8 && ADepth >= 6 ? 2 : 1;
        Score = -Search(Child, ASide ^ 1, ADepth - 1 - Reduction, -AAlpha - 1, -AAlpha, APly + 1,
                        ChildKey);
        // A reduced turn that beats alpha is searched again at full depth, and then with the full
        // window if it lands inside it.
        if (Score > AAlpha && Reduction > 0)
          Score = -Search(Child, ASide ^ 1, ADepth - 1, -AAlpha - 1, -AAlpha, APly + 1, ChildKey);
        if (Score > AAlpha && Score < ABeta)
          Score = -Search(Child, ASide ^ 1, ADepth - 1, -ABeta, -AAlpha, APly + 1, ChildKey);
      }
      if (T.Aborted) return 0;
      if (Score > Best) {
        Best = Score;
        BestMove = M;
        if (Score > AAlpha) {
          AAlpha = Score;
          if (AAlpha >= ABeta) {
            // Only a cutoff rewards the turn, which feeds the killers and history for later
            // orderings.
            RewardQuiet(M, ASide, ADepth, APly);
            break;
          }
        }
      }
    }
    // A score of at least beta is a lower bound. One that raised alpha is exact. Anything else is
    // an upper bound.
    const TBound Bound = Best >= ABeta ? bdLower : Best > AlphaBefore ? bdExact : bdUpper;
    Store(AKey, Best, ADepth, Bound, Bound == bdUpper ? NoMove : BestMove, APly);
    return Best;
  }

  // One iteration over the root turns, the best of the last one first.
  std::int32_t SearchRoot(std::int32_t ADepth, std::uint64_t ARootKey) {
    // The root, its side and its turn list are shared by all threads and only read here.
    const TSearchPosition &Root = AI.FRoot;
    const std::int32_t Side = AI.FRootSide;
    const TSearchMoveList &List = AI.FRootList;
    T.PathKeys[0] = ARootKey;
    T.IterationBest = -1;
    std::int32_t Alpha = -Infinity, Best = -Infinity, BestK = 0;
    for (std::int32_t K = 0; K < List.Count; ++K) {
      const std::int32_t I = T.RootOrder[K];
      const TSearchMove M = List.Moves[I];
      TSearchPosition Child = Root;
      Apply(Child, Side, M);
      const std::uint64_t ChildKey = KeyAfter(ARootKey, Root, Side, M);
      std::int32_t Score;
      if (K == 0) {
        Score = -Search(Child, Side ^ 1, ADepth - 1, -Infinity, -Alpha, 1, ChildKey);
      } else {
        Score = -Search(Child, Side ^ 1, ADepth - 1, -Alpha - 1, -Alpha, 1, ChildKey);
        // The re-search is skipped when aborted, since its score would be thrown away.
        if (Score > Alpha && !T.Aborted)
          Score = -Search(Child, Side ^ 1, ADepth - 1, -Infinity, -Alpha, 1, ChildKey);
      }
      if (T.Aborted) break;
      if (Score > Best) {
        Best = Score;
        BestK = K;
        Alpha = std::max(Alpha, Score);
        // Recorded at once, so an iteration cut short can still yield its best turn so far.
        T.IterationBest = I;
        T.IterationScore = Score;
      }
    }
    // Moves the best turn to the front and shifts the ones before it down one place: [a,b,c,d]
    // with c best becomes [c,a,b,d].
    if (BestK > 0) {
      const std::int32_t Moved = T.RootOrder[BestK];
      std::copy_backward(T.RootOrder, T.RootOrder + BestK, T.RootOrder + BestK + 1);
      T.RootOrder[0] = Moved;
    }
    return Best;
  }
};

// 16 MB gives 16·2^20/32 = 524288 buckets, already a power of two. 3 MB gives 98304, which is cut
// to 65536. Zero or negative megabytes count as 1.
TMasterAI::TMasterAI(std::int32_t ATableMegabytes) : FSearch(&SearchFunctions()) {
  // A power of two of buckets of two 16-byte entries, made by the first search.
  const std::uint64_t Wanted =
      std::uint64_t(std::max(ATableMegabytes, 1)) * 1024 * 1024 / (2 * sizeof(TMasterEntry));
  std::uint64_t Buckets = 1;
  while (Buckets * 2 <= Wanted) Buckets *= 2;
  FTableMask = Buckets - 1;
  SetThreads(HardwareThreads());
}

TMasterAI::~TMasterAI() = default;

void TMasterAI::SetThreads(std::int32_t AValue) {
  AValue = std::clamp(AValue, 1, MaxThreads);
  // Returns early only when the count is unchanged and thread data exists, so the constructor
  // always builds it.
  if (AValue == FThreads && !FThreadData.empty()) return;
  FThreads = AValue;
  // The pool and all per-thread state, histories included, are rebuilt for the new count.
  FPool.reset();
  FThreadData.clear();
  for (std::int32_t K = 0; K < AValue; ++K) {
    FThreadData.push_back(std::make_unique<TMasterThread>());
    FThreadData.back()->Index = K;
  }
}

// Keeps iteration depths between 1 and MaxPly - 8.
void TMasterAI::SetMaxDepth(std::int32_t AValue) { FMaxDepth = std::clamp(AValue, 1, MaxPly - 8); }

void TMasterAI::ClearTable() {
  // Does nothing to the table before the first search has allocated it; the histories and age are
  // still reset.
  const std::uint64_t Count = FTable ? (FTableMask + 1) * 2 : 0;
  for (std::uint64_t K = 0; K < Count; ++K) {
    FTable[K].Check.store(0, std::memory_order_relaxed);
    FTable[K].Data.store(0, std::memory_order_relaxed);
  }
  for (auto &T : FThreadData) {
    for (auto &Side : T->History)
      for (auto &From : Side) std::fill(std::begin(From), std::end(From), 0);
  }
  FAge = 0;
}

void TMasterAI::RecordPosition(const TBoardArray &ABoard, TPieceColor AToMove) {
  // Hands are left at zero, so the key equals the one Search computes for the same position after
  // placement.
  TSearchPosition P{{0, 0}, {0, 0}, {0, 0}};
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (ABoard[I] == pcWhite) P.Pieces[0] |= 1u << I;
    if (ABoard[I] == pcBlack) P.Pieces[1] |= 1u << I;
  }
  FHistory[static_cast<std::size_t>(FHistoryNext)] = KeyOf(P, AToMove == pcBlack ? 1 : 0);
  FHistoryNext = (FHistoryNext + 1) % HistorySize;
  // The count stops at HistorySize while the ring keeps overwriting the oldest key.
  FHistoryCount = std::min(FHistoryCount + 1, HistorySize);
}

void TMasterAI::ClearHistory() {
  FHistoryCount = 0;
  FHistoryNext = 0;
}

bool TMasterAI::Remembers(const TBoardArray &ABoard, TPieceColor AToMove) const {
  TSearchPosition P{{0, 0}, {0, 0}, {0, 0}};
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (ABoard[I] == pcWhite) P.Pieces[0] |= 1u << I;
    if (ABoard[I] == pcBlack) P.Pieces[1] |= 1u << I;
  }
  return IsRecorded(KeyOf(P, AToMove == pcBlack ? 1 : 0));
}

// Scans the stored keys in any order; only membership matters.
bool TMasterAI::IsRecorded(std::uint64_t AKey) const {
  for (std::int32_t K = 0; K < FHistoryCount; ++K)
    if (FHistory[static_cast<std::size_t>(K)] == AKey) return true;
  return false;
}

TSearchProgress TMasterAI::Progress() const {
  TSearchProgress P;
  // Reports elapsed time as a percentage of the budget: 1500 ms of 3000 gives CompletedDepth 50 of
  // a PlannedDepth of 100, capped at 100. A budget of 0 or less counts as 1 ms.
  if (!FSearching.load(std::memory_order_relaxed)) return P;
  const std::uint32_t Spent = SearchTickCount() - FProgressStart.load(std::memory_order_relaxed);
  const std::int32_t Budget = std::max(FTuning.TimeBudgetMs, 1);
  P.PlannedDepth = 100;
  P.CompletedDepth =
      static_cast<std::int32_t>(std::min<std::uint64_t>(100, std::uint64_t{Spent} * 100 / Budget));
  return P;
}

// The plies to a decided end measured from the root, and 0 for any score short of MateBound.
std::int32_t TMasterAI::TurnsToEnd(std::int32_t AScore) {
  if (AScore >= MateBound) return ScoreMate - AScore;
  if (AScore <= -MateBound) return ScoreMate + AScore;
  return 0;
}

// Inside the tables the turn is read, not searched: the quickest win, else a
// draw that leaves the opponent the most losing replies, else the longest
// defence (under the draw rules, one back to a position of the game first).
// False when the tables do not cover the position.
bool TMasterAI::ChooseFromTables(const TSearchPosition &APos, std::int32_t ASide) {
  if (FTables == nullptr || !AfterPlacement(APos) ||
      !FTables->Covers(APos.OnBoard[0], APos.OnBoard[1]))
    return false;
  const std::int32_t Opp = ASide ^ 1;
  std::int64_t BestRank = -1;
  for (std::int32_t I = 0; I < FRootList.Count; ++I) {
    TSearchPosition Child = APos;
    Apply(Child, ASide, FRootList.Moves[I]);
    TTableProbe Reply;
    // Dropping the opponent below three pieces wins at once, so it is treated as the opponent's
    // loss in 0 turns.
    if (Child.OnBoard[Opp] < 3) {
      Reply = {TTableValue::Loss, 0};
    } else {
      Reply = FTables->Probe(Child.Pieces[0], Child.Pieces[1], Opp == 0);
      // One unknown reply abandons the tables, and the turn is searched instead.
      if (Reply.Value == TTableValue::Unknown) return false;
    }
    std::int64_t Rank;
    std::int32_t Score;
    if (Reply.Value == TTableValue::Loss) {
      // The ranks form three tiers: 3,000,000 minus turns for wins (a win in 4 outranks a win in
      // 6), 2,000,000 plus losing replies for draws, and 1,000,000 plus turns for losses.
      Rank = 3000000 - Reply.Turns;
      Score = ScoreMate - (Reply.Turns + 1);
    } else if (Reply.Value == TTableValue::Draw) {
      TSearchMoveList Replies;
      FSearch->GenerateMoves(Child, Opp, Replies);
      std::int32_t Losing = 0;
      for (std::int32_t R = 0; R < Replies.Count; ++R) {
        TSearchPosition After = Child;
        Apply(After, Opp, Replies.Moves[R]);
        // A reply that takes this side below three pieces is not a losing reply for the opponent,
        // so it is skipped.
        if (After.OnBoard[ASide] < 3) continue;
        Losing +=
            FTables->Probe(After.Pieces[0], After.Pieces[1], ASide == 0).Value == TTableValue::Win;
      }
      Rank = 2000000 + Losing;
      Score = 0;
    } else {
      Rank = 1000000 + Reply.Turns;
      Score = -(ScoreMate - (Reply.Turns + 1));
      // Under the draw rules, a loss that returns to a recorded position outranks every other loss
      // while staying below every draw.
      if (FDrawRules && IsRecorded(KeyOf(Child, Opp))) Rank += 500000;
    }
    if (Rank > BestRank) {
      BestRank = Rank;
      FBestIndex = I;
      FLastScore = Score;
    }
  }
  FLastFromTables = true;
  return true;
}

void TMasterAI::PoolWork(void *AData, std::int32_t AThread) {
  static_cast<TMasterAI *>(AData)->ThreadMain(AThread);
}

// Every thread deepens on its own and shares what it learns through the
// table; the helpers start one iteration apart so that they run ahead. The
// first thread's iterations decide, and it stops the others when done.
void TMasterAI::ThreadMain(std::int32_t AThread) {
  TMasterThread &T = *FThreadData[static_cast<std::size_t>(AThread)];
  TMasterSearch S{*this, T};
  T.Nodes = 0;
  T.Aborted = false;
  // Killers start empty on every search, while history is divided by 4 so older experience still
  // counts, only less.
  for (auto &K : T.Killers) K[0] = K[1] = NoMove;
  for (auto &Side : T.History)
    for (auto &From : Side)
      for (std::int32_t &V : From) V /= 4;
  for (std::int32_t K = 0; K < FRootList.Count; ++K) T.RootOrder[K] = K;
  const std::uint64_t RootKey = KeyOf(FRoot, FRootSide);
  // Odd threads begin at depth 2 and even ones at depth 1.
  for (std::int32_t D = 1 + (AThread & 1); D <= FMaxDepth; ++D) {
    const std::int32_t Score = S.SearchRoot(D, RootKey);
    // Helpers' scores are never used; their work reaches thread 0 only through the table.
    if (AThread != 0) {
      if (T.Aborted) break;
      continue;
    }
    if (T.Aborted) {
      // A turn of the unfinished iteration counts once the turn searched
      // first (the last best) has its score.
      if (T.IterationBest >= 0) {
        FBestIndex = T.IterationBest;
        FLastScore = T.IterationScore;
      }
      break;
    }
    // SearchRoot has just moved the iteration's best turn to RootOrder[0].
    FBestIndex = T.RootOrder[0];
    FLastScore = Score;
    FLastDepth = D;
    // From now on Poll may stop the search at the deadline.
    FHaveResult.store(true, std::memory_order_relaxed);
    const std::int32_t Turns = TurnsToEnd(Score);
    // With a mate 3 turns away the search stops at depth 5 or later, since more depth cannot
    // change it.
    if (Turns > 0 && D >= Turns + 2) break;
  }
  // Thread 0 finishing, for any reason, makes every helper stop at its next poll.
  if (AThread == 0) FAbort.store(true, std::memory_order_relaxed);
}

TAIMove TMasterAI::GetBestMove(const TMillEngine &AEngine, TPieceColor APlayer) {
  FLastDepth = 0;
  FLastScore = 0;
  FLastFromTables = false;
  FNodesEvaluated = 0;
  // Index 0 stays the answer when the search ends before any turn is chosen.
  FBestIndex = 0;
  FRootList.Count = 0;
  if (APlayer != pcWhite && APlayer != pcBlack) return NoAIMove;
  FRoot = TSearchPosition{{0, 0},
                          {AEngine.WhiteInHand(), AEngine.BlackInHand()},
                          {AEngine.WhiteOnBoard(), AEngine.BlackOnBoard()}};
  for (std::int32_t I = 0; I < PointCount; ++I) {
    if (AEngine.Board()[I] == pcWhite) FRoot.Pieces[0] |= 1u << I;
    if (AEngine.Board()[I] == pcBlack) FRoot.Pieces[1] |= 1u << I;
  }
  FRootSide = APlayer == pcWhite ? 0 : 1;
  // The no-removal horizon counts only from a root after placement.
  FRootPieces = AfterPlacement(FRoot) ? FRoot.OnBoard[0] + FRoot.OnBoard[1] : -1;
  FSearch->GenerateMoves(FRoot, FRootSide, FRootList);
  if (FRootList.Count == 0) return NoAIMove;
  const auto Chosen = [this] {
    const TSearchMove &M = FRootList.Moves[FBestIndex];
    return TAIMove{M.FromPos, M.ToPos, M.RemovePos};
  };
  // A pending stop returns the first generated turn without searching.
  if (StopRequested()) return Chosen();
  if (ChooseFromTables(FRoot, FRootSide)) return Chosen();
  // A single turn needs no thought.
  if (FRootList.Count == 1) return Chosen();

  // The table is allocated by the first search that needs it and kept for later ones.
  if (!FTable) FTable = std::make_unique<TMasterEntry[]>((FTableMask + 1) * 2);
  FStart = SearchTickCount();
  // A negative budget puts the deadline at the start. Poll still waits for thread 0's first
  // completed iteration.
  FDeadline = FStart + static_cast<std::uint32_t>(std::max(FTuning.TimeBudgetMs, 0));
  FProgressStart.store(FStart, std::memory_order_relaxed);
  FSearching.store(true, std::memory_order_relaxed);
  // The age wraps within 7 bits, matching the field in Pack, so Store's age comparison sees the
  // same value.
  FAge = static_cast<std::uint8_t>((FAge + 1) & 127);
  FAbort.store(false, std::memory_order_relaxed);
  FHaveResult.store(false, std::memory_order_relaxed);
  if (FThreads == 1) {
    ThreadMain(0);
  } else {
    if (!FPool) FPool = std::make_unique<TSearchPool>(FThreads - 1);
    FPool->Run(&TMasterAI::PoolWork, this);
  }
  // Progress reports nothing once this flag is cleared.
  FSearching.store(false, std::memory_order_relaxed);
  for (const auto &T : FThreadData) FNodesEvaluated += T->Nodes;
  return Chosen();
}
