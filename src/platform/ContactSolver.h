// The engine's 2D contact layer: collider pairs that began to overlap, shape tests, a small integrator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ContactProxy.h"
#include "platform/Vec.h"

namespace pt {

// Pure and scene-free: the frame loop builds the proxies from its colliders, calls Step once
// per frame in its contacts phase and delivers the returned events to the behaviours.
//
// Rules the game relies on:
// - Overlap is strict. Shapes whose edges or corners only touch (distance exactly 0) do not
//   overlap, in Step, Overlap and Overlaps alike, so colliders laid edge to edge in a scene
//   never report each other. A zero-sized shape still overlaps what it lies strictly inside.
// - A pair counts only if at least one side is a Kinematic or Dynamic body. Anything that
//   cannot move (no body, or Static) never reports against another such collider: scene
//   furniture overlapping at load is not a contact.
// - An event is a trigger if either side is a trigger area, else a collision.
// - Only beginnings are reported. A pair that stays overlapping is silent; after it
//   separates, or after either proxy is missing from one step's input (destroyed or
//   inactive), overlapping again reports again.
// - Events come out ordered by the lower input index of the pair, then the higher, so a run
//   with the same inputs delivers the same hooks in the same order.
// - No continuous detection here: a proxy is one place. A body that moves further in one step
//   than the thickness of what it should hit passes through unreported (tunnelling), unless
//   the frame loop hands over its swept box (PhysicsSystem does for a continuous Rigidbody2D).
class ContactSolver {
public:
    std::vector<ContactEvent> Step(std::span<const ContactProxy> proxies);

    static bool Overlap(const Shape& a, const Shape& b);
    // Pointer hit tests; a point exactly on the outline is outside.
    static bool Overlaps(const Shape& shape, Vec2 point);

    // Semi-implicit Euler for dynamic bodies, in world units and seconds: velocity first, then
    // position with the new velocity, which stays stable for falling objects at frame steps.
    static void Integrate(Vec2& position, Vec2& velocity, float gravityScale, Vec2 gravity, float dt);

private:
    // A proxy's bounds on the sweep axis (x) and the other axis, with its input index.
    struct SweepEntry {
        float minX, maxX, minY, maxY;
        std::uint32_t index;
    };
    struct OverlapPair {
        std::uint32_t lower, higher;  // input indices, lower < higher
        std::uint64_t key;            // the two ids, smaller first: stable across steps
    };

    // At most this many moving proxies are each tested against every entry; more are swept.
    static constexpr std::size_t kDirectMovers = 8;

    void FindPairsDirect(std::span<const ContactProxy> proxies);
    void FindPairsBySweep(std::span<const ContactProxy> proxies, bool alongY);
    void AddIfOverlapping(std::span<const ContactProxy> proxies, const SweepEntry& ea, const SweepEntry& eb);

    // Kept as members so a steady frame loop reuses their storage instead of allocating.
    std::vector<SweepEntry> staged_;     // usable proxies in input order
    std::vector<std::uint32_t> movers_;  // positions in staged_ of the proxies that can move
    std::vector<std::uint64_t> sortKeys_;
    std::vector<SweepEntry> sweep_;  // staged_ sorted by minX
    std::vector<OverlapPair> overlaps_;
    std::vector<std::uint64_t> previousKeys_;  // sorted: the pairs overlapping after the last step
    std::vector<std::uint64_t> currentKeys_;
    std::vector<std::uint32_t> idCheck_;  // debug builds: catches two proxies with one id
};

}  // namespace pt
