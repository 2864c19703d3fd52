#include "flow/AdButtonLook.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/DurationText.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"
#include "flow/boost.h"
#include "platform/Engine.h"
#include "platform/Reflection.h"
#include "platform/SettingsStore.h"
#include "production/ShaftManager.h"

void AdButtonLook::Reflect(pt::Fields& f) {
    f.Scene("kind", kind)
        .Scene("look", look)
        .Scene("timeText", timeText)
        .Scene("timePlate", timePlate)
        .Scene("offerText", offerText)
        .Scene("ready", ready)
        .Scene("waiting", waiting)
        .ReadOnly("WaitLeft", [this] { return WaitLeft(); });
}

const AdsManager* AdButtonLook::CurrentAds() const {
    const pt::Engine& engine = GetEngine();
    // A search that finds nothing is remembered too, so a missing manager is not looked for again
    // until the epoch moves.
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
    // A timer that has run below zero counts as no wait.
    return std::max(0.0f, kind == Boost ? ads->CurrentrewardBoostAdTime : ads->CurrentrewardAdTime);
}

std::string AdButtonLook::Offer(int32_t kind, int64_t floors, int32_t totalBoosting) {
    if (kind == Boost)
        return "\u00d7" + NumberText::FormatFloat(boost::kTimeScale) + " for " +
               DurationText::Words(boost::Duration(totalBoosting));
    return "+" + Currency::ToFCurrency(AdsManager::TowerReward(floors));
}

void AdButtonLook::Update() {
    pt::Engine& engine = GetEngine();
    if (offerText) {
        // Written again only when what it says may have changed: a floor bought, a total stored.
        const int64_t floors =
            ShaftManager::HasInstance() ? static_cast<int64_t>(ShaftManager::Instance().Shafts().size()) : 0;
        const pt::SettingsStore& store = engine.Store();
        if (floors != offerFloors_ || store.Version() != offerVersion_) {
            offerFloors_ = floors;
            offerVersion_ = store.Version();
            // Every payment into the wallet moves the version, many times a second in a late
            // tower: the offer is made again only when a figure it is made from changed, or a
            // text was written by name.
            // Only the boost's offer says how long it lasts.
            const int32_t total = kind == Boost ? store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0) : 0;
            const Made made{kind, floors, total, pt::FieldWrites::Count()};
            if (!(made == offerMade_)) {
                offerMade_ = made;
                const std::string offer = Offer(kind, floors, total);
                if (offerText->text != offer) offerText->text = offer;
            }
        }
    }
    Line line = Line::None;
    float seconds = 0;
    const boost* speed = kind == Boost ? CurrentBoost() : nullptr;
    if (speed && speed->IsBoosting()) {
        // Shown in the player's seconds: game time runs 2.5 times faster meanwhile.
        line = Line::Boosting;
        seconds = speed->SecondsLeft() / std::max(1.0f, engine.TimeScale());
    } else if (const float wait = WaitLeft(); wait > 0) {
        line = Line::Waiting;
        seconds = wait / std::max(1.0f, engine.TimeScale());
    }
    // The clock shows whole seconds rounded up: the line is formatted again only when that
    // second, or what the line says, changes.
    const double whole = std::ceil(static_cast<double>(seconds));
    if (line != shownLine_ || whole != shownWhole_) {
        shownLine_ = line;
        shownWhole_ = whole;
        if (line == Line::None)
            left_.clear();
        else
            left_ = (line == Line::Boosting ? "x2.5 " : "") + DurationText::Clock(seconds);
    }
    // The picture follows the line; a write by name may have changed either, so it is set again then.
    const uint64_t writes = pt::FieldWrites::Count();
    if (look && (line != lookLine_ || writes != lookWrites_)) {
        look->sprite = line == Line::Waiting ? waiting : ready;
        lookLine_ = line;
        lookWrites_ = writes;
    }
    if (timeText && timeText->text != left_) timeText->text = left_;
    if (timePlate && timePlate->ActiveSelf() == left_.empty()) timePlate->SetActive(!left_.empty());
}
