/*
 * Builds JSON trees from live objects, behaviours and field values, then prints each tree as a
 * single line. A Writer is made for each dump: it numbers the live objects first, then walks from
 * object to behaviours to fields, and a visitor picks the JSON form of each value. References
 * inside a dump are written as names or ids and never followed, so objects that point at each
 * other cannot make it recurse without end. The settings store needs no Writer, as it holds only
 * plain values.
 */
#include "driver/JsonDump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"
#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"

namespace {

using Json = nlohmann::ordered_json;

// Through the shortest float text, so 0.1f is written 0.1 and not 0.10000000149011612.
Json Number(float value) {
    // JSON has no notation for NaN or infinity, so both become null, here and in the double branch
    // below.
    if (!std::isfinite(value)) return nullptr;
    const std::string text = ValueText::Float(value);
    // strtod: the browser build's C++ library has no float from_chars.
    return std::strtod(text.c_str(), nullptr);
}

// Invalid UTF-8 in a game text becomes U+FFFD instead of stopping the program (no exceptions).
std::string Line(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Holds the index by reference, so the index must outlive it. The ids are fixed when it is built
// and hold only while the set of live objects stays the same.
class Writer {
public:
    Writer(const pt::Engine& engine, const InstanceIndex& index) : index_(index) {
        const auto objects = engine.LiveObjects();
        // An id is a position in the engine's live list, not a lasting identity: once an earlier
        // object is gone, a later dump gives the same object a smaller number.
        for (size_t i = 0; i < objects.size(); ++i) ids_[objects[i]] = i;
    }

    Json Id(const pt::GameObject* o) const {
        auto it = ids_.find(o);
        // An object outside the live list has no id and gives null, which for a parent looks the
        // same as having none.
        if (it == ids_.end()) return nullptr;
        return it->second;
    }

    Json Value(const pt::FieldValue& value) const {
        return std::visit(
            [&](const auto& v) -> Json {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return nullptr;
                } else if constexpr (std::is_same_v<T, float>) {
                    return Number(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    if (!std::isfinite(v)) return nullptr;
                    return v;  // nlohmann writes a double's shortest round-trip digits
                } else if constexpr (std::is_same_v<T, pt::Vec2>) {
                    return Json::array({Number(v.x), Number(v.y)});
                } else if constexpr (std::is_same_v<T, pt::Vec3>) {
                    return Json::array({Number(v.x), Number(v.y), Number(v.z)});
                } else if constexpr (std::is_same_v<T, pt::Color>) {
                    return Json::array({Number(v.r), Number(v.g), Number(v.b), Number(v.a)});
                } else if constexpr (std::is_same_v<T, pt::ObjectLink>) {
                    if (v.IsEmpty()) return nullptr;
                    return index_.Name(v);
                } else if constexpr (std::is_same_v<T, pt::ListLink>) {
                    Json out = Json::array();
                    // A list link without a count function is written as an empty array, and `at`
                    // is then never called.
                    const size_t n = v.count ? v.count() : 0;
                    // Elements go through the same visitor, so a list of references becomes an
                    // array of names and a list of lists nests.
                    for (size_t i = 0; i < n; ++i) out.push_back(Value(v.at(i)));
                    return out;
                } else {
                    return v;  // bool, ints, text
                }
            },
            value.v);
    }

    Json OfBehaviour(pt::Behaviour& b) const {
        Json out = Json::object();
        out["type"] = b.TypeName();
        auto i = index_.IndexOf(&b);
        out["index"] = i ? Json(*i) : Json(nullptr);
        Json fields = Json::object();
        // Each getter is called now, so the dump shows current values. Keys keep the order of
        // insertion, which is why the fields come out in declaration order.
        for (const pt::FieldHandle& f : b.FieldList()) fields[f.name] = Value(f.get());
        out["fields"] = std::move(fields);
        return out;
    }

    Json OfObject(const pt::GameObject& o) const {
        Json out = Json::object();
        out["id"] = Id(&o);
        out["name"] = o.Name();
        out["tag"] = o.Tag();
        out["active"] = o.ActiveSelf();
        out["activeInHierarchy"] = o.ActiveInHierarchy();
        out["parent"] = o.Parent() ? Id(o.Parent()) : Json(nullptr);
        const pt::Vec3 p = o.Position();
        const pt::Vec3 s = o.LocalScale();
        out["position"] = Json::array({Number(p.x), Number(p.y), Number(p.z)});
        out["localScale"] = Json::array({Number(s.x), Number(s.y), Number(s.z)});
        Json behaviours = Json::array();
        // A destroyed behaviour can still sit in its object's list, so it is skipped here.
        for (const auto& b : o.Behaviours())
            if (!b->IsDestroyed()) behaviours.push_back(OfBehaviour(*b));
        out["behaviours"] = std::move(behaviours);
        return out;
    }

private:
    const InstanceIndex& index_;
    std::unordered_map<const pt::GameObject*, size_t> ids_;
};

}  // namespace

// The ids and this loop both come from the engine's live list, so an object's id is also its place
// in "objects": "parent": 3 means the fourth entry.
std::string JsonDump::World() const {
    Writer writer(engine_, index_);
    Json out = Json::object();
    out["scene"] = engine_.ActiveScene();
    Json objects = Json::array();
    for (const pt::GameObject* o : engine_.LiveObjects()) objects.push_back(writer.OfObject(*o));
    out["objects"] = std::move(objects);
    return Line(out);
}

std::string JsonDump::Value(const pt::FieldValue& value) const {
    Writer writer(engine_, index_);
    // The behaviour is tested before the object, so a link that holds both dumps the behaviour. An
    // empty link passes both tests and ends as null at the last line. This expansion is for the
    // outermost value only; references further in stay names.
    if (const auto* link = value.As<pt::ObjectLink>()) {
        if (link->behaviour) {
            Json out = writer.OfBehaviour(*link->behaviour);
            out["object"] = writer.Id(&link->behaviour->Object());
            return Line(out);
        }
        if (link->object) return Line(writer.OfObject(*link->object));
    }
    return Line(writer.Value(value));
}

std::string JsonDump::Store(const pt::SettingsStore& store) {
    Json out = Json::object();
    for (const auto& [key, value] : store.Values()) {
        // The accessors return null for a kind the value does not hold, so exactly the branch that
        // matches the stored kind writes the key.
        if (const std::string* text = value.TextIf())
            out[key] = *text;
        else if (const int32_t* i = value.IntIf())
            out[key] = *i;
        else if (const float* f = value.FloatIf())
            out[key] = Number(*f);
    }
    return Line(out);
}
