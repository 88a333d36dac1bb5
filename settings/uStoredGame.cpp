#include "uStoredGame.h"

#include "uLog.h"
#include "uRegistry.h"

std::string LoadStoredGame() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(StoredGameKey) || !Key.ValueExists(StoredGameValue)) return {};
    return Key.ReadString(StoredGameValue);
  } catch (const std::exception &Error) {
    // A value of another type is no game; it stays as it is in the store.
    Log(TLogCategory::Settings, TLogLevel::Warning, "unfinished game in ", RegistryStorePath(),
        " not used: ", Error.what());
    return {};
  } catch (...) {
    return {};
  }
}

bool SaveStoredGame(const std::string &ARecord, std::string &AError) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(StoredGameKey)) {
      AError = Key.LastOpenError();
      Log(TLogCategory::Settings, TLogLevel::Warning, "unfinished game not stored: ", AError);
      return false;
    }
    Key.WriteString(StoredGameValue, ARecord);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    AError = Error.what();
    Log(TLogCategory::Settings, TLogLevel::Warning, "unfinished game not stored: ", AError);
    return false;
  }
}
