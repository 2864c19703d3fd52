/*
 * Checks the tower's speed boost: how its length follows from the stored total, how it changes and
 * restores the engine's time scale, how the rewarded ad starts it, and what leaving the tower does
 * to it. The tests compare game time with unscaled time, since a boost is measured in game seconds
 * and so ends sooner on the real clock.
 */
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/UIManager.h"
#include "flow/boost.h"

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

// The quarter is rounded down: 37 / 4 is 9.25 and gives 9, while 35 / 4 is 8.75 and gives 8.
TEST_F(SpeedBoost, LastsEightGameSecondsOrAQuarterOfTheTotal) {
    struct Case {
        int32_t total;
        float seconds;
    } const kCases[] = {{-40, 8}, {0, 8}, {4, 8}, {35, 8}, {36, 9}, {37, 9}, {40, 10}, {1000, 250}};
    for (const Case& c : kCases) EXPECT_EQ(boost::Duration(c.total), c.seconds) << c.total;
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
