/*
 * Folds queued pointer events and key changes into the state the game reads each frame; held
 * state, position and the drag verdict outlast EndFrame, which clears only the one-frame flags.
 */
#include "platform/Input.h"

#include <algorithm>
#include <utility>

namespace pt {

void Input::SetKey(Key k, bool down) {
    const int i = Index(k);
    // A repeated down while the key is held is not a new press.
    if (down && !keyHeld_[i]) keyWentDown_[i] = true;
    keyHeld_[i] = down;
}

std::vector<PointerEvent> Input::TakeQueued() { return std::exchange(queued_, {}); }

float Input::DragSlop(Vec2 screen) { return kDragSlopOfShortSide * std::min(screen.x, screen.y); }

void Input::Apply(const PointerEvent& e) {
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
        pressedAt_ = e.position;
        dragging_ = false;
    } else if (held_ && !dragging_) {
        // Measured on every event, the release's own position included: a drag that comes back
        // to where it started still scrolled.
        const float dx = e.position.x - pressedAt_.x, dy = e.position.y - pressedAt_.y;
        // On a 1080 by 1920 screen the slop is 21.6 pixels, so straying 22 makes a drag.
        dragging_ = dx * dx + dy * dy > slop_ * slop_;
    }
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            wentDown_ = true;
            held_ = true;
            break;
        case PointerEvent::Kind::Move:
            break;
        case PointerEvent::Kind::Up:
            // wentDown_ stays set, so a tap within one frame reports both.
            wentUp_ = true;
            held_ = false;
            break;
    }
}

void Input::EndFrame() {
    wentDown_ = wentUp_ = false;
    for (bool& k : keyWentDown_) k = false;
}

}  // namespace pt
