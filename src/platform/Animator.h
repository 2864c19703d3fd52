// An animation state machine driven by named triggers and booleans, and what a drawn character
// shows (its activity), which the game sets beside its triggers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/Behaviour.h"

namespace pt {

class Animator : public Behaviour {
    PT_BEHAVIOUR(Animator)
    // What the renderer draws a character doing. The game says it here; the renderer reads only
    // this and the character's motion, never a trigger's name or a game field.
    enum class Activity : int32_t {
        FromLoad,  // carrying while `carrying` is set, else walking or standing as it moves
        Walking,   // walking or standing as it moves, whatever it holds
        Standing,  // standing, even while it moves
        Working,   // at work in place
        Carrying,  // carrying, walking or standing as it moves
    };

    // The numeric id of a parameter name, the same for the whole run.
    static int32_t StringToHash(std::string_view name);
    static std::string NameOf(int32_t id);

    void SetTrigger(int32_t id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetBool(int32_t id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(std::string_view name) const;
    int32_t TriggerCount(std::string_view name) const;

    std::string lastTrigger;
    int32_t triggersFired = 0;
    Activity activity = Activity::FromLoad;
    // The character holds a load (the game keeps it in step with what it carries).
    bool carrying = false;

    void Reflect(Fields& f) override;
    const std::map<int32_t, bool>& Bools() const { return bools_; }

private:
    std::map<int32_t, bool> bools_;
    std::map<int32_t, int32_t> triggerCounts_;
};

}  // namespace pt
