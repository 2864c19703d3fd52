// The base of every manager that other objects reach without holding a reference.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

template <class T>
class Singleton : public pt::Behaviour {
public:
    // Never empty: the registered instance, else the first active one in the scene, else a bare
    // manager made on the spot (whose scene references are empty).
    static T& Instance() {
        // Read by every floor's widget every frame: the registered instance inline, the search apart.
        if (T* t = instanece.Get()) [[likely]]
            return *t;
        return Find();
    }
    static bool HasInstance() { return instanece.Get() != nullptr; }

    // Registers this object; the one loaded last wins.
    void OnLoad() override { instanece = static_cast<T*>(this); }

private:
    [[gnu::noinline]] static T& Find() {
        pt::Engine& engine = pt::Engine::Current();
        instanece = engine.FindObjectOfType<T>();
        if (T* t = instanece.Get()) return *t;
        pt::GameObject* object = engine.CreateObject(T::kTypeName);
        T* made = object->AddComponent<T>();
        // During a scene build the on-load hook waits; the slot must not.
        if (!instanece.Get()) instanece = made;
        return *instanece.Get();
    }

    // A destroyed instance reads as empty, so the next lookup searches again.
    static inline pt::Ref<T> instanece;
};
