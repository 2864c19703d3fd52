// The base of every component on a scene object: hooks, routines, reflection and engine access.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Ref.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"

namespace pt {

class Engine;
class GameObject;
class Collider2D;

// Declares the class name the driver and lookups use, and how to make an empty copy.
#define PT_BEHAVIOUR(Type)                                                                           \
public:                                                                                              \
    static constexpr const char* kTypeName = #Type;                                                  \
    const char* TypeName() const override { return kTypeName; }                                      \
    std::unique_ptr<::pt::Behaviour> MakeEmpty() const override { return std::make_unique<Type>(); } \
    bool HasUpdate() const override { return !std::is_same_v<decltype(&Type::Update), void (::pt::Behaviour::*)()>; }

class Behaviour {
public:
    Behaviour();
    virtual ~Behaviour();
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    virtual const char* TypeName() const = 0;
    // A fresh instance of the same class with its construction values (template copies).
    virtual std::unique_ptr<Behaviour> MakeEmpty() const = 0;
    // False when neither the class nor a base between it and Behaviour declares Update: the
    // frame loop then leaves it out of the per-frame pass (most components draw, collide or
    // hold data and never update, and calling their empty hook was a large part of a frame).
    virtual bool HasUpdate() const { return true; }
    // Declares the fields, once, in declaration order.
    virtual void Reflect(Fields&) {}

    // Hooks, delivered by the frame loop (see FrameLoop.h for when).
    virtual void OnLoad() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void FirstFrame() {}
    virtual void Update() {}
    virtual void OnTap() {}
    virtual void OnTriggerEnter(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter(Collider2D& /*other*/) {}
    // The object's scene is ending (scene switch, restart, quit) and the store is about to be
    // saved for the last time: the moment to put anything held only in memory back where it belongs.
    virtual void OnSceneEnd() {}
    // The app went to the background (a hidden tab, a minimised window, a phone's app switcher):
    // no frame runs until it comes back. The store is saved right after these hooks.
    virtual void OnAppPause() {}
    // The app is back in front; frames run again from the next one.
    virtual void OnAppResume() {}
    virtual void OnDestroy() {}

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    bool IsDestroyed() const { return destroyed_; }
    // The object is active in the hierarchy and not destroyed. Defined inline in GameObject.h:
    // every frame asks it of hundreds of behaviours.
    inline bool IsActive() const;

    // Starts a timed routine owned by this behaviour; its first step has already run.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    std::vector<FieldHandle> FieldList();
    std::vector<MethodHandle> MethodList();
    const std::shared_ptr<Anchor>& GetAnchor() const { return anchor_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
    std::shared_ptr<Anchor> anchor_;
    uint64_t creationIndex_ = 0;
    bool loadRan_ = false;
    bool startQueued_ = false;
    bool startRan_ = false;
    bool enabled_ = false;
    bool destroyed_ = false;
};

}  // namespace pt
