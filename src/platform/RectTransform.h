// An interface rectangle placed by anchors (fractions of the parent) and pixel offsets from them.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

namespace pt {

struct ScreenRect {
    Vec2 min, max;  // screen pixels from the bottom-left corner
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public Behaviour {
    PT_BEHAVIOUR(RectTransform)
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};
    Vec2 offsetMax{0, 0};
    // This part and what lies in it are drawn first of the interface, right after the world:
    // under every other part (a panel's edge) and under the world's SpriteRenderer::overLowered
    // sprites. Taps find it in its usual place among the parts.
    bool lowered = false;

    void Reflect(Fields& f) override {
        f.Scene("anchorMin", anchorMin)
            .Scene("anchorMax", anchorMax)
            .Scene("offsetMin", offsetMin)
            .Scene("offsetMax", offsetMax)
            .Scene("lowered", lowered);
    }

    // Where the rectangle lies on the screen, through the rectangles of its ancestors.
    ScreenRect ScreenRectangle() const;
};

}  // namespace pt
