// Keeps the started timed routines and resumes each when its wait has passed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Routine.h"

namespace pt {

class Behaviour;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    // Resumes, in start order, every routine whose wait is over. Routines started during
    // this pass wait for a later frame. Owners that are destroyed end their routines;
    // owners that are inactive keep theirs paused.
    void Resume(double gameTime, uint64_t frame);
    // Ends every routine of destroyed owners now (before their memory goes).
    void DropDestroyedOwners();
    void Clear();
    size_t Count() const;

private:
    struct Entry {
        uint64_t id;
        Behaviour* owner;
        Routine::Handle handle;
        bool dead;
    };
    void Compact();
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace pt
