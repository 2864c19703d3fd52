// The frame loop's side of the contact layer: moves dynamic bodies and delivers contact hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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
    // A collider may have become active or inactive, or an object with colliders gained a
    // behaviour (perhaps its body): the list of colliders in the contact pass is made again
    // at the next step instead of asking every registered collider each frame.
    void ActiveSetChanged() { activeDirty_ = true; }
    // The collider at this place in the pass may have a new world box or trigger flag: looked
    // at in the next step. Only changed colliders and those on bodies are read in a step.
    void Changed(uint32_t passIndex) {
        if (!activeDirty_ && passIndex < active_.size()) changed_.push_back(passIndex);
    }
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
        // The world shape as last computed: made again only when the object moved or a field changed.
        Shape shape = Box{};
        bool sweptLast = false;  // its proxy holds a swept box, not the kept one
    };
    struct Bounds {
        float minX, maxX, minY, maxY;
    };
    // As the solver makes them, so a loose test here never misses what its strict test finds.
    static Bounds BoundsOf(const Shape& shape);
    void RebuildActive();
    // True when the kept shape was made again.
    bool Refresh(Entry& e);
    std::span<const ContactProxy> NearMovers();
    void SortStill();
    void WriteStill(uint32_t passIndex);
    void WriteBodied(uint32_t passIndex);
    void Sweep(Entry& e, Shape& shape);
    Rigidbody2D* BodyOf(Entry& e);
    void CheckCache();
    std::vector<Entry> colliders_;
    // Colliders in the contact pass (active, not pointer-only), as positions in colliders_,
    // in registration order, and their proxies, kept from step to step.
    std::vector<uint32_t> active_;
    std::vector<ContactProxy> proxies_;
    std::vector<Bounds> bounds_;  // of each proxy, made with it
    bool activeDirty_ = true;
    // Those on a body (read every step: the body may move or change kind), in pass order, and
    // those changed since the last step (positions in the pass, perhaps twice).
    std::vector<uint32_t> bodied_;
    std::vector<uint32_t> changed_;
    // Those without a body, which never move on their own, by the bottom of their bounds, with
    // the highest top up to each place: what lies beside a mover is found by a search instead
    // of a look at every one. Sorted again only after one of them changed. One with a NaN in
    // its height can meet nothing and is left out.
    std::vector<uint32_t> still_;
    std::vector<float> stillTop_;
    bool stillDirty_ = true;
    // This step's movers (positions in proxies_), and what goes to the solver when they are few.
    static constexpr size_t kBroadMovers = 8;
    std::vector<uint32_t> movers_;
    std::vector<Bounds> moverBounds_;
    std::vector<ContactProxy> input_;
    std::vector<uint32_t> inputIndex_;  // positions in the pass, ascending
    std::vector<Rigidbody2D*> fallen_;  // the dynamic bodies this step moved, kept to reuse its memory
    ContactSolver solver_;
#ifndef NDEBUG
    ContactSolver referee_;
#endif
    uint32_t nextId_ = 1;
    uint64_t step_ = 0;
};

}  // namespace pt
