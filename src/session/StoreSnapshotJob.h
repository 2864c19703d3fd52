// One snapshot being taken: SQLite's online backup of the store, a few pages per step, then checked and published.
#pragma once

#include <memory>
#include <string>

#include "session/StoreSnapshots.h"

struct sqlite3;
struct sqlite3_backup;

// The copy reads the store inside one read transaction opened when the job starts, so it is
// the store as it was at that moment even while the game goes on saving between steps (in
// WAL mode a reader holds its view and never blocks the writer). Without it SQLite would
// restart the copy at every save the game makes.
//
// A job dropped before it is done removes its half-made file.
class StoreSnapshotJob {
public:
    // 16 pages of 4 KiB a step: a frame's worth of copying, never a visible pause.
    static constexpr int kPagesPerStep = 16;

    enum class State { Copying, Done, Failed };

    ~StoreSnapshotJob();
    StoreSnapshotJob(const StoreSnapshotJob&) = delete;
    StoreSnapshotJob& operator=(const StoreSnapshotJob&) = delete;

    // Copies the next pages; the last step also checks the copy (integrity_check, then read
    // back as a store) and publishes it. Done and Failed are final; on Failed `error` says why.
    State Step(std::string& error);
    // The snapshot made, once Step has returned Done.
    const StoreSnapshots::Entry& Made() const { return made_; }

private:
    friend class StoreSnapshots;
    StoreSnapshotJob(StoreSnapshots snapshots, StoreSnapshots::Reason reason, std::string tempPath);
    bool Open(std::string& error);
    bool Finish(std::string& error);
    State Fail(std::string message, std::string& error);
    void Close();
    void RemoveTemp();

    StoreSnapshots snapshots_;
    StoreSnapshots::Reason reason_;
    std::string tempPath_;
    sqlite3* source_ = nullptr;
    sqlite3* copy_ = nullptr;
    sqlite3_backup* backup_ = nullptr;
    // Steps in a row on which SQLite said busy; a bound, so a stuck lock fails the job.
    int busySteps_ = 0;
    State state_ = State::Copying;
    StoreSnapshots::Entry made_;
};
