/*
 * Stores the main window's frame and state as six integer values under one registry key and reads
 * them back. LoadWindowOptions turns every failure into an empty result, so the caller falls back
 * to its own defaults: a key that will not open, a read that throws, or a frame outside the
 * accepted range. SaveWindowOptions reports the same kinds of failure as false.
 */
#include "uWindowOptions.h"

#include "uRegistry.h"

#include <exception>

namespace {
// A larger window than this is no window anyone had.
constexpr std::int32_t MaxExtent = 32767;
} // namespace

std::optional<TWindowOptions> LoadWindowOptions() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(OptionsRegistryKey)) return std::nullopt;
    TWindowOptions O;
    O.Left = Key.ReadInteger("WindowLeft");
    O.Top = Key.ReadInteger("WindowTop");
    O.Width = Key.ReadInteger("WindowWidth");
    O.Height = Key.ReadInteger("WindowHeight");
    O.Maximized = Key.ReadInteger("WindowMaximized") != 0;
    O.FullScreen = Key.ReadInteger("WindowFullScreen") != 0;
    // A width or height must be 1..32767, and each corner coordinate must be -32767..32767. A
    // stored width of 0 or a left of 40000 discards the whole record, not just that field.
    if (O.Width <= 0 || O.Height <= 0 || O.Width > MaxExtent || O.Height > MaxExtent ||
        O.Left < -MaxExtent || O.Left > MaxExtent || O.Top < -MaxExtent || O.Top > MaxExtent)
      return std::nullopt;
    return O;
  } catch (const std::exception &) {
    // A missing value or one of another type: as if nothing was kept.
    return std::nullopt;
  }
}

bool SaveWindowOptions(const TWindowOptions &AOptions) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(OptionsRegistryKey)) return false;
    Key.WriteInteger("WindowLeft", AOptions.Left);
    Key.WriteInteger("WindowTop", AOptions.Top);
    Key.WriteInteger("WindowWidth", AOptions.Width);
    Key.WriteInteger("WindowHeight", AOptions.Height);
    // Booleans are stored as 1 or 0. LoadWindowOptions reads any nonzero value as true.
    Key.WriteInteger("WindowMaximized", AOptions.Maximized ? 1 : 0);
    Key.WriteInteger("WindowFullScreen", AOptions.FullScreen ? 1 : 0);
    Key.Close();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}
