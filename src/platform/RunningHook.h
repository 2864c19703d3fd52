// Which behaviour's hook the engine is running now, so that a fault inside it can say where it happened.
#pragma once

namespace pt {

class Behaviour;

// Set for the length of one hook call (nested calls restore the outer one). The engine and the
// game run on one thread, so one current hook is enough.
class RunningHook {
public:
    RunningHook(const Behaviour& behaviour, const char* hook) : outerBehaviour_(behaviour_), outerHook_(hook_) {
        behaviour_ = &behaviour;
        hook_ = hook;
    }
    ~RunningHook() {
        behaviour_ = outerBehaviour_;
        hook_ = outerHook_;
    }
    // The same hook, now of another behaviour (a pass over many).
    void MoveTo(const Behaviour& behaviour) { behaviour_ = &behaviour; }
    RunningHook(const RunningHook&) = delete;
    RunningHook& operator=(const RunningHook&) = delete;

    // Null when no hook runs (a driver command, say).
    static const Behaviour* CurrentBehaviour() { return behaviour_; }
    static const char* CurrentHook() { return hook_; }

private:
    static inline const Behaviour* behaviour_ = nullptr;
    static inline const char* hook_ = nullptr;
    const Behaviour* outerBehaviour_;
    const char* outerHook_;
};

}  // namespace pt
