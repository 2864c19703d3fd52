/*
 * Maps each pointer event to screen coordinates, offers a press to the view first and queues for
 * the engine what the view does not take, with overlayHas_ keeping the press's answer for its
 * moves and release.
 */
#include "backends/PointerRouter.h"

#include "platform/Engine.h"
#include "render/GameView.h"

namespace pt {

void PointerRouter::Route(Engine& engine, GameView& view, const Letterbox& box, PointerEvent::Kind kind, float x,
                          float y) {
    const PointerEvent e{kind, box.ToScreen(x, y)};
    if (kind == PointerEvent::Kind::Down) {
        // A press off the game area belongs to nobody.
        if (!box.Contains(x, y)) return;
        overlayHas_ = view.HandlePointer(engine, e);
        pressed_ = true;
        if (!overlayHas_) pending_.push_back(e);
        return;
    }
    if (kind == PointerEvent::Kind::Move && !pressed_) {
        // Hovering only matters to the game as the pointer's position.
        if (box.Contains(x, y)) Queue(e);
        return;
    }
    if (overlayHas_) {
        view.HandlePointer(engine, e);
    } else {
        Queue(e);
    }
    // Cleared only after the release has been routed, since the choice above still reads
    // overlayHas_.
    if (kind == PointerEvent::Kind::Up) pressed_ = overlayHas_ = false;
}

void PointerRouter::Queue(const PointerEvent& e) {
    // Down and Up are never merged, so a press keeps its place between moves.
    if (e.kind == PointerEvent::Kind::Move && !pending_.empty() && pending_.back().kind == PointerEvent::Kind::Move)
        pending_.back() = e;
    else
        pending_.push_back(e);
}

void PointerRouter::Flush(Engine& engine) {
    for (const PointerEvent& e : pending_) engine.GetInput().Queue(e);
    pending_.clear();
}

}  // namespace pt
