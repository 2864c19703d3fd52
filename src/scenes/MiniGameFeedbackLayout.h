// "+N" rising where a mini-game pays: over the pizza being made, or over the catcher's tray.
#pragma once

namespace pt {
class Engine;
}

class MiniGameFeedbackLayout {
public:
    // After a mini-game's own build: adds its popups over the interface and binds them to what
    // pays. A scene with neither mini-game gets nothing.
    static void Build(pt::Engine& e);
};
