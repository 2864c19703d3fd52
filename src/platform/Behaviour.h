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

    // Hooks. The frame's phases and their order are at the top of Engine.h; docs/writing-a-behaviour.md
    // shows a behaviour from start to end. Every hook may destroy its own object or another,
    // activate or hide objects, add components and ask for a scene (LoadScene switches only at
    // the end of the frame). What each adds to that is said at the hook.

    // Once, the first time the object is active (at the scene's load, when activated, or at once
    // when added to an active object): find the components it works with, register. Other
    // objects of the scene exist but may not have run theirs yet, so read none of their state.
    // Hiding or destroying the object here stops the hooks of the components after this one.
    virtual void OnLoad() {}
    // Each time the object becomes active, right after OnLoad the first time; and OnDisable each
    // time it stops being active, or before OnDestroy. Keep them light and symmetric: they run
    // in the middle of whatever SetActive call caused them.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, at the start of the first frame after the object became active (phase 2), before
    // any Update of that frame. Every OnLoad of the scene has run: the place to read other
    // objects, start routines and load stored values. Objects activated here start next frame.
    virtual void FirstFrame() {}
    // Every frame while active, after FirstFrame (phase 6), in the order behaviours started.
    // Only classes that declare it are called (PT_BEHAVIOUR checks). Game time has advanced by
    // DeltaTime. A behaviour started during this phase gets its first Update next frame.
    virtual void Update() {}
    // The pointer went down and up on this object (phase 5): a collider under the pointer in the
    // world, or a Button's rectangle. Runs for each active behaviour of the object in turn,
    // stopping if one destroys the object.
    virtual void OnTap() {}
    // A contact with `other` began this frame (phase 4, before Update): a trigger overlap, or a
    // collision between two solid colliders. `other` lives at least to the end of the frame,
    // even if a hook destroys it.
    virtual void OnTriggerEnter(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter(Collider2D& /*other*/) {}
    // The object's scene is ending (scene switch, restart, quit) and the store is about to be
    // saved for the last time: the moment to put anything held only in memory back where it
    // belongs. Runs only for behaviours whose OnLoad ran; the objects are still all there.
    virtual void OnSceneEnd() {}
    // The app went to the background (a hidden tab, a minimised window, a phone's app switcher):
    // no frame runs until it comes back. The store is saved right after these hooks.
    virtual void OnAppPause() {}
    // The app is back in front; frames run again from the next one.
    virtual void OnAppResume() {}
    // The screen's size or safe area changed (a window resized, a phone turned, a banner
    // came): runs at once, between frames, for every behaviour whose OnLoad ran, active or
    // not, in creation order. The place to fit again what was fitted to the screen at load,
    // as a start at the new size would have fitted it. Tweens under way keep their way in
    // their parent's space, so a walker refitted with the world still walks its own floor.
    virtual void OnScreenChange() {}
    // The object is being destroyed (Engine::Destroy on it or a parent, or its scene ending),
    // after OnDisable; only for behaviours whose OnLoad ran. References to it read empty from now
    // on and its routines resume no more, but its memory lasts to the end of the frame (phase 9),
    // so pointers other code holds this frame stay valid.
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
