/*
 * Reads and writes the Master switch, the DWORD MasterOptionValue under OptionsRegistryKey; store
 * failures are logged and never thrown to the caller.
 */
#include "uMasterOption.h"

#include "uLog.h"
#include "uRegistry.h"

#include <exception>

bool LoadMasterOption() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(OptionsRegistryKey) || !Key.ValueExists(MasterOptionValue)) return false;
    // Only a stored 1 turns it on; 0, 2 or any other integer leaves the levels playing.
    return Key.ReadInteger(MasterOptionValue) == 1;
  } catch (const std::exception &Error) {
    // A value of another type: the levels play, and the value stays as it is.
    Log(TLogCategory::Settings, TLogLevel::Warning, "Master option in ", RegistryStorePath(),
        " not used: ", Error.what());
    return false;
  }
}

bool SaveMasterOption(bool AOn) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(OptionsRegistryKey)) {
      Log(TLogCategory::Settings, TLogLevel::Warning,
          "Master option not stored: ", Key.LastOpenError());
      return false;
    }
    // Any true is stored as 1, so the reader's == 1 test sees it again.
    Key.WriteInteger(MasterOptionValue, AOn ? 1 : 0);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    Log(TLogCategory::Settings, TLogLevel::Warning, "Master option not stored: ", Error.what());
    return false;
  }
}
