// The tower's game-flow interface: loading screen, guide, main display, offline and boost panels, ads.
#pragma once

#include "scenes/TowerObjects.h"

namespace pt {
class Engine;
}

class TowerFlowLayout {
public:
    static void Build(pt::Engine& engine, const TowerObjects& tower);
};
