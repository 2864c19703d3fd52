#include "flow/AdButtonLook.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "core/DurationText.h"
#include "flow/boost.h"
#include "platform/Engine.h"

void AdButtonLook::Reflect(pt::Fields& f) {
    f.Scene("kind", kind)
        .Scene("look", look)
        .Scene("timeText", timeText)
        .Scene("timePlate", timePlate)
        .Scene("ready", ready)
        .Scene("waiting", waiting)
        .ReadOnly("WaitLeft", [this] { return WaitLeft(); });
}

float AdButtonLook::WaitLeft() const {
    // The manager kept across loads, not the duplicate a scene build brings.
    const AdsManager* ads = GetEngine().FindObjectOfType<AdsManager>();
    if (!ads) return 0;
    return std::max(0.0f, kind == Boost ? ads->CurrentrewardBoostAdTime : ads->CurrentrewardAdTime);
}

void AdButtonLook::Update() {
    pt::Engine& engine = GetEngine();
    std::string left;
    bool greyed = false;
    const boost* speed = kind == Boost ? engine.FindObjectOfType<boost>() : nullptr;
    if (speed && speed->IsBoosting()) {
        // Shown in the player's seconds: game time runs 2.5 times faster meanwhile.
        left = "x2.5 " + DurationText::Clock(speed->SecondsLeft() / std::max(1.0f, engine.TimeScale()));
    } else if (const float wait = WaitLeft(); wait > 0) {
        greyed = true;
        left = DurationText::Clock(wait / std::max(1.0f, engine.TimeScale()));
    }
    if (look) look->sprite = greyed ? waiting : ready;
    if (timeText) timeText->text = left;
    if (timePlate && timePlate->ActiveSelf() == left.empty()) timePlate->SetActive(!left.empty());
}
