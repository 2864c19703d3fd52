// A settings key the game writes often, with where the store keeps it remembered between writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/StoredValue.h"

namespace pt {

// A counter's stock is rewritten at every load moved: through a StoreKey its name is made once
// and a write finds the store's entries without comparing a single key. What it remembers is
// the store's own business (see SettingsStore): it holds only while the store has erased
// nothing from the map it points into, which the store checks at every write, so any key
// works with any store at any time, at worst at the cost of one lookup.
class StoreKey {
public:
    StoreKey() = default;
    explicit StoreKey(std::string name) : name_(std::move(name)) {}
    // A copy remembers the same entries under the same name; a move would leave a name behind
    // without its entries, so moves copy.
    StoreKey(const StoreKey&) = default;
    StoreKey& operator=(const StoreKey&) = default;
    ~StoreKey() = default;

    const std::string& Name() const { return name_; }

private:
    friend class SettingsStore;
    // Where one of the store's maps keeps this key, valid while that map's stamp is `stamp`
    // (stamps are never reused, so 0, no stamp, is never valid).
    struct Place {
        uint64_t stamp = 0;
        StoredValues::iterator at{};
    };

    std::string name_;
    mutable Place value_;
    mutable Place changed_;
};

}  // namespace pt
