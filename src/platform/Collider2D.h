// A box or circle collider: contacts, trigger areas and pointer hit tests.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

class Collider2D : public Behaviour {
    PT_BEHAVIOUR(Collider2D)
    enum Shape : int32_t { Box = 0, Circle = 1 };

    // What decides the box goes through setters, so the contact pass learns of a change when it
    // happens and never has to read an unchanged collider to find out.
    int32_t ShapeKind() const { return shape_; }
    void SetShapeKind(int32_t shape);
    Vec2 Offset() const { return offset_; }  // local, scaled with the object
    void SetOffset(Vec2 offset);
    Vec2 Size() const { return size_; }  // box size, local
    void SetSize(Vec2 size);
    float Radius() const { return radius_; }  // circle radius, local (scaled by the larger axis)
    void SetRadius(float radius);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Only for the pointer to hit (a button, a worker to tap): left out of contacts entirely,
    // so a frame's contact pass never looks at it.
    bool PointerOnly() const { return pointerOnly_; }
    void SetPointerOnly(bool pointerOnly);

    void Reflect(Fields& f) override;
    void OnLoad() override;

    Vec2 WorldCenter() const;
    Vec2 WorldHalfExtents() const;  // boxes
    float WorldRadius() const;      // circles
    bool ContainsWorldPoint(Vec2 p) const;

private:
    friend class GameObject;
    friend class PhysicsSystem;
    // Its world box may have changed since the last contact step: the object moved, or a field.
    void Changed();
    int32_t shape_ = Box;
    Vec2 offset_{};
    Vec2 size_{1, 1};
    float radius_ = 0.5f;
    bool isTrigger_ = false;
    bool pointerOnly_ = false;
    Collider2D* nextOnObject_ = nullptr;  // the next registered collider on the same object
    // Its place in the contact pass's list, or kNotInPass; and whether it waits in the pass's
    // list of changed colliders (or, out of the pass, has changed since it was last in it).
    static constexpr uint32_t kNotInPass = UINT32_MAX;
    uint32_t passIndex_ = kNotInPass;
    bool moved_ = true;
};

}  // namespace pt
