// Drag panning of the tower view: the tower follows the finger up and down, within the tower's height.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Vec.h"

class Cam : public pt::Behaviour {
    PT_BEHAVIOUR(Cam)
    pt::Vec3 dragOrigin{};   // where the current drag was pressed, viewport units
    pt::Vec3 difference{};   // the last vertical step of the view, world units
    pt::Vec3 lastPointer{};  // the pointer at the previous held frame, viewport units

    void PanCamera();

    void Update() override { PanCamera(); }
    void Reflect(pt::Fields& f) override;
};
