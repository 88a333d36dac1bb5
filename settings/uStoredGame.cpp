#include "uStoredGame.h"

#include "uLog.h"
#include "uRegistry.h"

std::string LoadStoredGame() {
  try {
    TRegistryKey Key;
    if (!Key.OpenForRead(StoredGameKey) || !Key.ValueExists(StoredGameValue)) return {};
    return Key.ReadString(StoredGameValue);
  } catch (...) {
    // A value of another type is no game; it stays as it is in the store.
    Log(TLogCategory::Settings, TLogLevel::Warning, "unfinished game in ", RegistryStorePath(),
        " not used: ", CurrentFailure().Reason);
    return {};
  }
}

TResult<> StoreGameRecord(const std::string &ARecord) {
  const auto Failed = [](TFailure AFailure) {
    Log(TLogCategory::Settings, TLogLevel::Warning,
        "unfinished game not stored: ", AFailure.Reason);
    return AFailure;
  };
  try {
    TRegistryKey Key;
    if (!Key.OpenForWrite(StoredGameKey)) return Failed({Key.LastOpenError()});
    Key.WriteString(StoredGameValue, ARecord);
    Key.Close();
    return {};
  } catch (...) {
    return Failed(CurrentFailure());
  }
}

bool SaveStoredGame(const std::string &ARecord, std::string &AError) {
  const TResult<> Stored = StoreGameRecord(ARecord);
  if (!Stored) AError = Stored.Failure().Reason;
  return Stored.Ok();
}
