// The frame loop's side of the contact layer: moves dynamic bodies and delivers contact hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ContactSolver.h"
#include "platform/Vec.h"

namespace pt {

class Collider2D;
class Rigidbody2D;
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
        Rigidbody2D* body = nullptr;  // the first body on the collider's object, once found
        size_t scanned = 0;           // behaviours of the object already looked at
        // A continuous body's box at the last step it took part in, and which step that was.
        uint64_t lastStep = 0;
        Vec2 lastMin{}, lastMax{};
    };
    void Sweep(Entry& e, Shape& shape);
    Rigidbody2D* BodyOf(Entry& e);
    std::vector<Entry> colliders_;
    std::vector<ContactProxy> proxies_;
    std::vector<Collider2D*> byProxy_;
    // This frame's active colliders and their bodies (or null), kept to reuse their memory.
    std::vector<Entry*> active_;
    std::vector<Rigidbody2D*> bodies_;
    ContactSolver solver_;
    uint32_t nextId_ = 1;
    uint64_t step_ = 0;
};

}  // namespace pt
