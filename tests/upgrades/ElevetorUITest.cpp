// The elevator widget: restoring the elevator from its record (short and damaged ones too) and showing its counter's
// stock.
#include <gtest/gtest.h>

#include <string>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "production/Delivery_Man.h"
#include "upgrades/UpgradeTower.h"

namespace {

pt::StoredValues WithElevatorRecord(const std::string& text) {
    pt::StoredValues saved = UpgradeTower::AfterFirstRun();
    saved[kTagManager::Elevator_KEY] = pt::StoredValue::Text(text);
    return saved;
}

// The record holds the whole capacity: with the scene's 100 it comes back as 304, not 404.
TEST(ElevetorUI, RestoresTheElevatorAsItsLastUpgradeLeftIt) {
    UpgradeTower t(WithElevatorRecord("0.5_1_1_304_3_1_0_2_627"));
    const Elevetor& lift = t.Lift();
    const ElevatorUpgrade& upgrade = t.LiftUpgrade();
    EXPECT_EQ(lift.InitialCapacity(), 304);
    EXPECT_EQ(upgrade.CurrentLevel(), 2);
    EXPECT_EQ(upgrade.UpgradeCost(), 627);
    EXPECT_EQ(upgrade.BoostingTime(), 0.5f);
    EXPECT_EQ(upgrade.OffLineRevenue(), 1);
    EXPECT_EQ(lift.speed, 3);
    EXPECT_EQ(lift.Chefs().size(), 1u);
    EXPECT_EQ(lift.Chefs()[0]->MoveSpeed(), 1);
    EXPECT_EQ(t.LogCount("UpgradeVactor : 7"), 1u);
    EXPECT_EQ(t.LogCount("Level : 2"), 1u);
    EXPECT_EQ(t.LogCount("Cost : 147"), 1u);
    // After the elevator's start-up routine and the men's first frames: the rate and the
    // loads of the last upgrade, not the scene's first-level ones.
    t.Seconds(1);
    EXPECT_EQ(lift.GoldPerSec(), 152);
    EXPECT_EQ(lift.Chefs()[0]->CollectCapacity(), 360);  // never less than before any upgrade
    EXPECT_EQ(lift.Chefs()[0]->CollectPerSecond(), 90);
}

TEST(ElevetorUI, AFreshElevatorStartsAtTheScenesRate) {
    UpgradeTower t;
    t.Seconds(1);
    EXPECT_EQ(t.Lift().GoldPerSec(), 50);
    EXPECT_EQ(t.Lift().Chefs()[0]->CollectCapacity(), 360);
    EXPECT_EQ(t.Lift().Chefs()[0]->CollectPerSecond(), 180);
}

// The counter's own key is kept current; the record's copy is only as fresh as the last upgrade.
TEST(ElevetorUI, TheCounterKeepsItsOwnStock) {
    pt::StoredValues saved = WithElevatorRecord("0.5_1_1_304_3_1_999_2_627");
    saved["Deposit-1"] = pt::StoredValue::Float(55);
    UpgradeTower t(saved);
    EXPECT_EQ(t.LiftUi().deposit->CurrentGold(), 55);
    EXPECT_EQ(t.LiftUi().currentGold->text, "55");
}

TEST(ElevetorUI, MenComeBackWithTheFirstMansWalkHeldToTheLevel) {
    struct Case {
        std::string text;
        size_t men;
        bool logged;
    };
    const Case cases[] = {
        {"0_0_3_304_3_1.5_0_20_0", 3, false},
        {"0_0_4_304_3_1.5_0_20_0", 3, true},
        {"0_0_100000_304_3_1.5_0_2_0", 1, true},  // more would be a damaged record
        {"0_0_0_304_3_1.5_0_2_0", 1, false},
    };
    for (const Case& c : cases) {
        UpgradeTower t(WithElevatorRecord(c.text));
        SCOPED_TRACE(c.text);
        ASSERT_EQ(t.Lift().Chefs().size(), c.men);
        for (const auto& man : t.Lift().Chefs()) EXPECT_EQ(man->MoveSpeed(), 1.5f);
        EXPECT_EQ(t.LogContaining("delivery men"), c.logged ? 1u : 0u);
    }
}

// Too short for the upgrade, too short for the widget, or damaged: the elevator starts at
// level 1 as on a first run, and only a record the upgrade takes for one is reported.
TEST(ElevetorUI, ShortOrDamagedRecordsRestoreNothing) {
    struct Case {
        std::string text;
        bool logged;
    };
    for (const Case& c : {Case{"1_2", false}, Case{"1_2_3", true}, Case{"1_2_3_4_5", true},
                          Case{"0.5_1_1_304_3_1_0_x_627", true}, Case{"0.5_1_1_304_3_1_0_2_627_1", true}}) {
        UpgradeTower t(WithElevatorRecord(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.LiftUpgrade().CurrentLevel(), 1);
        EXPECT_EQ(t.LiftUpgrade().UpgradeCost(), 480);
        EXPECT_EQ(t.Lift().InitialCapacity(), 100);
        EXPECT_EQ(t.LogContaining("Elevetor"), c.logged ? 1u : 0u);
        EXPECT_EQ(t.LogContaining("UpgradeVactor"), 0u);
    }
}

TEST(ElevetorUI, ShowsTheCountersStockAsItChanges) {
    UpgradeTower t;
    Deposit& counter = *t.LiftUi().deposit;
    for (const float stock : {1234.0f, 1234.0f, 0.5f, 2.5e9f, 0.0f}) {
        counter.SetCurrentGold(stock);
        t.Frames(1);
        EXPECT_EQ(t.LiftUi().currentGold->text, Currency::ToFCurrency(stock));
    }
}

}  // namespace
