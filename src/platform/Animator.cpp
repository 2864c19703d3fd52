/*
 * Keeps a record of triggers and booleans under numeric ids. Names become ids through one table
 * shared by all animators, while the counts and values belong to each animator, so setters and
 * queries meet on the same id.
 */
#include "platform/Animator.h"

#include <unordered_map>

namespace pt {
namespace {

// The two maps mirror each other and must be filled together.
struct Names {
    std::unordered_map<std::string, int32_t> ids;
    std::unordered_map<int32_t, std::string> names;
};

Names& Table() {
    static Names t;
    return t;
}

}  // namespace

int32_t Animator::StringToHash(std::string_view name) {
    auto& t = Table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // Ids run 1, 2, 3 in the order names are first asked for, so they may differ between runs and
    // should not be saved.
    const int32_t id = static_cast<int32_t>(t.ids.size()) + 1;
    t.ids.emplace(std::string(name), id);
    t.names.emplace(id, std::string(name));
    return id;
}

std::string Animator::NameOf(int32_t id) {
    auto& t = Table();
    auto it = t.names.find(id);
    return it == t.names.end() ? std::string() : it->second;
}

void Animator::Reflect(Fields& f) {
    f.Code("lastTrigger", lastTrigger)
        .Code("triggersFired", triggersFired)
        .Property(
            "activity", FieldRole::Code, [this] { return static_cast<int32_t>(activity); },
            [this](int32_t v) {
                // A number outside the enum is ignored and the old activity stays; the check needs
                // FromLoad first and Carrying last.
                if (v >= static_cast<int32_t>(Activity::FromLoad) && v <= static_cast<int32_t>(Activity::Carrying))
                    activity = static_cast<Activity>(v);
            })
        .Code("carrying", carrying);
}

void Animator::SetTrigger(int32_t id) {
    // An id without a name leaves this empty, yet the trigger is still counted.
    lastTrigger = NameOf(id);
    ++triggersFired;
    ++triggerCounts_[id];
}

void Animator::SetBool(int32_t id, bool value) { bools_[id] = value; }

bool Animator::GetBool(std::string_view name) const {
    // Asking about a new name registers it in the shared table, but adds no value here.
    auto it = bools_.find(StringToHash(name));
    return it != bools_.end() && it->second;
}

int32_t Animator::TriggerCount(std::string_view name) const {
    auto it = triggerCounts_.find(StringToHash(name));
    return it == triggerCounts_.end() ? 0 : it->second;
}

}  // namespace pt
