#include "platform/PhysicsSystem.h"

#include <algorithm>

#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Rigidbody2D.h"
#include "platform/RunningHook.h"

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
    if (c.shape == Collider2D::Circle)
        out.emplace<Circle>(Circle{c.WorldCenter(), c.WorldRadius()});
    else
        out.emplace<Box>(Box{c.WorldCenter(), c.WorldHalfExtents()});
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
}

void PhysicsSystem::Forget() {
    std::erase_if(colliders_, [](const Entry& e) { return e.collider->IsDestroyed(); });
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
    // One activity test and one body lookup per collider; the falls below move only objects,
    // never add or remove behaviours, so the lookups stay good for the proxies.
    active_.clear();
    bodies_.clear();
    for (auto& e : colliders_) {
        if (!e.collider->IsActive()) continue;
        active_.push_back(&e);
        bodies_.push_back(BodyOf(e));
    }
    // Integrate each dynamic body once, even when it carries several colliders.
    std::vector<Rigidbody2D*> moved;
    for (Rigidbody2D* body : bodies_) {
        if (!body || body->bodyType != Rigidbody2D::Dynamic ||
            std::find(moved.begin(), moved.end(), body) != moved.end())
            continue;
        moved.push_back(body);
        GameObject& o = body->Object();
        const Vec3 p = o.Position();
        Vec2 pos{p.x, p.y};
        ContactSolver::Integrate(pos, body->velocity, body->gravityScale, gravity, gameDelta);
        o.SetPosition({pos.x, pos.y, p.z});
    }
    // Filled in place: building each proxy as a temporary and copying it in made the compiler
    // write it in narrow pieces and read it back wide, a store-forwarding stall per collider
    // that cost more than the shapes themselves.
    proxies_.resize(active_.size());
    byProxy_.resize(active_.size());
    for (size_t i = 0; i < active_.size(); ++i) {
        Entry& e = *active_[i];
        ContactProxy& p = proxies_[i];
        p.id = e.id;
        SetShape(p.shape, *e.collider);
        if (bodies_[i] && bodies_[i]->continuous) Sweep(e, p.shape);
        p.isTrigger = e.collider->isTrigger;
        p.body = KindOf(bodies_[i]);
        byProxy_[i] = e.collider;
    }
    const auto events = solver_.Step(proxies_);
    if (events.empty()) return;
    // Resolve ids to colliders before any hook runs: a hook may destroy or create colliders.
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> pairs;
    std::vector<bool> triggers;
    for (const ContactEvent& ev : events) {
        Collider2D *a = nullptr, *b = nullptr;
        for (size_t i = 0; i < proxies_.size(); ++i) {
            if (proxies_[i].id == ev.idA) a = byProxy_[i];
            if (proxies_[i].id == ev.idB) b = byProxy_[i];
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
