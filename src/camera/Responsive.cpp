/*
 * Once, on the first frame, it turns the screen's far corner into world units: x multiplies the
 * world root's scale, and y negated becomes its height.
 */
#include "camera/Responsive.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

void Responsive::FirstFrame() {
    pt::Camera* camera = GetEngine().MainCamera();
    if (!camera || !woledObkect) return;
    const pt::Vec2 screen = GetEngine().ScreenSize();
    const pt::Vec3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const pt::Vec3 s = woledObkect->LocalScale();
    woledObkect->SetLocalScale({p.x * s.x, p.x * s.y, 0});
    woledObkect->SetPosition({-0.1f, -p.y, 0});
}
