// Where the settings store's values live between runs: a file on the desktop, browser storage on the web.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "platform/StoredValue.h"

namespace pt {

using StoredKeys = std::set<std::string, std::less<>>;

class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // Reads every saved value into `out` (which it clears first). Returns false with a
    // message in `error` when a saved game is there but could not be read: the store then tries
    // once more and, failing again, never commits over it (the game plays on in memory, with a
    // notice). Where nothing is saved yet, even if nothing can be made just now, it returns true
    // with no values, and every commit tries again.
    virtual bool Load(StoredValues& out, std::string& error) = 0;

    // Applies one save as a single transaction, in this order: remove every key when
    // `deletedAll`, remove `deleted`, then write `changed`. Either all of it becomes
    // durable or none of it does; on false, `error` says why and the saved state is the
    // one before the call.
    virtual bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll,
                        std::string& error) = 0;

    // What the player must be told about the saved game that the last Load found, in a line
    // for the screen: set aside because it could not be read or was damaged (naming where it
    // is kept), read only in part, or played without saving. Empty when there is nothing to tell.
    virtual std::string LoadNotice() const { return {}; }
};

}  // namespace pt
