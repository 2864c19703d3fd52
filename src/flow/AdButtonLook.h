// What an ad button says of itself: greyed with the time left while its ad waits, a running boost's time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

class AdsManager;
class boost;

// On the button. The ad manager's timers and the boost are read each frame, nothing is written
// to them: a greyed button still takes its tap, and the ad manager still refuses it.
class AdButtonLook : public pt::Behaviour {
    PT_BEHAVIOUR(AdButtonLook)
    enum Kind : int32_t { Reward = 0, Boost = 1 };

    int32_t kind = Reward;
    pt::Ref<pt::Image> look;            // the button's picture
    pt::Ref<pt::Text> timeText;         // the time left
    pt::Ref<pt::GameObject> timePlate;  // shown behind the time while there is one
    // What watching gives, under the button's name: the gold ad's amount in this tower, or the
    // boost's speed and the length a boost started now would last ("x2.5 for 8 s").
    pt::Ref<pt::Text> offerText;
    std::string ready = "button";
    std::string waiting = "button_grey";

    // Seconds of game time until the ad may show again (0 when it may), for either kind.
    float WaitLeft() const;
    // The offer for a tower of `floors` floors and a stored boost total.
    static std::string Offer(int32_t kind, int64_t floors, int32_t totalBoosting);

    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    // The manager and the boost as last found, good while the engine's lookup epoch stays the
    // same: a search of every behaviour for each, every frame, was most of a tower's frame.
    const AdsManager* CurrentAds() const;
    const boost* CurrentBoost() const;
    mutable const AdsManager* ads_ = nullptr;
    mutable const boost* boost_ = nullptr;
    mutable uint64_t adsEpoch_ = 0;
    mutable uint64_t boostEpoch_ = 0;

    // The time line as last formatted, and what it was made from. Not state of the game.
    enum class Line { None, Waiting, Boosting };
    Line shownLine_ = Line::None;
    double shownWhole_ = 0;
    std::string left_;
    // The line the button's picture was last set for, and pt::FieldWrites then (never reached
    // before the first).
    Line lookLine_ = Line::None;
    uint64_t lookWrites_ = UINT64_MAX;
    int64_t offerFloors_ = -1;
    uint64_t offerVersion_ = 0;
    // What the offer was last made from (writes: pt::FieldWrites then; 0, never made).
    struct Made {
        int32_t kind = 0;
        int64_t floors = 0;
        int32_t total = 0;
        uint64_t writes = 0;
        bool operator==(const Made&) const = default;
    };
    Made offerMade_;
};
