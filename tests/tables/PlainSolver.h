// A second solver of the endgames, written apart from the library: no
// symmetry, every position in its own slot, the engine's tables of lines and
// mills, and a forward fixed-point iteration: in sweep k a position is won
// when one of its turns reaches a position lost in k - 1, lost when all of its
// turns reach positions won in at most k - 1. Only the positions next to one
// decided in the sweep before are looked at again.
#pragma once

#include "uBoardFacts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace PlainSolver {

// A position: pieces of the side to move and of the other side.
struct TPos {
  std::uint32_t Mover;
  std::uint32_t Other;
};

// One turn's result: the position for the side that moves next, or the
// other side left with 2 pieces.
struct TNext {
  TPos Pos;
  bool OtherBeaten;
};

inline int Count(std::uint32_t AMask) { return std::popcount(AMask); }

// Per point: the points next to it and the (two) mills through it, from the
// engine's tables.
struct TFacts {
  std::uint32_t Next[PointCount] = {};
  std::uint32_t MillsAt[PointCount][2] = {};
  TFacts() {
    for (int P = 0; P < PointCount; ++P)
      for (int N : Adjacency[P])
        if (N >= 0) Next[P] |= 1u << N;
    int Seen[PointCount] = {};
    for (const auto &Row : Mills) {
      const std::uint32_t M = (1u << Row[0]) | (1u << Row[1]) | (1u << Row[2]);
      for (int P : Row) MillsAt[P][Seen[P]++] = M;
    }
  }
};
inline const TFacts Facts;

inline bool InMill(std::uint32_t AMask, int APoint) {
  const std::uint32_t A = Facts.MillsAt[APoint][0], B = Facts.MillsAt[APoint][1];
  return (AMask & A) == A || (AMask & B) == B;
}

// Every turn of the side to move, a turn that closes a mill once per piece
// it may take.
inline void Turns(const TPos &AP, std::vector<TNext> &AOut) {
  AOut.clear();
  const std::uint32_t Free = ~(AP.Mover | AP.Other) & ((1u << PointCount) - 1);
  const bool Flying = Count(AP.Mover) == 3;
  std::uint32_t Outside = 0;
  for (std::uint32_t R = AP.Other; R != 0; R &= R - 1)
    if (!InMill(AP.Other, std::countr_zero(R))) Outside |= R & (0u - R);
  const std::uint32_t Takeable = Outside != 0 ? Outside : AP.Other;
  for (std::uint32_t Fs = AP.Mover; Fs != 0; Fs &= Fs - 1) {
    const int F = std::countr_zero(Fs);
    for (std::uint32_t Ts = Flying ? Free : Free & Facts.Next[F]; Ts != 0; Ts &= Ts - 1) {
      const int T = std::countr_zero(Ts);
      const std::uint32_t After = (AP.Mover & ~(1u << F)) | (1u << T);
      if (!InMill(After, T)) {
        AOut.push_back({{AP.Other, After}, false});
        continue;
      }
      for (std::uint32_t Xs = Takeable; Xs != 0; Xs &= Xs - 1) {
        const std::uint32_t Left = AP.Other & ~(Xs & (0u - Xs));
        AOut.push_back({{Left, After}, Count(Left) < 3});
      }
    }
  }
}

// Values: -1 undecided (a draw in the end), else the distance in turns, even
// for a loss and odd for a win of the side to move.
class TSolver {
public:
  TSolver() {
    for (int N = 0; N <= 24; ++N) {
      FC[N][0] = 1;
      for (int K = 1; K <= 8; ++K) FC[N][K] = N == 0 ? 0 : FC[N - 1][K - 1] + FC[N - 1][K];
    }
  }

  // Solves the positions with A and B pieces (and B and A); the ones with a
  // piece fewer on either side must be solved before.
  void Solve(int A, int B) {
    for (int Side = 0; Side < 2; ++Side) {
      const int M = Side == 0 ? A : B, O = Side == 0 ? B : A;
      FTables[M][O].assign(FC[24][M] * FC[24][O], -1);
      FSeen[M][O].assign(FC[24][M] * FC[24][O], 0);
    }
    std::vector<TPos> All;
    EnumeratePositions(A, B, All);
    if (A != B) EnumeratePositions(B, A, All);

    // Turns into other sub-spaces (decided already) wake a position in the
    // sweep after their distance.
    std::vector<std::vector<TPos>> Scheduled(256);
    std::vector<TNext> Next;
    for (const TPos &P : All) {
      Turns(P, Next);
      std::array<bool, 256> Wake{};
      if (Next.empty()) Wake[0] = true;
      for (const TNext &N : Next) {
        if (N.OtherBeaten)
          Wake[1] = true;
        else if (Count(N.Pos.Mover) + Count(N.Pos.Other) != A + B && Value(N.Pos) >= 0)
          Wake[static_cast<std::size_t>(Value(N.Pos) + 1)] = true;
      }
      for (std::size_t K = 0; K < Wake.size(); ++K)
        if (Wake[K]) Scheduled[K].push_back(P);
    }
    std::vector<TPos> Decided, Now;
    for (int K = 0; K < 255; ++K) {
      Now.clear();
      auto Consider = [&](const TPos &P) {
        if (Value(P) >= 0) return;
        std::uint8_t &Seen = SeenRef(P);
        if (Seen == K + 1) return;
        Seen = static_cast<std::uint8_t>(K + 1);
        const int V = Evaluate(P, K, Next);
        if (V < 0) return;
        if (V != K) ++FAnomalies;
        Ref(P) = static_cast<std::int16_t>(V);
        Now.push_back(P);
      };
      for (const TPos &P : Scheduled[static_cast<std::size_t>(K)]) Consider(P);
      std::vector<TPos>().swap(Scheduled[static_cast<std::size_t>(K)]);
      for (const TPos &D : Decided) Predecessors(D, Consider);
      Decided.swap(Now);
    }
  }

  // Positions decided in a sweep other than their distance: never, when the
  // iteration is right.
  int Anomalies() const { return FAnomalies; }

  int Value(const TPos &AP) const {
    const int M = Count(AP.Mover), O = Count(AP.Other);
    return FTables[M][O][Rank(AP.Mover) * FC[24][O] + Rank(AP.Other)];
  }

private:
  std::vector<std::int16_t> &Table(int M, int O) { return FTables[M][O]; }
  std::uint8_t &SeenRef(const TPos &AP) {
    const int M = Count(AP.Mover), O = Count(AP.Other);
    return FSeen[M][O][Rank(AP.Mover) * FC[24][O] + Rank(AP.Other)];
  }
  std::int16_t &Ref(const TPos &AP) {
    const int M = Count(AP.Mover), O = Count(AP.Other);
    return FTables[M][O][Rank(AP.Mover) * FC[24][O] + Rank(AP.Other)];
  }

  std::uint64_t Rank(std::uint32_t AMask) const {
    std::uint64_t R = 0;
    int I = 0;
    for (; AMask != 0; AMask &= AMask - 1) R += FC[std::countr_zero(AMask)][++I];
    return R;
  }

  static void Subsets(int AFrom, int ALeft, std::uint32_t AMask, std::uint32_t AForbidden,
                      std::vector<std::uint32_t> &AOut) {
    if (ALeft == 0) {
      AOut.push_back(AMask);
      return;
    }
    for (int P = AFrom; P < PointCount; ++P)
      if (!((AForbidden >> P) & 1)) Subsets(P + 1, ALeft - 1, AMask | (1u << P), AForbidden, AOut);
  }

  static void EnumeratePositions(int A, int B, std::vector<TPos> &AOut) {
    std::vector<std::uint32_t> Movers, Others;
    Subsets(0, A, 0, 0, Movers);
    for (std::uint32_t M : Movers) {
      Others.clear();
      Subsets(0, B, 0, M, Others);
      for (std::uint32_t O : Others) AOut.push_back({M, O});
    }
  }

  // The value in sweep K: only values decided before it count.
  int Evaluate(const TPos &AP, int K, std::vector<TNext> &ANext) const {
    Turns(AP, ANext);
    if (ANext.empty()) return 0;
    int BestWin = 1 << 20, WorstLoss = 0;
    bool AllWon = true;
    for (const TNext &N : ANext) {
      const int V = N.OtherBeaten ? 0 : Value(N.Pos);
      if (V < 0 || V >= K) {
        AllWon = false;
        continue;
      }
      if (V % 2 == 0)
        BestWin = std::min(BestWin, V + 1);
      else
        WorstLoss = std::max(WorstLoss, V + 1);
    }
    if (BestWin < (1 << 20)) return BestWin;
    if (AllWon) return WorstLoss;
    return -1;
  }

  // The positions whose side to move reaches AP by a turn that takes
  // nothing: the other side's last piece moved back.
  template <class TVisit> void Predecessors(const TPos &AP, TVisit &&AVisit) const {
    const std::uint32_t Free = ~(AP.Mover | AP.Other) & ((1u << PointCount) - 1);
    const bool Flying = Count(AP.Other) == 3;
    for (std::uint32_t Ts = AP.Other; Ts != 0; Ts &= Ts - 1) {
      const int T = std::countr_zero(Ts);
      if (InMill(AP.Other, T)) continue;
      for (std::uint32_t Fs = Flying ? Free : Free & Facts.Next[T]; Fs != 0; Fs &= Fs - 1)
        AVisit(TPos{(AP.Other & ~(1u << T)) | (1u << std::countr_zero(Fs)), AP.Mover});
    }
  }

  std::uint64_t FC[25][9] = {};
  std::vector<std::int16_t> FTables[10][10];
  std::vector<std::uint8_t> FSeen[10][10];
  int FAnomalies = 0;
};

} // namespace PlainSolver
