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
    using Listener = std::function<void(pt::RealSeconds frame)>;

    PlayClock(pt::Clock& inner, Listener onFrame) : inner_(inner), onFrame_(std::move(onFrame)) {}

    int64_t NowUtcMicros() const override { return inner_.NowUtcMicros(); }
    void OnFrame(pt::RealSeconds frame) override {
        inner_.OnFrame(frame);
        onFrame_(frame);
    }
    void AdvanceBy(pt::RealSeconds away) override { inner_.AdvanceBy(away); }

private:
    pt::Clock& inner_;
    Listener onFrame_;
};
