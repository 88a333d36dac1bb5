// The usual notation of the mill game: points on the 7 x 7 grid ("a1" to
// "g7", columns from the left, rows from the near side), turns ("d6",
// "a1-a4", "d6xb4") and whole game records.
#pragma once

#include "uEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "a7" for point 0 ... "c4" for point 23; empty outside 0..23.
std::string PointName(std::int32_t APos);
// The point of a name in either case, or -1.
std::int32_t PointOfName(std::string_view AName);

// One turn in notation; a turn with no target is empty.
std::string TurnText(const TAIMove &ATurn);

// How a recorded game ended: its last token "1-0", "0-1" or "1/2-1/2".
enum class TGameResult : std::uint8_t { None, WhiteWins, BlackWins, Draw };

// The result token, empty for None.
std::string ResultText(TGameResult AResult);

// A game: where it started (empty: the opening), its turns in order and,
// once it has ended, its result.
struct TGameRecord {
  std::string Start;
  std::vector<TAIMove> Turns;
  TGameResult Result = TGameResult::None;

  friend bool operator==(const TGameRecord &, const TGameRecord &) = default;
};

// "[Start "..."]" on a line of its own when the game did not begin at the
// opening, then the turns numbered in pairs ("1. d6 f4 2. d2 b4xd6"), a game
// that starts with Black to move beginning "1... b4". The opening with no
// turn is written as its start line, so that it reads back. The result, if
// any, is the last token.
std::string WriteRecord(const TGameRecord &ARecord);

// The first line of a game file: the desktop knows a saved game by it.
// Never translated, never changed.
inline constexpr char GameFileTag[] = "[Game \"Brelvane\"]";
// A record as a game file holds it: the tag line, then WriteRecord's text.
std::string WriteGameFile(const TGameRecord &ARecord);

// The bound of a game read from a file, a paste or the kept game: no game
// played by people or programs comes near it, and everything it takes to
// read and keep stays small.
inline constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;
inline constexpr std::size_t MaxRecordTurns = 20000;

enum class TRecordProblem : std::uint8_t {
  Empty,             // no position and no turn
  BadStart,          // the [Start "..."] line or the position text cannot be read
  UnknownToken,      // neither a move number nor a turn
  IllegalTurn,       // the placement or move is not legal here
  MissingRemoval,    // the turn closes a mill but takes nothing
  ForbiddenRemoval,  // the piece named cannot be taken
  UnexpectedRemoval, // a removal after a turn that closes no mill
  GameOver,          // a turn after the end of the game, or after the result
  TooLarge,          // more than MaxRecordBytes of text or MaxRecordTurns turns
  NotAGame,          // binary, not UTF-8 text, or no move at all on its first line
};

// Why a text is not a game: the first token that could not be read or
// played, counted from 1 over the blank-separated tokens of the text (a
// [Start "..."] line is one token).
struct TRecordError {
  std::int32_t TokenNumber = 0;
  std::string Token;
  TRecordProblem Problem = TRecordProblem::Empty;
};

// Reads a record written by WriteRecord, forgivingly: any white space, move
// numbers optional, point names in either case; a position text alone is a
// game that starts there. Every turn is played through a rules engine, so
// the result is a legal game; on failure AError says where and nothing else
// is returned. A leading [Game "..."] line, as a game file begins, is
// skipped (it counts as one token). The text is read token by token and the
// reading stops at the first bad one; a text over the bound is refused before
// it is read. A result token must be the last and fit the position: a win
// for the side that has won, a draw for a game the rules have not ended.
bool ReadRecord(std::string_view AText, TGameRecord &ARecord, TRecordError &AError);

// The engine's TurnFault as a problem of a record; none when the turn is legal.
std::optional<TRecordProblem> TurnProblem(const TMillEngine &AEngine, const TAIMove &ATurn);

// AText cut to at most AMaxBytes at a character boundary ("..." added when
// cut), with control and bidirectional formatting characters shown as
// U+FFFD, so that a quoted item cannot break or reorder a message.
std::string QuotableItem(std::string_view AText, std::size_t AMaxBytes = 60);

// TMillEngine::PlayTurn.
bool PlayTurn(TMillEngine &AEngine, const TAIMove &ATurn);
