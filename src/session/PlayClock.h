// The clock a running game hands the engine: the device's or the driver's clock, reporting each frame's length.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/Clock.h"

// The engine passes every frame's unscaled time through its clock, in the first phase of
// the frame (Engine.h), and nowhere else the window and the headless driver both reach: so
// play time is counted here without either of them knowing. Time away (`clock advance`,
// the real clock while the game is closed) is not play and is not reported.
class PlayClock final : public pt::Clock {
public:
    using Listener = std::function<void(double unscaledSeconds)>;

    PlayClock(pt::Clock& inner, Listener onFrame) : inner_(inner), onFrame_(std::move(onFrame)) {}

    int64_t NowUtcMicros() const override { return inner_.NowUtcMicros(); }
    void OnFrame(double unscaledSeconds) override {
        inner_.OnFrame(unscaledSeconds);
        onFrame_(unscaledSeconds);
    }
    void AdvanceBy(double seconds) override { inner_.AdvanceBy(seconds); }

private:
    pt::Clock& inner_;
    Listener onFrame_;
};
