// A mini-game's board lays itself out from the screen's height; this lays it out again on every
// change of the screen, exactly as a start at the new size would. The game under way keeps on.
#pragma once

#include <functional>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/RectTransform.h"

class BoardFit : public pt::Behaviour {
    PT_BEHAVIOUR(BoardFit)
    // Places whatever of the world follows the screen, given the board's half height
    // (SceneParts::BoardHalfHeight).
    std::function<void(float halfHeight)> fit;

    // A part anchored as on a 9:16 screen that keeps its distance from the top on a taller one
    // (SceneParts::FromTop): its anchors as they are now are taken for the 9:16 ones.
    void KeepFromTop(pt::RectTransform* part);
    // Lays the board out for the screen as it is now: at build, and on every change of it.
    void Fit();
    void OnScreenChange() override { Fit(); }

private:
    struct TopPart {
        pt::Ref<pt::RectTransform> rect;
        float low = 0, high = 0;  // its vertical anchors on a 9:16 screen
    };
    std::vector<TopPart> fromTop_;
};
