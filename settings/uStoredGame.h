// The unfinished game, kept in the store so that the next start goes on with
// it: HKEY_CURRENT_USER\Software\Korbisk\Vesnar\Game, string value "Record".
#pragma once

#include <functional>
#include "uResult.h"

#include <string>

inline constexpr const char *StoredGameKey = "Software\\Korbisk\\Vesnar\\Game";
inline constexpr const char *StoredGameValue = "Record";

// The stored game record; empty when there is none or it cannot be read.
// Waits for the records handed to SaveStoredGameLater first.
std::string LoadStoredGame();
// Stores the record in one replacement of the store; an empty record clears
// it. The failure carries the store's reason and is logged. Waits for the
// records handed to SaveStoredGameLater first.
TResult<> StoreGameRecord(const std::string &ARecord);
// StoreGameRecord, with the reason in AError.
bool SaveStoredGame(const std::string &ARecord, std::string &AError);

// Called on the writing thread after each write; AError is empty when it went well.
using TStoredGameResult =
    std::function<void(const std::string &ARecord, const std::string &AError)>;
// Stores the record on a thread of its own, so that the caller never waits
// for the disk; of the records handed over while one is written only the
// last is written next.
void SaveStoredGameLater(std::string ARecord, TStoredGameResult AOnResult = {});
// Waits until every record handed to SaveStoredGameLater is written.
void FlushStoredGame();

// Keeps a stored record that cannot be read beside the store
// ("unfinished-game.corrupt", then ".1", ...), never over an earlier one, so
// that a later save cannot lose it. The name of the copy; empty when it was
// kept before or could not be written (the log says why).
std::string KeepUnreadableStoredGame(const std::string &ARecord);
