// A body for the contact layer: dynamic bodies fall under gravity, kinematic ones are moved by code.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

class Rigidbody2D : public Behaviour {
    PT_BEHAVIOUR(Rigidbody2D)
    enum BodyType : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };

    int32_t bodyType = Dynamic;
    float gravityScale = 1;
    Vec2 velocity{};  // world units per second of game time
    // A box collider on a continuous body is tested over the whole way it moved since the last
    // step (the box around both places), so a fast body cannot pass through a thin collider
    // between two frames. Only for bodies that move step by step: a jump is swept as well.
    bool continuous = false;

    void Reflect(Fields& f) override {
        f.Scene("bodyType", bodyType).Scene("gravityScale", gravityScale).Scene("velocity", velocity);
        f.Scene("continuous", continuous);
    }
};

}  // namespace pt
