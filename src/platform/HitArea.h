// Where a finger may tap an object, apart from its collider: a box in the object's own units.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

// An object carrying one is a tap target: the pointer finds it inside this box (scaled and
// placed with the object, never rotated), and near it within a finger's reach (TapTargets).
// Contacts never see it, so a target can be as large as its picture without touching anything.
class HitArea : public Behaviour {
    PT_BEHAVIOUR(HitArea)
    Vec2 offset{};    // local centre of the box
    Vec2 size{0, 0};  // local; zero means the object's collider box

    void Reflect(Fields& f) override { f.Scene("offset", offset).Scene("size", size); }
};

}  // namespace pt
