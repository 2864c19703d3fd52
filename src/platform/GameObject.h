// A scene object: name, tag, active flags, a place in the hierarchy, a transform and its behaviours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Vec.h"

namespace pt {

class Engine;
class Collider2D;
class PhysicsSystem;
class TweenSystem;

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);

    // The object's own flag; shown only when every ancestor is active too.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    // Keeps the world position unless told otherwise, as re-parenting a placed object should.
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    // Last among its parent's children: interface parts are drawn, and hit, over the earlier ones.
    void SetAsLastSibling();
    GameObject* Root();

    // Positions: local is relative to the parent's transform. Through a zero scale a
    // coordinate maps to 0 and back to 0, never NaN.
    Vec3 LocalPosition() const { return timedWalk_ ? TimedWalkLocal() : localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { AssignTransform(localScale_, s); }
    Vec3 LossyScale() const;
    float RotationZ() const { return rotationZ_; }  // degrees, about the depth axis, local
    void SetRotationZ(float degrees);
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    Behaviour* AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
        Behaviour* raw = behaviour.get();
        Attach(std::move(behaviour));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& b : behaviours_)
            if (auto* t = As<T>(*b); t && !b->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

    Engine& GetEngine() const { return *engine_; }
    const std::shared_ptr<Anchor>& GetAnchor() const { return anchor_; }
    bool IsDescendantOf(const GameObject* ancestor) const;
    // Part of a template (an object only copied, never run).
    bool InTemplate() const;
    // Counts up over the engine's life in the order objects were made: a stable way to tell
    // objects apart from one run to the next, where an address is not.
    uint64_t CreationIndex() const { return creationIndex_; }
    // A clock shared by all objects that ticks at every transform change. An object's place in
    // the world may have changed since tick `since` only if it or an ancestor was changed (or
    // given another parent) after it: a reader keeps what it derived from the world transform
    // with the tick it read, and asks this, which reads only the chain of parents.
    static uint64_t TransformClock() { return transformClock_; }
    bool MovedSince(uint64_t since) const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (o->changedAt_ > since || o->timedWalk_) return true;
        return false;
    }
    // The tick of the last change of an object with a tweened object below it (see tweenAbove_):
    // the parents of no tween have moved since any tick at or after it.
    static uint64_t TweenParentsChangedAt() { return tweenParentsChangedAt_; }

private:
    // dynamic_cast, with the common case first: a behaviour of exactly the class asked for, which
    // a comparison of type names settles (a widget looks its picture up every frame).
    template <class T>
    static T* As(Behaviour& b) {
        if constexpr (std::is_base_of_v<Behaviour, T>)
            if (typeid(b) == typeid(T)) return static_cast<T*>(&b);
        return dynamic_cast<T*>(&b);
    }

    friend class Engine;
    friend class PhysicsSystem;
    friend class TweenSystem;
    void Attach(std::unique_ptr<Behaviour> behaviour);
    // Where its timed tween has it (see TweenSystem), and the end of that arrangement: from
    // then on the tween writes every step, so what is about to move it or listen to its moves
    // finds the position written.
    Vec3 TimedWalkLocal() const;
    void StopTimedWalk();
    // Writes a transform part; if it really changed, everything below is told its world moved.
    void AssignTransform(Vec3& part, Vec3 value);
    // The world transform of this object and its whole subtree changed: the contact layer's
    // cached boxes of their colliders go stale. Pushed here, at the change, so a frame never
    // has to visit the colliders that did not move; it goes down only into the subtrees that
    // hold a collider of the contact pass, so moving a worker reaches nothing below it.
    void WorldMoved();
    void MarkContactsMoved();
    void RefreshActiveInHierarchy(std::vector<GameObject*>& becameActive, std::vector<GameObject*>& becameInactive);

    // What every frame reads (activity, the chain of transforms) comes first, within one
    // cache line: a grown tower's frame reads hundreds of objects, and most of its time goes
    // in fetching them rather than in the arithmetic.
    Engine* engine_;
    GameObject* parent_ = nullptr;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float rotationZ_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool keptAcrossLoads_ = false;
    bool isTemplate_ = false;  // a pattern for copies: never runs, never found
    std::string name_;
    std::string tag_;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::shared_ptr<Anchor> anchor_;
    uint64_t creationIndex_ = 0;
    uint64_t changedAt_ = 0;  // the transform clock's tick at this object's last change
    static inline uint64_t transformClock_ = 0;
    static inline uint64_t tweenParentsChangedAt_ = 0;
    uint32_t tweenSlot_ = 0;  // the running tween's place in the tween list, plus one; 0 for none
    // This object's colliders in the contact pass, linked through each collider: what a move
    // must tell. Pointer-only and inactive ones are not linked, so moving a worker touches none.
    Collider2D* contactColliders_ = nullptr;
    bool hasColliders_ = false;  // any registered collider, in the pass or not
    bool contactBelow_ = false;  // this object or one below has a collider in the pass (or had)
    // An object below this one was placed by a tween (or was): its changes tick
    // tweenParentsChangedAt_, so a tween step need not read the chain of parents to learn that
    // none of them moved.
    bool tweenAbove_ = false;
    // Placed by a timed tween: localPosition_ is stale, LocalPosition() works the place out.
    bool timedWalk_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
        if (auto* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
}

inline bool Behaviour::IsActive() const { return !destroyed_ && object_ && object_->ActiveInHierarchy(); }

}  // namespace pt
