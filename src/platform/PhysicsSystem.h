// The frame loop's side of the contact layer: moves dynamic bodies and delivers contact hooks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ContactSolver.h"
#include "platform/Vec.h"

namespace pt {

class Collider2D;
class GameObject;

class PhysicsSystem {
public:
    void Register(Collider2D* collider);
    // Drops colliders that were destroyed (called before their memory goes).
    void Forget();
    // Dynamic bodies fall, then each contact that began is delivered to both objects:
    // trigger-enter if either side is a trigger area, else collision-enter.
    void Step(float gameDelta);
    GameObject* ColliderAt(Vec2 world) const;

    Vec2 gravity{0, -9.81f};

private:
    struct Entry {
        Collider2D* collider;
        uint32_t id;
    };
    std::vector<Entry> colliders_;
    std::vector<ContactProxy> proxies_;
    std::vector<Collider2D*> byProxy_;
    ContactSolver solver_;
    uint32_t nextId_ = 1;
};

}  // namespace pt
