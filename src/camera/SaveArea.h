// Stretches an interface panel's anchors over the screen's safe area, when the scene starts and whenever the screen
// changes.
#pragma once

#include "platform/Behaviour.h"
#include "platform/RectTransform.h"
#include "platform/Vec.h"

class SaveArea : public pt::Behaviour {
    PT_BEHAVIOUR(SaveArea)
    pt::Ref<pt::RectTransform> rectTransform;
    pt::Vec2 safeAreaPosition{};  // x, y of the bottom-left corner, pixels
    pt::Vec2 safeAreaSize{};      // width, height, pixels
    pt::Vec2 minAnchor{};
    pt::Vec2 maxAnvhor{};

    void OnLoad() override { Fit(); }
    // A window resized or a phone turned: the panel covers the new safe area.
    void OnScreenChange() override { Fit(); }
    void Reflect(pt::Fields& f) override {
        f.Code("rectTransform", rectTransform)
            .Code("safeArea", safeAreaPosition)
            .Code("safeAreaSize", safeAreaSize)
            .Code("minAnchor", minAnchor)
            .Code("maxAnvhor", maxAnvhor);
    }

private:
    void Fit();
};
