// The advertising manager: the banner, the interstitial, three rewarded ads, their timers and what they pay.
#pragma once

#include <string>

#include "core/GoldAmount.h"
#include "core/Singleton.h"
#include "platform/AdService.h"
#include "platform/Seconds.h"

class GoldManager;
class OfflineEarningManager;
class PizzaCatcherManager;
class PizzaMaker;
class boost;

// Lives on the object kept across scene loads, so one manager serves the tower and both
// mini-games; its first-frame step needs the tower's floor list and runs once per app run.
// Every handler runs inside the service's Pump, on the game thread, at the frame loop's
// advertising phase.
class AdsManager : public Singleton<AdsManager> {
    PT_BEHAVIOUR(AdsManager)
    // Our own placeholders, not units of any network: a build for a store replaces them with
    // the account's real units through the scene data.
    std::string BannerID = "pizzatower-placeholder/banner";
    std::string InterstitialID = "pizzatower-placeholder/interstitial";
    std::string InterstitialRewardID = "pizzatower-placeholder/interstitial-reward";
    std::string OpenAppID = "pizzatower-placeholder/open-app";
    std::string RewardID = "pizzatower-placeholder/reward";
    std::string RewardBoostID = "pizzatower-placeholder/reward-boost";
    std::string SmartBannerID = "pizzatower-placeholder/smart-banner";

    bool isBannerLoaded = false;  // the held banner has loaded and was not closed or destroyed since

    // Minutes between two showings; fixed, not scene data.
    static constexpr float InterstitialAdTime = 7;
    static constexpr float rewardAdTime = 7;
    static constexpr float rewardBoostAdTime = 7;
    // Seconds of game time left before the next showing may start; a showing may begin at 0 or below.
    float CurrentInterstitialAdTime = 0;
    float CurrentrewardAdTime = 0;
    float CurrentrewardBoostAdTime = 0;

    void RequestBanner();
    void ShowBanner();
    void CloseBanner();
    // Shows the interstitial if loaded, its timer has run out and the player is past the first
    // ten minutes of play. The callers below ask at a moment of their own instead.
    void ShowInterstitial();
    // An upgrade asks for one: it waits until the upgrade panel is closed.
    void ShowInterstitialWhenUpgradePanelCloses();
    void UpgradePanelClosed();
    // A floor purchase asks for one: it waits until the purchase's own feedback (its chime) has
    // played, `feedback` of real time; dropped if the scene is left meanwhile.
    void ShowInterstitialAfter(pt::RealSeconds feedback);

    // Play time summed across sessions, in whole seconds of real time in any scene: no
    // interstitial interrupts a new player's first ten minutes.
    static constexpr const char* PLAY_SECONDS_KEY = "PLAY_SECONDS";
    static constexpr double kNewPlayerSeconds = 10 * 60;
    double PlaySeconds() const { return playSeconds_; }
    void SetPlaySeconds(double seconds) { playSeconds_ = seconds > 0 ? seconds : 0; }
    void ShowReward();
    // What the gold ad pays in a tower of `floors` floors.
    static GoldAmount TowerReward(int64_t floors) {
        return floors == 1 ? 1000.0 : static_cast<GoldAmount>(floors * 3000);
    }
    void ShowRivive();
    void ShowBoost();
    void Showreward2X();

    void FirstFrame() override;
    void Update() override;
    // Takes every ad of this manager off the service, so none of their events can still arrive.
    void OnDestroy() override;
    void Reflect(pt::Fields& f) override;

private:
    // Who a showing pays: found when the ad is shown, so a reward that arrives after its
    // receiver has gone (the scene was left meanwhile) is dropped instead of paying a newer
    // scene's copy or a bare manager made by a lookup.
    struct RewardReceivers {
        int scene = -1;  // the active scene when the ordinary ad was shown
        pt::Ref<GoldManager> towerWallet;
        pt::Ref<PizzaMaker> maker;
        pt::Ref<PizzaCatcherManager> catcher;
    };

    void RequestInterstitial();
    void RequestReward();
    void RequestRewardBoost();
    void RequestReward2X();
    // Creates and loads a full-screen ad in `held`, first destroying the ad it replaces
    // unless that one is still on screen (its own closed event then removes it).
    using Handler = void (AdsManager::*)();
    void RequestFullScreen(pt::AdId& held, bool rewarded, const std::string& unitId, const char* slot, Handler onReward,
                           Handler onClose);
    // Shows a loaded full-screen ad; false (nothing shown) when it is not loaded or another
    // one still covers the screen.
    bool ShowFullScreen(pt::AdId ad);
    // The closed event of a full-screen ad: the spent ad goes once its replacement is asked for.
    void Spent(pt::AdId ad);
    pt::AdService::Callback Bind(Handler handler);

    void Banner_OnAdLoaded();
    void Banner_OnAdClosed();
    void Interstitial_OnAdClosed();
    void Reward_OnUserEarnedReward();
    void Reward_OnUserEarnedBoostReward();
    void Reward_OnUserEarnedReward2x();
    void Reward_OnUserCloseReward();
    void Reward_OnUserCloseBoostReward();
    void Reward_OnUserCloseReward2x();

    pt::Routine IEBanner();

    pt::AdId banner = pt::AdId::None;
    pt::AdId interstitial = pt::AdId::None;
    pt::AdId reward = pt::AdId::None;
    pt::AdId rewardBoost = pt::AdId::None;
    pt::AdId reward2X = pt::AdId::None;
    pt::AdId onScreen_ = pt::AdId::None;  // the full-screen ad shown and not yet closed

    // An interstitial asked for and not yet shown, and the moment it waits for.
    enum class Waiting { None, PanelClosed, Feedback };
    Waiting waiting_ = Waiting::None;
    pt::RealSeconds waitingUntil_{};
    int waitingScene_ = -1;
    void CountPlayTime();
    double playSeconds_ = 0;
    int64_t playSecondsStored_ = -1;  // the whole seconds last written to the store

    RewardReceivers rewardReceivers_;
    pt::Ref<boost> boostReceiver_;
    pt::Ref<OfflineEarningManager> reward2XReceiver_;
};
