// Scales the world root to the screen's width and sets it on the bottom edge of the view.
#pragma once

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Vec.h"

class Responsive : public pt::Behaviour {
    PT_BEHAVIOUR(Responsive)
    pt::Ref<pt::GameObject> woledObkect;

    void FirstFrame() override { Fit(); }
    // Fitted again from the scale the root was authored at, as a start at the new size fits
    // it; the view keeps showing the same part of the tower.
    void OnScreenChange() override;
    void Reflect(pt::Fields& f) override { f.Scene("woledObkect", woledObkect); }

private:
    void Fit();

    bool fitted_ = false;
    pt::Vec3 authoredScale_{1, 1, 1};  // the root's scale before the first fit
};
