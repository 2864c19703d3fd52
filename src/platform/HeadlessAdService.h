// The advertising service without a network: ads fill or fail at the next frame and the driver plays the viewer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/AdService.h"
#include "platform/AdViewer.h"

namespace pt {

// Whether every request is served (`--ads fill`) or none ever is (`--ads empty`).
enum class AdFill { Fill, Empty };

// Has no thread and no clock: a request is answered at the next Pump, so a run
// with the same script repeats exactly. Nobody watches a full-screen ad here;
// the driver ends the showing with FinishShowing, as a viewer would.
//
// States an ad goes through: idle (just created, failed to load, or spent by a
// showing), loading, loaded, showing; destroyed ads are gone. Calls that make no
// sense in the current state change nothing and write one "ads: " warning, so a
// game fault is visible in the log instead of being hidden by the stand-in.
class HeadlessAdService final : public AdService, public AdViewer {
public:
    explicit HeadlessAdService(AdFill fill = AdFill::Fill);

    void Initialize(Callback onInitialized) override;

    AdId CreateBanner(std::string unitId, std::string slot) override;
    AdId CreateInterstitial(std::string unitId, std::string slot) override;
    AdId CreateRewarded(std::string unitId, std::string slot) override;

    // In empty mode, and for an empty ad-unit identifier in either mode, the
    // request fails at the next Pump and the ad goes back to idle.
    void Load(AdId ad) override;
    // A banner counts as loaded while it is shown too; a full-screen ad does not.
    bool IsLoaded(AdId ad) const override;
    void Show(AdId ad) override;
    void Hide(AdId ad) override;
    void Destroy(AdId ad) override;

    void OnLoaded(AdId ad, Callback handler) override;
    void OnFailedToLoad(AdId ad, FailureCallback handler) override;
    void OnClosed(AdId ad, Callback handler) override;
    void OnRewardEarned(AdId ad, Callback handler) override;

    AdViewer* StandIn() override { return this; }
    void Pump() override;

    // The viewer ends the full-screen ad on screen: with `rewarded`, a rewarded
    // ad queues reward-earned and then closed, otherwise closed alone (an
    // interstitial has no reward to give). The ad is spent at once: no longer
    // loaded, and free to be loaded again. False if no full-screen ad is showing.
    bool FinishShowing(bool rewarded) override;

    // One (slot, state) pair for each of "banner", "interstitial", "reward",
    // "rewardBoost", "reward2X" in that order; the state is "loaded", "loading",
    // "showing" or "none", taken from the newest live ad created for the slot.
    // Older live ads count once a newer one is destroyed: the game never destroys
    // a banner it replaces, and such a banner would still be on the screen.
    std::vector<std::pair<std::string, std::string>> Status() const override;

private:
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Loaded, Showing };
    enum class EventKind { Initialized, Loaded, FailedToLoad, Closed, RewardEarned };

    struct Ad {
        Kind kind = Kind::Banner;
        State state = State::Idle;
        bool alive = true;
        std::string unitId;
        std::string slot;
        Callback onLoaded;
        FailureCallback onFailedToLoad;
        Callback onClosed;
        Callback onRewardEarned;
    };

    struct Event {
        EventKind kind = EventKind::Loaded;
        AdId ad = AdId::None;
        Callback onInitialized;  // only for EventKind::Initialized
        std::string reason;      // only for EventKind::FailedToLoad
    };

    AdId Create(Kind kind, std::string unitId, std::string slot);
    // Null for ids never handed out and for destroyed ads.
    Ad* Find(AdId ad);
    const Ad* Find(AdId ad) const;
    // Finds a live ad, or writes a warning naming the refused operation.
    Ad* FindForCall(AdId ad, const char* operation);
    void Deliver(Event& event);

    AdFill fill_;
    std::vector<Ad> ads_;  // ads_[id - 1]; records of destroyed ads stay, emptied, so ids stay unique
    std::vector<Event> pending_;
    AdId showingFullScreen_ = AdId::None;
    bool pumping_ = false;
};

}  // namespace pt
