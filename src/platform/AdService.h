// The advertising service as the game sees it: banners, interstitials and rewarded ads, with events delivered on the
// game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pt {

// Names one ad created by a service. Ids are never reused, so an id kept after
// Destroy simply stops answering (IsLoaded is false, calls are ignored).
class AdViewer;

enum class AdId : std::uint32_t { None = 0 };

// Mirrors a mobile ad SDK: the game creates an ad object for an ad-unit
// identifier, attaches its handlers, asks it to load, and later shows it.
//
// Timing contract, which every backend keeps: no callback ever runs inside the
// call that caused it. Events are queued and delivered only by Pump(), which the
// engine calls at one fixed point of each frame on the game thread. A real SDK
// reports from its own thread some time later; a backend that has such a thread
// feeds a locked queue that Pump drains, so game handlers never need a lock.
//
// Requests are accepted before Initialize has completed (floors rebuilt while
// the tower loads ask for banners before the ad manager's first frame) and are
// served as usual.
class AdService {
public:
    using Callback = std::function<void()>;
    using FailureCallback = std::function<void(std::string_view reason)>;

    virtual ~AdService() = default;

    // The completion handler runs at a later Pump, once per call.
    virtual void Initialize(Callback onInitialized) = 0;

    // `unitId` is the ad-unit identifier of the network account. `slot` is the
    // game's own name for the placement ("banner", "interstitial", "reward",
    // "rewardBoost", "reward2X"), used only for diagnostics and status reports.
    // A new ad is idle: nothing happens until Load.
    virtual AdId CreateBanner(std::string unitId, std::string slot) = 0;
    virtual AdId CreateInterstitial(std::string unitId, std::string slot) = 0;
    virtual AdId CreateRewarded(std::string unitId, std::string slot) = 0;

    // Sends one request with no targeting or keywords. Either the loaded or the
    // failed-to-load event follows at a later Pump.
    virtual void Load(AdId ad) = 0;
    // True once the ad can be shown. A full-screen ad stops being loaded as soon
    // as it is shown: each one serves a single showing and must be loaded again.
    virtual bool IsLoaded(AdId ad) const = 0;
    // Interstitials and rewarded ads cover the screen, one at a time; a banner
    // is shown in its strip at the bottom of the screen.
    virtual void Show(AdId ad) = 0;
    // Banners only: takes the banner off the screen but keeps it loaded.
    virtual void Hide(AdId ad) = 0;
    // Removes the ad and drops any of its events not yet delivered. No closed
    // event is raised for an ad destroyed while showing.
    virtual void Destroy(AdId ad) = 0;

    // One handler per event and ad; setting one replaces the previous handler.
    virtual void OnLoaded(AdId ad, Callback handler) = 0;
    virtual void OnFailedToLoad(AdId ad, FailureCallback handler) = 0;
    // Raised when the viewer dismisses a full-screen ad, or comes back from a
    // banner's click-through.
    virtual void OnClosed(AdId ad, Callback handler) = 0;
    // Rewarded ads only; always delivered before the closed event of the same showing.
    virtual void OnRewardEarned(AdId ad, Callback handler) = 0;

    // Delivers the events that were due when the call began, in the order they
    // arose. Events raised by handlers during this call wait for the next one.
    virtual void Pump() = 0;

    // The stand-in's viewer behind this service, when there is one: the drawn ad card ends its
    // ads as a player would. Services that wrap another pass it on.
    virtual AdViewer* StandIn() { return nullptr; }
};

}  // namespace pt
