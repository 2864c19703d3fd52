#include "platform/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/RunningHook.h"

namespace pt {
namespace {

// WaitFrame's wake time: due at the next frame whatever the clock says.
constexpr double kAnyTime = -1e299;

// The test the frame loop has always made. A hair of tolerance so a 2 s wait at 1/60 s frames
// ends on frame 120, not 121, plus the wait's own allowance for the rounding of float frame times.
bool IsDue(const RoutineWait& w, double gameTime, uint64_t frame) {
    return !(frame < w.notBeforeFrame || gameTime + 1e-9 + w.slack < w.resumeAtGameTime);
}

}  // namespace

bool RoutineScheduler::LaterWake(const Timed& a, const Timed& b) { return a.wake > b.wake; }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (routine.Done()) return {};  // finished inside its first step: nothing to keep
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const uint64_t id = nextId_++;
    slots_[slot] = {id, &owner, routine.Release(), false};
    Queue(slot);
    return RoutineHandle{id};
}

void RoutineScheduler::Queue(uint32_t slot) {
    const Slot& s = slots_[slot];
    const RoutineWait& w = s.handle.promise().wait;
    const Ticket ticket{s.id, slot};
    if (w.resumeAtGameTime <= kAnyTime) {
        nextFrame_.push_back(ticket);
        return;
    }
    // A wake time that is not a number compares with nothing: such a wait is due at once, as
    // the test above finds it.
    double wake = w.resumeAtGameTime - w.slack;
    if (std::isnan(wake)) wake = -std::numeric_limits<double>::infinity();
    for (std::deque<Timed>& lane : lanes_)
        if (lane.empty() || lane.back().wake <= wake) {
            lane.push_back({wake, ticket});
            return;
        }
    heap_.push_back({wake, ticket});
    std::push_heap(heap_.begin(), heap_.end(), LaterWake);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].id == handle.id && !slots_[i].dead) Kill(i);
}

void RoutineScheduler::Kill(uint32_t slot) {
    slots_[slot].dead = true;
    // Freed after the pass: the routine may be the one running right now.
    if (resuming_)
        killed_.push_back(slot);
    else
        Free(slot);
}

void RoutineScheduler::Free(uint32_t slot) {
    Slot& s = slots_[slot];
    s.handle.destroy();
    s = Slot{};
    freeSlots_.push_back(slot);
}

void RoutineScheduler::Resume(GameSeconds now, uint64_t frame) {
    const double gameTime = now.count();
    resuming_ = true;
    due_.clear();
    for (const Ticket& t : nextFrame_)
        if (Current(t)) due_.push_back(t);
    nextFrame_.clear();
    for (const Ticket& t : paused_)
        if (Current(t)) due_.push_back(t);
    paused_.clear();
    // Every routine the test could find due, and a few that are a rounding away from it (they
    // go back to wait).
    const double horizon = gameTime + 1e-9 + 1e-6 + std::fabs(gameTime) * 1e-12;
    for (std::deque<Timed>& lane : lanes_)
        while (!lane.empty() && lane.front().wake <= horizon) {
            if (Current(lane.front().ticket)) due_.push_back(lane.front().ticket);
            lane.pop_front();
        }
    while (!heap_.empty() && heap_.front().wake <= horizon) {
        std::pop_heap(heap_.begin(), heap_.end(), LaterWake);
        const Ticket t = heap_.back().ticket;
        heap_.pop_back();
        if (Current(t)) due_.push_back(t);
    }
    // Start order is id order.
    const auto byId = [](const Ticket& a, const Ticket& b) { return a.id < b.id; };
    if (!std::is_sorted(due_.begin(), due_.end(), byId)) std::sort(due_.begin(), due_.end(), byId);

    for (const Ticket& t : due_) {
        // Looked at afresh for each: a routine resumed before may have stopped this one, or
        // destroyed, hidden or shown its owner.
        if (!Current(t)) continue;
        Behaviour* owner = slots_[t.slot].owner;
        if (owner->IsDestroyed()) {
            Kill(t.slot);
            continue;
        }
        const Routine::Handle h = slots_[t.slot].handle;
        if (!IsDue(h.promise().wait, gameTime, frame)) {
            Queue(t.slot);
            continue;
        }
        if (!owner->IsActive()) {
            paused_.push_back(t);
            continue;
        }
        RunningHook hook(*owner, "routine");
        h.resume();
        // The slot list may have grown under the routine (it may start others): index again.
        if (slots_[t.slot].dead) continue;  // it stopped itself
        if (h.done())
            Kill(t.slot);
        else
            Queue(t.slot);
    }
    resuming_ = false;
    for (const uint32_t slot : killed_) Free(slot);
    killed_.clear();
}

void RoutineScheduler::DropDestroyedOwners() {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].id != 0 && !slots_[i].dead && slots_[i].owner->IsDestroyed()) Kill(i);
}

void RoutineScheduler::Clear() {
    for (Slot& s : slots_)
        if (s.id != 0) s.handle.destroy();
    slots_.clear();
    freeSlots_.clear();
    nextFrame_.clear();
    for (std::deque<Timed>& lane : lanes_) lane.clear();
    heap_.clear();
    paused_.clear();
    killed_.clear();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.id != 0 && !s.dead; }));
}

}  // namespace pt
