/*
 * Counts finished games into a 12 by 2 grid of TStatLine, one line per opponent and colour, and
 * moves that grid to and from the registry. StatEntryFor first turns a game into a TStatEntry.
 * RecordGameResult then loads the whole grid, counts the entry into its line and saves the whole
 * grid again. Each field of each line is a value of its own, named by ValueName.
 */
#include "uStatistics.h"

#include "uLog.h"
#include "uRegistry.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();

// Counts stop at the int32 maximum instead of overflowing.
void Raise(std::int32_t &AValue) {
  if (AValue < Most) ++AValue;
}

struct TField {
  const char *Name;
  std::int32_t TStatLine::*Value;
};
// Pairs each stored name with its member, so Load and Save walk the same five fields in the same
// loop.
constexpr TField Fields[] = {{"Won", &TStatLine::Won},
                             {"Lost", &TStatLine::Lost},
                             {"Drawn", &TStatLine::Drawn},
                             {"Streak", &TStatLine::Streak},
                             {"BestStreak", &TStatLine::BestStreak}};
constexpr TPieceColor Colours[] = {pcWhite, pcBlack};

std::int32_t ReadCount(const TRegistryKey &AKey, const std::string &AName) {
  if (!AKey.ValueExists(AName)) return 0;
  try {
    return std::max(AKey.ReadInteger(AName), std::int32_t{0});
  } catch (const std::exception &) {
    return 0; // another type: as if never counted, replaced at the next write
  }
}

} // namespace

void TStatLine::Count(TGameOutcome AOutcome) {
  switch (AOutcome) {
  case TGameOutcome::Won:
    Raise(Won);
    Raise(Streak);
    // BestStreak follows Streak upward at once, so a record set by a win is kept even without a
    // later loss.
    BestStreak = std::max(BestStreak, Streak);
    return;
  case TGameOutcome::Lost: Raise(Lost); break;
  case TGameOutcome::Drawn: Raise(Drawn); break;
  }
  Streak = 0; // a draw ends a winning streak as a loss does
}

std::optional<TStatEntry> StatEntryFor(bool AWhiteIsComputer, bool ABlackIsComputer,
                                       std::int32_t ALevel, bool AMaster, TPieceColor AWinner) {
  if (AWhiteIsComputer && ABlackIsComputer) return std::nullopt;
  TStatEntry Entry;
  if (!AWhiteIsComputer && !ABlackIsComputer) {
    Entry.Opponent = OpponentPerson;
    Entry.Colour = pcWhite;
  } else {
    // A level outside 1..10 lands on the nearest level: 0 gives opponent 0, and 15 gives opponent
    // 9.
    Entry.Opponent = AMaster ? OpponentMaster : std::clamp(ALevel, 1, 10) - 1;
    // The person's colour is the side the computer does not play.
    Entry.Colour = AWhiteIsComputer ? pcBlack : pcWhite;
  }
  Entry.Outcome = AWinner == pcEmpty        ? TGameOutcome::Drawn
                  : AWinner == Entry.Colour ? TGameOutcome::Won
                                            : TGameOutcome::Lost;
  return Entry;
}

TStatLine &TStatistics::Line(std::int32_t AOpponent, TPieceColor AColour) {
  // Any colour but pcBlack, pcEmpty included, selects the White column; an opponent outside 0..11
  // makes at() throw std::out_of_range.
  return FLines.at(static_cast<std::size_t>(AOpponent))[AColour == pcBlack ? 1 : 0];
}

const TStatLine &TStatistics::Line(std::int32_t AOpponent, TPieceColor AColour) const {
  return FLines.at(static_cast<std::size_t>(AOpponent))[AColour == pcBlack ? 1 : 0];
}

std::string TStatistics::ValueName(std::int32_t AOpponent, TPieceColor AColour,
                                   const char *AField) {
  std::string Name = AOpponent == OpponentMaster   ? std::string("Master")
                     : AOpponent == OpponentPerson ? std::string("Person")
                                                   : "Level" + std::to_string(AOpponent + 1);
  return Name + (AColour == pcBlack ? "Black" : "White") + AField;
}

TStatistics TStatistics::Load() {
  TStatistics Result;
  TRegistryKey Key;
  if (!Key.OpenForRead(StatisticsRegistryKey)) return Result;
  for (std::int32_t Opponent = 0; Opponent < OpponentCount; ++Opponent)
    for (TPieceColor Colour : Colours) {
      TStatLine &Line = Result.Line(Opponent, Colour);
      for (const TField &Field : Fields)
        Line.*Field.Value = ReadCount(Key, ValueName(Opponent, Colour, Field.Name));
      // A hand-edited store may not agree with itself.
      Line.Streak = std::min(Line.Streak, Line.Won);
      // The upper bound is never below the lower one, as std::clamp requires. For example, Won 3,
      // Streak 5 and BestStreak 9 read back as Streak 3 and BestStreak 3.
      Line.BestStreak = std::clamp(Line.BestStreak, Line.Streak, std::max(Line.Won, Line.Streak));
    }
  return Result;
}

bool TStatistics::Save(std::string *AError) const {
  std::string Error;
  try {
    TRegistryKey Key;
    // Writes all 120 values (12 opponents, 2 colours, 5 fields) each time, not only the line that
    // changed.
    if (Key.OpenForWrite(StatisticsRegistryKey)) {
      for (std::int32_t Opponent = 0; Opponent < OpponentCount; ++Opponent)
        for (TPieceColor Colour : Colours)
          for (const TField &Field : Fields)
            Key.WriteInteger(ValueName(Opponent, Colour, Field.Name),
                             Line(Opponent, Colour).*Field.Value);
      Key.Close();
      return true;
    }
    Error = Key.LastOpenError();
  } catch (const std::exception &Failure) {
    Error = Failure.what();
  }
  Log(TLogCategory::Settings, TLogLevel::Warning, "statistics not stored: ", Error);
  if (AError) *AError = Error;
  return false;
}

bool RecordGameResult(bool AWhiteIsComputer, bool ABlackIsComputer, std::int32_t ALevel,
                      bool AMaster, TPieceColor AWinner) {
  const auto Entry = StatEntryFor(AWhiteIsComputer, ABlackIsComputer, ALevel, AMaster, AWinner);
  if (!Entry) return true;
  // A store that cannot be opened loads as all zeros, so the save then replaces every count with
  // zeros plus this game.
  TStatistics Statistics = TStatistics::Load();
  Statistics.Count(*Entry);
  return Statistics.Save();
}

// Writes zeros over every value rather than removing the values.
bool ResetStatistics() { return TStatistics{}.Save(); }
