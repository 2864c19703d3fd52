/*
 * Prepares a data directory, takes its lock, and only then hands out a store object that supplies
 * an SQLite backend for that directory. Open is the way in, as the constructor is private. The
 * owner calls MakeBackend first, then Opened, which may attach the snapshot scheduler that OnFrame
 * and Finish drive.
 */
#include "session/DataDirStore.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/SqliteStoreBackend.h"
#include "session/SnapshotScheduler.h"
#include "session/StoreLock.h"

namespace {

// The store opens a missing directory itself, but a path that is a file is the player's
// (or the script's) mistake, better said once here than as a store error at every save.
bool PrepareDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    // A missing path gives a not-found status, so it passes this check and is created below.
    const auto status = std::filesystem::status(dir, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        error = "--data-dir " + dir + " is not a directory";
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    // The result of create_directories is not used, because it is also false when the directory
    // already exists.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = "cannot create the data directory " + dir + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<DataDirStore> DataDirStore::Open(const std::string& dataDir, bool backups, std::string& error) {
    if (!PrepareDataDir(dataDir, error)) return nullptr;
    std::unique_ptr<DataDirStore> store(new DataDirStore(dataDir, backups));
    // A refusal destroys the new object on return, so callers only receive a store whose lock is
    // held.
    if (!store->lock_->HoldForGame(error)) return nullptr;
    return store;
}

// The lock is built from dir_, since the parameter has been moved from by then; dir_ must stay
// declared before lock_.
DataDirStore::DataDirStore(std::string dir, bool backups)
    : dir_(std::move(dir)), backups_(backups), lock_(std::make_unique<StoreLock>(dir_)) {}

// Defined here, where SnapshotScheduler and StoreLock are complete types. Members go in reverse
// order, so the scheduler is destroyed before the lock.
DataDirStore::~DataDirStore() = default;

std::unique_ptr<pt::StoreBackend> DataDirStore::MakeBackend() { return std::make_unique<pt::SqliteStoreBackend>(dir_); }

void DataDirStore::Opened(pt::SettingsStore& store) {
    if (backups_) snapshots_ = std::make_unique<SnapshotScheduler>(store, dir_);
}

void DataDirStore::OnFrame(pt::RealSeconds frame) {
    if (snapshots_) snapshots_->OnFrame(frame);
}

void DataDirStore::Finish() {
    if (snapshots_) snapshots_->Finish();
}
