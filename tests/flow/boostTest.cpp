#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeManager.h"

namespace {

using pt::StoredValue;

class SpeedBoost : public ::testing::Test {
protected:
    // The default of 36 is the smallest total whose quarter exceeds the eight-second minimum, so
    // the tests below run a nine-second boost.
    explicit SpeedBoost(int32_t total = 36)
        : w({.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"TOTAL_BOOSTING", StoredValue::Int(total)}}}) {
        w.Seconds(2);
    }
    boost& Boost() { return *w.Find<boost>(); }

    FlowWorld w;
};

// What one ad buys: 8 game seconds, a quarter of the total from 36 up, never more than four
// hours; the main display and both upgrade panels' boost rows say so in the same words.
TEST(SpeedBoostLength, AtMostFourHoursAndShownInTheLargestUnits) {
    struct Case {
        int32_t total;
        float seconds;
        const char* text;
    } const kCases[] = {{-40, 8, "8s"},
                        {0, 8, "8s"},
                        {4, 8, "8s"},
                        {35, 8, "8s"},
                        {36, 9, "9s"},
                        {37, 9, "9s"},
                        {1000, 250, "4m 10s"},
                        {2656, 664, "11m 4s"},  // about what the fourth floor's purchase brings
                        {14420, 3605, "1h 5s"},
                        {27000, 6750, "1h 52m 30s"},
                        {57599, 14399, "3h 59m 59s"},
                        {57600, 14400, "4h"},
                        {57604, 14400, "4h"},
                        {2'147'483'647, 14400, "4h"}};  // a saturated total: 17 years before
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(boost::Duration(c.total), c.seconds);
        FlowWorld w(
            {.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"TOTAL_BOOSTING", StoredValue::Int(c.total)}}});
        w.Seconds(2);
        EXPECT_EQ(w.Find<UIManager>()->TotalBoosting->text, c.text);
        const UpgradeManager& panel = *w.Find<UpgradeManager>();
        w.Find<ShaftUi>()->OpenUpgrade();
        EXPECT_EQ(panel.State1Values.at(0)->text, c.text);
        w.Find<ElevetorUI>()->OpenElevatorUpgrade();
        EXPECT_EQ(panel.State2Values.at(0)->text, c.text);
        w.Find<boost>()->boosting();
        EXPECT_FLOAT_EQ(w.Find<boost>()->SecondsLeft(), c.seconds);
    }
}

// The longest boost ends after four hours of game time, 1 h 36 min of the player's, and puts
// the game's speed back; the stored total is left as it was.
TEST(SpeedBoostLength, TheLongestBoostEndsAfterFourGameHours) {
    FlowWorld w(
        {.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"TOTAL_BOOSTING", StoredValue::Int(2'000'000'000)}}});
    w.Seconds(2);
    boost& speed = *w.Find<boost>();
    speed.boosting();
    // Ten-second frames: the boost's end is a game-time wait, whatever the frame length.
    w.engine->SetFrameTime(pt::RealSeconds(10));
    const double game = w.engine->GameTime().count(), real = w.engine->UnscaledTime().count();
    ASSERT_GT(w.RunUntil([&] { return !speed.IsBoosting(); }, 1000), 0);
    EXPECT_NEAR(w.engine->GameTime().count() - game, 14400, 25);
    EXPECT_NEAR(w.engine->UnscaledTime().count() - real, 5760, 10);
    EXPECT_EQ(w.engine->TimeScale(), 1.0f);
    EXPECT_EQ(w.store->GetInt("TOTAL_BOOSTING"), 2'000'000'000);
}

TEST_F(SpeedBoost, RunsTheGameFasterForItsGameSecondsThenPutsTheScaleBack) {
    Boost().boosting();
    EXPECT_EQ(w.engine->TimeScale(), 2.5f);
    EXPECT_TRUE(Boost().IsBoosting());
    const double game = w.engine->GameTime().count(), real = w.engine->UnscaledTime().count();
    ASSERT_GT(w.RunUntil([&] { return !Boost().IsBoosting(); }), 0);
    EXPECT_EQ(w.engine->TimeScale(), 1.0f);
    EXPECT_NEAR(w.engine->GameTime().count() - game, 9, 2.5 / 60);
    // Nine game seconds at 2.5 times speed take 9 / 2.5 = 3.6 real seconds. The tolerance is a
    // sixtieth of a real second, which is 2.5 / 60 in game time.
    EXPECT_NEAR(w.engine->UnscaledTime().count() - real, 3.6, 1.0 / 60);
}

TEST_F(SpeedBoost, IsBoughtWithTheBoostAdAndNeitherStackedNorLengthened) {
    Boost().Boost();
    ASSERT_EQ(w.ads->State("rewardBoost"), "showing");
    ASSERT_TRUE(w.ads->inner.FinishShowing(true));
    w.Frames(1);
    ASSERT_TRUE(Boost().IsBoosting());
    const double began = w.engine->UnscaledTime().count();

    // During the boost: the control shows no ad, even with the ad's own wait cleared, and a
    // second reward changes nothing.
    w.Find<AdsManager>()->CurrentrewardBoostAdTime = 0;
    w.Frames(2);
    Boost().Boost();
    EXPECT_EQ(w.ads->State("rewardBoost"), "loaded");
    w.Seconds(1);
    Boost().boosting();
    ASSERT_GT(w.RunUntil([&] { return !Boost().IsBoosting(); }), 0);
    // Still 3.6 s from the first reward: restarting at the second one, a second in, would have
    // ended the boost near 4.6 s.
    EXPECT_NEAR(w.engine->UnscaledTime().count() - began, 3.6, 1.0 / 60);
    EXPECT_EQ(w.engine->TimeScale(), 1.0f);
}

TEST_F(SpeedBoost, LeavingTheTowerDuringABoostPutsTheScaleBack) {
    Boost().boosting();
    w.Seconds(1);
    w.Find<UIManager>()->PizzaCatcher();
    w.Frames(1);
    ASSERT_EQ(w.engine->ActiveScene(), 2);
    EXPECT_EQ(w.engine->TimeScale(), 1.0f);
    // Ten real seconds in the mini-game are ten game seconds.
    const double game = w.engine->GameTime().count();
    w.Seconds(10);
    // A scale left at 2.5 would have given 25 game seconds here.
    EXPECT_NEAR(w.engine->GameTime().count() - game, 10, 1e-3);
    w.engine->LoadScene(0);
    w.Frames(1);
    EXPECT_FALSE(w.Find<boost>()->IsBoosting());
    EXPECT_EQ(w.engine->TimeScale(), 1.0f);
}

}  // namespace
