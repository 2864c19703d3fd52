// What the pointer hits: interface buttons and pictures, then world targets, each within a finger's reach.
#pragma once

#include <vector>

#include "platform/RectTransform.h"
#include "platform/Vec.h"

namespace pt {

class Engine;
class GameObject;

// A finger covers about 44 of the 390 points across an upright phone, whatever its pixels, so a
// target is reachable over at least that share of the screen's width in both directions,
// centred on it; what is drawn does not change. Where reaches overlap, the target nearest to
// the finger wins, so a tap on a picture always reaches that picture. Interface parts are hit
// in the order they are drawn: a panel's picture takes the taps on it, so nothing drawn under
// it (a camera button, a floor's button) is pressed through it.
class TapTargets {
public:
    static constexpr float kFingerShareOfWidth = 44.0f / 390.0f;

    struct Target {
        enum Kind { World, Button, Cover };
        GameObject* object = nullptr;
        ScreenRect rect;  // as drawn (or as its hit area says), screen pixels
        Kind kind = World;
    };

    // The object a pointer at `screen` taps, or nullptr.
    static GameObject* Under(Engine& engine, Vec2 screen);
    // World targets in creation order, then the interface's buttons and the pictures that
    // cover what lies under them, in drawing order.
    static std::vector<Target> All(Engine& engine);
    // A target's reach: its rectangle grown to a finger's size about its centre.
    static ScreenRect Reach(const ScreenRect& rect, float finger);
    static float FingerPixels(const Engine& engine);
};

}  // namespace pt
