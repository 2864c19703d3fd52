/*
 * Keeps a tree of scene objects consistent while their parents, transforms and active flags
 * change. World coordinates are not stored: they are worked out on demand by walking the parent
 * chain, so a transform change only stamps a shared clock and marks the contact colliders below.
 * Activity is cached on each object instead, and is refreshed down the subtree before the engine
 * hears which objects switched. Setters that touch the position first end any timed tween, because
 * the stored position is stale while one runs.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/PhysicsSystem.h"
#include "platform/SameBits.h"

namespace pt {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Division through a zero scale maps to 0 rather than NaN or infinity.
float SafeDivide(float v, float s) { return s == 0.0f ? 0.0f : v / s; }

}  // namespace

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), anchor_(std::make_shared<Anchor>()) {
    anchor_->object = this;
}

GameObject::~GameObject() { anchor_->LoseObject(); }

void GameObject::SetTag(std::string tag) {
    // The old tag is kept aside so that the engine gets both: the new one is already on the object
    // when it is called.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    engine_->TagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    // Both lists are filled before the engine is called, so the whole subtree's flags are settled
    // by then. Under an inactive parent they stay empty and only the object's own flag changes.
    std::vector<GameObject*> on, off;
    RefreshActiveInHierarchy(on, off);
    if (!off.empty()) engine_->Deactivated(off);
    if (!on.empty()) engine_->Activated(on);
}

void GameObject::RefreshActiveInHierarchy(std::vector<GameObject*>& becameActive,
                                          std::vector<GameObject*>& becameInactive) {
    // Reads the parent's cached result, so a parent must be refreshed before its children; the
    // recursion below keeps that order.
    const bool now = activeSelf_ && !isTemplate_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        ++engine_->lookupEpoch_;
        (now ? becameActive : becameInactive).push_back(this);
        if (hasColliders_) engine_->Physics().ActiveSetChanged();
    }
    for (GameObject* c : children_) c->RefreshActiveInHierarchy(becameActive, becameInactive);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_ || parent == this) return;
    StopTimedWalk();
    // Must be read while the old parent is still linked.
    const Vec3 world = Position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even if the local position ends up the same, since new ancestors alone can move the
    // object in the world.
    WorldMoved();
    // The new ancestors do not know yet that contact colliders lie below them.
    if (contactBelow_) engine_->Physics().ActiveSetChanged();
    if (keepWorldPosition) SetPosition(world);
    std::vector<GameObject*> on, off;
    RefreshActiveInHierarchy(on, off);
    if (!off.empty()) engine_->Deactivated(off);
    if (!on.empty()) engine_->Activated(on);
}

void GameObject::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    // The walk starts at the object itself, so it counts as its own descendant; a null ancestor
    // gives false.
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

bool GameObject::InTemplate() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o->isTemplate_) return true;
    return false;
}

Vec3 GameObject::LossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

// Scales, rotates, then shifts, and repeats this in each parent. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 GameObject::TransformPoint(Vec3 local) const {
    const Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 p = scaled;
    if (rotationZ_ != 0.0f) {
        const float c = std::cos(rotationZ_ * kDegToRad), s = std::sin(rotationZ_ * kDegToRad);
        p = {scaled.x * c - scaled.y * s, scaled.x * s + scaled.y * c, scaled.z};
    }
    p = p + LocalPosition();
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first: in that example (5, 2) goes back to
// (0, 2), (2, 0) and (1, 0).
Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = inParent - LocalPosition();
    if (rotationZ_ != 0.0f) {
        const float c = std::cos(-rotationZ_ * kDegToRad), s = std::sin(-rotationZ_ * kDegToRad);
        d = {d.x * c - d.y * s, d.x * s + d.y * c, d.z};
    }
    return {SafeDivide(d.x, localScale_.x), SafeDivide(d.y, localScale_.y), SafeDivide(d.z, localScale_.z)};
}

Vec3 GameObject::Position() const {
    const Vec3 local = LocalPosition();
    // The object's own scale and rotation play no part in where its origin lies.
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vec3 GameObject::TimedWalkLocal() const { return engine_->tweens_.LocalOf(*this); }

void GameObject::StopTimedWalk() {
    if (timedWalk_) engine_->tweens_.StepEachFrame(*this);
}

void GameObject::SetLocalPosition(Vec3 p) {
    // Has to precede the assignment, which compares against the stored position.
    StopTimedWalk();
    AssignTransform(localPosition_, p);
}

void GameObject::SetPosition(Vec3 world) {
    StopTimedWalk();
    AssignTransform(localPosition_, parent_ ? parent_->InverseTransformPoint(world) : world);
}

void GameObject::SetRotationZ(float degrees) {
    if (SameBits(rotationZ_, degrees)) return;
    rotationZ_ = degrees;
    WorldMoved();
}

void GameObject::AssignTransform(Vec3& part, Vec3 value) {
    if (SameBits(part, value)) return;
    part = value;
    WorldMoved();
}

void GameObject::WorldMoved() {
    // Only this object is stamped; descendants find the change through MovedSince, which climbs
    // the parents.
    changedAt_ = ++transformClock_;
    if (tweenAbove_) tweenParentsChangedAt_ = changedAt_;
    MarkContactsMoved();
}

void GameObject::MarkContactsMoved() {
    if (!contactBelow_) return;
    for (Collider2D* c = contactColliders_; c; c = c->nextOnObject_) c->Changed();
    for (GameObject* child : children_) child->MarkContactsMoved();
}

void GameObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour& b = *behaviour;
    // The owner is set before the engine is told, so the behaviour can already reach its object.
    b.object_ = this;
    behaviours_.push_back(std::move(behaviour));
    engine_->OnAttached(b);
}

}  // namespace pt
