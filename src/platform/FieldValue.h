// A reflected field's value as the copy, the driver and the inspector see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "platform/Color.h"
#include "platform/Vec.h"

namespace pt {

class GameObject;
class Behaviour;

// A reference to a scene object or to one behaviour on it; both empty for "nothing".
struct ObjectLink {
    GameObject* object = nullptr;
    Behaviour* behaviour = nullptr;
    bool IsEmpty() const { return object == nullptr && behaviour == nullptr; }
};

struct FieldValue;

// A list field seen through accessors, so lists of any element type share one shape.
struct ListLink {
    std::function<size_t()> count;
    std::function<FieldValue(size_t)> at;
    std::function<bool(size_t, const FieldValue&)> setAt;
    std::function<void(size_t)> resize;
};

struct FieldValue {
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Vec2, Vec3, Color, ObjectLink,
                 ListLink>
        v;

    FieldValue() = default;
    template <class T>
    FieldValue(T value) : v(std::move(value)) {}  // NOLINT: implicit by design

    template <class T>
    const T* As() const {
        return std::get_if<T>(&v);
    }
};

}  // namespace pt
