/*
 * Holds saved settings in memory and records the last successful commit for inspection.
 */
#include "platform/MemoryStoreBackend.h"

#include <memory>

namespace pt {

SettingsStore MemoryStoreBackend::NewStore(StoredValues saved) {
    return SettingsStore(std::make_unique<MemoryStoreBackend>(std::move(saved)));
}

bool MemoryStoreBackend::Load(StoredValues& out, std::string& error) {
    out.clear();
    if (failing_ || failingLoads_ > 0) {
        // The count runs down even while failing_ is set; it affects loads alone, never commits.
        if (failingLoads_ > 0) --failingLoads_;
        error = "memory backend told to fail";
        return false;
    }
    out = saved_;
    return true;
}

bool MemoryStoreBackend::Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll,
                                std::string& error) {
    if (failing_) {
        error = "memory backend told to fail";
        return false;
    }
    // Order matters: the wipe and erasures come before the writes, so a key both deleted and
    // changed ends up saved with its new value.
    if (deletedAll) saved_.clear();
    for (const std::string& key : deleted) saved_.erase(key);
    for (const auto& [key, value] : changed) saved_.insert_or_assign(key, value);
    ++commits_;
    lastChanged_ = changed;
    lastDeleted_ = deleted;
    lastDeletedAll_ = deletedAll;
    return true;
}

}  // namespace pt
