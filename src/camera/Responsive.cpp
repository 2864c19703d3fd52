#include "camera/Responsive.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

void Responsive::Fit() {
    pt::Camera* camera = GetEngine().MainCamera();
    if (!camera || !woledObkect) return;
    if (!fitted_) authoredScale_ = woledObkect->LocalScale();
    fitted_ = true;
    const pt::Vec2 screen = GetEngine().ScreenSize();
    // The top-right corner from the view's centre: the camera stands at the origin at the
    // first fit, and a refit measures from wherever the player scrolled it.
    const pt::Vec3 c = camera->Object().Position();
    const pt::Vec3 corner = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    const pt::Vec3 p{corner.x - c.x, corner.y - c.y, 0};
    const pt::Vec3 s = authoredScale_;
    woledObkect->SetLocalScale({p.x * s.x, p.x * s.y, 0});
    woledObkect->SetPosition({-0.1f, -p.y, 0});
}

void Responsive::OnScreenChange() {
    if (!fitted_ || !woledObkect) return;  // the first frame fits it
    pt::Camera* camera = GetEngine().MainCamera();
    const float before = woledObkect->LocalScale().x;
    Fit();
    const float after = woledObkect->LocalScale().x;
    // The tower grew or shrank about its foot, which stays on the view's bottom edge: the
    // view's height over it scales alike (the camera's bounds clamp it afterwards).
    if (camera && before != 0) {
        pt::GameObject& view = camera->Object();
        const pt::Vec3 v = view.Position();
        view.SetPosition({v.x, v.y * (after / before), v.z});
    }
}
