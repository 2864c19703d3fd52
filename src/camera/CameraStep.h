// A tap on the camera's up or down button moves the view one floor; holding it scrolls as before.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Seconds.h"

class CameraControler;

// Bound beside the controller's own press and release: a release soon after the press, before
// the view went a floor's height, keeps the controller moving until it has (or meets its limit).
class CameraStep : public pt::Behaviour {
    PT_BEHAVIOUR(CameraStep)
    static constexpr pt::RealSeconds kTapSeconds{0.3f};  // of the player's time

    pt::Ref<CameraControler> controls;
    // A floor and the marker where the next one stands: their distance is a floor's height
    // in the world, which the layout root sets from the screen's width.
    pt::Ref<pt::GameObject> floorBase;
    pt::Ref<pt::GameObject> floorNext;

    void PressUp() { Press(1); }
    void PressDown() { Press(-1); }
    void Release();

    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void Press(int32_t direction);
    void Stop();

    float FloorHeight() const;

    int32_t direction_ = 0;  // of the press under way or the step being finished
    bool stepping_ = false;
    pt::RealSeconds pressedAt_;
    float startY_ = 0, lastY_ = 0;
};
