// Scene 2, Pizza Catcher: the cook, the falling pizzas, the line, the lives and the lost panels.
#pragma once

namespace pt {
class Engine;
}

class CatcherScene {
public:
    static void Build(pt::Engine& engine);
};
