// The player's store on disk: the data directory made ready, its lock held, SQLite and the hourly backups.
#pragma once

#include <memory>
#include <string>

#include "session/SessionStorage.h"

class SnapshotScheduler;
class StoreLock;

// The lock is taken before the store is read, so no other writer can swap or write the file
// under a game, and held until this object goes, after the game's last save.
class DataDirStore final : public SessionStorage {
public:
    // Null with `error` (one line for the player) when no game can be played in `dataDir`: a
    // path that is a file, a directory that cannot be made, a lock another game, simulation or
    // saves command holds (refused at once), a lock path that is not a file.
    // `backups`: the hourly snapshots a player's game keeps (a simulation keeps none).
    static std::unique_ptr<DataDirStore> Open(const std::string& dataDir, bool backups, std::string& error);
    ~DataDirStore() override;
    DataDirStore(const DataDirStore&) = delete;
    DataDirStore& operator=(const DataDirStore&) = delete;

    std::unique_ptr<pt::StoreBackend> MakeBackend() override;
    void Opened(pt::SettingsStore& store) override;
    void OnFrame(pt::RealSeconds frame) override;
    void Finish() override;

    const std::string& Dir() const { return dir_; }

private:
    DataDirStore(std::string dir, bool backups);

    std::string dir_;
    bool backups_;
    std::unique_ptr<StoreLock> lock_;
    std::unique_ptr<SnapshotScheduler> snapshots_;
};
