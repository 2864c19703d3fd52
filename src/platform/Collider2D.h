// A box or circle collider: contacts, trigger areas and pointer hit tests.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

class Collider2D : public Behaviour {
    PT_BEHAVIOUR(Collider2D)
    enum Shape : int32_t { Box = 0, Circle = 1 };

    int32_t shape = Box;
    Vec2 offset{};        // local, scaled with the object
    Vec2 size{1, 1};      // box size, local
    float radius = 0.5f;  // circle radius, local (scaled by the larger axis)
    bool isTrigger = false;
    // Only for the pointer to hit (a button, a worker to tap): left out of contacts entirely,
    // so a frame's contact pass never looks at it. Read when the collider becomes active.
    bool pointerOnly = false;

    void Reflect(Fields& f) override {
        f.Scene("shape", shape)
            .Scene("offset", offset)
            .Scene("size", size)
            .Scene("radius", radius)
            .Scene("isTrigger", isTrigger)
            .Scene("pointerOnly", pointerOnly);
    }
    void OnLoad() override;

    Vec2 WorldCenter() const;
    Vec2 WorldHalfExtents() const;  // boxes
    float WorldRadius() const;      // circles
    bool ContainsWorldPoint(Vec2 p) const;

private:
    friend class GameObject;
    friend class PhysicsSystem;
    Collider2D* nextOnObject_ = nullptr;  // the next registered collider on the same object
    bool moved_ = true;                   // the object's world transform changed since the last contact step
};

}  // namespace pt
