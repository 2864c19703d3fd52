// What reaching an elevator level does: delivery men, capacity, rate, loads, speeds, figures and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ElevatorRecord.h"
#include "production/Delivery_Man.h"
#include "upgrades/UpgradeFormula.h"
#include "upgrades/UpgradeTower.h"

namespace {

// Drives the elevator's upgrade on a tower built for the test and reads back what the step
// changed. A late level is reached by filling the wallet, setting the level to one below the
// wanted one and calling Upgrade(), which pays, raises the level and changes the lift, its
// delivery men and the upgrade's own figures. The results are read from those objects, from the
// stored record and from the log. Gains add to what is already there, so the outcome depends on
// the state a test starts from.
Delivery_Man& Man(const UpgradeTower& t, size_t i) { return *t.Lift().Chefs().at(i); }

TEST(ElevatorUpgrade, FirstUpgradeTakes480AndLogsItsSums) {
    UpgradeTower t;
    ElevatorUpgrade& upgrade = t.LiftUpgrade();
    ASSERT_EQ(upgrade.CurrentLevel(), 1);
    ASSERT_EQ(upgrade.UpgradeCost(), 480);
    // Exactly the price, so the payment must go through with nothing to spare. The next price is
    // the old one plus the logged cost: 480 + 147 = 627.
    t.Wallet().SetCurrentGold(480);
    upgrade.Upgrade();
    EXPECT_EQ(t.Wallet().CurrentGold(), 0);
    EXPECT_EQ(upgrade.CurrentLevel(), 2);
    EXPECT_EQ(upgrade.UpgradeCost(), 627);
    EXPECT_EQ(t.LogCount("UpgradeVactor : 7"), 1u);
    EXPECT_EQ(t.LogCount("Level : 2"), 1u);
    EXPECT_EQ(t.LogCount("Cost : 147"), 1u);
}

TEST(ElevatorUpgrade, FromAnEmptyElevatorThroughLevelFour) {
    UpgradeTower t;
    Elevetor& lift = t.Lift();
    ElevatorUpgrade& upgrade = t.LiftUpgrade();
    lift.initialCapacity = 0;
    t.Wallet().SetCurrentGold(1e6f);

    upgrade.Upgrade();
    EXPECT_EQ(lift.InitialCapacity(), 304);
    EXPECT_EQ(lift.GoldPerSec(), 152);
    // Half the capacity would be less than the 360 the man carried before: he keeps that.
    EXPECT_EQ(Man(t, 0).CollectCapacity(), 360);
    EXPECT_EQ(Man(t, 0).CollectPerSecond(), 90);
    EXPECT_EQ(upgrade.BoostingTime(), 0.5f);
    EXPECT_EQ(upgrade.OffLineRevenue(), 1);
    EXPECT_EQ(t.store.GetString(kTagManager::Elevator_KEY), "0.5_1_1_304_3_2_0_2_627");

    upgrade.Upgrade();
    EXPECT_EQ(lift.InitialCapacity(), 806);
    EXPECT_EQ(Man(t, 0).CollectCapacity(), 403);
    upgrade.Upgrade();
    EXPECT_EQ(lift.InitialCapacity(), 806 + 946);
    EXPECT_EQ(upgrade.BoostingTime(), 5);
    EXPECT_FLOAT_EQ(Man(t, 0).MoveSpeed(), 1.8f);
    EXPECT_EQ(Man(t, 0).CollectCapacity(), 876);
}

TEST(ElevatorUpgrade, DeliveryMenComeAtTensThenThirties) {
    struct Case {
        int32_t reached;
        bool addsMan;
    };
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1e30f);
    // One tower serves the whole list, so the men pile up and a case compares with the count just
    // before its own upgrade. After level 30 the tens no longer count: 40 and 50 add nobody, 60
    // does.
    for (const Case c : {Case{10, true}, Case{20, true}, Case{30, true}, Case{31, false}, Case{40, false},
                         Case{50, false}, Case{60, true}, Case{90, true}, Case{100, false}}) {
        t.LiftUpgrade().SetCurrentLevel(c.reached - 1);
        const size_t before = t.Lift().Chefs().size();
        t.LiftUpgrade().Upgrade();
        EXPECT_EQ(t.Lift().Chefs().size(), before + (c.addsMan ? 1 : 0)) << c.reached;
    }
}

// The man an upgrade adds carries half the capacity from the start, also after his first frame.
TEST(ElevatorUpgrade, AManAddedByAnUpgradeKeepsHisLoad) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1e9f);
    t.LiftUpgrade().SetCurrentLevel(9);
    t.LiftUpgrade().Upgrade();
    ASSERT_EQ(t.Lift().Chefs().size(), 2u);
    t.Seconds(1);
    const double half = t.Lift().InitialCapacity() * 0.5f;
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Man(t, i).CollectCapacity(), half) << i;
        EXPECT_EQ(Man(t, i).CollectPerSecond(), half * 0.25f) << i;
    }
}

TEST(ElevatorUpgrade, FiguresByLevel) {
    struct Case {
        int32_t reached;
        float boosting, offline;
    };
    for (const Case c :
         {Case{4, 4, 1}, Case{5, 0.5f, 1}, Case{7, 0.5f, 3}, Case{8, 4, 1}, Case{14, 0.5f, 3}, Case{28, 4, 3}}) {
        // A new tower per case, because the figures add up and an earlier case's gain would show
        // in the next. Level 28 gets both larger gains, being a multiple of 4 and of 7.
        UpgradeTower t;
        t.Wallet().SetCurrentGold(1e9f);
        t.LiftUpgrade().SetCurrentLevel(c.reached - 1);
        t.LiftUpgrade().Upgrade();
        EXPECT_EQ(t.LiftUpgrade().BoostingTime(), c.boosting) << c.reached;
        EXPECT_EQ(t.LiftUpgrade().OffLineRevenue(), c.offline) << c.reached;
    }
}

TEST(ElevatorUpgrade, EveryTwelfthLevelTheElevatorIsFaster) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1e12f);
    t.LiftUpgrade().SetCurrentLevel(11);
    t.LiftUpgrade().Upgrade();
    EXPECT_FLOAT_EQ(t.Lift().speed, 3.2f);
    t.LiftUpgrade().Upgrade();
    EXPECT_FLOAT_EQ(t.Lift().speed, 3.2f);
    t.LiftUpgrade().SetCurrentLevel(23);
    t.LiftUpgrade().Upgrade();
    EXPECT_FLOAT_EQ(t.Lift().speed, 3.4f);
}

// While the elevator stands loading its speed reads 0: the upgrade raises and records the
// travel speed, and the load's end puts the raised speed back.
TEST(ElevatorUpgrade, ALevelReachedDuringALoadRaisesTheTravelSpeed) {
    UpgradeTower t;
    // The frame limit ends the wait if the elevator never loads, so the test fails with a message
    // instead of hanging.
    int frames = 0;
    while (!t.Lift().IsLoading() && frames++ < 60 * 120) t.Frames(1);
    ASSERT_TRUE(t.Lift().IsLoading()) << "the elevator never stopped at a floor";
    ASSERT_EQ(t.Lift().speed, 0);
    t.Wallet().SetCurrentGold(1e12f);
    t.LiftUpgrade().SetCurrentLevel(11);
    t.LiftUpgrade().Upgrade();
    // The live speed is still 0 here, so only the record can show that the raise went to the
    // travel speed: 3 + 0.2.
    const auto record = ElevatorRecord::Parse(t.store.GetString(kTagManager::Elevator_KEY));
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->speed, 3.2f);
    while (t.Lift().IsLoading()) t.Frames(1);
    EXPECT_FLOAT_EQ(t.Lift().speed, 3.2f);
    t.Restart();
    EXPECT_FLOAT_EQ(t.Lift().speed, 3.2f);
}

// Every fourth level every man walks 0.2 s faster, down to 0.8 s and never below, with no
// random draw: the men added later used to drift slower for ever (3.73 s at level 100).
TEST(ElevatorUpgrade, EveryFourthLevelEveryManWalksFasterDownToTheQuickest) {
    struct Case {
        int32_t reached;
        float walk, after;
    } const kCases[] = {{8, 2.0f, 1.8f}, {8, 0.9f, 0.8f}, {8, 0.81f, 0.8f}, {8, 0.8f, 0.8f},
                        {8, 0.5f, 0.5f}, {7, 2.0f, 2.0f}, {9, 2.0f, 2.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.reached);
        SCOPED_TRACE(c.walk);
        UpgradeTower t;
        t.Lift().CreateDelivery();
        t.Lift().CreateDelivery();
        t.Frames(1);
        for (size_t i = 0; i < 3; ++i) Man(t, i).SetSpeed(c.walk);
        t.Wallet().SetCurrentGold(1e12f);
        t.LiftUpgrade().SetCurrentLevel(c.reached - 1);
        t.LiftUpgrade().Upgrade();
        for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Man(t, i).MoveSpeed(), c.after) << "man " << i;
    }
}

// Men at different paces (written by the driver, say) each step from their own: the next walk
// is worked out once per pace, not once for all.
TEST(ElevatorUpgrade, MenAtDifferentPacesEachStepFromTheirOwn) {
    UpgradeTower t;
    for (int i = 0; i < 3; ++i) t.Lift().CreateDelivery();
    t.Frames(1);
    const float walks[] = {2.0f, 0.9f, 0.9f, 1.4f};
    const float after[] = {1.8f, 0.8f, 0.8f, 1.2f};
    for (size_t i = 0; i < 4; ++i) Man(t, i).SetSpeed(walks[i]);
    t.Wallet().SetCurrentGold(1e12f);
    t.LiftUpgrade().SetCurrentLevel(7);
    t.LiftUpgrade().Upgrade();
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Man(t, i).MoveSpeed(), after[i]) << "man " << i;
}

// From level 1 to 400, with the men the levels bring: the delivery carries more after every
// level (each man's load per trip of 2 s at the counter and two walks), all men walk alike,
// and the walk ends at 0.8 s. No draw of the seed is spent on it.
TEST(ElevatorUpgrade, NoLevelMakesTheDeliveryCarryLess) {
    auto play = [](uint64_t seed) {
        UpgradeTower t(UpgradeTower::AfterFirstRun(), seed);
        auto carried = [&] {
            double sum = 0;
            for (const auto& man : t.Lift().Chefs())
                sum +=
                    static_cast<double>(man->CollectCapacity()) / (2.0 + 2.0 * static_cast<double>(man->MoveSpeed()));
            return sum;
        };
        std::vector<float> walks;
        while (t.LiftUpgrade().CurrentLevel() < 400) {
            SCOPED_TRACE("to level " + std::to_string(t.LiftUpgrade().CurrentLevel() + 1));
            const double before = carried();
            t.Wallet().SetCurrentGold(3e38f);
            t.LiftUpgrade().Upgrade();
            t.Frames(1);  // a man just added takes his first frame
            EXPECT_GE(carried(), before);
            const float first = Man(t, 0).MoveSpeed();
            for (const auto& man : t.Lift().Chefs()) EXPECT_EQ(man->MoveSpeed(), first);
            EXPECT_GE(first, 0.8f);
            walks.push_back(first);
        }
        EXPECT_EQ(t.Lift().Chefs().size(), static_cast<size_t>(UpgradeFormula::DeliveryMenAtLevel(400)));
        EXPECT_FLOAT_EQ(walks.back(), 0.8f);
        return walks;
    };
    EXPECT_EQ(play(1), play(99));
}

}  // namespace
