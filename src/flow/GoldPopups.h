// "+N" rising briefly where gold enters the wallet: over the wallet's figure, or over what paid.
#pragma once

#include <vector>

#include "core/GoldAmount.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

// Watches the wallet each frame; every rise shows one of a few texts under `anchor`, moving
// up and fading for a moment of the player's time (a boost does not hurry it). Spending shows
// nothing. With `worldAnchor` a text starts over that world object as it stands when paid.
class GoldPopups : public pt::Behaviour {
    PT_BEHAVIOUR(GoldPopups)
    static constexpr float kSeconds = 0.9f;

    pt::Ref<pt::GameObject> anchor;       // an interface rectangle; the texts are its children
    pt::Ref<pt::GameObject> worldAnchor;  // optional
    std::vector<pt::Ref<pt::Text>> popups;
    float rise = 90;  // pixels at a 1080-wide screen over the whole moment

    // Gold from the moment the texts are shown: a pay in the same step that shows them (the
    // time away paid as the loading screen closes) still rises as "+N".
    void OnEnable() override;
    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void Show(GoldAmount gained);

    GoldAmount last_ = 0;
    bool primed_ = false;      // last_ was read when the texts were shown
    std::vector<float> ages_;  // per text; at or over kSeconds when idle
    std::vector<pt::Vec2> starts_;
    std::vector<GoldAmount> amounts_;  // what each text says it brought
    size_t next_ = 0;
};
