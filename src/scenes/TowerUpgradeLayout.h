// The tower's upgrade panel and the widgets beside each floor and the elevator.
#pragma once

#include "scenes/TowerObjects.h"

namespace pt {
class Engine;
}

class TowerUpgradeLayout {
public:
    static void Build(pt::Engine& engine, const TowerObjects& tower);
};
