// Timed routines as C++20 coroutines: `co_await Wait(GameSeconds(2))` pauses for two seconds of game time.
#pragma once

#include <coroutine>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/Seconds.h"

namespace pt {

// The condition a suspended routine waits for, read by the frame loop.
struct RoutineWait {
    double resumeAtGameTime = 0;  // seconds of game time
    uint64_t notBeforeFrame = 0;  // a wait never ends in the frame it began
    // Frame times are floats: over a wait each frame may fall short by up to 2^-24 of itself,
    // twice with a time scale. Forgiving that keeps a 2 s wait at 50 frames a second at
    // 100 frames, not 101.
    double slack = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The first step runs at once, inside the call that starts the routine.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Kept until the frame loop sees it is done and frees it.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine so its owner can stop it; 0 is "none".
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// The current engine's clock, read when a wait begins (defined in Engine.cpp).
GameSeconds CurrentGameTime();
uint64_t CurrentFrame();

// Waits the given seconds of game time; zero or less resumes at the next frame.
struct Wait {
    GameSeconds seconds;
    explicit Wait(GameSeconds s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.resumeAtGameTime = (CurrentGameTime() + seconds).count();
        h.promise().wait.notBeforeFrame = CurrentFrame() + 1;
        h.promise().wait.slack = seconds > GameSeconds(0) ? seconds.count() * 0x1p-22 : 0.0;
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.resumeAtGameTime = -1e300;
        h.promise().wait.notBeforeFrame = CurrentFrame() + 1;
        h.promise().wait.slack = 0;
    }
    void await_resume() const noexcept {}
};

}  // namespace pt
