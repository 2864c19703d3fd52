// The tower's interface made to read and to answer: the top bar's plate and icons, the ad
// buttons' waits, "+N" at the wallet, the time away, the camera buttons' one-floor step.
#pragma once

#include "scenes/TowerObjects.h"

namespace pt {
class Engine;
}

class TowerFeedbackLayout {
public:
    // After the flow and camera layouts, whose objects it dresses and binds further.
    static void Build(pt::Engine& e, const TowerObjects& tower);
};
