// An interface text: a string and a colour.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Color.h"

namespace pt {

class Text : public Behaviour {
    PT_BEHAVIOUR(Text)
    std::string text;
    Color color{};
    float fontSize = 36;   // pixels at a 1080-wide screen
    bool outline = false;  // a dark rim, so it reads on any picture behind it

    void Reflect(Fields& f) override {
        f.Scene("text", text).Scene("color", color).Scene("fontSize", fontSize).Scene("outline", outline);
    }
};

}  // namespace pt
