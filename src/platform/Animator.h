// An animation state machine driven by named triggers and booleans; the window shows the poses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/Behaviour.h"

namespace pt {

class Animator : public Behaviour {
    PT_BEHAVIOUR(Animator)
    // The numeric id of a parameter name, the same for the whole run.
    static int32_t StringToHash(std::string_view name);
    static std::string NameOf(int32_t id);

    void SetTrigger(int32_t id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetBool(int32_t id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const;
    int32_t TriggerCount(std::string_view name) const;

    // The pose to show: the last trigger fired, or the boolean parameters that are set.
    std::string lastTrigger;
    int32_t triggersFired = 0;

    void Reflect(Fields& f) override { f.Code("lastTrigger", lastTrigger).Code("triggersFired", triggersFired); }
    const std::map<int32_t, bool>& Bools() const { return bools_; }

private:
    std::map<int32_t, bool> bools_;
    std::map<int32_t, int32_t> triggerCounts_;
};

}  // namespace pt
