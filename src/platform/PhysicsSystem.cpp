#include "platform/PhysicsSystem.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include "platform/RunningHook.h"
#include "platform/SameBits.h"

namespace pt {
namespace {

BodyKind KindOf(const Rigidbody2D* body) {
    if (!body) return BodyKind::None;
    switch (body->bodyType) {
        case Rigidbody2D::Dynamic:
            return BodyKind::Dynamic;
        case Rigidbody2D::Kinematic:
            return BodyKind::Kinematic;
        default:
            return BodyKind::Static;
    }
}

void SetShape(Shape& out, const Collider2D& c) {
    if (c.ShapeKind() == Collider2D::Circle)
        out.emplace<Circle>(Circle{c.WorldCenter(), c.WorldRadius()});
    else
        out.emplace<Box>(Box{c.WorldCenter(), c.WorldHalfExtents()});
}

bool Overlap(const auto& a, const auto& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

[[maybe_unused]] bool SameShape(const Shape& a, const Shape& b) {
    if (a.index() != b.index()) return false;
    if (const Box* box = std::get_if<Box>(&a)) return SameBits(*box, *std::get_if<Box>(&b));
    return SameBits(*std::get_if<Circle>(&a), *std::get_if<Circle>(&b));
}

void Deliver(Collider2D& self, Collider2D& other, bool trigger) {
    GameObject& o = self.Object();
    for (size_t i = 0; i < o.Behaviours().size(); ++i) {
        Behaviour& b = *o.Behaviours()[i];
        if (!b.IsActive() || !other.IsActive()) continue;
        RunningHook hook(b, trigger ? "OnTriggerEnter" : "OnCollisionEnter");
        if (trigger)
            b.OnTriggerEnter(other);
        else
            b.OnCollisionEnter(other);
    }
}

}  // namespace

void PhysicsSystem::Register(Collider2D* collider) {
    for (auto& e : colliders_)
        if (e.collider == collider) return;
    colliders_.push_back({collider, nextId_++});
    collider->Object().hasColliders_ = true;
    activeDirty_ = true;
}

void PhysicsSystem::Forget() {
    // A collider goes only with its object, so no live object is left linking to a forgotten one.
    if (std::erase_if(colliders_, [](const Entry& e) { return e.collider->IsDestroyed(); }) != 0) activeDirty_ = true;
}

void PhysicsSystem::RebuildActive() {
    // Objects are linked to their colliders in the pass only; every link is made again here.
    // (Destroyed colliders still listed belong to objects whose memory lasts to the frame's end.)
    // The marks that lead a move down to these colliders are made again too: cleared along
    // every listed collider's chain, then set along the chains of those in the pass (whole
    // chains both times, so a mark left over from a collider gone cannot cut one short).
    for (Entry& e : colliders_) {
        e.collider->Object().contactColliders_ = nullptr;
        e.collider->nextOnObject_ = nullptr;
        e.collider->passIndex_ = Collider2D::kNotInPass;
        for (GameObject* a = &e.collider->Object(); a; a = a->parent_) a->contactBelow_ = false;
    }
    active_.clear();
    bodied_.clear();
    changed_.clear();
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Entry& e = colliders_[i];
        if (!e.collider->IsActive() || e.collider->PointerOnly()) continue;
        const auto at = static_cast<uint32_t>(active_.size());
        GameObject& o = e.collider->Object();
        e.collider->nextOnObject_ = o.contactColliders_;
        o.contactColliders_ = e.collider;
        for (GameObject* a = &o; a; a = a->parent_) {
            a->contactBelow_ = true;
            a->StopTimedWalk();  // its moves must reach this collider's box
        }
        // A fresh proxy below, whatever it held before.
        e.collider->moved_ = true;
        e.collider->passIndex_ = at;
        (BodyOf(e) ? bodied_ : changed_).push_back(at);
        active_.push_back(static_cast<uint32_t>(i));
    }
    proxies_.resize(active_.size());
    bounds_.resize(active_.size());
    for (size_t i = 0; i < active_.size(); ++i) proxies_[i].id = colliders_[active_[i]].id;
    stillDirty_ = true;
    activeDirty_ = false;
}

void PhysicsSystem::WriteStill(uint32_t i) {
    Entry& e = colliders_[active_[i]];
    if (e.body || !Refresh(e)) return;  // on a body: written with the bodies; or already written
    ContactProxy& p = proxies_[i];
    p.shape = e.shape;
    p.isTrigger = e.collider->isTrigger_;
    p.body = BodyKind::None;
    bounds_[i] = BoundsOf(p.shape);
    stillDirty_ = true;
}

void PhysicsSystem::WriteBodied(uint32_t i) {
    Entry& e = colliders_[active_[i]];
    const bool swept = e.body->continuous;
    ContactProxy& p = proxies_[i];
    if (Refresh(e) || swept || e.sweptLast) {
        p.shape = e.shape;
        if (swept) Sweep(e, p.shape);
        bounds_[i] = BoundsOf(p.shape);
    }
    e.sweptLast = swept;
    p.isTrigger = e.collider->isTrigger_;
    p.body = KindOf(e.body);
    if (p.body == BodyKind::Kinematic || p.body == BodyKind::Dynamic) movers_.push_back(i);
}

void PhysicsSystem::SortStill() {
    still_.clear();
    for (uint32_t i = 0; i < active_.size(); ++i) {
        const Bounds& b = bounds_[i];
        if (colliders_[active_[i]].body || b.minY != b.minY || b.maxY != b.maxY) continue;
        still_.push_back(i);
    }
    std::sort(still_.begin(), still_.end(), [this](uint32_t a, uint32_t b) {
        return bounds_[a].minY < bounds_[b].minY || (bounds_[a].minY == bounds_[b].minY && a < b);
    });
    stillTop_.resize(still_.size());
    float top = -std::numeric_limits<float>::infinity();
    for (size_t j = 0; j < still_.size(); ++j) stillTop_[j] = top = std::max(top, bounds_[still_[j]].maxY);
    stillDirty_ = false;
}

bool PhysicsSystem::Refresh(Entry& e) {
    Collider2D& c = *e.collider;
    if (!c.moved_) return false;
    c.moved_ = false;
    SetShape(e.shape, c);
    return true;
}

PhysicsSystem::Bounds PhysicsSystem::BoundsOf(const Shape& shape) {
    if (const Box* box = std::get_if<Box>(&shape))
        return {box->centre.x - box->halfExtents.x, box->centre.x + box->halfExtents.x,
                box->centre.y - box->halfExtents.y, box->centre.y + box->halfExtents.y};
    const Circle& circle = *std::get_if<Circle>(&shape);
    return {circle.centre.x - circle.radius, circle.centre.x + circle.radius, circle.centre.y - circle.radius,
            circle.centre.y + circle.radius};
}

std::span<const ContactProxy> PhysicsSystem::NearMovers() {
    // Every pair needs a side that moves. With few movers, what lies outside every mover's
    // bounds can meet none of them, and such a proxy has no contact to remember either: it is
    // left out of the solver's input, whose order (and so the order of events) stays the same.
    // The bounds are those the solver itself tests, made the same way, and compared loosely,
    // so nothing that could touch is left out. A tower then hands over the cabin and the one or
    // two floor counters beside it, instead of every floor.
    if (movers_.empty()) return {};  // no pair can count
    if (movers_.size() > kBroadMovers) return proxies_;
    if (stillDirty_) SortStill();
    moverBounds_.clear();
    for (const uint32_t m : movers_) moverBounds_.push_back(bounds_[m]);
    inputIndex_.assign(movers_.begin(), movers_.end());
    for (const uint32_t b : bodied_)
        for (const Bounds& m : moverBounds_)
            if (Overlap(bounds_[b], m)) {
                inputIndex_.push_back(b);
                break;
            }
    for (const Bounds& m : moverBounds_) {
        // The still ones whose bottom is not above the mover's top, then back down while the
        // highest top below reaches the mover's bottom.
        auto end = std::upper_bound(still_.begin(), still_.end(), m.maxY,
                                    [this](float y, uint32_t i) { return y < bounds_[i].minY; });
        for (auto j = static_cast<size_t>(end - still_.begin()); j > 0 && stillTop_[j - 1] >= m.minY; --j)
            if (Overlap(bounds_[still_[j - 1]], m)) inputIndex_.push_back(still_[j - 1]);
    }
    std::sort(inputIndex_.begin(), inputIndex_.end());
    inputIndex_.erase(std::unique(inputIndex_.begin(), inputIndex_.end()), inputIndex_.end());
#ifndef NDEBUG
    // The search keeps exactly what a look at every proxy would.
    std::vector<uint32_t> every;
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
        bool keep = std::find(movers_.begin(), movers_.end(), i) != movers_.end();
        for (const Bounds& m : moverBounds_) keep = keep || Overlap(bounds_[i], m);
        if (keep) every.push_back(i);
    }
    assert(every == inputIndex_ && "contacts: the search beside the movers missed a proxy");
#endif
    input_.clear();
    for (const uint32_t i : inputIndex_) input_.push_back(proxies_[i]);
    return input_;
}

void PhysicsSystem::CheckCache() {
#ifndef NDEBUG
    // Debug builds (the tests) hold the cache to what asking every collider afresh gives.
    size_t k = 0;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        const Entry& e = colliders_[i];
        if (!e.collider->IsActive() || e.collider->PointerOnly()) continue;
        assert(k < active_.size() && active_[k] == i && "contacts: the active list missed a change");
        Rigidbody2D* body = nullptr;
        for (const auto& b : e.collider->Object().Behaviours())
            if ((body = dynamic_cast<Rigidbody2D*>(b.get()))) break;
        assert(body == e.body && "contacts: a body was attached unseen");
        Shape fresh;
        SetShape(fresh, *e.collider);
        assert(SameShape(fresh, e.shape) && "contacts: a cached box missed a move");
        const ContactProxy& p = proxies_[k];
        assert(!e.collider->moved_ && p.id == e.id && "contacts: a changed collider was not looked at");
        assert(p.isTrigger == e.collider->IsTrigger() && p.body == KindOf(e.body) &&
               "contacts: a proxy missed a change of its collider");
        assert((e.sweptLast || SameShape(p.shape, e.shape)) && "contacts: a proxy kept an old box");
        ++k;
    }
    assert(k == active_.size() && "contacts: the active list kept a collider that left");
#endif
}

Rigidbody2D* PhysicsSystem::BodyOf(Entry& e) {
    // An object's behaviours are only ever added to (they go with the whole object), so only
    // those attached since the last look need a test. Looking the body up afresh each frame
    // (a dynamic_cast of every behaviour on the object, twice a frame per collider) was most
    // of a grown tower's frame.
    const auto& behaviours = e.collider->Object().Behaviours();
    for (; e.scanned < behaviours.size() && !e.body; ++e.scanned)
        e.body = dynamic_cast<Rigidbody2D*>(behaviours[e.scanned].get());
    return e.body;
}

void PhysicsSystem::Sweep(Entry& e, Shape& shape) {
    Box* box = std::get_if<Box>(&shape);
    if (!box) return;
    const Vec2 min{box->centre.x - box->halfExtents.x, box->centre.y - box->halfExtents.y};
    const Vec2 max{box->centre.x + box->halfExtents.x, box->centre.y + box->halfExtents.y};
    // Only from a place it had in the step just before: one that was away (inactive) or new
    // starts from where it is. Step numbers start at 1, so 0 means none yet.
    if (e.lastStep != 0 && e.lastStep + 1 == step_) {
        const Vec2 lo{std::min(min.x, e.lastMin.x), std::min(min.y, e.lastMin.y)};
        const Vec2 hi{std::max(max.x, e.lastMax.x), std::max(max.y, e.lastMax.y)};
        if (lo.x != min.x || lo.y != min.y || hi.x != max.x || hi.y != max.y)
            *box = Box{{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f}};
    }
    e.lastStep = step_;
    e.lastMin = min;
    e.lastMax = max;
}

void PhysicsSystem::Step(float gameDelta) {
    ++step_;
    if (activeDirty_) RebuildActive();
    // Integrate each dynamic body once, even when it carries several colliders; the falls move
    // only objects, never add or remove behaviours, so the list stays good for the proxies.
    fallen_.clear();
    for (const uint32_t i : bodied_) {
        Rigidbody2D* body = colliders_[active_[i]].body;
        if (body->bodyType != Rigidbody2D::Dynamic || std::find(fallen_.begin(), fallen_.end(), body) != fallen_.end())
            continue;
        fallen_.push_back(body);
        GameObject& o = body->Object();
        const Vec3 p = o.Position();
        Vec2 pos{p.x, p.y};
        ContactSolver::Integrate(pos, body->velocity, body->gravityScale, gravity, gameDelta);
        o.SetPosition({pos.x, pos.y, p.z});
    }
    // Only the colliders that changed and those on bodies are read: a grown tower's counters,
    // which never move, cost nothing here. Proxies are filled in place: building each as a
    // temporary and copying it in made the compiler write it in narrow pieces and read it back
    // wide, a store-forwarding stall per collider that cost more than the shapes themselves.
    for (const uint32_t i : changed_) WriteStill(i);
    changed_.clear();
    movers_.clear();
    for (const uint32_t i : bodied_) WriteBodied(i);
    CheckCache();
    const std::span<const ContactProxy> input = NearMovers();
    const auto events = solver_.Step(input);
#ifndef NDEBUG
    // The whole list, to a second solver: leaving out what is far from every mover must change no event.
    assert(referee_.Step(proxies_) == events && "contacts: the broad phase left out a contact");
#endif
    if (events.empty()) return;
    // Resolve ids to colliders before any hook runs: a hook may destroy or create colliders.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> pairs;
    std::vector<bool> triggers;
    for (const ContactEvent& ev : events) {
        Collider2D *a = nullptr, *b = nullptr;
        for (size_t i = 0; i < input.size(); ++i) {
            const uint32_t k = active_[input.data() == input_.data() ? inputIndex_[i] : i];
            if (input[i].id == ev.idA) a = colliders_[k].collider;
            if (input[i].id == ev.idB) b = colliders_[k].collider;
        }
        if (!a || !b) continue;
        pairs.emplace_back(Ref<Collider2D>(a), Ref<Collider2D>(b));
        triggers.push_back(ev.trigger);
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        Collider2D* a = pairs[i].first.Get();
        Collider2D* b = pairs[i].second.Get();
        if (a && b) Deliver(*a, *b, triggers[i]);
        a = pairs[i].first.Get();
        b = pairs[i].second.Get();
        if (a && b) Deliver(*b, *a, triggers[i]);
    }
}

GameObject* PhysicsSystem::ColliderAt(Vec2 world) const {
    // The latest collider wins: it was made (and is drawn) after the others.
    for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it)
        if (it->collider->IsActive() && it->collider->ContainsWorldPoint(world)) return &it->collider->Object();
    return nullptr;
}

}  // namespace pt
