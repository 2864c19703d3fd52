// Where the 9:16 game area sits in a window of any size, and how window points map to game pixels.
#pragma once

#include "platform/Vec.h"

namespace pt {

class Letterbox {
public:
    static constexpr int kAspectW = 9, kAspectH = 16;

    // The largest 9:16 area centred in an output of `outputW` × `outputH` pixels, drawn at
    // most `maxRenderHeight` pixels tall (a larger area is scaled up by the backend).
    static Letterbox Fit(int outputW, int outputH, int maxRenderHeight = 1920);

    int x = 0, y = 0, w = 1, h = 1;   // the area, output pixels from the top-left
    int renderW = 1, renderH = 1;     // the pixels the game is drawn at

    bool Contains(float outputX, float outputY) const;
    // An output point to the game's screen pixels (from the bottom-left), clamped to the area.
    Vec2 ToScreen(float outputX, float outputY) const;
};

}  // namespace pt
