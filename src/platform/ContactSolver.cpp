#include "platform/ContactSolver.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace pt {
namespace {

struct Bounds {
    float minX, maxX, minY, maxY;
};

bool IsUsable(const Box& box) {
    return std::isfinite(box.centre.x) && std::isfinite(box.centre.y) && std::isfinite(box.halfExtents.x) &&
           std::isfinite(box.halfExtents.y) && box.halfExtents.x >= 0 && box.halfExtents.y >= 0;
}

bool IsUsable(const Circle& circle) {
    return std::isfinite(circle.centre.x) && std::isfinite(circle.centre.y) && std::isfinite(circle.radius) &&
           circle.radius >= 0;
}

bool IsUsable(const Shape& shape) {
    if (const Box* box = std::get_if<Box>(&shape)) return IsUsable(*box);
    return IsUsable(*std::get_if<Circle>(&shape));
}

Bounds BoundsOf(const Box& box) {
    return {box.centre.x - box.halfExtents.x, box.centre.x + box.halfExtents.x, box.centre.y - box.halfExtents.y,
            box.centre.y + box.halfExtents.y};
}

Bounds BoundsOf(const Shape& shape) {
    if (const Box* box = std::get_if<Box>(&shape)) return BoundsOf(*box);
    const Circle& circle = *std::get_if<Circle>(&shape);
    return {circle.centre.x - circle.radius, circle.centre.x + circle.radius, circle.centre.y - circle.radius,
            circle.centre.y + circle.radius};
}

// Box tests go through the same min/max arithmetic as the sweep, so the broad phase can never
// drop a box pair that this test would accept because of a rounding difference.
bool BoxBox(const Box& a, const Box& b) {
    const Bounds p = BoundsOf(a);
    const Bounds q = BoundsOf(b);
    return p.minX < q.maxX && q.minX < p.maxX && p.minY < q.maxY && q.minY < p.maxY;
}

bool BoxContains(const Box& box, Vec2 point) {
    const Bounds b = BoundsOf(box);
    return b.minX < point.x && point.x < b.maxX && b.minY < point.y && point.y < b.maxY;
}

bool BoxCircle(const Box& box, const Circle& circle) {
    const Bounds b = BoundsOf(box);
    const float dx = circle.centre.x - std::clamp(circle.centre.x, b.minX, b.maxX);
    const float dy = circle.centre.y - std::clamp(circle.centre.y, b.minY, b.maxY);
    // The distance test alone would miss a zero-radius circle strictly inside the box
    // (distance 0, not below 0); such a circle is a point and is inside.
    return dx * dx + dy * dy < circle.radius * circle.radius || BoxContains(box, circle.centre);
}

bool CircleCircle(const Circle& a, const Circle& b) {
    const float dx = a.centre.x - b.centre.x;
    const float dy = a.centre.y - b.centre.y;
    const float reach = a.radius + b.radius;
    return dx * dx + dy * dy < reach * reach;
}

// Both shapes already known usable.
bool ShapesOverlap(const Shape& a, const Shape& b) {
    const Box* boxA = std::get_if<Box>(&a);
    const Box* boxB = std::get_if<Box>(&b);
    const Circle* circleA = std::get_if<Circle>(&a);
    const Circle* circleB = std::get_if<Circle>(&b);
    if (boxA && boxB) return BoxBox(*boxA, *boxB);
    if (boxA) return BoxCircle(*boxA, *circleB);
    if (boxB) return BoxCircle(*boxB, *circleA);
    return CircleCircle(*circleA, *circleB);
}

// Maps a finite float to an unsigned integer with the same order, so keys sort as integers.
std::uint32_t OrderedBits(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
}

bool CanMove(BodyKind body) { return body == BodyKind::Kinematic || body == BodyKind::Dynamic; }

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t low = std::min(a, b);
    const std::uint64_t high = std::max(a, b);
    return (low << 32) | high;
}

}  // namespace

bool ContactSolver::Overlap(const Shape& a, const Shape& b) {
    return IsUsable(a) && IsUsable(b) && ShapesOverlap(a, b);
}

bool ContactSolver::Overlaps(const Shape& shape, Vec2 point) {
    if (!IsUsable(shape) || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    if (const Box* box = std::get_if<Box>(&shape)) return BoxContains(*box, point);
    const Circle& circle = *std::get_if<Circle>(&shape);
    const float dx = point.x - circle.centre.x;
    const float dy = point.y - circle.centre.y;
    return dx * dx + dy * dy < circle.radius * circle.radius;
}

void ContactSolver::Integrate(Vec2& position, Vec2& velocity, float gravityScale, Vec2 gravity, float dt) {
    velocity.x += gravity.x * gravityScale * dt;
    velocity.y += gravity.y * gravityScale * dt;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
}

void ContactSolver::AddIfOverlapping(std::span<const ContactProxy> proxies, const SweepEntry& ea,
                                     const SweepEntry& eb) {
    const ContactProxy& pa = proxies[ea.index];
    const ContactProxy& pb = proxies[eb.index];
    if (!CanMove(pa.body) && !CanMove(pb.body)) return;
    if (!ShapesOverlap(pa.shape, pb.shape)) return;
    overlaps_.push_back({std::min(ea.index, eb.index), std::max(ea.index, eb.index), PairKey(pa.id, pb.id)});
}

void ContactSolver::FindPairsDirect(std::span<const ContactProxy> proxies) {
    // The same strict bounds test as the sweep, on both axes, so both searches find the same pairs.
    for (std::size_t m = 0; m < movers_.size(); ++m) {
        const SweepEntry& ea = staged_[movers_[m]];
        const SweepEntry* const entries = staged_.data();
        const std::size_t count = staged_.size();
        for (std::size_t k = 0; k < count; ++k) {
            const SweepEntry& eb = entries[k];
            if (!(eb.minX < ea.maxX && ea.minX < eb.maxX && eb.minY < ea.maxY && ea.minY < eb.maxY)) continue;
            // A pair of two movers is met from both; keep it once, from its earlier side.
            if (k == movers_[m] || (CanMove(proxies[eb.index].body) && k < movers_[m])) continue;
            AddIfOverlapping(proxies, ea, eb);
        }
    }
}

void ContactSolver::FindPairsBySweep(std::span<const ContactProxy> proxies, bool alongY) {
    // The sweep runs along the axis the shapes spread over most: a tower stacks its floors in
    // one column, where a sweep on x would meet every pair. The test below checks both axes,
    // and the pairs are put in input order afterwards, so the axis changes no result.
    if (alongY)
        for (SweepEntry& e : staged_) {
            std::swap(e.minX, e.minY);
            std::swap(e.maxX, e.maxY);
        }
    // The sort runs on 64-bit keys (ordered bits of minX, then position in staged_) rather
    // than on the entries themselves: moving 8 bytes instead of 20 roughly halves a step at
    // a few hundred proxies. Equal minX falls back to input order, so the sweep is repeatable.
    sortKeys_.clear();
    for (std::size_t k = 0; k < staged_.size(); ++k)
        sortKeys_.push_back((std::uint64_t{OrderedBits(staged_[k].minX)} << 32) | k);
    std::sort(sortKeys_.begin(), sortKeys_.end());
    sweep_.clear();
    for (const std::uint64_t key : sortKeys_) sweep_.push_back(staged_[key & 0xffffffffu]);

    // Each entry meets only the entries that start before it ends, so a field of bodies
    // spread across the level costs close to n log n rather than n squared.
    // Locals, so the compiler need not reload the sweep after every push into overlaps_.
    const SweepEntry* const entries = sweep_.data();
    const std::size_t count = sweep_.size();
    for (std::size_t a = 0; a < count; ++a) {
        const SweepEntry& ea = entries[a];
        for (std::size_t b = a + 1; b < count && entries[b].minX < ea.maxX; ++b) {
            const SweepEntry& eb = entries[b];
            if (!(eb.minY < ea.maxY && ea.minY < eb.maxY)) continue;
            AddIfOverlapping(proxies, ea, eb);
        }
    }
}

std::vector<ContactEvent> ContactSolver::Step(std::span<const ContactProxy> proxies) {
    assert(proxies.size() <= std::numeric_limits<std::uint32_t>::max() &&
           "contacts: more proxies than a 32-bit index can address");

#ifndef NDEBUG
    idCheck_.clear();
    for (const ContactProxy& proxy : proxies) idCheck_.push_back(proxy.id);
    std::sort(idCheck_.begin(), idCheck_.end());
    const auto twin = std::adjacent_find(idCheck_.begin(), idCheck_.end());
    if (twin != idCheck_.end()) {
        Log::Error("contacts", "two proxies share id " + std::to_string(*twin) + "; give every collider its own id");
        assert(false && "contacts: duplicate proxy id");
    }
#endif

    // Unusable shapes stay out of the search: an infinite or inverted box would meet everything,
    // and a NaN bound has no place in the x order.
    staged_.clear();
    movers_.clear();
    float loX = std::numeric_limits<float>::infinity(), hiX = -loX, loY = loX, hiY = -loX;
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        if (!IsUsable(proxies[i].shape)) continue;
        const Bounds b = BoundsOf(proxies[i].shape);
        loX = std::min(loX, b.minX), hiX = std::max(hiX, b.minX);
        loY = std::min(loY, b.minY), hiY = std::max(hiY, b.minY);
        if (CanMove(proxies[i].body)) movers_.push_back(static_cast<std::uint32_t>(staged_.size()));
        staged_.push_back({b.minX, b.maxX, b.minY, b.maxY, static_cast<std::uint32_t>(i)});
    }
    overlaps_.clear();
    // Every pair needs a side that moves, and a scene has few of those (the tower has one
    // cabin among a few hundred cooks, men and counters): testing each mover against every
    // entry is then far cheaper than sorting them all each step.
    if (movers_.size() <= kDirectMovers)
        FindPairsDirect(proxies);
    else
        FindPairsBySweep(proxies, hiY - loY > hiX - loX);

    std::sort(overlaps_.begin(), overlaps_.end(), [](const OverlapPair& l, const OverlapPair& r) {
        return l.lower != r.lower ? l.lower < r.lower : l.higher < r.higher;
    });

    std::vector<ContactEvent> began;
    currentKeys_.clear();
    for (const OverlapPair& pair : overlaps_) {
        currentKeys_.push_back(pair.key);
        if (std::binary_search(previousKeys_.begin(), previousKeys_.end(), pair.key)) continue;
        const ContactProxy& lower = proxies[pair.lower];
        const ContactProxy& higher = proxies[pair.higher];
        began.push_back({lower.id, higher.id, lower.isTrigger || higher.isTrigger});
    }
    std::sort(currentKeys_.begin(), currentKeys_.end());
    // Pairs of proxies missing from this input are not carried over, so they report afresh
    // when they come back.
    previousKeys_.swap(currentKeys_);
    return began;
}

}  // namespace pt
