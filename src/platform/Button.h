// An on-screen button: bound operations run when it is pressed, released and clicked.
#pragma once

#include <functional>
#include <vector>

#include "platform/Behaviour.h"

namespace pt {

class Button : public Behaviour {
    PT_BEHAVIOUR(Button)
    bool interactable = true;
    std::vector<std::function<void()>> onClick;    // a tap: down and up on the button
    std::vector<std::function<void()>> onPress;    // the pointer went down on it
    std::vector<std::function<void()>> onRelease;  // the pointer that went down on it went up

    void Reflect(Fields& f) override { f.Scene("interactable", interactable); }
    void OnTap() override { Fire(onClick); }
    void Press() { Fire(onPress); }
    void Release() { Fire(onRelease); }

private:
    void Fire(const std::vector<std::function<void()>>& bound) {
        if (!interactable) return;
        // A copy: a bound operation may rebind the button or destroy it.
        auto copy = bound;
        for (auto& f : copy) f();
    }
};

}  // namespace pt
