// A named picture drawn in the world, with a colour and a drawing order.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Color.h"

namespace pt {

class SpriteRenderer : public Behaviour {
    PT_BEHAVIOUR(SpriteRenderer)
    std::string sprite;
    Color color{};
    int32_t sortingOrder = 0;  // higher draws over lower
    // A mark for a place rather than a thing (the tower's roof): drawn at its parent's scale over
    // every sprite of negative order and under the rest, whatever its own order.
    bool underlay = false;
    // Drawn after the world and the lowered interface parts (RectTransform::lowered), under the
    // rest of the interface: a sign on the roof that a button at the screen's edge goes under.
    bool overLowered = false;

    void Reflect(Fields& f) override {
        f.Scene("sprite", sprite)
            .Scene("color", color)
            .Scene("sortingOrder", sortingOrder)
            .Scene("underlay", underlay)
            .Scene("overLowered", overLowered);
    }
};

}  // namespace pt
