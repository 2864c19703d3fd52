// Keeps the tower's far-end marker just above the top floor, so the elevator serves every floor.
#pragma once

#include "platform/Behaviour.h"

class RoofMarker : public pt::Behaviour {
    PT_BEHAVIOUR(RoofMarker)
    void Update() override;

private:
    size_t placedFor_ = 0;  // the floor count the marker was last placed for
};
