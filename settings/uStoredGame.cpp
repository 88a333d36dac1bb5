#include "uStoredGame.h"

#include "uRegistry.h"

std::string LoadStoredGame() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(StoredGameKey) || !Key.ValueExists(StoredGameValue)) return {};
    return Key.ReadString(StoredGameValue);
  } catch (...) {
    // A value of another type is no game; it stays as it is in the store.
    return {};
  }
}

bool SaveStoredGame(const std::string &ARecord, std::string &AError) {
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(StoredGameKey)) {
      AError = Key.LastOpenError();
      return false;
    }
    Key.WriteString(StoredGameValue, ARecord);
    Key.Close();
    return true;
  } catch (const std::exception &Error) {
    AError = Error.what();
    return false;
  }
}
