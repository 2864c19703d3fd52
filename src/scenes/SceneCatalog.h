// The game's scenes by build number: 0 the tower, 1 Pizza Maker, 2 Pizza Catcher.
#pragma once

namespace pt {
class Engine;
}

class SceneCatalog {
public:
    static void RegisterAll(pt::Engine& engine);
};
