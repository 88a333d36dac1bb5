/*
 * Reads and writes the sound switch, the DWORD SoundOptionValue under OptionsRegistryKey, and logs
 * any store failure.
 */
#include "uSoundOption.h"

#include "uLog.h"
#include "uRegistry.h"

#include <exception>

bool LoadSoundOption() {
  try {
    TRegistryKey Key;
    // With no store or no value, sound is on.
    if (!Key.OpenForRead(OptionsRegistryKey) || !Key.ValueExists(SoundOptionValue)) return true;
    // Any integer but 0 counts as on, so a stray 2 still plays sounds.
    return Key.ReadInteger(SoundOptionValue) != 0;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, "Sound option in ", RegistryStorePath(),
        " not used: ", Error.what());
    // A value that cannot be read as an integer also leaves sound on.
    return true;
  }
}

bool SaveSoundOption(bool AOn) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(OptionsRegistryKey)) {
      Log(TLogCategory::Settings, TLogLevel::Warning,
          "Sound option not stored: ", Key.LastOpenError());
      return false;
    }
    Key.WriteInteger(SoundOptionValue, AOn ? 1 : 0);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, "Sound option not stored: ", Error.what());
    return false;
  }
}
