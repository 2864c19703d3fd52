// Turns a driver expression (`Shaft[1].chefPrefab1.CollectCapacity`) into a live value and a way to write it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldValue.h"
#include "platform/Reflection.h"

class InstanceIndex;

class ExpressionResolver {
public:
    // `Type`, `Type[i]`, then any chain of `.name` and `[i]`.
    struct Path {
        struct Step {
            bool isIndex = false;
            std::string name;  // for `.name`
            size_t index = 0;  // for `[i]`
        };
        std::string type;
        size_t instance = 0;
        std::vector<Step> steps;
    };

    struct Resolved {
        pt::FieldValue value;
        // Empty when the value cannot be written (read-only properties, `.Count`, ...).
        std::function<bool(const pt::FieldValue&)> set;
        std::string path;  // the expression as far as it was resolved, for messages
    };

    // Syntax only: nothing about the live game.
    static bool Parse(std::string_view text, Path& out, std::string& error);

    explicit ExpressionResolver(const InstanceIndex& index) : index_(index) {}

    // Field lookup on a behaviour goes: its own fields, then the pseudo-fields every
    // object has (active, activeInHierarchy, name, tag, position, localScale), then the
    // fields of the other behaviours on the same object, so `Elevetor.UpdateTxt.text`
    // and `Shaft.newFloorPos.position.y` both read naturally.
    bool Evaluate(const Path& path, Resolved& out, std::string& error) const;
    bool Resolve(std::string_view text, Resolved& out, std::string& error) const;

    // The operation `name` taking `arity` arguments on the behaviour a reference names,
    // else on another behaviour of its object.
    bool FindOperation(const Resolved& target, std::string_view name, size_t arity, pt::MethodHandle& out,
                       std::string& error) const;

private:
    bool Member(Resolved& current, const std::string& name, std::string& error) const;
    bool Element(Resolved& current, size_t index, std::string& error) const;

    const InstanceIndex& index_;
};
