/*
 * Converts between screen pixels, viewport fractions and world units for an orthographic view.
 * Results come from the current screen size and object position, with nothing cached, and a zero
 * screen dimension gives a fraction of 0 instead of a division by zero.
 */
#include "platform/Camera.h"

#include "platform/Engine.h"

namespace pt {

float Camera::HalfWidth() const {
    const Vec2 s = GetEngine().ScreenSize();
    return s.y > 0 ? orthographicSize * s.x / s.y : 0.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 s = GetEngine().ScreenSize();
    const Vec3 c = Object().Position();
    const float vx = s.x > 0 ? screen.x / s.x : 0.0f;
    const float vy = s.y > 0 ? screen.y / s.y : 0.0f;
    // With size 5 on an 800 by 400 screen, pixel x 600 is fraction 0.75, so 0.5 * 10 = 5 units
    // right of the camera.
    return {c.x + (vx * 2 - 1) * HalfWidth(), c.y + (vy * 2 - 1) * orthographicSize, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 s = GetEngine().ScreenSize();
    const Vec3 c = Object().Position();
    const float hw = HalfWidth();
    const float vx = hw > 0 ? ((world.x - c.x) / hw + 1) * 0.5f : 0.0f;
    const float vy = orthographicSize > 0 ? ((world.y - c.y) / orthographicSize + 1) * 0.5f : 0.0f;
    return {vx * s.x, vy * s.y, world.z - c.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    const Vec2 s = GetEngine().ScreenSize();
    return {s.x > 0 ? screen.x / s.x : 0.0f, s.y > 0 ? screen.y / s.y : 0.0f, screen.z};
}

}  // namespace pt
