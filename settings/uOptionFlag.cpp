/*
 * Loads and stores any TOptionFlag in OptionsRegistryKey, so each on/off option needs only its
 * value name, its log name and its default.
 */
#include "uOptionFlag.h"

#include "uLog.h"
#include "uRegistry.h"

#include <exception>

bool LoadOptionFlag(const TOptionFlag &AFlag) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(OptionsRegistryKey) || !Key.ValueExists(AFlag.Value)) return AFlag.Default;
    const int Stored = Key.ReadInteger(AFlag.Value);
    // Values other than 0 and 1, such as 7 or -1, fall back to the default instead of counting as
    // on.
    return Stored == 1 ? true : Stored == 0 ? false : AFlag.Default;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, AFlag.Name, " option in ", RegistryStorePath(),
        " not used: ", Error.what());
    return AFlag.Default;
  }
}

bool SaveOptionFlag(const TOptionFlag &AFlag, bool AOn) {
  try {
    TRegistryKey Key;
    // A key that cannot be opened is logged with the store's own reason and reported as false.
    if (!Key.OpenForWrite(OptionsRegistryKey)) {
      Log(TLogCategory::Settings, TLogLevel::Warning, AFlag.Name,
          " option not stored: ", Key.LastOpenError());
      return false;
    }
    Key.WriteInteger(AFlag.Value, AOn ? 1 : 0);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, AFlag.Name, " option not stored: ", Error.what());
    return false;
  }
}
