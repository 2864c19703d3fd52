// Keeps the started timed routines and resumes each when its wait has passed.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/Routine.h"

namespace pt {

class Behaviour;

// A frame touches only the routines that are due: those waiting for the next frame are in one
// list, those waiting for a time in a few queues by wake time, those due while their owner is
// inactive in a third list looked at every frame. Whether a routine is due is decided by the
// same test as ever; the queues only decide which routines are worth testing.
//
// Waits of one length begun frame after frame wake in the order they began (every delivery
// man's 2 s at the counter): such a run goes into a lane, a queue in wake order that takes a
// routine at its back and gives the due ones from its front, each in constant time. A wake
// earlier than every lane's last goes into a heap. The lanes and the heap hand over the same
// candidates as one heap would, and candidates run in start order whatever queue they came from.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    // Resumes, in start order, every routine whose wait is over. Routines started during
    // this pass wait for a later frame. Owners that are destroyed end their routines;
    // owners that are inactive keep theirs paused.
    void Resume(GameSeconds now, uint64_t frame);
    // Ends every routine of destroyed owners now (before their memory goes).
    void DropDestroyedOwners();
    void Clear();
    size_t Count() const;

private:
    struct Slot {
        uint64_t id = 0;  // 0: the slot is free
        Behaviour* owner = nullptr;
        Routine::Handle handle;
        bool dead = false;
    };
    // A routine queued in the heap, the next-frame list or the paused list. Stale once its slot
    // holds another routine (or none): the id tells.
    struct Ticket {
        uint64_t id;
        uint32_t slot;
    };
    struct Timed {
        double wake;  // the wait's end less its allowance: never later than when it is due
        Ticket ticket;
    };
    static bool LaterWake(const Timed& a, const Timed& b);
    void Queue(uint32_t slot);
    bool Current(const Ticket& t) const { return slots_[t.slot].id == t.id && !slots_[t.slot].dead; }
    void Kill(uint32_t slot);
    void Free(uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Ticket> nextFrame_;
    // Each lane's wakes never decrease from front to back. A handful is enough: the tower's
    // waits come in a few lengths.
    static constexpr size_t kLanes = 4;
    std::deque<Timed> lanes_[kLanes];
    std::vector<Timed> heap_;
    std::vector<Ticket> paused_;
    std::vector<Ticket> due_;       // this pass's candidates, kept to reuse their memory
    std::vector<uint32_t> killed_;  // ended during a pass, freed after it
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace pt
