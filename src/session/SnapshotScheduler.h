// Takes a snapshot of the running game's store after each hour of play, a few pages a frame.
#pragma once

#include <memory>
#include <string>

#include "platform/Seconds.h"
#include "session/StoreSnapshots.h"

namespace pt {
class SettingsStore;
}

class StoreSnapshotJob;

// Play time is the sum of the frames' unscaled times (wall time in the window, simulated time
// headless); time away from the game does not count. A snapshot is due once a whole hour more
// has been played: the store is saved first, so the copy holds everything the game has, then
// the copy runs a step per frame. An hour in which a snapshot cannot be taken gets one log
// line and is skipped; the next hour tries again.
class SnapshotScheduler {
public:
    static constexpr pt::RealSeconds kPlayPerSnapshot{3600};

    SnapshotScheduler(pt::SettingsStore& store, const std::string& dataDir);
    ~SnapshotScheduler();
    SnapshotScheduler(const SnapshotScheduler&) = delete;
    SnapshotScheduler& operator=(const SnapshotScheduler&) = delete;

    // At the start of each frame, with that frame's unscaled time (PlayClock): what has been
    // played so far is every frame before this one.
    void OnFrame(pt::RealSeconds frame);
    // The game is closing, after its last save: finishes a copy in progress and takes one
    // that has come due, so an hour played up to the last frame is not left out.
    void Finish();

private:
    void Start();
    void Advance();

    pt::SettingsStore& store_;
    StoreSnapshots snapshots_;
    std::unique_ptr<StoreSnapshotJob> job_;
    pt::RealSeconds played_;
    pt::RealSeconds nextAt_ = kPlayPerSnapshot;
};
