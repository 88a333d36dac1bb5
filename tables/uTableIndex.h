// The layout shared by the generator and the probe: the board's 16
// symmetries, the numbering of the positions of one sub-space (pieces of the
// side to move, pieces of the other side) with one slot per class of
// symmetric positions, and the turns on 24-bit piece masks.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace TableIndex {

inline constexpr std::int32_t SymmetryCount = 16;
inline constexpr std::uint32_t BoardMask = (1u << 24) - 1;

// Point p's image under symmetry S: S & 3 quarter turns, S & 4 a reflection
// through the corner a7's diagonal, S & 8 the exchange of the inner and the
// outer ring.
std::int32_t MapPoint(std::int32_t S, std::int32_t APoint);
std::uint32_t MapMask(std::int32_t S, std::uint32_t AMask);

std::uint64_t Binomial(std::int32_t N, std::int32_t K);

// Masks of the points next to each point, of the mills through each point.
extern const std::array<std::uint32_t, 24> NeighbourMask;
extern const std::array<std::array<std::uint32_t, 2>, 24> MillsThrough;
extern const std::array<std::uint32_t, 16> MillMask;

// The pieces of AMask that stand in a mill of AMask.
std::uint32_t InMill(std::uint32_t AMask);
inline bool ClosesMill(std::uint32_t AMask, std::int32_t APoint) {
  const auto &M = MillsThrough[static_cast<std::size_t>(APoint)];
  return (AMask & M[0]) == M[0] || (AMask & M[1]) == M[1];
}
// The opposing pieces a closed mill may take.
inline std::uint32_t Removable(std::uint32_t AOpp) {
  const std::uint32_t Free = AOpp & ~InMill(AOpp);
  return Free != 0 ? Free : AOpp;
}

// Calls AVisit(From, To, Remove) for every turn of the side to move, whose
// pieces are AMover, against AOther (Remove -1 for a turn that closes no
// mill); it flies with 3 pieces.
template <class TVisit>
void ForEachTurn(std::uint32_t AMover, std::uint32_t AOther, TVisit &&AVisit) {
  const std::uint32_t Empty = ~(AMover | AOther) & BoardMask;
  const bool Flying = std::popcount(AMover) == 3;
  std::uint32_t Takeable = 0;
  bool TakeableKnown = false;
  for (std::uint32_t From = AMover; From != 0; From &= From - 1) {
    const int F = std::countr_zero(From);
    std::uint32_t To = Flying ? Empty : NeighbourMask[static_cast<std::size_t>(F)] & Empty;
    for (; To != 0; To &= To - 1) {
      const int T = std::countr_zero(To);
      const std::uint32_t After = AMover ^ (1u << F) ^ (1u << T);
      if (!ClosesMill(After, T)) {
        AVisit(F, T, -1);
        continue;
      }
      if (!TakeableKnown) {
        Takeable = Removable(AOther);
        TakeableKnown = true;
      }
      for (std::uint32_t X = Takeable; X != 0; X &= X - 1) AVisit(F, T, std::countr_zero(X));
    }
  }
}

// Calls AVisit(From, To) for every move of the side not to move (pieces
// AOther) from From to To that leads to this position without closing a mill.
template <class TVisit>
void ForEachUnmove(std::uint32_t AMover, std::uint32_t AOther, TVisit &&AVisit) {
  const std::uint32_t Empty = ~(AMover | AOther) & BoardMask;
  const bool Flying = std::popcount(AOther) == 3;
  for (std::uint32_t To = AOther; To != 0; To &= To - 1) {
    const int T = std::countr_zero(To);
    if (ClosesMill(AOther, T)) continue;
    std::uint32_t From = Flying ? Empty : NeighbourMask[static_cast<std::size_t>(T)] & Empty;
    for (; From != 0; From &= From - 1) AVisit(std::countr_zero(From), T);
  }
}

// The positions with AMover pieces for the side to move and AOther for the
// other: the mover's pieces name a class of piece sets under the 16
// symmetries (its representative stands for it), the other's pieces are
// ranked among the points the representative leaves free. A slot whose
// position has a smaller symmetric image of the same class is never used.
class TSubspace {
public:
  TSubspace(std::int32_t AMover, std::int32_t AOther);

  std::int32_t Mover() const { return FMover; }
  std::int32_t Other() const { return FOther; }
  std::uint64_t Size() const { return static_cast<std::uint64_t>(FReps.size()) * FStride; }
  std::uint32_t ClassCount() const { return static_cast<std::uint32_t>(FReps.size()); }
  std::uint32_t Stride() const { return FStride; }

  // The slot of the position; AMover and AOther hold the counts of pieces
  // of this sub-space and do not overlap.
  std::uint32_t Index(std::uint32_t AMover, std::uint32_t AOther) const noexcept;
  // The position of a slot.
  void Position(std::uint32_t AIndex, std::uint32_t &AMover, std::uint32_t &AOther) const;
  // False for a slot that a smaller symmetric slot stands for.
  bool IsCanonical(std::uint32_t AIndex) const;
  // True when the representative of the class has symmetries of its own.
  bool ClassHasStabiliser(std::uint32_t AClass) const { return FStab[AClass] != 1; }

private:
  std::uint32_t RankOther(std::uint32_t AClass, std::uint32_t AOther) const noexcept;

  std::int32_t FMover;
  std::int32_t FOther;
  std::uint32_t FStride;
  std::vector<std::uint32_t> FReps;                     // class -> mask
  std::vector<std::uint16_t> FStab;                     // class -> symmetries fixing the rep
  std::vector<std::array<std::uint8_t, 24>> FFreeRank;  // class -> point -> rank among free points
  std::vector<std::array<std::uint8_t, 24>> FFreePoint; // class -> rank -> point
  // Colex rank of a mover set -> its class and the symmetries taking it to
  // the representative.
  std::vector<std::uint32_t> FClassOf;
  std::vector<std::uint16_t> FToRep;
};

// Colex rank of a set of points among the sets of the same size.
std::uint32_t ColexRank(std::uint32_t AMask);

} // namespace TableIndex
