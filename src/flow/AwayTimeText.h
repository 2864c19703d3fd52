// The offline panel's line saying how long the player was away.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/Text.h"

// On the panel: while it is shown, the time the offline earnings measured at this start.
class AwayTimeText : public pt::Behaviour {
    PT_BEHAVIOUR(AwayTimeText)
    pt::Ref<pt::Text> text;

    void Update() override;
    void Reflect(pt::Fields& f) override { f.Scene("text", text); }

private:
    // What the line was last written from: the time away changes only at a start or a return,
    // so the panel is not formatted again on every frame it stays open. Not state of the game.
    bool shown_ = false;
    pt::Ref<pt::Text> shownText_;
    uint32_t shownBits_ = 0;
    uint64_t shownWrites_ = 0;  // pt::FieldWrites when it was shown
};
