#include "platform/TapTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HitArea.h"
#include "platform/Image.h"
#include "platform/PhysicsSystem.h"

namespace pt {
namespace {

// A box in an object's own units, as the camera puts it on the screen.
bool ScreenBox(Engine& engine, const GameObject& object, Vec2 offset, Vec2 size, ScreenRect& out) {
    const Camera* cam = engine.MainCamera();
    if (!cam || size.x <= 0 || size.y <= 0) return false;
    ScreenRect r{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                 {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            const Vec3 world = object.TransformPoint({offset.x + sx * size.x, offset.y + sy * size.y, 0});
            const Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
            r.min = {std::min(r.min.x, s.x), std::min(r.min.y, s.y)};
            r.max = {std::max(r.max.x, s.x), std::max(r.max.y, s.y)};
        }
    out = r;
    return true;
}

void AddWorld(Engine& engine, std::vector<TapTargets::Target>& out) {
    for (Behaviour* b : engine.LiveBehaviours()) {
        if (!b->IsActive()) continue;
        GameObject& o = b->Object();
        Vec2 offset, size;
        if (auto* area = dynamic_cast<HitArea*>(b)) {
            offset = area->offset, size = area->size;
            if (size.x <= 0 || size.y <= 0) {
                const auto* box = o.GetComponent<Collider2D>();
                if (!box) continue;
                offset = box->Offset(), size = box->Size();
            }
        } else if (dynamic_cast<Button*>(b) && !o.GetComponent<RectTransform>() && !o.GetComponent<HitArea>()) {
            const auto* box = o.GetComponent<Collider2D>();
            if (!box || !box->IsActive()) continue;
            offset = box->Offset(), size = box->Size();
        } else {
            continue;
        }
        TapTargets::Target t{&o, {}, TapTargets::Target::World};
        if (ScreenBox(engine, o, offset, size, t.rect)) out.push_back(t);
    }
}

// Depth first, parents before children, as the interface is drawn. A picture inside a button
// is part of the button.
void AddInterface(GameObject& o, bool insideButton, std::vector<TapTargets::Target>& out) {
    if (const auto* rect = o.GetComponent<RectTransform>()) {
        const ScreenRect r = rect->ScreenRectangle();
        const bool sized = r.max.x > r.min.x && r.max.y > r.min.y;
        const auto* button = o.GetComponent<Button>();
        const auto* image = o.GetComponent<Image>();
        if (button && button->IsActive()) {
            insideButton = true;
            if (sized) out.push_back({&o, r, TapTargets::Target::Button});
        } else if (image && image->IsActive() && !insideButton && sized &&
                   (!image->sprite.empty() || image->color.a > 0)) {
            out.push_back({&o, r, TapTargets::Target::Cover});
        }
    }
    for (GameObject* child : o.Children())
        if (child->ActiveInHierarchy()) AddInterface(*child, insideButton, out);
}

bool IsButton(const TapTargets::Target& t) {
    return t.kind == TapTargets::Target::Button ||
           (t.kind == TapTargets::Target::World && t.object->GetComponent<Button>());
}

float Distance(const ScreenRect& r, Vec2 p) {
    const float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
    const float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
    return std::sqrt(dx * dx + dy * dy);
}

// The nearest target whose reach holds the point, among [first, end) of the list and of the
// kinds asked for; the one drawn over the others on a tie.
const TapTargets::Target* Nearest(const std::vector<TapTargets::Target>& all, size_t first, Vec2 p, float finger,
                                  bool buttons, bool others) {
    const TapTargets::Target* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = all.size(); i-- > first;) {
        const TapTargets::Target& t = all[i];
        if (t.kind == TapTargets::Target::Cover || !(IsButton(t) ? buttons : others)) continue;
        if (!TapTargets::Reach(t.rect, finger).Contains(p)) continue;
        const float d = Distance(t.rect, p);
        if (d < bestDistance) best = &t, bestDistance = d;
    }
    return best;
}

}  // namespace

float TapTargets::FingerPixels(const Engine& engine) { return engine.ScreenSize().x * kFingerShareOfWidth; }

ScreenRect TapTargets::Reach(const ScreenRect& rect, float finger) {
    ScreenRect r = rect;
    const float cx = (rect.min.x + rect.max.x) / 2, cy = (rect.min.y + rect.max.y) / 2;
    if (rect.max.x - rect.min.x < finger) r.min.x = cx - finger / 2, r.max.x = cx + finger / 2;
    if (rect.max.y - rect.min.y < finger) r.min.y = cy - finger / 2, r.max.y = cy + finger / 2;
    return r;
}

std::vector<TapTargets::Target> TapTargets::All(Engine& engine) {
    std::vector<Target> out;
    AddWorld(engine, out);
    for (GameObject* o : engine.LiveObjects())
        if (!o->Parent() && o->ActiveInHierarchy()) AddInterface(*o, false, out);
    return out;
}

GameObject* TapTargets::Under(Engine& engine, Vec2 screen) {
    const std::vector<Target> all = All(engine);
    const float finger = FingerPixels(engine);
    // The interface first, from the part drawn last: a button takes the tap; a picture takes it
    // unless a button drawn over it is within reach.
    for (size_t i = all.size(); i-- > 0;) {
        const Target& t = all[i];
        if (t.kind == Target::World || !t.rect.Contains(screen)) continue;
        if (t.kind == Target::Button) return t.object;
        const Target* over = Nearest(all, i + 1, screen, finger, true, false);
        return over ? over->object : t.object;
    }
    // Then buttons, which stay where they are, before the workers who walk past and under them
    // (a worker takes taps only while he waits for his first one).
    for (bool buttons : {true, false}) {
        for (size_t i = all.size(); i-- > 0;)
            if (all[i].kind == Target::World && IsButton(all[i]) == buttons && all[i].rect.Contains(screen))
                return all[i].object;
        if (const Target* near = Nearest(all, 0, screen, finger, buttons, !buttons)) return near->object;
    }
    // Anything else with a collider still takes the tap, as it always did.
    const Camera* cam = engine.MainCamera();
    if (!cam) return nullptr;
    const Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return engine.Physics().ColliderAt({w.x, w.y});
}

}  // namespace pt
