#include "platform/Input.h"

#include <utility>

namespace pt {

void Input::SetKey(Key k, bool down) {
    const int i = Index(k);
    if (down && !keyHeld_[i]) keyWentDown_[i] = true;
    keyHeld_[i] = down;
}

std::vector<PointerEvent> Input::TakeQueued() { return std::exchange(queued_, {}); }

void Input::Apply(const PointerEvent& e) {
    position_ = e.position;
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            wentDown_ = true;
            held_ = true;
            break;
        case PointerEvent::Kind::Move:
            break;
        case PointerEvent::Kind::Up:
            wentUp_ = true;
            held_ = false;
            break;
    }
}

void Input::EndFrame() {
    wentDown_ = wentUp_ = false;
    keyWentDown_[0] = keyWentDown_[1] = false;
}

}  // namespace pt
