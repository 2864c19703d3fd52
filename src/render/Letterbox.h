// Where the game area sits in a window of any size, and how window points map to game pixels.
#pragma once

#include "platform/Vec.h"

namespace pt {

class Letterbox {
public:
    // The game is made for 9:16 and taller screens up to 9:21 (phones held upright).
    static constexpr int kAspectW = 9, kAspectH = 16;
    static constexpr int kTallestW = 9, kTallestH = 21;

    // The largest area centred in an output of `outputW` × `outputH` pixels with an aspect
    // between 9:16 and 9:21 (the whole output when its own aspect lies between), drawn at
    // most `maxRenderHeight` pixels tall (a larger area is scaled up by the backend).
    static Letterbox Fit(int outputW, int outputH, int maxRenderHeight = 1920);

    // The game area with the banner strip under it, the two centred together; `bannerHeight`
    // is the strip's height, 0 while no banner shows. Until a banner shows the game has the
    // whole output: a scene fits itself again when its screen changes (Behaviour::OnScreenChange).
    static Letterbox FitAboveBanner(int outputW, int outputH, bool bannerShowing, int& bannerHeight);

    int x = 0, y = 0, w = 1, h = 1;  // the area, output pixels from the top-left
    int renderW = 1, renderH = 1;    // the pixels the game is drawn at

    bool Contains(float outputX, float outputY) const;
    // An output point to the game's screen pixels (from the bottom-left), clamped to the area.
    Vec2 ToScreen(float outputX, float outputY) const;
};

}  // namespace pt
