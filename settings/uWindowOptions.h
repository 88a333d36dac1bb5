// The main window's size, place and state, kept between runs beside (not
// among) the game's settings.
#pragma once

#include <cstdint>
#include <optional>

inline constexpr const char *OptionsRegistryKey = "Software\\Korbisk\\Vesnar\\Options";

struct TWindowOptions {
  // The normal (not maximised, not full-screen) frame, in screen pixels.
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Maximized = false;
  bool FullScreen = false;

  friend bool operator==(const TWindowOptions &, const TWindowOptions &) = default;
};

// None when nothing was kept, or what was kept cannot be read or is not a
// size a window can have.
std::optional<TWindowOptions> LoadWindowOptions();
// False when the store could not take them.
bool SaveWindowOptions(const TWindowOptions &AOptions);
