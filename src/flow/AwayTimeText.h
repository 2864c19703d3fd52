// The offline panel's line saying how long the player was away.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Text.h"

// On the panel: while it is shown, the time the offline earnings measured at this start.
class AwayTimeText : public pt::Behaviour {
    PT_BEHAVIOUR(AwayTimeText)
    pt::Ref<pt::Text> text;

    void Update() override;
    void Reflect(pt::Fields& f) override { f.Scene("text", text); }
};
