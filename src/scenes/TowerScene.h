// Scene 0, the tower: floors, elevator, delivery area, managers and the interface.
#pragma once

namespace pt {
class Engine;
}

class TowerScene {
public:
    static void Build(pt::Engine& engine);
};
