/*
 * Translates between a class name with a number and a live behaviour, over the list taken from the
 * engine at construction. Find scans that list each time, while IndexOf fills a map once and Name
 * builds its text from IndexOf. Both count per class in list order, so a printed number finds the
 * same behaviour again.
 */
#include "driver/InstanceIndex.h"

#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

InstanceIndex::InstanceIndex(const pt::Engine& engine) : live_(engine.LiveBehaviours()) {}

pt::Behaviour* InstanceIndex::Find(std::string_view type, size_t i, size_t& count) const {
    count = 0;
    pt::Behaviour* found = nullptr;
    for (pt::Behaviour* b : live_) {
        if (type != b->TypeName()) continue;
        // No early exit, because count must end as the total: with three matches and i = 3, the
        // result is null and count is 3.
        if (count == i) found = b;
        ++count;
    }
    return found;
}

std::optional<size_t> InstanceIndex::IndexOf(const pt::Behaviour* behaviour) const {
    if (!indexed_) {
        std::unordered_map<std::string_view, size_t> perType;
        // The post-increment gives the first instance of a class 0 and the next 1, matching Find.
        for (const pt::Behaviour* b : live_) index_[b] = perType[b->TypeName()]++;
        indexed_ = true;
    }
    auto it = index_.find(behaviour);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

std::string InstanceIndex::Name(const pt::ObjectLink& link) const {
    if (link.behaviour) {
        if (auto i = IndexOf(link.behaviour))
            return std::string(link.behaviour->TypeName()) + "[" + std::to_string(*i) + "]";
        return link.behaviour->Object().Name();
    }
    if (link.object) return link.object->Name();
    return "null";
}
