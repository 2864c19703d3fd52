// Plain data of the contact layer: world-space shapes, body kinds, proxies and begun contacts.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/Vec.h"

namespace pt {

// Axis-aligned: the game never rotates a collider, so a box is its centre and half extents,
// both in world units.
struct Box {
    Vec2 centre;
    Vec2 halfExtents;
};

struct Circle {
    Vec2 centre;
    float radius = 0;
};

// A shape with a non-finite coordinate or a negative size overlaps nothing, so one bad
// transform cannot poison the frame. A zero size is allowed: the catcher's stack box has
// height 0 when the stack is empty, and it then behaves as a segment tested against the
// other shape's open interior.
using Shape = std::variant<Box, Circle>;

enum class BodyKind : std::uint8_t {
    None,       // a collider on an object without a body: never moves under physics
    Static,     // a body that does not move
    Kinematic,  // moved by game code (the elevator, the catcher's cook)
    Dynamic,    // moved by the integrator (falling pizzas)
};

// One collider as the frame loop hands it over: already in world coordinates
// (centre = world position + offset x world scale, size x |world scale|).
struct ContactProxy {
    // Stable for the collider's lifetime and unique within one step: pairs are remembered
    // by ids, not by the proxy's position in the list.
    std::uint32_t id = 0;
    Shape shape;
    bool isTrigger = false;
    BodyKind body = BodyKind::None;
};

// A pair that began to overlap this step. idA is the proxy that came first in the input.
struct ContactEvent {
    std::uint32_t idA = 0;
    std::uint32_t idB = 0;
    bool trigger = false;  // either side is a trigger area; otherwise a collision
    friend bool operator==(const ContactEvent&, const ContactEvent&) = default;
};

}  // namespace pt
