// An orthographic camera: what part of the world the screen shows.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

class Camera : public Behaviour {
    PT_BEHAVIOUR(Camera)
    float orthographicSize = 5;  // half the view's height, in world units

    void Reflect(Fields& f) override { f.Scene("orthographicSize", orthographicSize); }

    // Screen pixels from the bottom-left corner; z of the result is the camera's z plus screen z.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    float HalfWidth() const;
};

}  // namespace pt
