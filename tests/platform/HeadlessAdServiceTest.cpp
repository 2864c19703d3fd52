// Tests of the headless advertising service: event timing, showings, destruction and status lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/HeadlessAdService.h"
#include "platform/Log.h"

namespace pt {
namespace {

using StatusLines = std::vector<std::pair<std::string, std::string>>;

// Records every event of the ads it is attached to as "<name> <event>", in
// delivery order, and keeps the service's log lines.
class AdServiceTest : public ::testing::Test {
protected:
    // The sink captures this fixture by raw pointer, and each line arrives as a view, so it is
    // copied into a string that stays valid after the log call returns.
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    // Must undo SetUp's sink before the fixture dies, or the next line logged anywhere would be
    // written into a destroyed vector. A service local to a test body is gone by now, so lines it
    // logs while being destroyed still reach `logLines`.
    void TearDown() override { Log::ResetSink(); }

    // The handlers run at a later Pump, after this call has returned, so each keeps its own copy
    // of `name`. They write to the fixture's `events`, whose order is therefore the delivery order
    // across all recorded ads.
    void Record(HeadlessAdService& service, AdId ad, const std::string& name) {
        service.OnLoaded(ad, [this, name] { events.push_back(name + " loaded"); });
        service.OnFailedToLoad(
            ad, [this, name](std::string_view reason) { events.push_back(name + " failed: " + std::string(reason)); });
        service.OnClosed(ad, [this, name] { events.push_back(name + " closed"); });
        service.OnRewardEarned(ad, [this, name] { events.push_back(name + " reward"); });
    }

    // A rewarded ad in the "reward" slot, loaded and with its events recorded.
    AdId LoadedRewarded(HeadlessAdService& service, const std::string& name, std::string slot = "reward") {
        // Needs a service made with AdFill::Fill, since the load is not checked here. The pump
        // serves the whole service, so clearing `events` also discards whatever other ads had
        // delivered by then.
        AdId ad = service.CreateRewarded("unit-" + name, std::move(slot));
        Record(service, ad, name);
        service.Load(ad);
        service.Pump();
        events.clear();
        return ad;
    }

    bool Logged(const std::string& fragment) const {
        for (const std::string& line : logLines) {
            // rfind with position 0 is a prefix test: a line counts when it starts with "ads: "
            // and holds the fragment anywhere. Other log lines in the sink cannot satisfy a check
            // by accident.
            if (line.rfind("ads: ", 0) == 0 && line.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> events;
    std::vector<std::string> logLines;
};

TEST_F(AdServiceTest, LoadCompletesAtTheNextPumpAndNotBefore) {
    HeadlessAdService service(AdFill::Fill);
    bool initialized = false;
    // Requests made before initialisation has completed are served all the same.
    AdId banner = service.CreateBanner("unit-b", "banner");
    Record(service, banner, "b");
    service.Load(banner);
    service.Initialize([&] { initialized = true; });

    EXPECT_FALSE(initialized);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(service.IsLoaded(banner));
    // Status() is indexed by its fixed slot order throughout these tests: 0 banner, 1
    // interstitial, 2 reward, 3 rewardBoost, 4 reward2X.
    EXPECT_EQ(service.Status()[0].second, "loading");

    // One pump settles both requests, the load made first and the initialisation asked for after
    // it.
    service.Pump();
    EXPECT_TRUE(initialized);
    EXPECT_EQ(events, std::vector<std::string>{"b loaded"});
    EXPECT_TRUE(service.IsLoaded(banner));
    EXPECT_EQ(service.Status()[0].second, "loaded");

    service.Pump();
    EXPECT_EQ(events.size(), 1u) << "an event is delivered once";
}

TEST_F(AdServiceTest, EmptyModeFailsEveryLoadAndNeverLoads) {
    HeadlessAdService service(AdFill::Empty);
    AdId ad = service.CreateRewarded("unit-r", "reward");
    Record(service, ad, "r");
    service.Load(ad);
    EXPECT_TRUE(events.empty());
    // Even a load bound to fail reads "loading" until a pump delivers the outcome, so callers
    // cannot learn the result early.
    EXPECT_EQ(service.Status()[2].second, "loading");

    // Ten pumps but a single failure event: the service does not retry by itself, and a new
    // attempt takes another Load.
    for (int frame = 0; frame < 10; ++frame) service.Pump();
    EXPECT_EQ(events, std::vector<std::string>{"r failed: no fill"});
    EXPECT_FALSE(service.IsLoaded(ad));
    EXPECT_EQ(service.Status()[2].second, "none");

    // A failed ad may be asked again; it fails again.
    service.Load(ad);
    service.Pump();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back(), "r failed: no fill");

    // Show on a failed ad puts nothing on screen, which FinishShowing reveals by returning false.
    service.Show(ad);
    EXPECT_FALSE(service.FinishShowing(true));
}

TEST_F(AdServiceTest, EmptyAdUnitIdentifierFailsEvenWhenEveryAdFills) {
    HeadlessAdService service(AdFill::Fill);
    // The identifier is checked ahead of the fill mode, so the reason differs from "no fill". The
    // failure is still delivered as an event at the pump, and is logged as well.
    AdId ad = service.CreateInterstitial("", "interstitial");
    Record(service, ad, "i");
    service.Load(ad);
    service.Pump();
    EXPECT_EQ(events, std::vector<std::string>{"i failed: empty ad-unit identifier"});
    EXPECT_FALSE(service.IsLoaded(ad));
    EXPECT_TRUE(Logged("empty ad-unit identifier"));
}

// One way a full-screen showing can end. `interstitial` picks the kind of ad, `rewarded` is the
// argument given to FinishShowing, and `events` is the exact delivery expected at the next pump.
struct FinishCase {
    const char* name;
    bool interstitial;
    bool rewarded;
    std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FinishCase; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class AdServiceFinishTest : public AdServiceTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(AdServiceFinishTest, FinishingQueuesItsEventsInOrderAndSpendsTheAd) {
    const FinishCase& c = GetParam();
    HeadlessAdService service(AdFill::Fill);
    AdId ad = c.interstitial ? service.CreateInterstitial("unit-a", "interstitial")
                             : service.CreateRewarded("unit-a", "reward");
    // The Status() index that matches the ad created above: 1 for interstitial, 2 for reward.
    const std::size_t slot = c.interstitial ? 1 : 2;
    Record(service, ad, "a");
    service.Load(ad);
    service.Pump();
    // Drops "a loaded", so that the comparison after the showing sees just the events of
    // finishing.
    events.clear();

    service.Show(ad);
    EXPECT_EQ(service.Status()[slot].second, "showing");
    EXPECT_FALSE(service.IsLoaded(ad)) << "a full-screen ad on screen cannot be shown again";

    // Returns true because a showing ended, not because a reward was earned: the interstitial case
    // and the one closed early expect true as well.
    EXPECT_TRUE(service.FinishShowing(c.rewarded));
    EXPECT_TRUE(events.empty()) << "events wait for the next pump";
    EXPECT_FALSE(service.IsLoaded(ad));
    EXPECT_EQ(service.Status()[slot].second, "none");

    service.Pump();
    EXPECT_EQ(events, c.events);

    // Spent: showing again needs a fresh load.
    service.Show(ad);
    // False here proves that the Show above was ignored, as an accepted one would have left a
    // showing to finish.
    EXPECT_FALSE(service.FinishShowing(true));
    service.Load(ad);
    service.Pump();
    EXPECT_TRUE(service.IsLoaded(ad));
}

// The third case passes true for `rewarded` and still expects "a closed" alone: the kind of ad
// decides whether a reward can be earned. In the first case the reward must come before the close.
INSTANTIATE_TEST_SUITE_P(Showings, AdServiceFinishTest,
                         ::testing::Values(FinishCase{"RewardedWatched", false, true, {"a reward", "a closed"}},
                                           FinishCase{"RewardedClosedEarly", false, false, {"a closed"}},
                                           FinishCase{"InterstitialHasNoReward", true, true, {"a closed"}}),
                         [](const ::testing::TestParamInfo<FinishCase>& param) {
                             // The returned text becomes part of the test's name, so case names
                             // must be unique and hold no spaces or punctuation.
                             return std::string(param.param.name);
                         });

TEST_F(AdServiceTest, FinishReturnsFalseWhenNoFullScreenAdIsShowing) {
    HeadlessAdService service(AdFill::Fill);
    EXPECT_FALSE(service.FinishShowing(true)) << "nothing created yet";

    AdId banner = service.CreateBanner("unit-b", "banner");
    Record(service, banner, "b");
    service.Load(banner);
    service.Pump();
    service.Show(banner);
    EXPECT_FALSE(service.FinishShowing(false)) << "a banner is not a full-screen ad";

    AdId reward = LoadedRewarded(service, "r");
    service.Show(reward);
    // The close event queued here is delivered by the pump after the reload below and then
    // cleared, so it does not leak into the later checks.
    EXPECT_TRUE(service.FinishShowing(false));
    EXPECT_FALSE(service.FinishShowing(false)) << "the showing already ended";

    service.Load(reward);
    service.Pump();
    events.clear();
    service.Show(reward);
    service.Destroy(reward);
    EXPECT_FALSE(service.FinishShowing(true)) << "a destroyed ad is no longer on screen";

    // ...and no longer holds the screen against the next full-screen ad.
    AdId replaced = LoadedRewarded(service, "replaced");
    service.Show(replaced);
    service.Destroy(replaced);
    // Placed in another slot, so that Status()[3] speaks for this ad alone. Had the destroyed ad
    // kept the screen, the Show below would be refused and the slot would read "loaded".
    AdId next = LoadedRewarded(service, "next", "rewardBoost");
    service.Show(next);
    EXPECT_EQ(service.Status()[3].second, "showing");
    EXPECT_TRUE(service.FinishShowing(false));
    service.Pump();
    EXPECT_EQ(events, std::vector<std::string>{"next closed"});
}

TEST_F(AdServiceTest, OnlyOneFullScreenAdShowsAtATime) {
    HeadlessAdService service(AdFill::Fill);
    AdId first = LoadedRewarded(service, "first");
    AdId second = LoadedRewarded(service, "second", "rewardBoost");
    AdId banner = service.CreateBanner("unit-b", "banner");
    // The banner is given no handlers, so its load and showing add nothing to `events`.
    service.Load(banner);
    service.Pump();

    service.Show(first);
    service.Show(second);
    EXPECT_TRUE(Logged("Show ignored"));
    EXPECT_TRUE(service.IsLoaded(second)) << "the refused ad stays loaded for later";
    service.Show(banner);
    EXPECT_EQ(service.Status()[0].second, "showing") << "a banner may show beside a full-screen ad";

    // FinishShowing takes no ad: it ends the full-screen showing, here `first`, although the
    // banner was put on screen later.
    EXPECT_TRUE(service.FinishShowing(true));
    service.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"first reward", "first closed"}));

    // The earlier refusal cost `second` nothing; it shows now without another Load, because the
    // screen is free.
    service.Show(second);
    EXPECT_EQ(service.Status()[3].second, "showing");
}

TEST_F(AdServiceTest, ShowOfAnAdThatIsNotLoadedDoesNothingButLog) {
    HeadlessAdService service(AdFill::Fill);
    AdId loading = service.CreateInterstitial("unit-i", "interstitial");
    service.Load(loading);
    service.Show(loading);
    // The expected text includes the ad's number. The service is new in each test, so the first ad
    // created is logged as ad 1.
    EXPECT_TRUE(Logged("Show ignored: ad 1 (interstitial) is not loaded"));
    EXPECT_EQ(service.Status()[1].second, "loading");
    EXPECT_FALSE(service.FinishShowing(false));

    AdId idleBanner = service.CreateBanner("unit-b", "banner");
    service.Show(idleBanner);
    EXPECT_EQ(service.Status()[0].second, "none");

    // Emptied so that the count below covers just the calls that follow. Using a destroyed ad must
    // be harmless, and the four calls together log exactly two lines.
    logLines.clear();
    service.Destroy(idleBanner);
    service.Show(idleBanner);
    service.Load(idleBanner);
    EXPECT_FALSE(service.IsLoaded(idleBanner));
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_TRUE(Logged("destroyed"));
}

TEST_F(AdServiceTest, DestroyDropsEventsNotYetDelivered) {
    HeadlessAdService service(AdFill::Fill);
    AdId loading = service.CreateRewarded("unit-a", "reward");
    Record(service, loading, "a");
    service.Load(loading);
    // Has to come before the helper below, whose own pump would otherwise complete this load.
    service.Destroy(loading);

    AdId watched = LoadedRewarded(service, "w", "reward2X");
    service.Show(watched);
    service.FinishShowing(true);
    // Both the reward and the close are queued by now; destroying the ad drops the two of them,
    // even though the reward was already earned.
    service.Destroy(watched);

    service.Pump();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(service.Status()[2].second, "none");
    EXPECT_EQ(service.Status()[4].second, "none");
}

TEST_F(AdServiceTest, HandlerThatDestroysAnAdDropsItsEventFromTheSameBatch) {
    HeadlessAdService service(AdFill::Fill);
    AdId first = service.CreateInterstitial("unit-1", "interstitial");
    AdId second = service.CreateInterstitial("unit-2", "interstitial");
    Record(service, second, "second");
    // The first ad's handler also destroys itself while its handler is running.
    service.OnLoaded(first, [&] {
        // The handler goes on using its captures after destroying its own ad, so the service must
        // keep the running callable alive until it returns.
        service.Destroy(first);
        service.Destroy(second);
        events.push_back("first loaded");
    });
    // The order of the loads matters: `first` has to be delivered ahead of `second`, so that the
    // second event is still waiting in the batch when its ad is destroyed.
    service.Load(first);
    service.Load(second);

    service.Pump();
    EXPECT_EQ(events, std::vector<std::string>{"first loaded"});
    EXPECT_EQ(service.Status()[1].second, "none");
}

TEST_F(AdServiceTest, HandlerThatCreatesAndLoadsAdsIsServedAtTheNextPump) {
    HeadlessAdService service(AdFill::Fill);
    AdId spent = LoadedRewarded(service, "old");
    // The game's pattern: a closed handler asks for a fresh ad of its kind. Many
    // ads are made here so that the service's storage has to grow mid-delivery.
    std::vector<AdId> fresh;
    // Replaces the closed handler set by Record, which is why "old closed" is expected once and
    // not twice. The recorded reward handler stays in place.
    service.OnClosed(spent, [&] {
        events.push_back("old closed");
        for (int i = 0; i < 64; ++i) {
            AdId ad = service.CreateRewarded("unit-new", "reward");
            Record(service, ad, "new" + std::to_string(i));
            service.Load(ad);
            fresh.push_back(ad);
        }
    });
    service.Show(spent);
    service.FinishShowing(true);

    // Delivers the two events queued by FinishShowing. The 64 loads requested inside the closed
    // handler join the next batch, so a handler that keeps asking for ads cannot keep one pump
    // running forever.
    service.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"old reward", "old closed"}));
    ASSERT_EQ(fresh.size(), 64u);
    EXPECT_FALSE(service.IsLoaded(fresh.back()));
    EXPECT_EQ(service.Status()[2].second, "loading");

    service.Pump();
    // The 2 events of the old ad plus 64 loads. Index 2 is therefore the first new ad and the last
    // entry is "new63", in the order the loads were asked for.
    EXPECT_EQ(events.size(), 2u + 64u);
    EXPECT_EQ(events[2], "new0 loaded");
    EXPECT_EQ(events.back(), "new63 loaded");
    EXPECT_TRUE(service.IsLoaded(fresh.back()));
}

TEST_F(AdServiceTest, PumpCalledFromAHandlerIsRefused) {
    HeadlessAdService service(AdFill::Fill);
    AdId first = service.CreateBanner("unit-1", "banner");
    AdId second = service.CreateBanner("unit-2", "banner");
    Record(service, second, "second");
    service.OnLoaded(first, [&] {
        events.push_back("first loaded");
        // The nested call returns at once and logs, leaving the batch to the outer pump. Were it
        // to deliver, "second loaded" would land between "first loaded" and "first done".
        service.Pump();
        events.push_back("first done");
    });
    service.Load(first);
    service.Load(second);
    service.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"first loaded", "first done", "second loaded"}));
    EXPECT_TRUE(Logged("Pump ignored"));
}

TEST_F(AdServiceTest, StatusGivesOneLineForEachSlotInOrder) {
    HeadlessAdService service(AdFill::Fill);
    // A slot has its line even when no ad was ever created for it, so the indexes used in these
    // tests do not shift.
    EXPECT_EQ(service.Status(), (StatusLines{{"banner", "none"},
                                             {"interstitial", "none"},
                                             {"reward", "none"},
                                             {"rewardBoost", "none"},
                                             {"reward2X", "none"}}));

    AdId shown = service.CreateBanner("unit-b", "banner");
    AdId interstitial = service.CreateInterstitial("unit-i", "interstitial");
    AdId reward2X = service.CreateRewarded("unit-x", "reward2X");
    service.CreateRewarded("unit-boost", "rewardBoost");  // created, never loaded
    service.Load(shown);
    service.Load(interstitial);
    service.Load(reward2X);
    service.Pump();
    service.Show(shown);
    // Loaded after the pump, so this one is caught in the "loading" state.
    service.Load(service.CreateRewarded("unit-r", "reward"));
    service.Destroy(reward2X);
    // A slot name outside the fixed five adds no line to the status.
    service.CreateRewarded("unit-other", "somethingElse");

    EXPECT_EQ(service.Status(), (StatusLines{{"banner", "showing"},
                                             {"interstitial", "loaded"},
                                             {"reward", "loading"},
                                             {"rewardBoost", "none"},
                                             {"reward2X", "none"}}));

    // The newest banner speaks for the slot; once it is destroyed the older one,
    // still on the screen, does again.
    AdId newer = service.CreateBanner("unit-b", "banner");
    service.Load(newer);
    EXPECT_EQ(service.Status()[0].second, "loading");
    service.Destroy(newer);
    EXPECT_EQ(service.Status()[0].second, "showing");
    // Unlike a finished full-screen ad, a hidden banner is not spent: it goes back to "loaded"
    // without a new Load.
    service.Hide(shown);
    EXPECT_EQ(service.Status()[0].second, "loaded");
    EXPECT_TRUE(service.IsLoaded(shown));
    service.Destroy(shown);
    EXPECT_EQ(service.Status()[0].second, "none");
}

}  // namespace
}  // namespace pt
