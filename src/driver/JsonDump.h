// The driver's `dump` and `store dump`: one line of JSON for the live world, one named value, or the store.
#pragma once

#include <string>

#include "platform/FieldValue.h"

namespace pt {
class Engine;
class SettingsStore;
}  // namespace pt

class InstanceIndex;

// Shapes:
//   world      {"scene": 0, "objects": [OBJECT, ...]}, live objects in creation order
//   OBJECT     {"id": n, "name", "tag", "active", "activeInHierarchy", "parent": id|null,
//               "position": [x,y,z], "localScale": [x,y,z], "behaviours": [BEHAVIOUR, ...]}
//   BEHAVIOUR  {"type": "Shaft", "index": 1, "fields": {"ShaftID": 1, ...}}, fields in
//              declaration order; "index" is null for a behaviour with no live index
// Floats are written as their shortest decimal, vectors and colours as arrays, references
// as their printed text (`Shaft[1]`, an object's name) and empty ones as null, lists as arrays.
class JsonDump {
public:
    JsonDump(const pt::Engine& engine, const InstanceIndex& index) : engine_(engine), index_(index) {}

    std::string World() const;
    // A behaviour reference dumps that behaviour, with "object" (its object's id) added;
    // a plain object reference dumps the object; anything else dumps the value itself.
    std::string Value(const pt::FieldValue& value) const;

    // {"key": value, ...} sorted by key; a float that is not finite is null.
    static std::string Store(const pt::SettingsStore& store);

private:
    const pt::Engine& engine_;
    const InstanceIndex& index_;
};
