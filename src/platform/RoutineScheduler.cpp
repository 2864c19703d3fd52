#include "platform/RoutineScheduler.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/RunningHook.h"

namespace pt {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (routine.Done()) return {};  // finished inside its first step: nothing to keep
    const uint64_t id = nextId_++;
    entries_.push_back({id, &owner, routine.Release(), false});
    return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e.id == handle.id) e.dead = true;
    // Freed at the next compaction: the routine may be the one running right now.
    if (!resuming_) Compact();
}

void RoutineScheduler::Resume(double gameTime, uint64_t frame) {
    resuming_ = true;
    // Index loop: routines started by a resumed routine are appended while we iterate.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        Behaviour* owner = entries_[i].owner;
        if (owner->IsDestroyed()) {
            entries_[i].dead = true;
            continue;
        }
        if (!owner->IsActive()) continue;
        const RoutineWait& w = entries_[i].handle.promise().wait;
        // A hair of tolerance so a 2 s wait at 1/60 s frames ends on frame 120, not 121, plus
        // the wait's own allowance for the rounding of float frame times.
        if (frame < w.notBeforeFrame || gameTime + 1e-9 + w.slack < w.resumeAtGameTime) continue;
        Routine::Handle h = entries_[i].handle;
        RunningHook hook(*owner, "routine");
        h.resume();
        if (h.done()) entries_[i].dead = true;
    }
    resuming_ = false;
    Compact();
}

void RoutineScheduler::DropDestroyedOwners() {
    for (auto& e : entries_)
        if (e.owner->IsDestroyed()) e.dead = true;
    if (!resuming_) Compact();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e.handle.destroy();
    entries_.clear();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void RoutineScheduler::Compact() {
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) {
        if (e.dead) e.handle.destroy();
        return e.dead;
    });
    entries_.erase(it, entries_.end());
}

}  // namespace pt
