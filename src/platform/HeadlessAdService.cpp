#include "platform/HeadlessAdService.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Log.h"

namespace pt {
namespace {

constexpr std::string_view kSubsystem = "ads";

// The placements the driver's `ads status` reports, in its order.
constexpr std::array<std::string_view, 5> kStatusSlots = {"banner", "interstitial", "reward", "rewardBoost",
                                                          "reward2X"};

std::uint32_t Index(AdId ad) { return static_cast<std::uint32_t>(ad); }

}  // namespace

HeadlessAdService::HeadlessAdService(AdFill fill) : fill_(fill) {}

void HeadlessAdService::Initialize(Callback onInitialized) {
    Event event;
    event.kind = EventKind::Initialized;
    event.onInitialized = std::move(onInitialized);
    pending_.push_back(std::move(event));
}

AdId HeadlessAdService::CreateBanner(std::string unitId, std::string slot) {
    return Create(Kind::Banner, std::move(unitId), std::move(slot));
}

AdId HeadlessAdService::CreateInterstitial(std::string unitId, std::string slot) {
    return Create(Kind::Interstitial, std::move(unitId), std::move(slot));
}

AdId HeadlessAdService::CreateRewarded(std::string unitId, std::string slot) {
    return Create(Kind::Rewarded, std::move(unitId), std::move(slot));
}

AdId HeadlessAdService::Create(Kind kind, std::string unitId, std::string slot) {
    Ad ad;
    ad.kind = kind;
    ad.unitId = std::move(unitId);
    ad.slot = std::move(slot);
    ads_.push_back(std::move(ad));
    return static_cast<AdId>(ads_.size());
}

HeadlessAdService::Ad* HeadlessAdService::Find(AdId ad) {
    const std::uint32_t index = Index(ad);
    if (index == 0 || index > ads_.size()) return nullptr;
    Ad& record = ads_[index - 1];
    return record.alive ? &record : nullptr;
}

const HeadlessAdService::Ad* HeadlessAdService::Find(AdId ad) const {
    return const_cast<HeadlessAdService*>(this)->Find(ad);
}

HeadlessAdService::Ad* HeadlessAdService::FindForCall(AdId ad, const char* operation) {
    Ad* record = Find(ad);
    if (!record) {
        Log::Warn(kSubsystem, std::string(operation) + " ignored: ad " + std::to_string(Index(ad)) +
                                  " does not exist or was destroyed");
    }
    return record;
}

void HeadlessAdService::Load(AdId ad) {
    Ad* record = FindForCall(ad, "Load");
    if (!record) return;
    const std::string who = "ad " + std::to_string(Index(ad)) + " (" + record->slot + ")";
    // One request at a time, and a loaded or showing ad keeps what it has: a
    // second request would only hide a game that reloads more than it needs.
    if (record->state != State::Idle) {
        Log::Warn(kSubsystem, "Load ignored: " + who + " is " +
                                  (record->state == State::Loading  ? "already loading"
                                   : record->state == State::Loaded ? "already loaded"
                                                                    : "showing"));
        return;
    }
    record->state = State::Loading;

    Event event;
    event.ad = ad;
    if (record->unitId.empty()) {
        // A real network rejects such a request; a missing identifier is a
        // configuration fault worth seeing even when every ad fills.
        event.kind = EventKind::FailedToLoad;
        event.reason = "empty ad-unit identifier";
        Log::Warn(kSubsystem, "load of " + who + " will fail: empty ad-unit identifier");
    } else if (fill_ == AdFill::Empty) {
        event.kind = EventKind::FailedToLoad;
        event.reason = "no fill";
    } else {
        event.kind = EventKind::Loaded;
    }
    pending_.push_back(std::move(event));
}

bool HeadlessAdService::IsLoaded(AdId ad) const {
    const Ad* record = Find(ad);
    if (!record) return false;
    return record->state == State::Loaded || (record->kind == Kind::Banner && record->state == State::Showing);
}

void HeadlessAdService::Show(AdId ad) {
    Ad* record = FindForCall(ad, "Show");
    if (!record) return;
    const std::string who = "ad " + std::to_string(Index(ad)) + " (" + record->slot + ")";
    if (record->state == State::Showing) return;  // already on screen; a second show changes nothing
    if (record->state != State::Loaded) {
        Log::Warn(kSubsystem, "Show ignored: " + who + " is not loaded");
        return;
    }
    if (record->kind != Kind::Banner) {
        if (showingFullScreen_ != AdId::None) {
            Log::Warn(kSubsystem, "Show ignored: " + who + " while ad " + std::to_string(Index(showingFullScreen_)) +
                                      " covers the screen");
            return;
        }
        showingFullScreen_ = ad;
    }
    record->state = State::Showing;
}

void HeadlessAdService::Hide(AdId ad) {
    Ad* record = FindForCall(ad, "Hide");
    if (!record) return;
    if (record->kind != Kind::Banner) {
        // Only the viewer dismisses a full-screen ad.
        Log::Warn(kSubsystem,
                  "Hide ignored: ad " + std::to_string(Index(ad)) + " (" + record->slot + ") is not a banner");
        return;
    }
    if (record->state == State::Showing) record->state = State::Loaded;
}

void HeadlessAdService::Destroy(AdId ad) {
    Ad* record = FindForCall(ad, "Destroy");
    if (!record) return;
    // Release the handlers now: they may hold references into objects that are
    // about to go away with the caller.
    *record = Ad{};
    record->alive = false;
    if (showingFullScreen_ == ad) showingFullScreen_ = AdId::None;
    std::erase_if(pending_, [ad](const Event& event) { return event.ad == ad; });
}

void HeadlessAdService::OnLoaded(AdId ad, Callback handler) {
    if (Ad* record = FindForCall(ad, "OnLoaded")) record->onLoaded = std::move(handler);
}

void HeadlessAdService::OnFailedToLoad(AdId ad, FailureCallback handler) {
    if (Ad* record = FindForCall(ad, "OnFailedToLoad")) record->onFailedToLoad = std::move(handler);
}

void HeadlessAdService::OnClosed(AdId ad, Callback handler) {
    if (Ad* record = FindForCall(ad, "OnClosed")) record->onClosed = std::move(handler);
}

void HeadlessAdService::OnRewardEarned(AdId ad, Callback handler) {
    if (Ad* record = FindForCall(ad, "OnRewardEarned")) record->onRewardEarned = std::move(handler);
}

bool HeadlessAdService::FinishShowing(bool rewarded) {
    if (showingFullScreen_ == AdId::None) return false;
    const AdId ad = showingFullScreen_;
    Ad* record = Find(ad);
    showingFullScreen_ = AdId::None;
    if (!record) return false;  // Destroy clears showingFullScreen_, so only a fault elsewhere gets here
    record->state = State::Idle;

    if (rewarded && record->kind == Kind::Rewarded) {
        Event reward;
        reward.kind = EventKind::RewardEarned;
        reward.ad = ad;
        pending_.push_back(std::move(reward));
    }
    Event closed;
    closed.kind = EventKind::Closed;
    closed.ad = ad;
    pending_.push_back(std::move(closed));
    return true;
}

void HeadlessAdService::Pump() {
    if (pumping_) {
        // A handler that pumped would deliver events out of order, and its own
        // events inside the call that raised them.
        Log::Warn(kSubsystem, "Pump ignored: called from inside an ad event handler");
        return;
    }
    pumping_ = true;
    // Take the batch out first: handlers may create, load, show or destroy ads,
    // which appends to pending_ and may move ads_ in memory.
    std::vector<Event> due;
    due.swap(pending_);
    for (Event& event : due) Deliver(event);
    pumping_ = false;
}

void HeadlessAdService::Deliver(Event& event) {
    if (event.kind == EventKind::Initialized) {
        if (event.onInitialized) event.onInitialized();
        return;
    }
    // An earlier handler of this batch may have destroyed the ad.
    Ad* record = Find(event.ad);
    if (!record) return;

    // Each handler is copied before it runs: it may destroy its own ad or create
    // others, either of which would pull the stored function out from under it.
    switch (event.kind) {
        case EventKind::Loaded: {
            record->state = State::Loaded;
            Callback handler = record->onLoaded;
            if (handler) handler();
            break;
        }
        case EventKind::FailedToLoad: {
            record->state = State::Idle;
            Log::Info(kSubsystem, "load of ad " + std::to_string(Index(event.ad)) + " (" + record->slot +
                                      ") failed: " + event.reason);
            FailureCallback handler = record->onFailedToLoad;
            if (handler) handler(event.reason);
            break;
        }
        case EventKind::Closed: {
            Callback handler = record->onClosed;
            if (handler) handler();
            break;
        }
        case EventKind::RewardEarned: {
            Callback handler = record->onRewardEarned;
            if (handler) handler();
            break;
        }
        case EventKind::Initialized:
            break;
    }
}

std::vector<std::pair<std::string, std::string>> HeadlessAdService::Status() const {
    std::vector<std::pair<std::string, std::string>> lines;
    lines.reserve(kStatusSlots.size());
    for (std::string_view slot : kStatusSlots) {
        auto newest =
            std::find_if(ads_.rbegin(), ads_.rend(), [slot](const Ad& ad) { return ad.alive && ad.slot == slot; });
        std::string_view state = "none";
        if (newest != ads_.rend()) {
            switch (newest->state) {
                case State::Loading:
                    state = "loading";
                    break;
                case State::Loaded:
                    state = "loaded";
                    break;
                case State::Showing:
                    state = "showing";
                    break;
                case State::Idle:
                    state = "none";
                    break;
            }
        }
        lines.emplace_back(std::string(slot), std::string(state));
    }
    return lines;
}

}  // namespace pt
