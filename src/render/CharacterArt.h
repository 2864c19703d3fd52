// The people of the tower: cooks and delivery men, in side view facing left, one picture per pose frame.
#pragma once

#include "render/Bitmap.h"

namespace pt {

enum class Pose;

class CharacterArt {
public:
    enum class Kind { Cook, DeliveryMan, CatcherCook };
    static constexpr int kWidth = 100, kHeight = 140;  // pixels; the feet stand at the bottom centre
    // The catcher is wider: he holds his tray out in front, 35 pixels left of his picture's centre.
    static constexpr int kCatcherWidth = 140;
    static constexpr float kCatcherTrayX = 32, kCatcherTrayY = 88;
    static constexpr int kWalkFrames = 4, kCookFrames = 4;
    // `frame` counts through the walk cycle (walk and carry poses) or the dough toss (cook).
    static Bitmap Paint(Kind kind, Pose pose, int frame);
};

}  // namespace pt
