/*
 * Connects a component to its object's engine and to the anchor it shares with others. Engine and
 * routine calls go through the owning object, so they need a component already attached to one.
 * The field and method lists are built afresh on each call by running the class's own Reflect.
 */
#include "platform/Behaviour.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RunningHook.h"

namespace pt {

Behaviour::Behaviour() : anchor_(std::make_shared<Anchor>()) { anchor_->behaviour = this; }

// The anchor is shared and may outlive this behaviour, so it is told here that its target is gone.
Behaviour::~Behaviour() { anchor_->LoseBehaviour(); }

Engine& Behaviour::GetEngine() const { return object_->GetEngine(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) { return GetEngine().StartRoutine(*this, std::move(routine)); }

void Behaviour::StopRoutine(RoutineHandle handle) { GetEngine().StopRoutine(handle); }

std::vector<FieldHandle> Behaviour::FieldList() {
    std::vector<FieldHandle> out;
    Fields f(out);
    Reflect(f);
    return out;
}

std::vector<MethodHandle> Behaviour::MethodList() {
    // Reflect declares fields and methods in one pass; the fields are collected here only to be
    // dropped.
    std::vector<FieldHandle> fields;
    std::vector<MethodHandle> methods;
    Fields f(fields, &methods);
    Reflect(f);
    return methods;
}

std::shared_ptr<Anchor> AnchorOf(const GameObject* object) { return object->GetAnchor(); }
std::shared_ptr<Anchor> AnchorOf(const Behaviour* behaviour) { return behaviour->GetAnchor(); }

void EmptyRefFault(const char* typeName) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    const std::string type = status == 0 && readable ? readable : typeName;
    // __cxa_demangle allocates its result with malloc; the string above already holds a copy.
    std::free(readable);
    std::string where = " (no hook running)";
    if (const Behaviour* b = RunningHook::CurrentBehaviour()) {
        std::string path = b->Object().Name();
        // Puts each parent in front up to the root: Cup under Table under Room gives
        // Room/Table/Cup.
        for (const GameObject* o = b->Object().Parent(); o; o = o->Parent()) path.insert(0, "/").insert(0, o->Name());
        where = std::string(" in ") + b->TypeName() + "'s " + RunningHook::CurrentHook() + " on " + path;
    }
    std::fprintf(stderr, "engine: a reference to %s is empty%s: a scene reference was not set or its target is gone\n",
                 type.c_str(), where.c_str());
    std::abort();
}

}  // namespace pt
