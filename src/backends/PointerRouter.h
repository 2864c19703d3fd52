// Routes a backend's pointer events between the overlays drawn over the game and the game itself.
#pragma once

#include <vector>

#include "platform/Input.h"
#include "render/Letterbox.h"

namespace pt {

class Engine;
class GameView;

// A press that an overlay (ad card, inspector) takes keeps all its later events until it ends;
// any other press, and hovering over the game area, goes to the game. Events reach the engine
// at Flush, once a frame, with the moves between two other events merged into one.
class PointerRouter {
public:
    // x, y: pixels of the backend's surface, mapped through the letterbox.
    void Route(Engine& engine, GameView& view, const Letterbox& box, PointerEvent::Kind kind, float x, float y);
    void Flush(Engine& engine);

private:
    void Queue(const PointerEvent& e);
    std::vector<PointerEvent> pending_;
    bool pressed_ = false, overlayHas_ = false;
};

}  // namespace pt
