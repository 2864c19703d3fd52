// A settings backend that keeps saved values in memory, for tests; it can be told to fail.
#pragma once

#include <string>
#include <utility>

#include "platform/SettingsStore.h"
#include "platform/StoreBackend.h"

namespace pt {

class MemoryStoreBackend final : public StoreBackend {
public:
    MemoryStoreBackend() = default;
    explicit MemoryStoreBackend(StoredValues saved) : saved_(std::move(saved)) {}

    // A store over a fresh memory backend that starts with `saved` and never fails.
    static SettingsStore NewStore(StoredValues saved = {});

    bool Load(StoredValues& out, std::string& error) override;
    bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll, std::string& error) override;

    // While set, Load and Commit fail and change nothing.
    void SetFailing(bool failing) { failing_ = failing; }
    // The next `count` Loads fail (a read error of the moment, or one that stays).
    void SetFailingLoads(int count) { failingLoads_ = count; }

    // What a later Load would read back.
    const StoredValues& Saved() const { return saved_; }
    // The arguments of the last successful Commit, and how many there were.
    int Commits() const { return commits_; }
    const StoredValues& LastChanged() const { return lastChanged_; }
    const StoredKeys& LastDeleted() const { return lastDeleted_; }
    bool LastDeletedAll() const { return lastDeletedAll_; }

private:
    StoredValues saved_;
    bool failing_ = false;
    int failingLoads_ = 0;
    int commits_ = 0;
    StoredValues lastChanged_;
    StoredKeys lastDeleted_;
    bool lastDeletedAll_ = false;
};

}  // namespace pt
