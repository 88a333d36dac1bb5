// Everything the user can configure, plus the count of finished games, and
// their stored form under HKEY_CURRENT_USER\Software\Korbisk\Vesnar.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

#include "uAITuning.h"
#include "uLocalization.h"
#include "uResult.h"

enum TPlayerKind : std::uint8_t { pkHuman = 0, pkComputer = 1 };

// 0x00BBGGRR for plain colours.
using TColor = std::int32_t;

class TGameSettings {
public:
  TGameSettings();

  // French, whatever the desktop speaks; the dialog's Reset shows these with
  // the desktop's language instead.
  void SetDefaults();
  // Copies the 21 settings; the outcome of this object's last save stays.
  void Assign(const TGameSettings &ASource);
  // Never throws: a missing key leaves the defaults, any read error (such as
  // a value of another type) gives all defaults; three fields are bounded.
  // A Language that is not stored, or not read, is the desktop's.
  void LoadFromRegistry();
  // Writes all 21 values as REG_DWORD in one replacement of the store; never
  // throws. The failure's reason is LastSaveError's line, and it is logged.
  TResult<> Save() const;
  // Save, for callers that want a failure while writing thrown as it came
  // (ERegistryError; the store stays unchanged). Returns silently when the
  // key cannot be opened or created. Either way LastSaveError tells why.
  void SaveToRegistry() const;
  // Empty after a successful save (and before any); otherwise one line
  // naming the store file and the system's reason.
  const std::string &LastSaveError() const { return FLastSaveError; }

  // The seven tuning values as the computer player takes them.
  TAITuning AITuning() const;

  TPlayerKind Player1Kind;
  TPlayerKind Player2Kind;
  std::int32_t Difficulty;
  TAppLanguage Language;
  std::int32_t GamesPlayed;
  TColor ColorFelt;
  TColor ColorBoard;
  TColor ColorBoardBorder;
  TColor ColorLines;
  TColor ColorWhitePiece;
  TColor ColorBlackPiece;
  TColor ColorSelection;
  TColor ColorRemovable;
  TColor ColorHint;
  std::int32_t AIWeightMaterial;
  std::int32_t AIWeightMaterialHand;
  std::int32_t AIWeightMobility;
  std::int32_t AIWeightMill;
  std::int32_t AIWeightOpenMill;
  std::int32_t AIWeightRepetition;
  std::int32_t AITimeBudgetMs;

private:
  mutable std::string FLastSaveError;
};

// The key, relative to HKEY_CURRENT_USER.
inline constexpr const char *SettingsRegistryKey = "Software\\Korbisk\\Vesnar";

// How loading treats a stored number.
enum class TLoadRule : std::uint8_t {
  // Taken as stored; a one-byte field keeps the low byte.
  AsStored,
  // As stored, but a value outside Min..Max becomes the default.
  Bounded,
};

// One of the 21 settings, as the table in uGameSettings.cpp lists it.
struct TSettingInfo {
  using TField = std::variant<TPlayerKind TGameSettings::*, TAppLanguage TGameSettings::*,
                              std::int32_t TGameSettings::*>;

  // The stored value's name.
  const char *Name;
  TField Field;
  std::int32_t Default;
  TLoadRule Rule;
  // The slider's range where the dialog has one; with Bounded, what loading
  // accepts.
  std::int32_t Min = 0, Max = 0;
  // The slider's tick interval; 0 where the dialog shows no slider.
  std::int32_t Ticks = 0;
  // What loading sets when the store gives nothing (no key, no value, or a
  // read error); null for the default.
  std::int32_t (*WhenNotStored)() = nullptr;
  // The value of the computer player's tuning this setting gives; null for
  // the settings that are not tuning.
  std::int32_t TAITuning::*Tuning = nullptr;
  // Tuning only: the dialog's row, its widgets named "Label", "TrackBar" and
  // "Label...Value" around this stem, and the text of its label.
  const char *Widget = nullptr;
  std::string TUIStrings::*Caption = nullptr;

  // The field as its stored number (one-byte fields as 0..255).
  std::int32_t Get(const TGameSettings &ASettings) const;
  // One-byte fields take the low 8 bits of ANumber.
  void Set(TGameSettings &ASettings, std::int32_t ANumber) const;
};

// The 21 settings in field order, which is the order of writing and reading.
std::span<const TSettingInfo> SettingsTable();

// The table's row of one field, such as &TGameSettings::AIWeightMill.
template <typename T> const TSettingInfo &SettingOf(T TGameSettings::*AField) {
  for (const TSettingInfo &Info : SettingsTable())
    if (const auto *Field = std::get_if<T TGameSettings::*>(&Info.Field); Field && *Field == AField)
      return Info;
  throw std::logic_error("not a stored setting");
}
