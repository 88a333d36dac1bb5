#include "uGameSettings.h"

#include "uRegistry.h"

namespace {

// Stored form of one field: its value name and how to reach it as a 32-bit
// number. The table order is the order of writing and of reading.
struct TFieldIO {
  const char *Name;
  std::int32_t (*Get)(const TGameSettings &);
  void (*Set)(TGameSettings &, std::int32_t);
};

#define BRELVANE_INT_FIELD(F)                                                                      \
  TFieldIO {                                                                                       \
#F, [](const TGameSettings &S) -> std::int32_t { return S.F; },                                \
                                                                 [](TGameSettings & S,             \
                                                                    std::int32_t V) { S.F = V; }   \
  }
// One-byte fields are stored as 0..255 and take the low 8 bits when read.
#define BRELVANE_BYTE_FIELD(F)                                                                     \
  TFieldIO {                                                                                       \
#F, [](const TGameSettings &S) -> std::int32_t { return static_cast<std::uint8_t>(S.F); },     \
        [](TGameSettings &S, std::int32_t V) { S.F = decltype(S.F)(static_cast<std::uint8_t>(V)); }   \
  }

const TFieldIO Fields[] = {
    BRELVANE_BYTE_FIELD(Player1Kind),     BRELVANE_BYTE_FIELD(Player2Kind),
    BRELVANE_INT_FIELD(Difficulty),       BRELVANE_BYTE_FIELD(Language),
    BRELVANE_INT_FIELD(GamesPlayed),      BRELVANE_INT_FIELD(ColorFelt),
    BRELVANE_INT_FIELD(ColorBoard),       BRELVANE_INT_FIELD(ColorBoardBorder),
    BRELVANE_INT_FIELD(ColorLines),       BRELVANE_INT_FIELD(ColorWhitePiece),
    BRELVANE_INT_FIELD(ColorBlackPiece),  BRELVANE_INT_FIELD(ColorSelection),
    BRELVANE_INT_FIELD(ColorRemovable),   BRELVANE_INT_FIELD(ColorHint),
    BRELVANE_INT_FIELD(AIWeightMaterial), BRELVANE_INT_FIELD(AIWeightMaterialHand),
    BRELVANE_INT_FIELD(AIWeightMobility), BRELVANE_INT_FIELD(AIWeightMill),
    BRELVANE_INT_FIELD(AIWeightOpenMill), BRELVANE_INT_FIELD(AIWeightRepetition),
    BRELVANE_INT_FIELD(AITimeBudgetMs),
};
static_assert(std::size(Fields) == 21);

#undef BRELVANE_INT_FIELD
#undef BRELVANE_BYTE_FIELD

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

void TGameSettings::Assign(const TGameSettings &ASource) {
  for (const TFieldIO &Field : Fields) Field.Set(*this, Field.Get(ASource));
}

void TGameSettings::LoadFromRegistry() {
  SetDefaults();
  try {
    TRegistryKey Key;
    if (Key.OpenForRead(SettingsRegistryKey)) {
      for (const TFieldIO &Field : Fields)
        if (Key.ValueExists(Field.Name)) Field.Set(*this, Key.ReadInteger(Field.Name));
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
  for (const TFieldIO &Field : Fields) Key.WriteInteger(Field.Name, Field.Get(*this));
  Key.Close();
}
