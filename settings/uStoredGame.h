// The unfinished game, kept in the store so that the next start goes on with
// it: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Game, string value "Record".
#pragma once

#include "uResult.h"

#include <string>

inline constexpr const char *StoredGameKey = "Software\\Korbisk\\Vesnar\\Game";
inline constexpr const char *StoredGameValue = "Record";

// The stored game record; empty when there is none or it cannot be read.
std::string LoadStoredGame();
// Stores the record in one replacement of the store; an empty record clears
// it. The failure carries the store's reason and is logged.
TResult<> StoreGameRecord(const std::string &ARecord);
// StoreGameRecord, with the reason in AError.
bool SaveStoredGame(const std::string &ARecord, std::string &AError);
