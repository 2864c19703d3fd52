// The tower's roof: drawn above the top floor, and the elevator's far end, so it serves every floor.
#pragma once

#include <cstddef>

#include "platform/SpriteRenderer.h"

class RoofMarker : public pt::SpriteRenderer {
    PT_BEHAVIOUR(RoofMarker)
    RoofMarker() {
        sprite = "roof";
        underlay = true;
    }
    void Update() override;

private:
    size_t placedFor_ = 0;  // the floor count the marker was last placed for
};
