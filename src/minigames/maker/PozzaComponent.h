// A tappable topping of Pizza Maker: hands its picture and kind to the game and clicks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

class PozzaComponent : public pt::Behaviour {
    PT_BEHAVIOUR(PozzaComponent)
    std::string sprite;  // the picture put on the pizza
    int32_t id = 0;      // the topping kind: an index into the maker's icons

    void OnTap() override;
    void Reflect(pt::Fields& f) override { f.Scene("sprite", sprite).Scene("id", id); }
};
