// The board of the mill game as every part of the program knows it: its
// points, the pieces of each side, the mills, the lines between points, and
// one turn.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::int32_t PointCount = 24;
inline constexpr std::int32_t PiecesPerSide = 9;
inline constexpr std::int32_t MillCount = 16;
// Most neighbours a point has; shorter rows of Adjacency end with -1.
inline constexpr std::int32_t MaxNeighbours = 4;

enum TPieceColor : std::uint8_t { pcEmpty = 0, pcWhite = 1, pcBlack = 2 };

using TBoardArray = std::array<TPieceColor, PointCount>;

// Rows and entry order are part of the interface: move generation visits
// neighbours in this order, so it must never change.
inline constexpr std::int32_t Adjacency[PointCount][MaxNeighbours] = {
    {1, 7, -1, -1},   {0, 2, 9, -1},    {1, 3, -1, -1},   {2, 4, 11, -1},   {3, 5, -1, -1},
    {4, 6, 13, -1},   {5, 7, -1, -1},   {6, 0, 15, -1},   {9, 15, -1, -1},  {8, 10, 1, 17},
    {9, 11, -1, -1},  {10, 12, 3, 19},  {11, 13, -1, -1}, {12, 14, 5, 21},  {13, 15, -1, -1},
    {14, 8, 7, 23},   {17, 23, -1, -1}, {16, 18, 9, -1},  {17, 19, -1, -1}, {18, 20, 11, -1},
    {19, 21, -1, -1}, {20, 22, 13, -1}, {21, 23, -1, -1}, {22, 16, 15, -1},
};

inline constexpr std::int32_t Mills[MillCount][3] = {
    {0, 1, 2},    {2, 3, 4},   {4, 5, 6},    {6, 7, 0},    {8, 9, 10},   {10, 11, 12},
    {12, 13, 14}, {14, 15, 8}, {16, 17, 18}, {18, 19, 20}, {20, 21, 22}, {22, 23, 16},
    {1, 9, 17},   {3, 11, 19}, {5, 13, 21},  {7, 15, 23},
};

// Column, row on the 7 x 7 grid; row 0 is the far edge of the board.
inline constexpr std::int32_t PointCoords[PointCount][2] = {
    {0, 0}, {3, 0}, {6, 0}, {6, 3}, {6, 6}, {3, 6}, {0, 6}, {0, 3}, {1, 1}, {3, 1}, {5, 1}, {5, 3},
    {5, 5}, {3, 5}, {1, 5}, {1, 3}, {2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3},
};

inline constexpr bool IsPoint(std::int32_t APos) { return APos >= 0 && APos < PointCount; }

// One complete turn: a placement (FromPos -1) or a move, and the piece it
// takes (RemovePos -1 when none). All three -1 means no turn.
struct TAIMove {
  std::int32_t FromPos;
  std::int32_t ToPos;
  std::int32_t RemovePos;

  friend bool operator==(const TAIMove &, const TAIMove &) = default;
};

inline constexpr TAIMove NoAIMove{-1, -1, -1};
