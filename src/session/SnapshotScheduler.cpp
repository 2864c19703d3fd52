#include "session/SnapshotScheduler.h"

#include <cmath>
#include <utility>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "session/StoreSnapshotJob.h"

SnapshotScheduler::SnapshotScheduler(pt::SettingsStore& store, const std::string& dataDir)
    : store_(store), snapshots_(dataDir) {}

SnapshotScheduler::~SnapshotScheduler() = default;

void SnapshotScheduler::OnFrame(pt::RealSeconds frame) {
    if (job_)
        Advance();
    else if (played_ >= nextAt_)
        Start();
    played_ += frame;
}

void SnapshotScheduler::Finish() {
    if (!job_ && played_ >= nextAt_) Start();
    while (job_) Advance();
}

void SnapshotScheduler::Start() {
    // One snapshot for however many hours a single long frame covered.
    nextAt_ = (std::floor(played_ / kPlayPerSnapshot) + 1) * kPlayPerSnapshot;
    // A failed save is the store's own log line; the copy then holds the last save that worked.
    // At once, though this runs inside a frame: the copy must hold what was played so far.
    store_.SaveNow();
    std::string error;
    job_ = snapshots_.Begin(StoreSnapshots::Reason::Hourly, error);
    if (!job_) {
        pt::Log::Warn("store", "no hourly snapshot this time: " + error);
        return;
    }
    Advance();
}

void SnapshotScheduler::Advance() {
    std::string error;
    const StoreSnapshotJob::State state = job_->Step(error);
    if (state == StoreSnapshotJob::State::Copying) return;
    if (state == StoreSnapshotJob::State::Failed) pt::Log::Warn("store", "no hourly snapshot this time: " + error);
    job_.reset();
}
