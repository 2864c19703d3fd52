#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "platform/RectTransform.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

// A returning player past the first ten minutes of play, when interstitials may show.
StoredValues Returning(int32_t floors, int32_t playSeconds = 600) {
    return {{"START_FIRST_TIME", StoredValue::Text("1")},
            {"SHAFTS_COUNT", StoredValue::Int(floors)},
            {"PLAY_SECONDS", StoredValue::Int(playSeconds)}};
}

class Ads : public ::testing::Test {
protected:
    void Start(int32_t floors = 1, pt::AdFill fill = pt::AdFill::Fill) {
        w.reset();  // one engine at a time
        w = std::make_unique<FlowWorld>(FlowOptions{.saved = Returning(floors), .fill = fill});
        ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    }
    AdsManager& Manager() { return *w->Find<AdsManager>(); }
    double Wallet() { return GoldManager::Instance().CurrentGold(); }
    // The viewer watches the full-screen ad to its end (or closes it), and its events arrive.
    void Finish(bool rewarded) {
        ASSERT_TRUE(w->ads->inner.FinishShowing(rewarded));
        w->Frames(1);
    }
    void Away(double seconds) {
        w->store->SetString("MyGame_Earnings",
                            LastPlayTime::ToText(w->clock.NowUtcMicros() - static_cast<int64_t>(seconds * 1e6)));
        w->Find<OfflineEarningManager>()->StartCalcuilate();
    }

    std::unique_ptr<FlowWorld> w;
};

TEST_F(Ads, BannersComeOnePerAddedFloorAndOnceMoreAfterTheFirstFrame) {
    struct Case {
        int32_t floors;
        int atLoad, later;
    } const kCases[] = {{1, 0, 0}, {3, 2, 3}, {16, 15, 16}};  // 16: the complete tower
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.floors);
        FlowWorld world({.saved = Returning(c.floors)});
        EXPECT_EQ(world.ads->bannersCreated, c.atLoad);
        world.Seconds(1.4);
        EXPECT_EQ(world.ads->bannersCreated, c.atLoad);
        world.Seconds(0.2);
        EXPECT_EQ(world.ads->bannersCreated, c.later);
        // Each request replaces the banner before it: a tall tower has one banner, not sixteen.
        EXPECT_EQ(world.ads->liveBanners.size(), c.later > 0 ? 1u : 0u);
        EXPECT_EQ(world.ads->State("banner"), c.later > 0 ? "showing" : "none");
    }
}

TEST_F(Ads, TheBannerFlagIsSetByItsLoadAndClearedByItsClose) {
    Start(2);
    w->Seconds(1.5);
    AdsManager& ads = Manager();
    EXPECT_TRUE(ads.isBannerLoaded);
    EXPECT_EQ(w->ads->State("banner"), "showing");

    // Back from the banner's click-through: the flag clears and a new banner is asked for.
    w->ads->ReturnFromBanner();
    w->Frames(1);
    EXPECT_EQ(w->ads->bannersCreated, 3);
    EXPECT_FALSE(ads.isBannerLoaded);
    w->Frames(1);
    EXPECT_TRUE(ads.isBannerLoaded);

    ads.CloseBanner();
    EXPECT_FALSE(ads.isBannerLoaded);
    EXPECT_TRUE(w->ads->liveBanners.empty());
    EXPECT_EQ(w->ads->State("banner"), "none");
    ads.ShowBanner();  // nothing left to show
    ads.CloseBanner();
    EXPECT_EQ(w->ads->State("banner"), "none");
    EXPECT_EQ(w->LogCount("ads: Show ignored"), 0);
}

TEST_F(Ads, TimedPlacementsWaitSevenMinutesOfGameTimeAndTheOthersDoNot) {
    struct Case {
        const char* name;
        void (AdsManager::*show)();
        const char* slot;
        bool timed;
    } const kCases[] = {{"interstitial", &AdsManager::ShowInterstitial, "interstitial", true},
                        {"reward", &AdsManager::ShowReward, "reward", true},
                        {"boost", &AdsManager::ShowBoost, "rewardBoost", true},
                        {"revive", &AdsManager::ShowRivive, "reward", false},
                        {"double", &AdsManager::Showreward2X, "reward2X", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Start();
        const double shown = w->engine->GameTime().count();
        (Manager().*c.show)();
        ASSERT_EQ(w->ads->State(c.slot), "showing");
        Finish(false);
        w->Frames(1);
        ASSERT_EQ(w->ads->State(c.slot), "loaded");
        (Manager().*c.show)();
        EXPECT_EQ(w->ads->State(c.slot), c.timed ? "loaded" : "showing");
        if (!c.timed) continue;
        // Game time: at a time scale of 2.5 the wait runs out in 168 real seconds.
        w->engine->SetTimeScale(2.5f);
        const double real = w->engine->UnscaledTime().count();
        w->RunUntil([&] { return w->engine->GameTime().count() - shown > 419.9; }, 60 * 200);
        (Manager().*c.show)();
        EXPECT_EQ(w->ads->State(c.slot), "loaded");
        w->RunUntil([&] { return w->engine->GameTime().count() - shown > 420.05; }, 60 * 200);
        (Manager().*c.show)();
        EXPECT_EQ(w->ads->State(c.slot), "showing");
        EXPECT_NEAR(w->engine->UnscaledTime().count() - real, 168, 0.1);
    }
}

TEST_F(Ads, TheTowerRewardPaysByTheNumberOfFloors) {
    struct Case {
        int32_t floors;
        float gold;
    } const kCases[] = {{1, 1000}, {2, 6000}, {5, 15000}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.floors);
        Start(c.floors);
        const double before = Wallet();
        Manager().ShowReward();
        Finish(true);
        EXPECT_EQ(Wallet(), before + c.gold);
        EXPECT_EQ(w->SavedFloat("Gold"), before + c.gold);
        // A closed ad pays nothing.
        Manager().CurrentrewardAdTime = 0;
        w->Frames(1);
        Manager().ShowReward();
        Finish(false);
        EXPECT_EQ(Wallet(), before + c.gold);
    }
}

TEST_F(Ads, AShowingEndsWithOneFreshAdOfItsKind) {
    // The reward and the close each ask for a fresh ad; the spent one and the first fresh one go.
    Start();
    for (const bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        Manager().CurrentrewardAdTime = 0;
        Manager().ShowReward();
        ASSERT_EQ(w->ads->State("reward"), "showing");
        Finish(rewarded);
        EXPECT_EQ(w->ads->LiveCount("reward"), 1u);
        w->Frames(1);
        EXPECT_EQ(w->ads->State("reward"), "loaded");
        Manager().ShowInterstitial();
        Finish(false);
        EXPECT_EQ(w->ads->LiveCount("interstitial"), 1u);
        Manager().CurrentInterstitialAdTime = 0;
    }
    EXPECT_EQ(w->LogCount("ads: Load ignored"), 0);
    EXPECT_EQ(w->LogCount("ignored: ad"), 0);
}

TEST_F(Ads, ARewardWhoseReceiverIsGoneIsDroppedWithALogLine) {
    // The double reward after the tower has gone, and after it came back with a new time away.
    Start();
    Away(300);
    Manager().Showreward2X();
    w->Find<UIManager>()->MakePizza();
    w->Frames(1);
    const double wallet = Wallet();
    Finish(true);
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_EQ(w->LogCount("double earnings reward dropped"), 1);
    EXPECT_EQ(w->Find<OfflineEarningManager>(), nullptr);  // no bare manager was made

    Start();
    Away(300);
    Manager().Showreward2X();
    w->engine->LoadScene(1);
    w->Frames(1);
    w->engine->LoadScene(0);
    ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    Finish(true);
    EXPECT_EQ(w->LogCount("double earnings reward dropped"), 1);

    // A revive watched in the catcher, arriving after the player went home.
    Start();
    w->Find<UIManager>()->PizzaCatcher();
    w->Frames(1);
    ASSERT_NE(w->Find<PizzaCatcherManager>(), nullptr);
    Manager().ShowRivive();
    ASSERT_EQ(w->ads->State("reward"), "showing");
    w->engine->LoadScene(0);
    w->Frames(1);
    const double before = Wallet();
    Finish(true);
    EXPECT_EQ(Wallet(), before);
    EXPECT_EQ(w->LogCount("reward dropped: the scene it was watched for has been left"), 1);

    // The boost reward once the tower that asked for it has gone.
    Start();
    Manager().ShowBoost();
    w->engine->LoadScene(2);
    w->Frames(1);
    Finish(true);
    EXPECT_EQ(w->engine->TimeScale(), 1.0f);
    EXPECT_EQ(w->LogCount("boost reward dropped"), 1);
}

TEST_F(Ads, WithNoAdsNothingShowsAndTheGameGoesOn) {
    Start(3, pt::AdFill::Empty);
    const double before = Wallet();
    AdsManager& ads = Manager();
    ads.ShowInterstitial();
    ads.ShowReward();
    ads.ShowRivive();
    w->Find<boost>()->Boost();
    ads.Showreward2X();
    ads.ShowBanner();
    ads.CloseBanner();
    w->Frames(2);
    EXPECT_FALSE(w->ads->inner.FinishShowing(true));
    EXPECT_FALSE(w->Find<boost>()->IsBoosting());
    EXPECT_FALSE(ads.isBannerLoaded);
    // Nothing shown, so no placement waits either.
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0);
    EXPECT_EQ(ads.CurrentrewardAdTime, 0);
    EXPECT_EQ(ads.CurrentrewardBoostAdTime, 0);
    for (const auto& [slot, state] : w->ads->inner.Status()) EXPECT_EQ(state, "none") << slot;
    w->Seconds(60);
    EXPECT_GT(Wallet(), before);  // the chain kept delivering
}

TEST_F(Ads, OneManagerServesEveryScene) {
    Start(2);
    AdsManager* first = &Manager();
    w->Find<UIManager>()->MakePizza();
    w->Frames(1);
    EXPECT_EQ(&Manager(), first);
    w->engine->LoadScene(0);
    w->Frames(1);
    EXPECT_EQ(&Manager(), first);
    EXPECT_EQ(&AdsManager::Instance(), first);
    // Its first-frame step (the service's start and the delayed banner) ran once.
    w->Seconds(2);
    EXPECT_EQ(w->ads->initializeCalls, 1);
    EXPECT_EQ(w->ads->bannersCreated, 1 + 1 + 1);  // rebuild, delayed banner, rebuild on return
}

}  // namespace

namespace {

// No interstitial in a new player's first ten minutes of play, counted over every session
// (the count is stored) and in real time, so a boost does not bring it sooner.
TEST(AdsForANewPlayer, NoInterstitialUntilTenMinutesOfPlaySummedAcrossSessions) {
    FlowWorld w({.saved = Returning(1, 0)});
    auto play = [&](double seconds) {
        w.engine->SetFrameTime(pt::RealSeconds(0.25));
        w.Frames(static_cast<int>(seconds * 4));
        w.engine->SetFrameTime(pt::RealSeconds(1.0f / 60.0f));
    };
    auto interstitialShows = [&] {
        w.Find<AdsManager>()->ShowInterstitial();
        const bool shown = w.Find<AdsManager>()->CurrentInterstitialAdTime > 0;
        if (shown) {
            EXPECT_TRUE(w.ads->inner.FinishShowing(false));
            w.Frames(1);
        }
        return shown;
    };
    w.engine->SetTimeScale(2.5f);
    play(6 * 60);
    EXPECT_FALSE(interstitialShows()) << "6 minutes in (15 of boosted game time)";
    w.engine->SetTimeScale(1);
    w.Reopen();
    const int32_t stored = w.store->GetInt(AdsManager::PLAY_SECONDS_KEY, -1);
    EXPECT_GE(stored, 6 * 60);
    EXPECT_LE(stored, 6 * 60 + 2);
    play(3 * 60 + 50);
    EXPECT_FALSE(interstitialShows()) << "9 min 50 s over two sessions";
    play(15);
    EXPECT_TRUE(interstitialShows()) << "past ten minutes";
}

}  // namespace

namespace {

// The player is pressing the settings button when the interstitial comes up: letting go
// neither opens the settings under the ad nor is it the ad's; the next press is the ad's.
TEST(AdsForANewPlayer, APressThatBeganBeforeTheAdCameUpClicksNothingUnderIt) {
    FlowWorld w({.saved = Returning(1)});
    ASSERT_GT(w.RunUntil([&] { return w.Find<GameDataManager>()->GameIsStarted; }), 0);
    w.Seconds(2);
    pt::GameObject* button = w.Named("SettingsButton");
    pt::GameObject* panel = w.Named("SettingsPanel");
    ASSERT_TRUE(button && panel);
    const pt::ScreenRect r = button->GetComponent<pt::RectTransform>()->ScreenRectangle();
    const pt::Vec2 at{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
    auto click = [&](bool adInBetween) {
        w.engine->GetInput().Queue({pt::PointerEvent::Kind::Down, at});
        w.Frames(1);
        if (adInBetween) {
            w.Find<AdsManager>()->ShowInterstitial();
            w.Frames(2);
        }
        w.engine->GetInput().Queue({pt::PointerEvent::Kind::Up, at});
        w.Frames(1);
    };
    click(false);
    ASSERT_TRUE(panel->ActiveSelf()) << "a plain click opens the settings";
    panel->SetActive(false);
    click(true);
    EXPECT_GT(w.Find<AdsManager>()->CurrentInterstitialAdTime, 0) << "the ad came up";
    EXPECT_FALSE(panel->ActiveSelf()) << "the press begun before the ad clicked the game under it";
}

}  // namespace

namespace {

// Tapping a cook, the free gold paid and a boost's reward each answer with a sound of their own.
TEST(GameSounds, ACookTapFreeGoldAndAnAdsRewardEachPlayTheirSound) {
    FlowWorld w({.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"SHAFTS_COUNT", StoredValue::Int(1)}}});
    ASSERT_GT(w.RunUntil([&] { return w.Find<GameDataManager>()->GameIsStarted; }), 0);
    std::vector<std::string> heard;
    w.engine->onPlaySound = [&](const std::string& clip) { heard.push_back(clip); };
    auto count = [&](const std::string& clip) { return std::count(heard.begin(), heard.end(), clip); };

    ShaftChef* cook = w.Find<ShaftChef>();
    ASSERT_NE(cook, nullptr);
    w.engine->Tap(cook->Object());
    w.engine->Tap(cook->Object());
    EXPECT_EQ(count("CookTap"), 2) << "every tap answers, also on a cook already at work";

    AdsManager& ads = *w.Find<AdsManager>();
    ads.ShowReward();
    ASSERT_TRUE(w.ads->inner.FinishShowing(true));
    w.Frames(1);
    EXPECT_EQ(count("FreeGold"), 1);
    ads.ShowBoost();
    ASSERT_TRUE(w.ads->inner.FinishShowing(false));
    w.Frames(1);
    EXPECT_EQ(count("Reward"), 0) << "closed unwatched: no reward, no sound";
    ads.CurrentrewardBoostAdTime = 0;
    w.Frames(1);
    ads.ShowBoost();
    ASSERT_TRUE(w.ads->inner.FinishShowing(true));
    w.Frames(1);
    EXPECT_EQ(count("Reward"), 1);
    EXPECT_EQ(count("FreeGold"), 1);
}

}  // namespace
