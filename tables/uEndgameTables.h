// Solved endgames of the mill game: for every position after placement in
// which each side has between 3 and K pieces on the board, its exact value
// for the side to move and the number of turns to the end with best play.
// The tables are computed by GenerateEndgameTables, kept as one file per
// sub-space (pieces of the side to move, pieces of the other side) and
// memory-mapped by TEndgameTables.
#pragma once

#include "uBoardFacts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMillEngine;

// For the side to move.
enum class TTableValue : std::uint8_t { Unknown, Win, Draw, Loss };

struct TTableProbe {
  TTableValue Value = TTableValue::Unknown;
  // Turns to the end of the game with best play, for Win and Loss (a loss in
  // 0 is a side to move that has no legal move); 0 otherwise.
  std::int32_t Turns = 0;

  friend bool operator==(const TTableProbe &, const TTableProbe &) = default;
};

// What Open found for one sub-space file.
enum class TTableFileState : std::uint8_t { Valid, Missing, Truncated, Corrupt, OtherVersion };

struct TTableFileStatus {
  std::int32_t Mover = 0; // pieces of the side to move
  std::int32_t Other = 0; // pieces of the other side
  std::string Path;
  TTableFileState State = TTableFileState::Missing;
};

// Once opened, every const member may be called from any number of threads at
// once (the probes only read the mapped files).
class TEndgameTables {
public:
  TEndgameTables();
  ~TEndgameTables();
  TEndgameTables(TEndgameTables &&) noexcept;
  TEndgameTables &operator=(TEndgameTables &&) noexcept;
  TEndgameTables(const TEndgameTables &) = delete;
  TEndgameTables &operator=(const TEndgameTables &) = delete;

  // Maps the table files of AFolder that are complete and valid; a missing,
  // truncated, corrupt or other-version file is left out (and reported by
  // Status), never trusted. True when at least the 3-3 table is usable.
  // Replaces whatever was open before.
  bool Open(const std::string &AFolder);
  void Close();

  // K of the tables opened: every sub-space with 3..K pieces a side is
  // usable (0 when none).
  std::int32_t MaxPieces() const;
  // True when positions with these piece counts on the board are covered.
  bool Covers(std::int32_t AWhite, std::int32_t ABlack) const;

  // APieces: bit p set for a piece on point p (the engine's points 0..23).
  // Both hands empty and no removal pending are the caller's business.
  // Unknown outside the tables or for an impossible board.
  TTableProbe Probe(std::uint32_t AWhite, std::uint32_t ABlack, bool AWhiteToMove) const noexcept;
  // Unknown outside the tables, with pieces in hand or a removal pending.
  TTableProbe Probe(const TMillEngine &AEngine) const noexcept;
  // The value of ATurn (legal in AEngine: the caller's business) for the side
  // that plays it; a turn that leaves the other side 2 pieces wins in 1.
  TTableProbe ProbeTurn(const TMillEngine &AEngine, const TAIMove &ATurn) const noexcept;

  // One entry per sub-space file looked for by the last Open, up to the
  // largest K asked for by any file present.
  const std::vector<TTableFileStatus> &Status() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Smallest and largest K the generator accepts (K = 6 would need about five
// times the disk of K = 5, well past the 128 MB the tables may take).
inline constexpr std::int32_t MinTablePieces = 3;
inline constexpr std::int32_t MaxTablePieces = 5;

// Builds every table up to AMaxPieces in AFolder (created when missing),
// keeping the files that are already complete and valid. AProgress gets 0..1
// and returns false to stop (the files finished so far stay; an unfinished one
// is never left under its final name). AThreads workers (at least 1). True
// when every table is there at the end.
bool GenerateEndgameTables(const std::string &AFolder, std::int32_t AMaxPieces,
                           std::int32_t AThreads, const std::function<bool(double)> &AProgress);
// The reason given when another generator, of this process or another, is
// filling the folder: one at a time holds its lock file, the folder's name
// with ".lock" beside it, so that the folder holds only tables.
inline constexpr const char *TablesBusyError = "another generator is filling the folder";
std::string TablesLockPath(const std::string &AFolder);

// One pair of sub-spaces (A-B and B-A) of a generation.
struct TTablePairReport {
  std::int32_t A = 0, B = 0;
  double Seconds = 0; // wall-clock time of its solution and files
  bool Kept = false;  // its files were valid already
};

// The same, with the reason when it fails ("stopped" when AProgress stopped
// it, TablesBusyError) and, when AReport is given, a line per pair.
bool GenerateEndgameTables(const std::string &AFolder, std::int32_t AMaxPieces,
                           std::int32_t AThreads, const std::function<bool(double)> &AProgress,
                           std::string *AError, std::vector<TTablePairReport> *AReport = nullptr);

// Where the program keeps its tables: $XDG_DATA_HOME/Brelvane/tables, else
// ~/.local/share/Brelvane/tables (empty when neither is known).
std::string DefaultTablesFolder();

// The text of a value as the tools print it: "win in 7", "draw", "loss in 0",
// "unknown".
std::string TableProbeText(const TTableProbe &AProbe);
