// The tower's view controls: drag panning and the up and down buttons, on the main camera.
#pragma once

#include "scenes/TowerObjects.h"

namespace pt {
class Engine;
}

class TowerCameraLayout {
public:
    static void Build(pt::Engine& engine, const TowerObjects& tower);
};
