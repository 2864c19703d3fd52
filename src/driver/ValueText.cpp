/*
 * Turns a field value into the text the driver prints, or into the name of its kind for a message.
 * Both work from the variant inside the value: printing visits it with one branch for each kind
 * and calls itself for list elements, while the kind's name is looked up by the variant's index. A
 * new kind needs a branch in the first and a name in the second.
 */
#include "driver/ValueText.h"

#include <charconv>
#include <iterator>
#include <type_traits>
#include <variant>

#include "driver/InstanceIndex.h"
#include "session/RoundTripFloat.h"

std::string ValueText::Float(float value) { return RoundTripFloat::Text(value); }

std::string ValueText::Double(double value) { return RoundTripFloat::Text(value); }

std::string ValueText::Print(const pt::FieldValue& value, const InstanceIndex& index) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, float>) {
                return Float(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return Double(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // No quotes or escapes are added, so the text `null` prints just like an empty
                // reference.
                return v;
            } else if constexpr (std::is_same_v<T, pt::Vec2>) {
                return "(" + Float(v.x) + ", " + Float(v.y) + ")";
            } else if constexpr (std::is_same_v<T, pt::Vec3>) {
                return "(" + Float(v.x) + ", " + Float(v.y) + ", " + Float(v.z) + ")";
            } else if constexpr (std::is_same_v<T, pt::Color>) {
                return "(" + Float(v.r) + ", " + Float(v.g) + ", " + Float(v.b) + ", " + Float(v.a) + ")";
            } else if constexpr (std::is_same_v<T, pt::ObjectLink>) {
                return index.Name(v);
            } else {
                // Whatever reaches this branch must be a list: a kind added to the variant without
                // its own branch stops the build here.
                static_assert(std::is_same_v<T, pt::ListLink>);
                std::string out = "[";
                const size_t n = v.count ? v.count() : 0;
                for (size_t i = 0; i < n; ++i) {
                    // The separator goes before every element but the first, giving "[1, 2]" for
                    // two elements and "[]" for none.
                    if (i) out += ", ";
                    out += Print(v.at(i), index);
                }
                return out + "]";
            }
        },
        value.v);
}

const char* ValueText::KindName(const pt::FieldValue& value) {
    // The names must stand in the order of the variant's alternatives, since the index picks them:
    // index 0 gives "nothing". The assertion below compares only the number of entries, so
    // reordering the variant means reordering this table by hand.
    static constexpr const char* kNames[] = {"nothing", "bool",    "int",     "long",  "float",     "double",
                                             "text",    "vector2", "vector3", "color", "reference", "list"};
    static_assert(std::size(kNames) == std::variant_size_v<decltype(value.v)>);
    return kNames[value.v.index()];
}
