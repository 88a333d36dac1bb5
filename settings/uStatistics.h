// How a person fares: games won, lost and drawn and the longest winning
// streak, per opponent and per colour the person played, kept in
// HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Statistics.
#pragma once

#include "uBoardFacts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char *StatisticsRegistryKey = "Software\\Korbisk\\Vesnar\\Statistics";

// Opponents 0..9 are the levels 1..10, then the Master, then another person.
inline constexpr int OpponentCount = 12;
inline constexpr int OpponentMaster = 10;
inline constexpr int OpponentPerson = 11;

enum class TGameOutcome : std::uint8_t { Won, Lost, Drawn };

struct TStatLine {
  std::int32_t Won = 0;
  std::int32_t Lost = 0;
  std::int32_t Drawn = 0;
  // Wins in a row up to the last game, and the most there ever were.
  std::int32_t Streak = 0;
  std::int32_t BestStreak = 0;

  std::int64_t Games() const { return std::int64_t{Won} + Lost + Drawn; }
  void Count(TGameOutcome AOutcome);
  friend bool operator==(const TStatLine &, const TStatLine &) = default;
};

// Where a finished game is counted. A game between two people is counted
// once, as White's result against "a person": both sat at the same board, and
// counting it for each colour would count every game as both a win and a loss.
struct TStatEntry {
  std::int32_t Opponent = 0;
  TPieceColor Colour = pcWhite;
  TGameOutcome Outcome = TGameOutcome::Drawn;
  friend bool operator==(const TStatEntry &, const TStatEntry &) = default;
};

// None for computer against computer. ALevel is the computer's level (1..10,
// clamped), AMaster whether the Master played instead; AWinner pcEmpty is a draw.
std::optional<TStatEntry> StatEntryFor(bool AWhiteIsComputer, bool ABlackIsComputer,
                                       std::int32_t ALevel, bool AMaster, TPieceColor AWinner);

class TStatistics {
public:
  TStatLine &Line(std::int32_t AOpponent, TPieceColor AColour);
  const TStatLine &Line(std::int32_t AOpponent, TPieceColor AColour) const;
  void Count(const TStatEntry &AEntry) {
    Line(AEntry.Opponent, AEntry.Colour).Count(AEntry.Outcome);
  }
  bool Empty() const { return *this == TStatistics{}; }
  friend bool operator==(const TStatistics &, const TStatistics &) = default;

  // What the store holds: a missing, negative or unreadable value reads as 0.
  static TStatistics Load();
  // Every value in one write of the store: false, with the reason in
  // LastError and logged, when the store could not take it.
  bool Save(std::string *AError = nullptr) const;

  // The value's name in the store, such as "Level3BlackWon".
  static std::string ValueName(std::int32_t AOpponent, TPieceColor AColour, const char *AField);

private:
  std::array<std::array<TStatLine, 2>, OpponentCount> FLines{};
};

// Reads the store, counts the game and writes the store back; false when it
// could not be written (logged). Nothing is written for computer against computer.
bool RecordGameResult(bool AWhiteIsComputer, bool ABlackIsComputer, std::int32_t ALevel,
                      bool AMaster, TPieceColor AWinner);
// Sets every count to 0; false when the store could not take it (logged).
bool ResetStatistics();
