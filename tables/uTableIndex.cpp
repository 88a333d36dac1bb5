/*
 * Numbers the positions of one sub-space compactly, up to the board's symmetries. The mover's
 * piece set is reduced to a class whose representative is its smallest-rank image. The other
 * side's pieces are ranked among the points left free by that representative, so Index is class
 * times stride plus that rank, and Position inverts it. Also builds bitmask tables for neighbours
 * and mills from the board facts.
 */
#include "uTableIndex.h"

#include "uBoardFacts.h"

#include <bit>

namespace TableIndex {

namespace {

// Pascal's triangle up to 24 points, used for every colex rank and unrank below.
struct TBinomials {
  std::uint64_t C[25][25] = {};
  TBinomials() {
    for (int N = 0; N <= 24; ++N) {
      C[N][0] = 1;
      for (int K = 1; K <= N; ++K) C[N][K] = C[N - 1][K - 1] + (K <= N - 1 ? C[N - 1][K] : 0);
    }
  }
};
const TBinomials Binomials;

struct TMapTables {
  std::uint8_t Point[SymmetryCount][24];
  std::uint32_t Byte[SymmetryCount][3][256];
  // Each point is ring times 8 plus a position 0..7. Bit 2 of S mirrors the position, bits 0-1
  // rotate by two positions each, and bit 3 swaps the first and third rings.
  TMapTables() {
    for (int S = 0; S < SymmetryCount; ++S) {
      for (int P = 0; P < 24; ++P) {
        int Ring = P / 8, I = P % 8;
        if (S & 4) I = (8 - I) % 8;
        I = (I + 2 * (S & 3)) % 8;
        if (S & 8) Ring = 2 - Ring;
        Point[S][P] = static_cast<std::uint8_t>(Ring * 8 + I);
      }
      // Per-byte images let MapMask map a 24-bit mask with three lookups instead of 24 point
      // moves.
      for (int B = 0; B < 3; ++B)
        for (int V = 0; V < 256; ++V) {
          std::uint32_t M = 0;
          for (int Bit = 0; Bit < 8; ++Bit)
            if (V & (1 << Bit)) M |= 1u << Point[S][B * 8 + Bit];
          Byte[S][B][V] = M;
        }
    }
  }
};
const TMapTables Maps;

std::array<std::uint32_t, 24> MakeNeighbours() {
  std::array<std::uint32_t, 24> R{};
  for (int P = 0; P < 24; ++P)
    for (int N : Adjacency[P])
      if (N >= 0) R[static_cast<std::size_t>(P)] |= 1u << N;
  return R;
}

std::array<std::uint32_t, 16> MakeMills() {
  std::array<std::uint32_t, 16> R{};
  for (int M = 0; M < MillCount; ++M)
    R[static_cast<std::size_t>(M)] =
        (1u << Mills[M][0]) | (1u << Mills[M][1]) | (1u << Mills[M][2]);
  return R;
}

// Up to two mill masks per point are stored, in the order of Mills.
std::array<std::array<std::uint32_t, 2>, 24> MakeMillsThrough() {
  std::array<std::array<std::uint32_t, 2>, 24> R{};
  std::array<int, 24> Count{};
  for (int M = 0; M < MillCount; ++M)
    for (int I = 0; I < 3; ++I) {
      const int P = Mills[M][I];
      R[static_cast<std::size_t>(P)]
       [static_cast<std::size_t>(Count[static_cast<std::size_t>(P)]++)] =
           (1u << Mills[M][0]) | (1u << Mills[M][1]) | (1u << Mills[M][2]);
    }
  return R;
}

} // namespace

const std::array<std::uint32_t, 24> NeighbourMask = MakeNeighbours();
const std::array<std::array<std::uint32_t, 2>, 24> MillsThrough = MakeMillsThrough();
const std::array<std::uint32_t, 16> MillMask = MakeMills();

std::int32_t MapPoint(std::int32_t S, std::int32_t APoint) { return Maps.Point[S][APoint]; }

std::uint32_t MapMask(std::int32_t S, std::uint32_t AMask) {
  return Maps.Byte[S][0][AMask & 0xFF] | Maps.Byte[S][1][(AMask >> 8) & 0xFF] |
         Maps.Byte[S][2][(AMask >> 16) & 0xFF];
}

std::uint64_t Binomial(std::int32_t N, std::int32_t K) {
  if (N < 0 || K < 0 || K > N || N > 24) return 0;
  return Binomials.C[N][K];
}

// Returns the union of the mills whose three points are all set in AMask.
std::uint32_t InMill(std::uint32_t AMask) {
  std::uint32_t R = 0;
  for (std::uint32_t M : MillMask)
    if ((AMask & M) == M) R |= M;
  return R;
}

// Sums C(p, i) for the i-th lowest set point p. {0,2} ranks C(0,1)+C(2,2) = 1, and {1,2} ranks 2.
std::uint32_t ColexRank(std::uint32_t AMask) {
  std::uint32_t R = 0;
  int I = 1;
  while (AMask != 0) {
    const int P = std::countr_zero(AMask);
    AMask &= AMask - 1;
    R += static_cast<std::uint32_t>(Binomials.C[P][I]);
    ++I;
  }
  return R;
}

TSubspace::TSubspace(std::int32_t AMover, std::int32_t AOther)
    : FMover(AMover), FOther(AOther),
      FStride(static_cast<std::uint32_t>(Binomial(24 - AMover, AOther))) {
  const std::uint32_t Sets = static_cast<std::uint32_t>(Binomial(24, AMover));
  FClassOf.assign(Sets, ~0u);
  FToRep.assign(Sets, 0);
  // Visit the sets in colex order; the first of each class is its
  // representative (the image of smallest rank).
  std::uint32_t Mask = (1u << AMover) - 1;
  for (std::uint32_t R = 0; R < Sets; ++R) {
    if (FClassOf[R] == ~0u) {
      const std::uint32_t Class = static_cast<std::uint32_t>(FReps.size());
      FReps.push_back(Mask);
      std::uint16_t Stab = 0;
      for (int S = 0; S < SymmetryCount; ++S) {
        const std::uint32_t Image = MapMask(S, Mask);
        const std::uint32_t IR = ColexRank(Image);
        // Every image is marked with this class, so later sets in the same class are passed over.
        // Stab records the symmetries that fix the representative.
        FClassOf[IR] = Class;
        if (Image == Mask) Stab |= static_cast<std::uint16_t>(1u << S);
      }
      FStab.push_back(Stab);
      // Rank gives each free point its rank among the free points, with 0xFF for the
      // representative's own points; Point is the reverse mapping.
      std::array<std::uint8_t, 24> Rank{}, Point{};
      int Q = 0;
      for (int P = 0; P < 24; ++P) {
        Rank[static_cast<std::size_t>(P)] = 0xFF;
        if (!(Mask & (1u << P))) {
          Rank[static_cast<std::size_t>(P)] = static_cast<std::uint8_t>(Q);
          Point[static_cast<std::size_t>(Q)] = static_cast<std::uint8_t>(P);
          ++Q;
        }
      }
      FFreeRank.push_back(Rank);
      FFreePoint.push_back(Point);
    }
    // Next set of the same size in colex order (Gosper's hack).
    const std::uint32_t C = Mask & (0u - Mask);
    const std::uint32_t Rr = Mask + C;
    Mask = (((Rr ^ Mask) >> 2) / C) | Rr;
  }
  // The symmetries that take each set to its representative.
  Mask = (1u << AMover) - 1;
  // A second pass is needed because the representative of each set is known only once every class
  // exists.
  for (std::uint32_t R = 0; R < Sets; ++R) {
    const std::uint32_t Rep = FReps[FClassOf[R]];
    std::uint16_t To = 0;
    for (int S = 0; S < SymmetryCount; ++S)
      if (MapMask(S, Mask) == Rep) To |= static_cast<std::uint16_t>(1u << S);
    FToRep[R] = To;
    const std::uint32_t C = Mask & (0u - Mask);
    const std::uint32_t Rr = Mask + C;
    Mask = (((Rr ^ Mask) >> 2) / C) | Rr;
  }
}

// Renumbering points by their free rank gives a colex rank in 0..Stride-1 for any set of FOther
// free points.
std::uint32_t TSubspace::RankOther(std::uint32_t AClass, std::uint32_t AOther) const noexcept {
  const auto &Rank = FFreeRank[AClass];
  std::uint32_t R = 0;
  int I = 1;
  while (AOther != 0) {
    const int P = std::countr_zero(AOther);
    AOther &= AOther - 1;
    R += static_cast<std::uint32_t>(Binomials.C[Rank[static_cast<std::size_t>(P)]][I]);
    ++I;
  }
  return R;
}

// When the representative has non-trivial stabilisers, several symmetries reach it. Taking the
// smallest resulting rank gives all symmetric positions the same slot.
std::uint32_t TSubspace::Index(std::uint32_t AMover, std::uint32_t AOther) const noexcept {
  const std::uint32_t R = ColexRank(AMover);
  const std::uint32_t Class = FClassOf[R];
  std::uint32_t To = FToRep[R];
  std::uint32_t Best = ~0u;
  while (To != 0) {
    const int S = std::countr_zero(To);
    To &= To - 1;
    const std::uint32_t Rank = RankOther(Class, MapMask(S, AOther));
    if (Rank < Best) Best = Rank;
  }
  return Class * FStride + Best;
}

// Unranks greedily from the largest element: for each I, Q drops to the largest value with C(Q, I)
// <= R. Q starts at 23 - FMover, the highest free rank.
void TSubspace::Position(std::uint32_t AIndex, std::uint32_t &AMover, std::uint32_t &AOther) const {
  const std::uint32_t Class = AIndex / FStride;
  std::uint32_t R = AIndex % FStride;
  AMover = FReps[Class];
  std::uint32_t O = 0;
  int Q = 23 - FMover;
  for (int I = FOther; I >= 1; --I) {
    while (Binomials.C[Q][I] > R) --Q;
    R -= static_cast<std::uint32_t>(Binomials.C[Q][I]);
    O |= 1u << FFreePoint[Class][static_cast<std::size_t>(Q)];
    --Q;
  }
  AOther = O;
}

// When ClassHasStabiliser is false every slot counts as canonical. Otherwise a slot is canonical
// only when re-indexing its own position returns it; the rest duplicate a slot that Index returns
// instead.
bool TSubspace::IsCanonical(std::uint32_t AIndex) const {
  if (!ClassHasStabiliser(AIndex / FStride)) return true;
  std::uint32_t M, O;
  Position(AIndex, M, O);
  return Index(M, O) == AIndex;
}

} // namespace TableIndex
