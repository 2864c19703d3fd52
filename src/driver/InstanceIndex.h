// The live behaviours as the driver names them: `Type[i]` is the i-th live instance of a class, in creation order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FieldValue.h"

namespace pt {
class Engine;
class Behaviour;
}  // namespace pt

// A snapshot: build one per command (or per frame in `until`), since objects come and go
// with every frame.
class InstanceIndex {
public:
    explicit InstanceIndex(const pt::Engine& engine);

    // The i-th live instance whose class name is exactly `type`, or null; `count` says how
    // many there are, for the error message.
    pt::Behaviour* Find(std::string_view type, size_t i, size_t& count) const;
    // Null for a behaviour that is not live (a template's, or one destroyed this frame).
    std::optional<size_t> IndexOf(const pt::Behaviour* behaviour) const;
    // `Type[i]`; a plain object, or a behaviour with no live index (a template's), by the
    // object's name; nothing as `null`.
    std::string Name(const pt::ObjectLink& link) const;

    const std::vector<pt::Behaviour*>& Live() const { return live_; }

private:
    std::vector<pt::Behaviour*> live_;
    // Filled at the first IndexOf: a `get` of a number never needs it.
    mutable std::unordered_map<const pt::Behaviour*, size_t> index_;
    mutable bool indexed_ = false;
};
