// Scales the world root to the screen's width and sets it on the bottom edge of the view.
#pragma once

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class Responsive : public pt::Behaviour {
    PT_BEHAVIOUR(Responsive)
    pt::Ref<pt::GameObject> woledObkect;

    void FirstFrame() override;
    void Reflect(pt::Fields& f) override { f.Scene("woledObkect", woledObkect); }
};
