// An interface image: a named picture, a colour and how much of it is filled.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Color.h"

namespace pt {

class Image : public Behaviour {
    PT_BEHAVIOUR(Image)
    std::string sprite;
    Color color{};
    float fillAmount = 1;  // 0 to 1

    void Reflect(Fields& f) override {
        f.Scene("sprite", sprite).Scene("color", color).Scene("fillAmount", fillAmount);
    }
};

}  // namespace pt
