/*
 * Fits a loosely typed field value into a member of a fixed type, and answers false when it does
 * not fit. Number targets mostly try their own kind first and then go through a double; vectors,
 * strings, colors and object references accept only their listed kinds. A refused value leaves the
 * target as it was, so callers can rely on the old content.
 */
#include "platform/Reflection.h"

#include <cmath>
#include <limits>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

namespace pt::reflection {
namespace {

// Reads any numeric kind as a double, so the driver's "3" fits a float field and "2.0" an int one.
bool AsNumber(const FieldValue& v, double& out) {
    // A bool counts as 1 or 0. An int64_t beyond 2^53 may be rounded here, so the int64_t overload
    // reads integer kinds before coming this way.
    if (auto* i = v.As<int32_t>()) return out = *i, true;
    if (auto* l = v.As<int64_t>()) return out = static_cast<double>(*l), true;
    if (auto* f = v.As<float>()) return out = static_cast<double>(*f), true;
    if (auto* d = v.As<double>()) return out = *d, true;
    if (auto* b = v.As<bool>()) return out = *b ? 1.0 : 0.0, true;
    return false;
}

}  // namespace

bool Assign(bool& out, const FieldValue& v) {
    if (auto* b = v.As<bool>()) return out = *b, true;
    double d;
    if (!AsNumber(v, d)) return false;
    out = d != 0.0;
    return true;
}

bool Assign(int32_t& out, const FieldValue& v) {
    if (auto* i = v.As<int32_t>()) return out = *i, true;
    double d;
    // 2.0 gives 2, while 2.5 is refused because trunc makes it 2. The range is tested before the
    // cast, which is undefined outside it.
    if (!AsNumber(v, d) || !std::isfinite(d) || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

bool Assign(int64_t& out, const FieldValue& v) {
    if (auto* l = v.As<int64_t>()) return out = *l, true;
    if (auto* i = v.As<int32_t>()) return out = *i, true;
    double d;
    // The upper bound is excluded: the literal rounds to 2^63, one past the largest int64_t, while
    // -2^63 itself fits.
    if (!AsNumber(v, d) || !std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 ||
        d >= 9.2233720368547758e18)
        return false;
    out = static_cast<int64_t>(d);
    return true;
}

bool Assign(float& out, const FieldValue& v) {
    if (auto* f = v.As<float>()) return out = *f, true;
    double d;
    if (!AsNumber(v, d)) return false;
    // Beyond the float range the conversion is undefined; no float field takes such a figure.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    // Nor one so small that it would become 0: the same bounds as a word read as a float.
    const float narrowed = static_cast<float>(d);
    // Infinities and NaN pass both tests and are stored.
    if (narrowed == 0.0f && d != 0.0) return false;
    out = narrowed;
    return true;
}

bool Assign(double& out, const FieldValue& v) { return AsNumber(v, out); }

bool Assign(std::string& out, const FieldValue& v) {
    if (auto* s = v.As<std::string>()) return out = *s, true;
    return false;
}

bool Assign(Vec2& out, const FieldValue& v) {
    if (auto* p = v.As<Vec2>()) return out = *p, true;
    if (auto* p = v.As<Vec3>()) return out = {p->x, p->y}, true;
    return false;
}

bool Assign(Vec3& out, const FieldValue& v) {
    if (auto* p = v.As<Vec3>()) return out = *p, true;
    // The old z is not kept: it becomes 0.
    if (auto* p = v.As<Vec2>()) return out = {p->x, p->y, 0}, true;
    return false;
}

bool Assign(Color& out, const FieldValue& v) {
    if (auto* c = v.As<Color>()) return out = *c, true;
    return false;
}

bool AssignObject(Ref<GameObject>& out, const FieldValue& v) {
    const auto* link = v.As<ObjectLink>();
    if (!link) return false;
    // An empty link clears the reference and still counts as success.
    if (link->object)
        out = Ref<GameObject>(link->object);
    else if (link->behaviour)
        out = Ref<GameObject>(&link->behaviour->Object());
    else
        out = Ref<GameObject>();
    return true;
}

// Carrying the owner too lets one link fill either an object field or a behaviour field.
ObjectLink LinkOf(Behaviour* b) { return b ? ObjectLink{&b->Object(), b} : ObjectLink{}; }
ObjectLink LinkOf(GameObject* o) { return ObjectLink{o, nullptr}; }

}  // namespace pt::reflection
