/*
 * Solves one pair of sub-spaces by retrograde analysis, with both sub-spaces numbered as one
 * through TPair and all per-slot arrays indexed that way. A parallel first pass (Init) visits
 * every slot and skips those standing for a symmetric image. For the rest it counts the distinct
 * successors inside the pair and folds the turns with a removal into a summary and candidate
 * buckets read from the lower tables; a slot with no turn, or with only losing removals, is
 * resolved at once. Then the levels are walked in increasing distance: each resolved level passes
 * wins to its predecessors or counts down their successors, filling buckets of later levels.
 * Unused slots finally copy their canonical slot's value, and the result is split per sub-space.
 */
#include "uTableSolver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <thread>

namespace TableSolver {

using namespace TableIndex;

namespace {

// Slots the walk never reaches keep this value, which equals DrawValue, so they come out as draws
// with no extra pass.
constexpr std::uint8_t Unresolved = DrawValue;
// Marks in Count a slot that Init skipped; a real count is at most the 128 successors Succ holds,
// so it never collides.
constexpr std::uint8_t NotCanonical = 0xFF; // in the counters
// Summary of a slot that some removal wins or draws: no run of successor losses can make it a
// loss.
constexpr std::uint8_t NeverLoses = 0xFF;   // in the removal summary
// One bucket per distance 0..MaxDistance.
constexpr std::int32_t Levels = MaxDistance + 1;

// Both sub-spaces of the pair in one numbering: AB first, then BA.
struct TPair {
  const TSubspace *Part[2];
  std::uint32_t Offset[2];
  std::int32_t A, B;

  // The part whose side to move has AMoverCount pieces.
  int PartOf(std::int32_t AMoverCount) const { return AMoverCount == A ? 0 : 1; }
  // With A == B every mover count maps to part 0, so a twin pair numbers only AB.
  std::uint32_t Index(std::int32_t AMoverCount, std::uint32_t AMover, std::uint32_t AOther) const {
    const int P = PartOf(AMoverCount);
    return Offset[P] + Part[P]->Index(AMover, AOther);
  }
  // In a twin pair both parts are the same sub-space, so every slot is part 0 even at or past
  // Offset[1].
  void Position(std::uint32_t AGlobal, int &APart, std::uint32_t &AMover,
                std::uint32_t &AOther) const {
    APart = (A != B && AGlobal >= Offset[1]) ? 1 : 0;
    Part[APart]->Position(AGlobal - Offset[APart], AMover, AOther);
  }
};

// Different turns can land on one slot, since a symmetric image indexes to its canonical slot, so
// successors and predecessors are deduplicated: each distinct successor is later counted down
// exactly once.
std::int32_t Unique(std::uint32_t *AItems, std::int32_t ACount) {
  std::sort(AItems, AItems + ACount);
  return static_cast<std::int32_t>(std::unique(AItems, AItems + ACount) - AItems);
}

// Runs AWork(Begin, End, Worker) over [0, ACount) in chunks on AThreads
// threads, the calling thread being worker 0; AOnChunk runs on it after each
// of its chunks and may stop the run.
template <class TWork>
bool ParallelFor(std::uint64_t ACount, std::int32_t AThreads, const TWork &AWork,
                 const std::function<bool(std::uint64_t)> &AOnChunk) {
  // Chunks of 16384 slots; a worker starts only if a chunk is left for it: with ACount 20000 and 8
  // threads only worker 1 joins the caller.
  constexpr std::uint64_t Chunk = 1 << 14;
  std::atomic<std::uint64_t> Next{0};
  std::atomic<std::uint64_t> Done{0};
  std::atomic<bool> Stop{false};
  auto Run = [&](int AWorker) {
    while (!Stop.load(std::memory_order_relaxed)) {
      const std::uint64_t Begin = Next.fetch_add(Chunk);
      if (Begin >= ACount) break;
      const std::uint64_t End = std::min(ACount, Begin + Chunk);
      AWork(Begin, End, AWorker);
      // Total counts finished slots of all workers, so the report covers the whole run; only
      // worker 0 calls AOnChunk, so Progress runs on the calling thread.
      const std::uint64_t Total = Done.fetch_add(End - Begin) + (End - Begin);
      if (AWorker == 0 && AOnChunk && !AOnChunk(Total)) Stop.store(true);
    }
  };
  std::vector<std::thread> Others;
  for (int W = 1; W < AThreads && static_cast<std::uint64_t>(W) * Chunk < ACount; ++W)
    Others.emplace_back(Run, W);
  Run(0);
  for (auto &T : Others) T.join();
  // False only when AOnChunk asked to stop.
  return !Stop.load();
}

using TBuckets = std::vector<std::vector<std::uint32_t>>;

} // namespace

bool SolvePair(const TSubspace &AB, const TSubspace &BA, const TLowerTables &ALower,
               const TSolveControl &AControl, std::vector<std::uint8_t> &AValuesAB,
               std::vector<std::uint8_t> &AValuesBA, std::string *AError) {
  const std::int32_t A = AB.Mover(), B = AB.Other();
  const bool Twin = A == B;
  // BA's slots follow AB's from AB.Size(); with A == B, N covers AB alone.
  TPair Pair{{&AB, Twin ? &AB : &BA}, {0, static_cast<std::uint32_t>(AB.Size())}, A, B};
  const std::uint64_t N = AB.Size() + (Twin ? 0 : BA.Size());
  const std::int32_t Threads = std::max(1, AControl.Threads);

  std::vector<std::uint8_t> Value(N, Unresolved);
  std::vector<std::uint8_t> Count(N, 0);
  std::vector<std::uint8_t> Summary(N, 0);
  // Per worker, per level: slots resolved at that level (Done) and slots
  // that win at that level unless they win sooner (Candidates).
  std::vector<TBuckets> WorkerDone(static_cast<std::size_t>(Threads), TBuckets(Levels));
  std::vector<TBuckets> WorkerCandidates(static_cast<std::size_t>(Threads), TBuckets(Levels));
  std::atomic<bool> Overflow{false};

  // A removal that leaves the taken side with 2 pieces wins at once, so no table is fetched when
  // that side has 3.
  const TSolvedView LowerOfA = A - 1 >= 3 ? ALower(A - 1, B) : TSolvedView{};
  const TSolvedView LowerOfB = B - 1 >= 3 ? ALower(B - 1, A) : TSolvedView{};
  // The turn of a side with AMoverCount pieces that takes one of the other's
  // AOtherCount leaves the other side to move with AOtherCount - 1.
  auto LowerFor = [&](std::int32_t AOtherCount) -> const TSolvedView & {
    return AOtherCount == B ? LowerOfB : LowerOfA;
  };

  // N units for the first pass, then one per resolved slot.
  const double Work = 2.0 * static_cast<double>(N);
  double DoneWork = 0;
  auto Report = [&](std::uint64_t ADone) {
    return !AControl.Progress || AControl.Progress((DoneWork + static_cast<double>(ADone)) / Work);
  };

  // Turns of every slot: counters of the successors in the pair, the best
  // removal, the slots lost at once.
  auto Init = [&](std::uint64_t ABegin, std::uint64_t AEnd, int AWorker) {
    std::array<std::uint32_t, 128> Succ;
    TBuckets &Done = WorkerDone[static_cast<std::size_t>(AWorker)];
    TBuckets &Cand = WorkerCandidates[static_cast<std::size_t>(AWorker)];
    for (std::uint64_t G = ABegin; G < AEnd; ++G) {
      int Part;
      std::uint32_t M, O;
      Pair.Position(static_cast<std::uint32_t>(G), Part, M, O);
      const TSubspace &Space = *Pair.Part[Part];
      // Only a class with a stabiliser has slots whose canonical index differs from their own;
      // Index maps the position back to its canonical slot, and a mismatch marks this one as
      // unused.
      if (Space.ClassHasStabiliser(static_cast<std::uint32_t>(G - Pair.Offset[Part]) /
                                   Space.Stride()) &&
          Pair.Offset[Part] + Space.Index(M, O) != G) {
        Count[G] = NotCanonical;
        continue;
      }
      // After a turn the other side moves, so successors are indexed with OC as the mover count,
      // and a removal leaves it OC - 1.
      const std::int32_t OC = Space.Other();
      const TSolvedView &Lower = LowerFor(OC);
      std::int32_t NSucc = 0;
      bool Any = false, CapDraw = false;
      std::int32_t CapWin = 0, CapLoss = 0;
      ForEachTurn(M, O, [&](int F, int T, int X) {
        Any = true;
        const std::uint32_t M2 = M ^ (1u << F) ^ (1u << T);
        if (X < 0) {
          // A turn without a removal stays inside the pair with the sides exchanged.
          Succ[static_cast<std::size_t>(NSucc++)] = Pair.Index(OC, O, M2);
          return;
        }
        // Taking one of 3 pieces leaves 2: the turn wins at once, at distance 1.
        if (OC - 1 < 3) {
          CapWin = 1;
          return;
        }
        // V is from the view of the side taken from, now to move: odd means it wins in V, so this
        // removal loses in V + 1 and the longest such loss is kept; even means it loses, so the
        // shortest win V + 1 is kept. V 0 gives a win in 1.
        const std::uint8_t V = Lower.Values[Lower.Space->Index(O ^ (1u << X), M2)];
        if (V == DrawValue)
          CapDraw = true;
        else if (V & 1)
          CapLoss = std::max<std::int32_t>(CapLoss, V + 1);
        else if (CapWin == 0 || V + 1 < CapWin)
          CapWin = V + 1;
      });
      NSucc = Unique(Succ.data(), NSucc);
      Count[G] = static_cast<std::uint8_t>(NSucc);
      // No turn at all: the side to move loses now, at distance 0.
      if (!Any) {
        Value[G] = 0;
        Done[0].push_back(static_cast<std::uint32_t>(G));
        continue;
      }
      // CapLoss reaches 254 when V is 253, past the byte's distance range.
      if (CapLoss > MaxDistance) Overflow.store(true);
      if (CapWin != 0) {
        // A removal win is only a candidate: a shorter win through the pair may reach the slot
        // first at a lower level, and the candidate is then dropped.
        Cand[static_cast<std::size_t>(CapWin)].push_back(static_cast<std::uint32_t>(G));
        Summary[G] = NeverLoses;
      } else if (CapDraw) {
        Summary[G] = NeverLoses;
      } else {
        // Summary is the longest loss by a removal, the least the slot's loss distance can be; 0
        // when the slot has no removal.
        Summary[G] = static_cast<std::uint8_t>(std::min<std::int32_t>(CapLoss, MaxDistance));
        // Every turn is a losing removal (CapLoss is then at least 2), so the loss is already
        // known.
        if (NSucc == 0) {
          Value[G] = Summary[G];
          Done[static_cast<std::size_t>(CapLoss)].push_back(static_cast<std::uint32_t>(G));
        }
      }
    }
  };
  if (!ParallelFor(N, Threads, Init, Report)) return false;
  DoneWork += static_cast<double>(N);

  std::vector<std::uint32_t> Level;
  std::uint64_t Resolved = 0;
  std::atomic<bool> Broken{false};
  // Levels run in increasing distance, so the first value a slot gets is its shortest win, and a
  // loss is set only once all its successors have resolved.
  for (std::int32_t L = 0; L < Levels; ++L) {
    Level.clear();
    for (auto &W : WorkerDone) {
      Level.insert(Level.end(), W[static_cast<std::size_t>(L)].begin(),
                   W[static_cast<std::size_t>(L)].end());
      std::vector<std::uint32_t>().swap(W[static_cast<std::size_t>(L)]);
    }
    // Candidates are read serially between passes, so a win set by propagation at a lower level
    // has already taken the slot.
    for (auto &W : WorkerCandidates) {
      for (std::uint32_t G : W[static_cast<std::size_t>(L)])
        if (Value[G] == Unresolved) {
          Value[G] = static_cast<std::uint8_t>(L);
          Level.push_back(G);
        }
      std::vector<std::uint32_t>().swap(W[static_cast<std::size_t>(L)]);
    }
    if (Level.empty()) continue;
    // Even levels are losses for their side to move.
    const bool Lost = (L & 1) == 0;
    // Predecessors resolve at L + 1 or later, so a non-empty level at MaxDistance cannot pass
    // values on.
    if (L + 1 > MaxDistance) {
      Overflow.store(true);
      break;
    }
    // Each slot of this level passes its value to the slots whose side to
    // move reaches it by a turn without a removal.
    auto Propagate = [&](std::uint64_t ABegin, std::uint64_t AEnd, int AWorker) {
      std::array<std::uint32_t, 128> Pred;
      TBuckets &Done = WorkerDone[static_cast<std::size_t>(AWorker)];
      for (std::uint64_t I = ABegin; I < AEnd; ++I) {
        int Part;
        std::uint32_t M, O;
        Pair.Position(Level[I], Part, M, O);
        const TSubspace &Space = *Pair.Part[Part];
        const std::int32_t OC = Space.Other();
        std::int32_t NPred = 0;
        ForEachUnmove(M, O, [&](int F, int T) {
          // The predecessor has the other side to move with its piece back on From, and M as its
          // opponent.
          Pred[static_cast<std::size_t>(NPred++)] = Pair.Index(OC, O ^ (1u << T) ^ (1u << F), M);
        });
        NPred = Unique(Pred.data(), NPred);
        for (std::int32_t K = 0; K < NPred; ++K) {
          const std::uint32_t R = Pred[static_cast<std::size_t>(K)];
          std::atomic_ref<std::uint8_t> RV(Value[R]);
          // Quick skip only; the compare-exchange below decides between workers that reach the
          // same R.
          if (RV.load(std::memory_order_relaxed) != Unresolved) continue;
          std::uint8_t Expected = Unresolved;
          // Any turn into a lost slot wins; the first level to reach R gives its shortest win.
          if (Lost) {
            if (RV.compare_exchange_strong(Expected, static_cast<std::uint8_t>(L + 1)))
              Done[static_cast<std::size_t>(L + 1)].push_back(R);
            continue;
          }
          // The predecessor's turn into this slot loses; its counter tracks successors not yet
          // known as wins for the opponent, and 0 before the decrement means more decrements than
          // counted successors.
          const std::uint8_t Before = std::atomic_ref<std::uint8_t>(Count[R]).fetch_sub(1);
          if (Before == 0) Broken.store(true);
          if (Before != 1 || Summary[R] == NeverLoses) continue;
          // The last successor has fallen: R loses, delaying as long as it can between this
          // successor and its removals. L 5 with Summary 8 gives D 8, pushed to bucket 8 for a
          // later level.
          const std::int32_t D = std::max<std::int32_t>(L + 1, Summary[R]);
          if (RV.compare_exchange_strong(Expected, static_cast<std::uint8_t>(D)))
            Done[static_cast<std::size_t>(D)].push_back(R);
        }
      }
    };
    const double Before = DoneWork;
    auto LevelReport = [&](std::uint64_t ADone) {
      return !AControl.Progress ||
             AControl.Progress(std::min(1.0, (Before + static_cast<double>(ADone)) / Work));
    };
    if (!ParallelFor(Level.size(), Threads, Propagate, LevelReport)) return false;
    Resolved += Level.size();
    // N for the first pass plus the slots resolved so far.
    DoneWork = static_cast<double>(N) + static_cast<double>(Resolved);
  }
  if (Overflow.load() || Broken.load()) {
    if (AError != nullptr)
      *AError =
          Overflow.load() ? "a distance does not fit in a byte" : "inconsistent successor counts";
    return false;
  }

  // Unused slots take the value of the slot that stands for them.
  for (int P = 0; P < (Twin ? 1 : 2); ++P) {
    const TSubspace &Space = *Pair.Part[P];
    for (std::uint32_t C = 0; C < Space.ClassCount(); ++C) {
      if (!Space.ClassHasStabiliser(C)) continue;
      for (std::uint32_t I = C * Space.Stride(); I < (C + 1) * Space.Stride(); ++I) {
        // Init marked the unused slots; Index of their position gives the canonical slot holding
        // the value.
        if (Count[Pair.Offset[P] + I] != NotCanonical) continue;
        std::uint32_t M, O;
        Space.Position(I, M, O);
        Value[Pair.Offset[P] + I] = Value[Pair.Offset[P] + Space.Index(M, O)];
      }
    }
  }
  AValuesAB.assign(Value.begin(), Value.begin() + static_cast<std::ptrdiff_t>(AB.Size()));
  if (!Twin) AValuesBA.assign(Value.begin() + static_cast<std::ptrdiff_t>(AB.Size()), Value.end());
  if (AControl.Progress) AControl.Progress(1.0);
  return true;
}

} // namespace TableSolver
