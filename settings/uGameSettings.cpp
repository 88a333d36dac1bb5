/*
 * One constant table of 21 rows drives every operation on the settings. Each row pairs a registry
 * value name with a pointer to a field, kept in a variant, and Get and Set convert that field to
 * and from int32. SetDefaults, Assign, AITuning, LoadFromRegistry and Save all just walk the
 * table. Loading first sets the fallbacks, overlays the stored values, refills every fallback if
 * anything throws, then resets out-of-range Bounded fields to their defaults. Saving records any
 * failure as one line in FLastSaveError and returns it. A compile-time check keeps the table
 * consistent.
 */
#include "uGameSettings.h"

#include "uAI.h"
#include "uLog.h"
#include "uRegistry.h"

#include <array>
#include <cstddef>
#include <exception>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {

using enum TLoadRule;
using TAI = TMillAI;
// The computer player's defaults are the settings' defaults.
constexpr TAITuning Tuned{};

// A plain function returning int32, the type the table's WhenNotStored pointer needs;
// DesktopLanguage itself returns TAppLanguage.
std::int32_t DesktopLanguageSetting() { return DesktopLanguage(); }

// The one list of the settings, in field order, which is the order of writing:
// value name, field, default, load rule, then where used: min, max, slider
// ticks, and what loading sets when nothing is stored.
constexpr std::array<TSettingInfo, 21> Table{{
    {"Player1Kind", &TGameSettings::Player1Kind, pkHuman, AsStored},
    {"Player2Kind", &TGameSettings::Player2Kind, pkComputer, AsStored},
    {"Difficulty", &TGameSettings::Difficulty, TAI::DefaultDifficulty, Bounded, 1, 10, 1},
    {"Language", &TGameSettings::Language, langFR, Bounded, langFR, langDE, 0,
     &DesktopLanguageSetting},
    {"GamesPlayed", &TGameSettings::GamesPlayed, 0, Bounded, 0,
     std::numeric_limits<std::int32_t>::max()},
    {"ColorFelt", &TGameSettings::ColorFelt, 0x00416E2D, AsStored},
    {"ColorBoard", &TGameSettings::ColorBoard, 0x006EA2C6, AsStored},
    {"ColorBoardBorder", &TGameSettings::ColorBoardBorder, 0x00183046, AsStored},
    {"ColorLines", &TGameSettings::ColorLines, 0x00142637, AsStored},
    {"ColorWhitePiece", &TGameSettings::ColorWhitePiece, 0x00DEEEF5, AsStored},
    {"ColorBlackPiece", &TGameSettings::ColorBlackPiece, 0x00282A2D, AsStored},
    {"ColorSelection", &TGameSettings::ColorSelection, 0x000000FF, AsStored},
    {"ColorRemovable", &TGameSettings::ColorRemovable, 0x00008CFF, AsStored},
    {"ColorHint", &TGameSettings::ColorHint, 0x003CAA00, AsStored},
    {"AIWeightMaterial", &TGameSettings::AIWeightMaterial, Tuned.Material, AsStored, 0, 150, 1,
     nullptr, &TAITuning::Material, "WMaterial", &TUIStrings::LblWMaterial},
    {"AIWeightMaterialHand", &TGameSettings::AIWeightMaterialHand, Tuned.MaterialHand, AsStored, 0,
     50, 1, nullptr, &TAITuning::MaterialHand, "WMaterialHand", &TUIStrings::LblWMaterialHand},
    {"AIWeightMobility", &TGameSettings::AIWeightMobility, Tuned.Mobility, AsStored, 0, 20, 1,
     nullptr, &TAITuning::Mobility, "WMobility", &TUIStrings::LblWMobility},
    {"AIWeightMill", &TGameSettings::AIWeightMill, Tuned.Mill, AsStored, 0, 40, 1, nullptr,
     &TAITuning::Mill, "WMill", &TUIStrings::LblWMill},
    {"AIWeightOpenMill", &TGameSettings::AIWeightOpenMill, Tuned.OpenMill, AsStored, 0, 50, 1,
     nullptr, &TAITuning::OpenMill, "WOpenMill", &TUIStrings::LblWOpenMill},
    {"AIWeightRepetition", &TGameSettings::AIWeightRepetition, Tuned.RepetitionPenalty, AsStored, 0,
     500, 1, nullptr, &TAITuning::RepetitionPenalty, "WRepetition", &TUIStrings::LblWRepetition},
    {"AITimeBudgetMs", &TGameSettings::AITimeBudgetMs, Tuned.TimeBudgetMs, AsStored, 500, 10000,
     500, nullptr, &TAITuning::TimeBudgetMs, "WTimeBudget", &TUIStrings::LblWTimeBudget},
}};

// Runs inside static_assert, so an edit that duplicates a field or name, puts a default outside
// its bounds or slider, or leaves a tuning value without its row stops the build.
constexpr bool TableIsSound() {
  for (std::size_t I = 0; I < Table.size(); ++I) {
    const TSettingInfo &A = Table[I];
    // Each field and each name once.
    for (std::size_t J = I + 1; J < Table.size(); ++J)
      if (A.Field == Table[J].Field || std::string_view(A.Name) == Table[J].Name) return false;
    // A default that a slider or the bounds could not hold.
    if ((A.Ticks > 0 || A.Rule == Bounded) && (A.Default < A.Min || A.Default > A.Max))
      return false;
    // Each value of the tuning from one setting, with a slider, a row and a label text.
    for (std::size_t J = I + 1; J < Table.size(); ++J)
      if (A.Tuning != nullptr && A.Tuning == Table[J].Tuning) return false;
    if (A.Tuning != nullptr && (A.Ticks == 0 || A.Widget == nullptr || A.Caption == nullptr))
      return false;
  }
  // Every value of the tuning has its setting.
  std::size_t Tuning = 0;
  for (const TSettingInfo &A : Table) Tuning += A.Tuning != nullptr ? 1 : 0;
  // Assumes TAITuning holds only int32 members with no padding. With the seven tuning rows here,
  // sizeof must be 7 × 4 = 28.
  return Tuning == sizeof(TAITuning) / sizeof(std::int32_t);
}
static_assert(TableIsSound());

// What the store cannot hold, as one line for the window to show.
std::string SaveError(std::string_view AReason) {
  const std::string Store = RegistryStorePath();
  // Without a store path, the reason alone. Line breaks become spaces so the message stays on one
  // line.
  std::string Text = Store.empty() ? std::string(AReason) : Store + ": " + std::string(AReason);
  for (char &C : Text)
    if (C == '\n' || C == '\r') C = ' ';
  return Text;
}

} // namespace

// One-byte enum fields widen to 0..255.
std::int32_t TSettingInfo::Get(const TGameSettings &ASettings) const {
  return std::visit([&](auto AMember) { return static_cast<std::int32_t>(ASettings.*AMember); },
                    Field);
}

void TSettingInfo::Set(TGameSettings &ASettings, std::int32_t ANumber) const {
  std::visit(
      [&](auto AMember) {
        using T = std::remove_reference_t<decltype(ASettings.*AMember)>;
        // Enums need an explicit conversion. Going through the one-byte underlying type keeps only
        // the low 8 bits: 257 becomes 1.
        if constexpr (std::is_enum_v<T>)
          ASettings.*AMember = T(static_cast<std::underlying_type_t<T>>(ANumber));
        else
          ASettings.*AMember = ANumber;
      },
      Field);
}

std::span<const TSettingInfo> SettingsTable() { return Table; }

TGameSettings::TGameSettings() { SetDefaults(); }

// Language defaults to French here; loading may choose the desktop's language instead.
void TGameSettings::SetDefaults() {
  for (const TSettingInfo &Info : Table) Info.Set(*this, Info.Default);
}

// Copies only the table's fields, so FLastSaveError stays as it was.
void TGameSettings::Assign(const TGameSettings &ASource) {
  for (const TSettingInfo &Info : Table) Info.Set(*this, Info.Get(ASource));
}

TAITuning TGameSettings::AITuning() const {
  TAITuning Tuning;
  for (const TSettingInfo &Info : SettingsTable())
    if (Info.Tuning != nullptr) Tuning.*Info.Tuning = Info.Get(*this);
  return Tuning;
}

void TGameSettings::LoadFromRegistry() {
  const auto NothingStored = [this] {
    for (const TSettingInfo &Info : Table)
      Info.Set(*this, Info.WhenNotStored ? Info.WhenNotStored() : Info.Default);
  };
  // Fallbacks are set first, so values that are absent keep them.
  NothingStored();
  try {
    TRegistryKey Key;
    if (Key.OpenForRead(SettingsRegistryKey)) {
      for (const TSettingInfo &Info : Table)
        if (Key.ValueExists(Info.Name)) Info.Set(*this, Key.ReadInteger(Info.Name));
      Key.Close();
      Log(TLogCategory::Settings, TLogLevel::Debug, "settings loaded from ", RegistryStorePath());
    } else {
      Log(TLogCategory::Settings, TLogLevel::Debug, "no stored settings: defaults");
    }
  } catch (...) {
    // A broken store counts as no store: the desktop's language rather than
    // French for someone whose file holds one bad value.
    NothingStored();
    Log(TLogCategory::Settings, TLogLevel::Warning, "stored settings in ", RegistryStorePath(),
        " not used, all defaults instead: ", CurrentFailure().Reason);
  }
  // Runs after both paths, so it also clamps fallbacks. A stored Difficulty of 0 becomes the
  // default, a negative GamesPlayed becomes 0, and a Language outside French..German becomes
  // French, not the desktop's language.
  for (const TSettingInfo &Info : Table)
    if (Info.Rule == Bounded) {
      const std::int32_t Value = Info.Get(*this);
      if (Value < Info.Min || Value > Info.Max) Info.Set(*this, Info.Default);
    }
}

TResult<> TGameSettings::Save() const {
  // Cleared first so that a successful save leaves it empty.
  FLastSaveError.clear();
  // Replaces the reason with the one-line form, so the returned failure and LastSaveError carry
  // the same text.
  const auto Failed = [this](TFailure AFailure) {
    FLastSaveError = SaveError(AFailure.Reason);
    Log(TLogCategory::Settings, TLogLevel::Warning, "settings not saved: ", FLastSaveError);
    AFailure.Reason = FLastSaveError;
    return AFailure;
  };
  TRegistryKey Key;
  if (!Key.OpenForWrite(SettingsRegistryKey)) return Failed({Key.LastOpenError()});
  try {
    // Writes in table order. Close sits inside the try, so a failure while closing is caught too.
    for (const TSettingInfo &Info : Table) Key.WriteInteger(Info.Name, Info.Get(*this));
    Key.Close();
  } catch (...) {
    return Failed(CurrentFailure());
  }
  return {};
}

void TGameSettings::SaveToRegistry() const {
  const TResult<> Saved = Save();
  // Rethrows only a failure that carries a captured exception; any other failure returns quietly,
  // leaving LastSaveError set.
  if (!Saved && Saved.Failure().Cause) std::rethrow_exception(Saved.Failure().Cause);
}
