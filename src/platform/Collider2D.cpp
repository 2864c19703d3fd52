/*
 * Keeps a collider's shape settings and works out its world-space centre, half extents and radius
 * on request. Each setter drops a value equal to the stored one, so the contact pass hears only of
 * real changes. Those that affect the world box or trigger state report through Changed, while the
 * pointer-only flag has the pass's list made again.
 */
#include "platform/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"
#include "platform/SameBits.h"

namespace pt {

// Writes go through the setters, so a value set by reflection reaches the contact pass as one set
// in code does.
void Collider2D::Reflect(Fields& f) {
    f.Property(
         "shape", FieldRole::Scene, [this] { return shape_; }, [this](int32_t v) { SetShapeKind(v); })
        .Property(
            "offset", FieldRole::Scene, [this] { return offset_; }, [this](Vec2 v) { SetOffset(v); })
        .Property(
            "size", FieldRole::Scene, [this] { return size_; }, [this](Vec2 v) { SetSize(v); })
        .Property(
            "radius", FieldRole::Scene, [this] { return radius_; }, [this](float v) { SetRadius(v); })
        .Property(
            "isTrigger", FieldRole::Scene, [this] { return isTrigger_; }, [this](bool v) { SetIsTrigger(v); })
        .Property(
            "pointerOnly", FieldRole::Scene, [this] { return pointerOnly_; }, [this](bool v) { SetPointerOnly(v); });
}

void Collider2D::OnLoad() { GetEngine().RegisterCollider(this); }

void Collider2D::SetShapeKind(int32_t shape) {
    if (shape == shape_) return;
    shape_ = shape;
    Changed();
}

void Collider2D::SetOffset(Vec2 offset) {
    if (SameBits(offset, offset_)) return;
    offset_ = offset;
    Changed();
}

void Collider2D::SetSize(Vec2 size) {
    if (SameBits(size, size_)) return;
    size_ = size;
    Changed();
}

void Collider2D::SetRadius(float radius) {
    if (SameBits(radius, radius_)) return;
    radius_ = radius;
    Changed();
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider2D::SetPointerOnly(bool pointerOnly) {
    if (pointerOnly == pointerOnly_) return;
    pointerOnly_ = pointerOnly;
    // It joins or leaves the contact pass: its list is made again at the next step.
    GetEngine().Physics().ActiveSetChanged();
}

void Collider2D::Changed() {
    // Several changes in a row report once: while the flag is set, the later ones stop here.
    if (moved_) return;
    moved_ = true;
    // Outside the pass there is no index to report, so only the flag records the change.
    if (passIndex_ != kNotInPass) GetEngine().Physics().Changed(passIndex_);
}

Vec2 Collider2D::WorldCenter() const {
    const Vec3 p = Object().TransformPoint({offset_.x, offset_.y, 0});
    return {p.x, p.y};
}

Vec2 Collider2D::WorldHalfExtents() const {
    const Vec3 s = Object().LossyScale();
    // The absolute value keeps a mirrored object's extents positive: size 2 at scale -3 gives 3.
    return {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f};
}

float Collider2D::WorldRadius() const {
    const Vec3 s = Object().LossyScale();
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

// Points on the edge count as inside, unlike the strict tests in ContactSolver. Any shape value
// other than Circle is tested as a box.
bool Collider2D::ContainsWorldPoint(Vec2 p) const {
    const Vec2 c = WorldCenter();
    if (shape_ == Circle) {
        const float r = WorldRadius();
        const float dx = p.x - c.x, dy = p.y - c.y;
        return dx * dx + dy * dy <= r * r;
    }
    const Vec2 h = WorldHalfExtents();
    return std::fabs(p.x - c.x) <= h.x && std::fabs(p.y - c.y) <= h.y;
}

}  // namespace pt
