// What reaching a floor level does: cooks, loads, walking, the floor's figures, the totals, the record, and when it is
// refused.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "core/ShaftRecord.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeFormula.h"
#include "upgrades/UpgradeTower.h"

namespace {

// Checks what Upgrade() on a floor does to its cooks, its own figures, the tower's totals, the
// stored record and the wallet. To reach a late level a test sets the level to one below it, which
// leaves the price as it was, fills the wallet and upgrades once. A step that goes through pays,
// raises level and loads, adds its gains to the totals and is saved once. A refused one, at the
// last level or without the gold, changes none of these and still plays the sound.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// A missing key reads as -1, so it cannot be mistaken for a total of 0.
int32_t Total(const UpgradeTower& t, const char* key) { return t.store.GetInt(key, -1); }

TEST(ShaftUpgrade, FirstFloorAfterAFirstRunThroughLevelFive) {
    UpgradeTower t;
    ShaftUpgrade& upgrade = t.FloorUpgrade(0);
    ShaftChef& cook = *t.Floor(0).Chefs().front();
    ASSERT_EQ(upgrade.CurrentLevel(), 1);
    ASSERT_EQ(upgrade.UpgradeCost(), 12);
    t.Wallet().SetCurrentGold(1000);

    struct Row {
        int32_t level;
        float load, rate, boosting, offline;
        int32_t totalBoosting, totalOffline;
        float nextPrice;
    };
    // On this cheap floor the load grows by the level reached: 12 + 2 = 14, then 17, 21 and 26,
    // and the rate is a quarter of it. The last column is the price for the level after the row's.
    const Row rows[] = {
        {2, 14, 3.5f, 12, 5, 6, 12, 20},
        {3, 17, 4.25f, 14, 6, 8, 13, 26},
        {4, 21, 5.25f, 16, 6, 10, 13, 34},
        {5, 26, 6.5f, 19, 7, 13, 14, 44},
    };
    for (const Row& r : rows) {
        upgrade.Upgrade();
        SCOPED_TRACE(r.level);
        EXPECT_EQ(upgrade.CurrentLevel(), r.level);
        EXPECT_EQ(cook.CollectCapacity(), r.load);
        EXPECT_EQ(cook.CollectPerSecond(), r.rate);
        EXPECT_EQ(upgrade.BoostingTime(), r.boosting);
        EXPECT_EQ(upgrade.OffLineRevenue(), r.offline);
        EXPECT_EQ(Total(t, kTagManager::TOTAL_BOOSTING_KEY), r.totalBoosting);
        EXPECT_EQ(Total(t, kTagManager::TOTAL_OFFLINE_KEY), r.totalOffline);
        EXPECT_EQ(upgrade.UpgradeCost(), r.nextPrice);
    }
    // The four prices paid come to 92, which leaves 908. The 44 in the last row is only asked, not
    // paid.
    EXPECT_EQ(t.Wallet().CurrentGold(), 1000 - (12 + 20 + 26 + 34));
    // Level 3 is the only multiple of 3: it logs the offline total from before its step.
    EXPECT_EQ(t.LogCount("12"), 1u);
    EXPECT_EQ(t.UpgradeSounds(), 4);
}

TEST(ShaftUpgrade, BoughtFloorWithBasis1000ToLevelOne) {
    UpgradeTower t;
    t.BuyFloor();
    ShaftUpgrade& upgrade = t.FloorUpgrade(1);
    ShaftChef& cook = *t.Floor(1).Chefs().front();
    ASSERT_EQ(t.Floor(1).OldFloorCost(), 1000);
    ASSERT_EQ(upgrade.CurrentLevel(), 0);
    ASSERT_EQ(upgrade.UpgradeCost(), 1166);
    ASSERT_EQ(cook.CollectCapacity(), 250);
    const int32_t boosting = Total(t, kTagManager::TOTAL_BOOSTING_KEY);
    const int32_t offline = Total(t, kTagManager::TOTAL_OFFLINE_KEY);

    t.Wallet().SetCurrentGold(1166);
    upgrade.Upgrade();
    EXPECT_EQ(upgrade.CurrentLevel(), 1);
    // The load rises by 14, from 250. With this basis the raise is 14 times the level reached,
    // which is why the next test expects 70 at level 5.
    EXPECT_EQ(cook.CollectCapacity(), 264);
    EXPECT_EQ(cook.CollectPerSecond(), 66);
    EXPECT_EQ(upgrade.BoostingTime(), 12);
    EXPECT_EQ(upgrade.OffLineRevenue(), 11);
    // The totals take the same gains as the floor's own figures: boosting time goes from 10 to 12,
    // offline revenue from 1 to 11.
    EXPECT_EQ(Total(t, kTagManager::TOTAL_BOOSTING_KEY), boosting + 2);
    EXPECT_EQ(Total(t, kTagManager::TOTAL_OFFLINE_KEY), offline + 10);
    EXPECT_EQ(t.Wallet().CurrentGold(), 0);
}

TEST(ShaftUpgrade, CheapFloorsGrowByTheLevelDearerOnesByTheirBasis) {
    struct Case {
        int64_t basis;
        float raise;  // at level 5
    };
    // The limit lies at 200: a basis of 199 raises the load by the level itself, 5, and 200 by
    // twice that. A negative basis counts as cheap.
    for (const Case c : {Case{199, 5}, Case{200, 10}, Case{-199, 5}, Case{1000, 70}}) {
        UpgradeTower t;
        t.Floor(0).SetOldFloorCost(c.basis);
        t.FloorUpgrade(0).SetCurrentLevel(4);
        // The price is set by hand so that 10 gold is enough whatever the basis; the level set
        // above does not change it.
        t.FloorUpgrade(0).SetUpgradeCost(1);
        t.Wallet().SetCurrentGold(10);
        t.FloorUpgrade(0).Upgrade();
        EXPECT_EQ(t.Floor(0).Chefs().front()->CollectCapacity(), 12 + c.raise) << c.basis;
    }
}

TEST(ShaftUpgrade, CooksAndWalkingFollowTheLevel) {
    struct Case {
        int32_t reached;
        bool addsCook;
        float walk;
    };
    for (const Case c : {Case{10, true, 2.0f}, Case{11, false, 2.0f}, Case{12, false, 2.2f}, Case{13, false, 2.0f},
                         Case{35, true, 2.0f}, Case{36, false, 2.2f}}) {
        UpgradeTower t;
        ShaftUpgrade& upgrade = t.FloorUpgrade(0);
        // The cooks the floor already had at the level before.
        for (int32_t i = 1; i < UpgradeFormula::CooksAtLevel(c.reached - 1); ++i) t.Floor(0).createChef();
        const size_t before = t.Floor(0).Chefs().size();
        upgrade.SetCurrentLevel(c.reached - 1);
        t.Wallet().SetCurrentGold(1e12f);
        upgrade.Upgrade();
        SCOPED_TRACE(c.reached);
        EXPECT_EQ(t.Floor(0).Chefs().size(), before + (c.addsCook ? 1 : 0));
        const double first = t.Floor(0).Chefs().front()->CollectCapacity();
        EXPECT_EQ(first, 12.0f + static_cast<float>(c.reached));
        for (const auto& cook : t.Floor(0).Chefs()) EXPECT_FLOAT_EQ(cook->MoveSpeed(), c.walk);
        // A cook added at this level gets the raise too, and the floor then copies the first
        // cook's figures to him.
        t.Frames(1);
        for (const auto& cook : t.Floor(0).Chefs()) EXPECT_EQ(cook->CollectCapacity(), first);
    }
}

// A floor yields each cook's load per cycle of cooking and two walks. The longer walk of every
// 12th level outweighed the level's raise at 36 and 48 on dearer floors (the second floor fell
// 0.3 % and 1.2 %): there the walk now stays as it was, and no level makes any floor yield less.
TEST(ShaftUpgrade, NoLevelMakesAFloorYieldLess) {
    UpgradeTower t;
    for (int i = 0; i < 6; ++i) t.BuyFloor();
    auto yield = [&](size_t floor) {
        double sum = 0;
        for (const auto& cook : t.Floor(floor).Chefs())
            sum += static_cast<double>(cook->CollectCapacity()) /
                   (ShaftChef::kCookSeconds + 2.0 * static_cast<double>(cook->MoveSpeed()));
        return sum;
    };
    int lengthened = 0, kept = 0;
    for (const size_t floor : {size_t{0}, size_t{1}, size_t{2}, size_t{4}, size_t{6}}) {  // bases 12 to 10^8
        SCOPED_TRACE("floor " + std::to_string(floor));
        ShaftUpgrade& upgrade = t.FloorUpgrade(floor);
        while (upgrade.CurrentLevel() < BaseUpgrade::kLastFloorLevel) {
            SCOPED_TRACE("to level " + std::to_string(upgrade.CurrentLevel() + 1));
            const double before = yield(floor);
            const float walk = t.Floor(floor).Chefs().front()->MoveSpeed();
            t.Wallet().SetCurrentGold(3e38f);
            upgrade.Upgrade();
            t.Frames(1);  // the floor hands the first cook's figures to the others
            ASSERT_GT(yield(floor), before);
            const float walkAfter = t.Floor(floor).Chefs().front()->MoveSpeed();
            for (const auto& cook : t.Floor(floor).Chefs()) ASSERT_EQ(cook->MoveSpeed(), walkAfter);
            if (upgrade.CurrentLevel() % 12 == 0) ++(walkAfter > walk ? lengthened : kept);
        }
        // The walk comes back from the record as the upgrades left it.
        const ShaftRecord record = *ShaftRecord::Parse(t.store.GetString("SHAFT" + std::to_string(floor)));
        EXPECT_EQ(record.firstChefMoveSpeed, t.Floor(floor).Chefs().front()->MoveSpeed());
    }
    // Both cases were met: cheap floors still walk longer, the second floor at 36 and 48 does not.
    EXPECT_GT(lengthened, 0);
    EXPECT_GT(kept, 0);
}

// The second floor with its three cooks at level 35: a longer walk at 36 would lower its yield.
TEST(ShaftUpgrade, TheSecondFloorKeepsItsWalkWhereALongerOneWouldCostMore) {
    UpgradeTower t;
    t.BuyFloor();
    ShaftUpgrade& upgrade = t.FloorUpgrade(1);
    t.Wallet().SetCurrentGold(3e38f);
    upgrade.UpgradeTimes(35);
    ASSERT_EQ(upgrade.CurrentLevel(), 35);
    ASSERT_EQ(t.Floor(1).Chefs().size(), 3u);
    const float walk = t.Floor(1).Chefs().front()->MoveSpeed();
    EXPECT_FLOAT_EQ(walk, 2.4f);  // longer at 12 and 24
    upgrade.Upgrade();
    EXPECT_EQ(t.Floor(1).Chefs().front()->MoveSpeed(), walk);
}

TEST(ShaftUpgrade, AtTheLastLevelOnlyTheSoundPlays) {
    UpgradeTower t;
    ShaftUpgrade& upgrade = t.FloorUpgrade(0);
    upgrade.SetCurrentLevel(50);
    t.Wallet().SetCurrentGold(1e6f);
    // Taken after the gold is set, so the comparison covers the upgrade call alone.
    const pt::StoredValues store = t.store.Values();
    const int commits = t.backend->Commits();
    upgrade.Upgrade();
    EXPECT_EQ(upgrade.CurrentLevel(), 50);
    EXPECT_EQ(upgrade.UpgradeCost(), 12);
    EXPECT_EQ(t.Wallet().CurrentGold(), 1e6f);
    EXPECT_EQ(t.store.Values(), store);
    EXPECT_EQ(t.backend->Commits(), commits);
    EXPECT_EQ(t.UpgradeSounds(), 1);
}

// Without the gold the wallet refuses the payment, and the level stays where it was.
TEST(ShaftUpgrade, WithoutTheGoldNothingRisesAndOnlyTheSoundPlays) {
    for (const bool elevator : {false, true}) {
        UpgradeTower t;
        BaseUpgrade& upgrade = elevator ? static_cast<BaseUpgrade&>(t.LiftUpgrade()) : t.FloorUpgrade(0);
        const double price = upgrade.UpgradeCost();
        t.Wallet().SetCurrentGold(price - 1);
        const pt::StoredValues store = t.store.Values();
        upgrade.Upgrade();
        SCOPED_TRACE(elevator ? "elevator" : "floor");
        EXPECT_EQ(upgrade.CurrentLevel(), 1);
        EXPECT_EQ(upgrade.UpgradeCost(), price);
        EXPECT_EQ(t.Wallet().CurrentGold(), price - 1);
        EXPECT_EQ(t.store.Values(), store);
        EXPECT_EQ(t.UpgradeSounds(), 1);
    }
}

TEST(ShaftUpgrade, AsksForAnInterstitialFromLevelFiveAndTheElevatorNeverShownWhenThePanelCloses) {
    UpgradeTower t;
    t.Seconds(3);  // the interstitial loads
    AdsManager& ads = AdsManager::Instance();
    ads.SetPlaySeconds(AdsManager::kNewPlayerSeconds);  // past a new player's first ten minutes
    t.Wallet().SetCurrentGold(1e9f);
    t.LiftUpgrade().SetCurrentLevel(6);
    t.LiftUpgrade().Upgrade();
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0) << "the elevator asked";
    t.FloorUpgrade(0).SetCurrentLevel(3);
    t.FloorUpgrade(0).Upgrade();
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0) << "level 4 asked";
    t.FloorUi(0).OpenUpgrade();
    UpgradeManager& panel = t.Panel();
    ASSERT_TRUE(panel.UpgradePanel->ActiveSelf());
    t.FloorUpgrade(0).Upgrade();
    t.FloorUpgrade(0).Upgrade();
    t.Seconds(2);
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0) << "shown while the player still taps the upgrade button";
    panel.openCloseUpgradePanelAction(false);
    EXPECT_GT(ads.CurrentInterstitialAdTime, 0) << "level 5 did not ask, or the closed panel did not show it";
}

TEST(ShaftUpgrade, TotalsSaturateInsteadOfWrapping) {
    UpgradeTower t;
    // One below the top of the range, so the gain of the step to level 3 cannot fit and the total
    // has to stop at the top.
    t.store.SetInt(kTagManager::TOTAL_BOOSTING_KEY, kMax32 - 1);
    // A late floor's load: its offline gain alone is beyond the 32-bit range.
    t.Floor(0).Chefs().front()->SetCollectCapacity(1e12f);
    t.FloorUpgrade(0).SetCurrentLevel(2);
    t.Wallet().SetCurrentGold(1e6f);
    t.FloorUpgrade(0).Upgrade();
    EXPECT_EQ(Total(t, kTagManager::TOTAL_BOOSTING_KEY), kMax32);
    EXPECT_EQ(Total(t, kTagManager::TOTAL_OFFLINE_KEY), kMax32);
    // The floor's own figure is a float and takes the whole gain.
    EXPECT_EQ(t.FloorUpgrade(0).OffLineRevenue(), 5 + 1e11f);
}

// The payment and what it bought are saved by the same save.
TEST(ShaftUpgrade, PaymentAndPurchaseBecomeDurableTogether) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(100);
    const int commits = t.backend->Commits();
    t.FloorUpgrade(0).Upgrade();
    EXPECT_EQ(t.backend->Commits(), commits + 1);
    const pt::StoredValues& saved = t.backend->Saved();
    // 100 less the price of 12. The new record, with level 2 and next price 20, must be in the
    // same save, or a restart could find the gold gone and the level not raised.
    EXPECT_EQ(*saved.at("Gold").FloatIf(), 88);
    EXPECT_EQ(*saved.at("SHAFT0").TextIf(), "12_5_1_14_0_2_2_12_20");
    EXPECT_EQ(*saved.at(kTagManager::TOTAL_BOOSTING_KEY).IntIf(), 6);
    EXPECT_EQ(*saved.at(kTagManager::TOTAL_OFFLINE_KEY).IntIf(), 12);
    EXPECT_EQ(saved, t.store.Values());
}

}  // namespace
