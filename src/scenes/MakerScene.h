// Scene 1, Pizza Maker: the pizza board, the toppings to tap, the order, the clock and the lost panels.
#pragma once

namespace pt {
class Engine;
}

class MakerScene {
public:
    static void Build(pt::Engine& engine);
};
