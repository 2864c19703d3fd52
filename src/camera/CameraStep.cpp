#include "camera/CameraStep.h"

#include <cmath>

#include "camera/CameraControler.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void CameraStep::Reflect(pt::Fields& f) {
    f.Scene("controls", controls)
        .Scene("floorBase", floorBase)
        .Scene("floorNext", floorNext)
        .Method("PressUp", this, &CameraStep::PressUp)
        .Method("PressDown", this, &CameraStep::PressDown)
        .Method("Release", this, &CameraStep::Release);
}

float CameraStep::FloorHeight() const {
    if (!floorBase || !floorNext) return 1.5f;
    return std::fabs(floorNext->Position().y - floorBase->Position().y);
}

void CameraStep::Press(int32_t direction) {
    if (!controls) return;
    // A step still under way ends here; left running, its direction would stay held.
    if (stepping_) Stop();
    direction_ = direction;
    pressedAt_ = GetEngine().UnscaledTime();
    startY_ = lastY_ = controls->Object().Position().y;
}

void CameraStep::Release() {
    CameraControler* c = controls.Get();
    if (!c || direction_ == 0) return;
    const bool tap = GetEngine().UnscaledTime() - pressedAt_ <= kTapSeconds;
    if (!tap || std::fabs(c->Object().Position().y - startY_) >= FloorHeight()) {
        direction_ = 0;
        return;
    }
    // The controller's release already stopped it; it goes on until the floor is reached.
    stepping_ = true;
    lastY_ = std::nanf("");  // the first frame after the release always moves
    if (direction_ > 0)
        c->StartUp();
    else
        c->StartDown();
}

void CameraStep::Update() {
    CameraControler* c = controls.Get();
    if (!stepping_ || !c) return;
    const float y = c->Object().Position().y;
    // Done when a floor's height is covered (the last frame's overshoot taken back), or when
    // the view stood still at its limit.
    const float floor = FloorHeight();
    if (std::fabs(y - startY_) >= floor) {
        pt::GameObject& view = c->Object();
        const pt::Vec3 p = view.Position();
        view.SetPosition({p.x, startY_ + static_cast<float>(direction_) * floor, p.z});
        c->fixPos();
        Stop();
        return;
    }
    if (y == lastY_) {
        Stop();
        return;
    }
    lastY_ = y;
}

void CameraStep::Stop() {
    if (CameraControler* c = controls.Get()) {
        if (direction_ > 0)
            c->EndUp();
        else
            c->EndDown();
    }
    stepping_ = false;
    direction_ = 0;
}
