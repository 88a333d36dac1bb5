#include "uGameSettings.h"

#include "uRegistry.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Value names in field order, which is the order of writing and of reading.
const char *const FieldNames[] = {
    "Player1Kind",      "Player2Kind",     "Difficulty",       "Language",
    "GamesPlayed",      "ColorFelt",       "ColorBoard",       "ColorBoardBorder",
    "ColorLines",       "ColorWhitePiece", "ColorBlackPiece",  "ColorSelection",
    "ColorRemovable",   "ColorHint",       "AIWeightMaterial", "AIWeightMaterialHand",
    "AIWeightMobility", "AIWeightMill",    "AIWeightOpenMill", "AIWeightRepetition",
    "AITimeBudgetMs",
};

// One-byte fields are stored as 0..255.
std::array<std::int32_t, 21> StoredValues(const TGameSettings &S) {
  return {S.Player1Kind,      S.Player2Kind,     S.Difficulty,       S.Language,
          S.GamesPlayed,      S.ColorFelt,       S.ColorBoard,       S.ColorBoardBorder,
          S.ColorLines,       S.ColorWhitePiece, S.ColorBlackPiece,  S.ColorSelection,
          S.ColorRemovable,   S.ColorHint,       S.AIWeightMaterial, S.AIWeightMaterialHand,
          S.AIWeightMobility, S.AIWeightMill,    S.AIWeightOpenMill, S.AIWeightRepetition,
          S.AITimeBudgetMs};
}

// One-byte fields take the low 8 bits of the stored number.
void SetStoredValue(TGameSettings &S, std::size_t AIndex, std::int32_t AValue) {
  const auto Byte = static_cast<std::uint8_t>(AValue);
  switch (AIndex) {
  case 0: S.Player1Kind = TPlayerKind(Byte); break;
  case 1: S.Player2Kind = TPlayerKind(Byte); break;
  case 2: S.Difficulty = AValue; break;
  case 3: S.Language = TAppLanguage(Byte); break;
  case 4: S.GamesPlayed = AValue; break;
  case 5: S.ColorFelt = AValue; break;
  case 6: S.ColorBoard = AValue; break;
  case 7: S.ColorBoardBorder = AValue; break;
  case 8: S.ColorLines = AValue; break;
  case 9: S.ColorWhitePiece = AValue; break;
  case 10: S.ColorBlackPiece = AValue; break;
  case 11: S.ColorSelection = AValue; break;
  case 12: S.ColorRemovable = AValue; break;
  case 13: S.ColorHint = AValue; break;
  case 14: S.AIWeightMaterial = AValue; break;
  case 15: S.AIWeightMaterialHand = AValue; break;
  case 16: S.AIWeightMobility = AValue; break;
  case 17: S.AIWeightMill = AValue; break;
  case 18: S.AIWeightOpenMill = AValue; break;
  case 19: S.AIWeightRepetition = AValue; break;
  case 20: S.AITimeBudgetMs = AValue; break;
  }
}

static_assert(std::size(FieldNames) == 21);

} // namespace

TGameSettings::TGameSettings() { SetDefaults(); }

void TGameSettings::SetDefaults() {
  Player1Kind = pkHuman;
  Player2Kind = pkComputer;
  Difficulty = 10;
  Language = langFR;
  GamesPlayed = 0;
  ColorFelt = 0x00416E2D;
  ColorBoard = 0x006EA2C6;
  ColorBoardBorder = 0x00183046;
  ColorLines = 0x00142637;
  ColorWhitePiece = 0x00DEEEF5;
  ColorBlackPiece = 0x00282A2D;
  ColorSelection = 0x000000FF;
  ColorRemovable = 0x00008CFF;
  ColorHint = 0x003CAA00;
  AIWeightMaterial = 60;
  AIWeightMaterialHand = 15;
  AIWeightMobility = 6;
  AIWeightMill = 12;
  AIWeightOpenMill = 20;
  AIWeightRepetition = 250;
  AITimeBudgetMs = 3000;
}

void TGameSettings::Assign(const TGameSettings &ASource) { *this = ASource; }

void TGameSettings::LoadFromRegistry() {
  SetDefaults();
  try {
    TRegistryKey Key;
    if (Key.OpenForRead(SettingsRegistryKey)) {
      for (std::size_t I = 0; I < std::size(FieldNames); ++I)
        if (Key.ValueExists(FieldNames[I]))
          SetStoredValue(*this, I, Key.ReadInteger(FieldNames[I]));
      Key.Close();
    }
  } catch (...) {
    SetDefaults();
  }
  if (Difficulty < 1 || Difficulty > 10) Difficulty = 10;
  if (GamesPlayed < 0) GamesPlayed = 0;
  if (Language != langFR && Language != langEN && Language != langDE) Language = langFR;
}

void TGameSettings::SaveToRegistry() const {
  TRegistryKey Key;
  if (!Key.OpenForWrite(SettingsRegistryKey)) return;
  const std::array<std::int32_t, 21> Values = StoredValues(*this);
  for (std::size_t I = 0; I < Values.size(); ++I) Key.WriteInteger(FieldNames[I], Values[I]);
  Key.Close();
}
