#include "platform/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace pt {

void Collider2D::OnLoad() { GetEngine().RegisterCollider(this); }

Vec2 Collider2D::WorldCenter() const {
    const Vec3 p = Object().TransformPoint({offset.x, offset.y, 0});
    return {p.x, p.y};
}

Vec2 Collider2D::WorldHalfExtents() const {
    const Vec3 s = Object().LossyScale();
    return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

float Collider2D::WorldRadius() const {
    const Vec3 s = Object().LossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool Collider2D::ContainsWorldPoint(Vec2 p) const {
    const Vec2 c = WorldCenter();
    if (shape == Circle) {
        const float r = WorldRadius();
        const float dx = p.x - c.x, dy = p.y - c.y;
        return dx * dx + dy * dy <= r * r;
    }
    const Vec2 h = WorldHalfExtents();
    return std::fabs(p.x - c.x) <= h.x && std::fabs(p.y - c.y) <= h.y;
}

}  // namespace pt
