#include "platform/Behaviour.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace pt {

Behaviour::Behaviour() : anchor_(std::make_shared<Anchor>()) { anchor_->behaviour = this; }

Behaviour::~Behaviour() { anchor_->behaviour = nullptr; }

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
    std::vector<FieldHandle> fields;
    std::vector<MethodHandle> methods;
    Fields f(fields, &methods);
    Reflect(f);
    return methods;
}

std::shared_ptr<Anchor> AnchorOf(const GameObject* object) { return object->GetAnchor(); }
std::shared_ptr<Anchor> AnchorOf(const Behaviour* behaviour) { return behaviour->GetAnchor(); }

void EmptyRefFault(const char* typeName) {
    std::fprintf(stderr, "engine: a reference to %s is empty: a scene reference was not set or its target is gone\n",
                 typeName);
    std::abort();
}

}  // namespace pt
