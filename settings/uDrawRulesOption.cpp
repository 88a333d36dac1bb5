/*
 * Reads and stores the draw-rules flag as an integer under the options key. Loading gives true
 * only for a stored 1. A missing key, a missing value, or an exception while reading gives false
 * and leaves the store untouched. Saving writes 1 or 0 and reports failure by returning false
 * after logging, instead of throwing.
 */
#include "uDrawRulesOption.h"

#include "uLog.h"
#include "uRegistry.h"

#include <exception>

bool LoadDrawRulesOption() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(OptionsRegistryKey) || !Key.ValueExists(DrawRulesOptionValue)) return false;
    // Any stored number other than 1, such as 2, reads as off.
    return Key.ReadInteger(DrawRulesOptionValue) == 1;
  } catch (const std::exception &Error) {
    // A value of another type: the classic rules apply, and the value stays as it is.
    Log(TLogCategory::Settings, TLogLevel::Warning, "Draw rules option in ", RegistryStorePath(),
        " not used: ", Error.what());
    return false;
  }
}

bool SaveDrawRulesOption(bool AOn) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(OptionsRegistryKey)) {
      Log(TLogCategory::Settings, TLogLevel::Warning,
          "Draw rules option not stored: ", Key.LastOpenError());
      return false;
    }
    Key.WriteInteger(DrawRulesOptionValue, AOn ? 1 : 0);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, "Draw rules option not stored: ", Error.what());
    return false;
  }
}
