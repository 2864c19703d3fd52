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

const AdsManager* AdButtonLook::CurrentAds() const {
    const pt::Engine& engine = GetEngine();
    if (adsEpoch_ != engine.LookupEpoch()) {
        ads_ = engine.FindObjectOfType<AdsManager>();
        adsEpoch_ = engine.LookupEpoch();
    }
    return ads_;
}

const boost* AdButtonLook::CurrentBoost() const {
    const pt::Engine& engine = GetEngine();
    if (boostEpoch_ != engine.LookupEpoch()) {
        boost_ = engine.FindObjectOfType<boost>();
        boostEpoch_ = engine.LookupEpoch();
    }
    return boost_;
}

float AdButtonLook::WaitLeft() const {
    // The manager kept across loads, not the duplicate a scene build brings.
    const AdsManager* ads = CurrentAds();
    if (!ads) return 0;
    return std::max(0.0f, kind == Boost ? ads->CurrentrewardBoostAdTime : ads->CurrentrewardAdTime);
}

void AdButtonLook::Update() {
    pt::Engine& engine = GetEngine();
    std::string left;
    bool greyed = false;
    const boost* speed = kind == Boost ? CurrentBoost() : nullptr;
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
