// The desktop's ad stand-in as a real ad SDK behaves: its events arise on a thread of its own, some time after the
// call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/AdService.h"
#include "platform/AdViewer.h"
#include "platform/HeadlessAdService.h"

namespace pt {

// A real SDK answers from its own thread, so the hand-over the game relies on (events reach
// the game only at the engine's ad phase, never inside a hook) is exercised here on the
// desktop: the ads themselves are the headless stand-in's (the same fill, states and card),
// but its events are raised on a background thread `delay` after the call that caused them
// and queued; Pump, on the game thread, delivers what has arrived. One mutex guards the inner
// service and the queue; the game's handlers only ever run on the game thread, so neither the
// engine nor the game needs a lock.
class ThreadedAdService final : public AdService, public AdViewer {
public:
    ThreadedAdService(AdFill fill, std::chrono::microseconds delay);
    // Stops the thread; events not yet delivered are dropped, as when an app ends.
    ~ThreadedAdService() override;
    ThreadedAdService(const ThreadedAdService&) = delete;
    ThreadedAdService& operator=(const ThreadedAdService&) = delete;

    void Initialize(Callback onInitialized) override;
    AdId CreateBanner(std::string unitId, std::string slot) override;
    AdId CreateInterstitial(std::string unitId, std::string slot) override;
    AdId CreateRewarded(std::string unitId, std::string slot) override;
    void Load(AdId ad) override;
    bool IsLoaded(AdId ad) const override;
    void Show(AdId ad) override;
    void Hide(AdId ad) override;
    void Destroy(AdId ad) override;
    void OnLoaded(AdId ad, Callback handler) override;
    void OnFailedToLoad(AdId ad, FailureCallback handler) override;
    void OnClosed(AdId ad, Callback handler) override;
    void OnRewardEarned(AdId ad, Callback handler) override;
    void Pump() override;

    // The viewer, as on HeadlessAdService; the reward and closed events follow on the thread.
    bool FinishShowing(bool rewarded) override;
    std::vector<std::pair<std::string, std::string>> Status() const override;
    AdViewer* StandIn() override { return this; }

private:
    enum class Kind { Initialized, Loaded, FailedToLoad, Closed, RewardEarned };
    struct Arrived {
        Kind kind = Kind::Loaded;
        AdId ad = AdId::None;
        Callback onInitialized;
        std::string reason;
    };
    struct Handlers {
        Callback loaded, closed, rewardEarned;
        FailureCallback failed;
    };

    // Under the lock: the thread pumps the inner service once `delay` has passed.
    void Due();
    void Run();
    // Inner handlers, called on the thread inside the inner service's Pump.
    void Raise(Kind kind, AdId ad, std::string reason = {});

    const std::chrono::microseconds delay_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    HeadlessAdService inner_;                                   // guarded by mutex_
    std::vector<Arrived> arrived_;                              // guarded by mutex_
    std::optional<std::chrono::steady_clock::time_point> due_;  // guarded by mutex_
    bool stop_ = false;                                         // guarded by mutex_
    // Game thread only.
    std::map<AdId, Handlers> handlers_;
    std::set<AdId> destroyed_;
    std::thread thread_;
};

}  // namespace pt
