/*
 * Keeps a banner and four full-screen ads requested ahead of time, shows them on demand and hands
 * out what they earn. Each full-screen slot goes from request to load to show, and its reward and
 * close handlers request the slot's next ad. onScreen_ names the ad being shown: it stops a second
 * one opening over it and lets a replacement be requested without destroying it. The show methods
 * note who is to be paid, and the reward handlers pay only a receiver that still exists. Update
 * runs the cooldowns, the play-time count and a delayed interstitial.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/boost.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/maker/PizzaMaker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "production/ShaftManager.h"

namespace {

constexpr const char* kLog = "ads";

int64_t IdNumber(pt::AdId ad) { return static_cast<int64_t>(ad); }

}  // namespace

// Ad handles are published read-only as numbers, since the request and destroy paths own them.
// PlaySeconds is written through SetPlaySeconds instead of straight into the field, because the
// count also has a stored whole-second copy.
void AdsManager::Reflect(pt::Fields& f) {
    f.Scene("BannerID", BannerID)
        .Scene("InterstitialID", InterstitialID)
        .Scene("InterstitialRewardID", InterstitialRewardID)
        .Scene("OpenAppID", OpenAppID)
        .Scene("RewardID", RewardID)
        .Scene("RewardBoostID", RewardBoostID)
        .Scene("SmartBannerID", SmartBannerID)
        .ReadOnly("banner", [this] { return IdNumber(banner); })
        .ReadOnly("interstitial", [this] { return IdNumber(interstitial); })
        .ReadOnly("reward", [this] { return IdNumber(reward); })
        .ReadOnly("rewardBoost", [this] { return IdNumber(rewardBoost); })
        .ReadOnly("reward2X", [this] { return IdNumber(reward2X); })
        .Code("isBannerLoaded", isBannerLoaded)
        .ReadOnly("InterstitialAdTime", [] { return InterstitialAdTime; })
        .Code("CurrentInterstitialAdTime", CurrentInterstitialAdTime)
        .ReadOnly("rewardAdTime", [] { return rewardAdTime; })
        .Code("CurrentrewardAdTime", CurrentrewardAdTime)
        .ReadOnly("rewardBoostAdTime", [] { return rewardBoostAdTime; })
        .Code("CurrentrewardBoostAdTime", CurrentrewardBoostAdTime)
        .Property(
            "PlaySeconds", pt::FieldRole::Code, [this] { return static_cast<float>(playSeconds_); },
            [this](float v) { SetPlaySeconds(v); })
        .Method("RequestBanner", this, &AdsManager::RequestBanner)
        .Method("ShowBanner", this, &AdsManager::ShowBanner)
        .Method("CloseBanner", this, &AdsManager::CloseBanner)
        .Method("ShowInterstitial", this, &AdsManager::ShowInterstitial)
        .Method("ShowInterstitialWhenUpgradePanelCloses", this, &AdsManager::ShowInterstitialWhenUpgradePanelCloses)
        .Method("UpgradePanelClosed", this, &AdsManager::UpgradePanelClosed)
        .Method("ShowReward", this, &AdsManager::ShowReward)
        .Method("ShowRivive", this, &AdsManager::ShowRivive)
        .Method("ShowBoost", this, &AdsManager::ShowBoost)
        .Method("Showreward2X", this, &AdsManager::Showreward2X);
}

// ---------------------------------------------------------------- hooks

void AdsManager::FirstFrame() {
    pt::Engine& engine = GetEngine();
    // A damaged negative count starts again from nothing rather than never counting up.
    playSecondsStored_ = std::max(0, engine.Store().GetInt(PLAY_SECONDS_KEY, 0));
    // Only whole seconds are stored, so the fraction reached in the last session is not carried
    // over.
    playSeconds_ = static_cast<double>(playSecondsStored_);
    engine.Ads().Initialize([] {});
    // A single floor has no banner until the second floor is bought (which requests one).
    if (const ShaftManager* floors = engine.FindObjectOfType<ShaftManager>(); floors && floors->Shafts().size() >= 2)
        StartRoutine(IEBanner());
    // All four are requested now because ShowFullScreen refuses an ad that is not loaded yet and
    // does not load one on demand.
    RequestInterstitial();
    RequestReward();
    RequestRewardBoost();
    RequestReward2X();
}

void AdsManager::Update() {
    // Game time: the speed boost runs these out 2.5 times faster, in every scene.
    const float dt = GetEngine().DeltaTime().count();
    // Cooldowns are in seconds and stop at or just below zero, which is why the show methods test
    // for > 0. At a boost of 2.5, a cooldown of 120 runs out in 48 real seconds.
    for (float* timer : {&CurrentInterstitialAdTime, &CurrentrewardAdTime, &CurrentrewardBoostAdTime})
        if (*timer > 0) *timer -= dt;
    // Counted before the wait below is checked, so an interstitial that falls due in this frame is
    // judged with this frame's play time included.
    CountPlayTime();
    if (waiting_ == Waiting::Feedback) {
        pt::Engine& engine = GetEngine();
        if (engine.ActiveScene() != waitingScene_) {
            // Leaving the scene cancels the delayed interstitial; it does not follow the player
            // into the next one.
            waiting_ = Waiting::None;
        } else if (engine.UnscaledTime() >= waitingUntil_) {
            // Cleared before the attempt, so the wait gives one try: if ShowInterstitial declines,
            // it is not repeated every frame.
            waiting_ = Waiting::None;
            ShowInterstitial();
        }
    }
}

void AdsManager::CountPlayTime() {
    // Real time: a boost does not bring the first ad sooner. Written (not saved) once a whole
    // second has passed; the wallet's next save, or the app's close, carries it.
    pt::Engine& engine = GetEngine();
    playSeconds_ += static_cast<double>(engine.UnscaledDeltaTime().count());
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    // Capped before the cast so the value fits the store's 32-bit integer; at the cap it equals
    // the stored count and writing stops. For example, 41.99 plus a frame of 0.02 gives 42.01,
    // whose whole part 42 differs from the stored 41 and is written once.
    const auto whole = static_cast<int64_t>(std::min(playSeconds_, kMost));
    if (whole == playSecondsStored_) return;
    playSecondsStored_ = whole;
    engine.Store().SetInt(PLAY_SECONDS_KEY, static_cast<int32_t>(whole));
}

void AdsManager::OnDestroy() {
    pt::AdService& ads = GetEngine().Ads();
    std::vector<pt::AdId> live;
    for (pt::AdId* held : {&banner, &interstitial, &reward, &rewardBoost, &reward2X, &onScreen_}) {
        // Each handle is set to None as it is collected, so no slot still names an ad by the time
        // the first one is destroyed.
        const pt::AdId id = std::exchange(*held, pt::AdId::None);
        // The ad on screen is also held until its replacement is asked for: destroy it once.
        if (id != pt::AdId::None && std::find(live.begin(), live.end(), id) == live.end()) live.push_back(id);
    }
    for (pt::AdId id : live) ads.Destroy(id);
    isBannerLoaded = false;
}

pt::Routine AdsManager::IEBanner() {
    co_await pt::Wait(pt::GameSeconds(1.5f));
    RequestBanner();
}

// ---------------------------------------------------------------- requests

pt::AdService::Callback AdsManager::Bind(Handler handler) {
    // The service may outlive this manager (a restart of the app): a late event finds it gone.
    return [self = pt::Ref<AdsManager>(this), handler] {
        if (AdsManager* m = self.Get()) (m->*handler)();
    };
}

// Replaces the current banner, if there is one. isBannerLoaded stays false until the new banner's
// loaded event, so ShowBanner and CloseBanner do nothing in between.
void AdsManager::RequestBanner() {
    pt::AdService& ads = GetEngine().Ads();
    // Each floor asks for a banner: without this a tall tower keeps one live banner per floor.
    if (banner != pt::AdId::None) ads.Destroy(banner);
    isBannerLoaded = false;
    banner = ads.CreateBanner(BannerID, "banner");
    ads.OnLoaded(banner, Bind(&AdsManager::Banner_OnAdLoaded));
    ads.OnClosed(banner, Bind(&AdsManager::Banner_OnAdClosed));
    ads.Load(banner);
    pt::Log::Write(pt::LogLevel::Debug, kLog, "banner requested");
}

// Puts a fresh ad into the slot `held`, which is taken by reference so that one routine serves all
// four. onReward is used only for a rewarded ad, so the interstitial passes nullptr.
void AdsManager::RequestFullScreen(pt::AdId& held, bool rewarded, const std::string& unitId, const char* slot,
                                   Handler onReward, Handler onClose) {
    pt::AdService& ads = GetEngine().Ads();
    // A reward arrives while its ad is still on screen, and its handler requests the replacement
    // at once. The showing ad is therefore left alone here, and Spent destroys it after it closes.
    if (held != pt::AdId::None && held != onScreen_) ads.Destroy(held);
    held = rewarded ? ads.CreateRewarded(unitId, slot) : ads.CreateInterstitial(unitId, slot);
    // The close callback needs its own copy of the handle, as the slot may name a newer ad by the
    // time this one closes.
    const pt::AdId id = held;
    if (rewarded) ads.OnRewardEarned(id, Bind(onReward));
    ads.OnClosed(id, [self = pt::Ref<AdsManager>(this), onClose, id] {
        if (AdsManager* m = self.Get()) {
            (m->*onClose)();
            // Runs after the close handler, when the slot already holds the replacement. Say A is
            // showing and earns its reward: B takes the slot. On closing, the handler requests C,
            // which destroys B because B is not on screen, and then Spent frees the screen and
            // destroys A.
            m->Spent(id);
        }
    });
    ads.Load(id);
}

void AdsManager::Spent(pt::AdId ad) {
    if (onScreen_ == ad) onScreen_ = pt::AdId::None;
    // An ad still named by a slot is kept; one that no slot names would have no owner left to
    // destroy it.
    if (ad != interstitial && ad != reward && ad != rewardBoost && ad != reward2X) GetEngine().Ads().Destroy(ad);
}

void AdsManager::RequestInterstitial() {
    RequestFullScreen(interstitial, false, InterstitialID, "interstitial", nullptr,
                      &AdsManager::Interstitial_OnAdClosed);
}

void AdsManager::RequestReward() {
    RequestFullScreen(reward, true, RewardID, "reward", &AdsManager::Reward_OnUserEarnedReward,
                      &AdsManager::Reward_OnUserCloseReward);
}

void AdsManager::RequestRewardBoost() {
    RequestFullScreen(rewardBoost, true, RewardBoostID, "rewardBoost", &AdsManager::Reward_OnUserEarnedBoostReward,
                      &AdsManager::Reward_OnUserCloseBoostReward);
}

void AdsManager::RequestReward2X() {
    // No identifier of its own: the double-earnings ad is served from the boost's unit.
    RequestFullScreen(reward2X, true, RewardBoostID, "reward2X", &AdsManager::Reward_OnUserEarnedReward2x,
                      &AdsManager::Reward_OnUserCloseReward2x);
}

// ---------------------------------------------------------------- showing

void AdsManager::ShowBanner() {
    if (isBannerLoaded) GetEngine().Ads().Show(banner);
}

void AdsManager::CloseBanner() {
    // A banner that is still loading is left as it is. After a close the handle is None, so the
    // next RequestBanner does not destroy the same banner again.
    if (!isBannerLoaded) return;
    GetEngine().Ads().Destroy(banner);
    banner = pt::AdId::None;
    isBannerLoaded = false;
}

// Returns whether the ad was put on screen. It refuses while another full-screen ad is open or
// this one is not loaded, and callers then start no cooldown and leave the noted receivers
// untouched.
bool AdsManager::ShowFullScreen(pt::AdId ad) {
    pt::AdService& ads = GetEngine().Ads();
    if (onScreen_ != pt::AdId::None || !ads.IsLoaded(ad)) return false;
    onScreen_ = ad;
    ads.Show(ad);
    return true;
}

void AdsManager::ShowInterstitial() {
    if (playSeconds_ < kNewPlayerSeconds) {
        pt::Log::Write(pt::LogLevel::Debug, kLog, "interstitial skipped: a new player's first ten minutes");
        return;
    }
    if (CurrentInterstitialAdTime > 0) return;
    // The cooldown setting is in minutes and the timer in seconds: a setting of 2 blocks the next
    // one for 120. A refused showing costs nothing, so the next call may try again.
    if (ShowFullScreen(interstitial)) CurrentInterstitialAdTime = InterstitialAdTime * 60;
}

// There is a single pending wait, so this replaces a delay set by ShowInterstitialAfter, and that
// call replaces this one.
void AdsManager::ShowInterstitialWhenUpgradePanelCloses() { waiting_ = Waiting::PanelClosed; }

void AdsManager::UpgradePanelClosed() {
    if (waiting_ != Waiting::PanelClosed) return;
    waiting_ = Waiting::None;
    ShowInterstitial();
}

void AdsManager::ShowInterstitialAfter(pt::RealSeconds feedback) {
    pt::Engine& engine = GetEngine();
    waiting_ = Waiting::Feedback;
    // Measured in unscaled time, so a speed boost does not shorten the pause the player gets.
    waitingUntil_ = engine.UnscaledTime() + feedback;
    waitingScene_ = engine.ActiveScene();
}

void AdsManager::ShowReward() {
    if (CurrentrewardAdTime > 0) return;
    if (!ShowFullScreen(reward)) return;
    CurrentrewardAdTime = rewardAdTime * 60;
    pt::Engine& engine = GetEngine();
    // Noted at the moment of showing, so the reward goes to the scene and objects it was watched
    // for and not to whatever is there when it arrives.
    rewardReceivers_ = {engine.ActiveScene(), engine.FindObjectOfType<GoldManager>(),
                        engine.FindObjectOfType<PizzaMaker>(), engine.FindObjectOfType<PizzaCatcherManager>()};
}

// Shows the same ad slot as ShowReward, but neither checks nor starts the reward cooldown, so a
// revive is not blocked by an earlier free reward.
void AdsManager::ShowRivive() {
    if (!ShowFullScreen(reward)) return;
    pt::Engine& engine = GetEngine();
    rewardReceivers_ = {engine.ActiveScene(), engine.FindObjectOfType<GoldManager>(),
                        engine.FindObjectOfType<PizzaMaker>(), engine.FindObjectOfType<PizzaCatcherManager>()};
}

void AdsManager::ShowBoost() {
    if (CurrentrewardBoostAdTime > 0) return;
    if (!ShowFullScreen(rewardBoost)) return;
    CurrentrewardBoostAdTime = rewardBoostAdTime * 60;
    boostReceiver_ = GetEngine().FindObjectOfType<boost>();
}

void AdsManager::Showreward2X() {
    if (ShowFullScreen(reward2X)) reward2XReceiver_ = GetEngine().FindObjectOfType<OfflineEarningManager>();
}

// ---------------------------------------------------------------- events

void AdsManager::Banner_OnAdLoaded() {
    isBannerLoaded = true;
    // A mobile network's banner appears by itself once loaded; our service waits for a show.
    GetEngine().Ads().Show(banner);
}

void AdsManager::Banner_OnAdClosed() {
    isBannerLoaded = false;
    // The handle still names the closed banner here, and RequestBanner destroys it before creating
    // the next.
    RequestBanner();
}

void AdsManager::Interstitial_OnAdClosed() { RequestInterstitial(); }

void AdsManager::Reward_OnUserEarnedReward() {
    // Taken out and cleared in one step, so the noted receivers serve one payout. Every branch
    // below, dropped rewards included, ends in RequestReward, which refills the slot.
    const RewardReceivers to = std::exchange(rewardReceivers_, {});
    pt::Engine& engine = GetEngine();
    const int scene = engine.ActiveScene();
    if (scene != to.scene) {
        pt::Log::Info(kLog, "reward dropped: the scene it was watched for has been left");
    } else if (scene != 0) {
        PizzaMaker* maker = to.maker.Get();
        PizzaCatcherManager* catcher = to.catcher.Get();
        if (maker) maker->Rivive();
        if (catcher) catcher->Rivive();
        if (maker || catcher) Sounds::Instance().PlayReward();
        if (!maker && !catcher) pt::Log::Info(kLog, "reward dropped: the mini-game it would revive is gone");
    } else {
        GoldManager* wallet = to.towerWallet.Get();
        const ShaftManager* floors = engine.FindObjectOfType<ShaftManager>();
        if (!wallet || !floors) {
            pt::Log::Info(kLog, "reward dropped: the tower it was watched in is gone");
        } else {
            // Floors are counted when the reward arrives, so the amount follows the tower's size
            // at payout.
            const int64_t count = static_cast<int64_t>(floors->Shafts().size());
            wallet->AddGold(TowerReward(count));
            Sounds::Instance().PlayFreeGold();
        }
    }
    RequestReward();
}

void AdsManager::Reward_OnUserEarnedBoostReward() {
    // The receiver is a reference that yields null once the boost control is gone; the reward is
    // then logged and dropped, and the slot is refilled either way.
    if (boost* receiver = std::exchange(boostReceiver_, {}).Get()) {
        receiver->boosting();
        Sounds::Instance().PlayReward();
    } else
        pt::Log::Info(kLog, "boost reward dropped: the boost control it was watched for is gone");
    RequestRewardBoost();
}

void AdsManager::Reward_OnUserEarnedReward2x() {
    if (OfflineEarningManager* receiver = std::exchange(reward2XReceiver_, {}).Get())
        receiver->CollectEarnings2x();
    else
        pt::Log::Info(kLog, "double earnings reward dropped: the offline earnings it doubles are gone");
    RequestReward2X();
}

// A closed showing pays nothing more: whoever it was shown for is forgotten with it.
void AdsManager::Reward_OnUserCloseReward() {
    // Without this, the note of an ad closed before earning would outlast its showing. After a
    // paid showing it is already empty.
    rewardReceivers_ = {};
    RequestReward();
}

void AdsManager::Reward_OnUserCloseBoostReward() {
    boostReceiver_ = {};
    RequestRewardBoost();
}

void AdsManager::Reward_OnUserCloseReward2x() {
    reward2XReceiver_ = {};
    RequestReward2X();
}
