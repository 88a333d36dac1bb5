// Everything the user can configure, plus the count of finished games, and
// their stored form under HKEY_CURRENT_USER\Software\Korbisk\Vesnar.
#pragma once

#include <cstdint>

#include "uLocalization.h"

enum TPlayerKind : std::uint8_t { pkHuman = 0, pkComputer = 1 };

// 0x00BBGGRR for plain colours.
using TColor = std::int32_t;

class TGameSettings {
public:
  TGameSettings();

  void SetDefaults();
  void Assign(const TGameSettings &ASource);
  // Never throws: a missing key leaves the defaults, any read error (such as
  // a value of another type) gives all defaults; three fields are bounded.
  void LoadFromRegistry();
  // Writes all 21 values as REG_DWORD in one replacement of the store. Returns
  // silently when the key cannot be opened or created; an error while
  // writing is thrown (ERegistryError) and the object stays unchanged.
  void SaveToRegistry() const;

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
};

// The key, relative to HKEY_CURRENT_USER.
inline constexpr const char *SettingsRegistryKey = "Software\\Korbisk\\Vesnar";
