// The upgrade panel's x1, x10 and Max: the single upgrade repeated while the wallet holds its price.
#include <gtest/gtest.h>

#include "core/Currency.h"
#include "flow/UIManager.h"
#include "upgrades/BaseUpgrade.h"
#include "upgrades/UpgradeBatch.h"
#include "upgrades/UpgradeBatchChoice.h"
#include "upgrades/UpgradeFormula.h"
#include "upgrades/UpgradeTower.h"

namespace {

// The tests drive the upgrade panel's quantity choice as a player would and check the level, gold,
// saves and texts that follow. The fixture opens the first floor's panel on a new tower before
// each test. From there a test sets the gold, selects a quantity and buys. Texts that depend on
// the gold or the selection are read after a frame has run, so that the panel can catch up.
class UpgradeBatchTest : public ::testing::Test {
protected:
    UpgradeBatchTest() {
        t.FloorUi(0).OpenUpgrade();
        t.Frames(1);
    }
    UpgradeBatchChoice& Choice() { return *t.All<UpgradeBatchChoice>().at(0); }
    // The prices of the levels from `level` on, one by one, as a single upgrade asks them.
    float FloorPrices(int32_t level, int32_t n) {
        // FloorPrices(2, 9) adds 20, 26, 34 and so on, the prices asked at levels 2 to 10, which
        // pay for levels 3 to 11. A caller starting at level 1 adds that price itself: the new
        // floor asks 12 there, while the formula gives 16.
        float sum = 0;
        for (int32_t i = 0; i < n; ++i) sum += UpgradeFormula::FloorCost(t.Floor(0).OldFloorCost(), level + i);
        return sum;
    }
    UpgradeTower t;
};

TEST_F(UpgradeBatchTest, OneIsTodaysSingleUpgradeWithItsOwnPrice) {
    EXPECT_EQ(Choice().Count(), 1);
    t.Wallet().SetCurrentGold(1000);
    const int commits = t.backend->Commits();
    Choice().Buy();
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 2);
    EXPECT_EQ(t.Wallet().CurrentGold(), 1000 - 12);
    EXPECT_EQ(t.backend->Commits(), commits + 1);
    t.Frames(1);
    EXPECT_EQ(t.Panel().upgradeCostTxt->text, "20") << "the single price of the next level";
    EXPECT_EQ(Choice().reachedText->text, "");
}

TEST_F(UpgradeBatchTest, TenShowsItsTotalAndLevelThenBuysThemWithOneSave) {
    t.Wallet().SetCurrentGold(100000);
    Choice().Select(1);
    t.Frames(1);
    // Levels 1 to 11: ten prices, each the one the level before it computed.
    const float total = 12 + FloorPrices(2, 9);
    EXPECT_EQ(Choice().reachedText->text, "To level 11");
    EXPECT_EQ(t.Panel().upgradeCostTxt->text, Currency::ToFCurrency(total));

    const int commits = t.backend->Commits();
    const int sounds = t.UpgradeSounds();
    Choice().Buy();
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 11);
    EXPECT_EQ(t.Floor(0).Chefs().size(), 2u) << "level 10's second cook came with it";
    EXPECT_DOUBLE_EQ(t.Wallet().CurrentGold(), 100000 - total);
    EXPECT_EQ(t.backend->Commits(), commits + 1) << "one save for the whole purchase";
    EXPECT_EQ(t.UpgradeSounds(), sounds + 1);
    const auto saved = t.backend->Saved().find("Gold");
    ASSERT_NE(saved, t.backend->Saved().end());
    EXPECT_EQ(*saved->second.FloatIf(), t.Wallet().CurrentGold()) << "the payment is durable";
    // No frame runs after the purchase, so buying itself has to renew the title. It names the
    // level after the one reached.
    EXPECT_EQ(t.Panel().level->text, "Floor 1 - Upgrade To Level 12");
}

TEST_F(UpgradeBatchTest, StopsWhereTheWalletRunsShortOrTheFloorEnds) {
    struct Case {
        float gold;
        // The index passed to Select: 1 buys up to ten levels, 2 as many as the gold and the last
        // level allow.
        int32_t choice;
        int32_t reached;
    };
    // Levels 2, 3 and 4 cost 12, 20 and 26: 32 buys two levels, 58 three.
    const Case cases[] = {{31, 1, 2}, {32, 1, 3}, {57, 1, 3}, {58, 1, 4}, {32, 2, 3}, {1e12f, 2, 50}, {1e12f, 1, 11}};
    // Each row needs its own tower, since a purchase changes level and gold. Choice() searches the
    // fixture's tower, so the loop looks up the new one's choice itself.
    for (const Case& c : cases) {
        UpgradeTower fresh;
        fresh.FloorUi(0).OpenUpgrade();
        fresh.Frames(1);
        UpgradeBatchChoice& choice = *fresh.All<UpgradeBatchChoice>().at(0);
        fresh.Wallet().SetCurrentGold(c.gold);
        choice.Select(c.choice);
        // The preview has to come before Buy, because it counts from the current level. With 57
        // gold it takes 12 and 20, and the remaining 25 is short of 26, so it ends at level 3.
        const UpgradeBatch::Plan plan = UpgradeBatch::Preview(fresh.FloorUpgrade(0), c.gold, choice.Count());
        choice.Buy();
        EXPECT_EQ(fresh.FloorUpgrade(0).CurrentLevel(), c.reached) << c.gold << " choice " << c.choice;
        EXPECT_EQ(plan.reached, c.reached) << "the preview and the purchase agree";
        // The cast keeps the subtraction in double: floats near 1e12 lie 65536 apart and would
        // round the total away.
        EXPECT_DOUBLE_EQ(fresh.Wallet().CurrentGold(), c.gold - static_cast<double>(plan.total));
    }
}

TEST_F(UpgradeBatchTest, WithoutTheFirstPriceTheNoMoneyNoticeAndNothingBought) {
    t.Wallet().SetCurrentGold(11);
    Choice().Select(2);
    t.Frames(1);
    EXPECT_EQ(t.Panel().upgradeCostTxt->text, "12") << "the next level's price, when not one can be bought";
    const int commits = t.backend->Commits();
    Choice().Buy();
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 1);
    EXPECT_EQ(t.Wallet().CurrentGold(), 11);
    EXPECT_EQ(t.backend->Commits(), commits);
    EXPECT_TRUE(UIManager::Instance().NoEnoughMoneyPanel->ActiveInHierarchy());
}

TEST_F(UpgradeBatchTest, TheElevatorsMaxStopsAtAThousandLevelsATap) {
    t.LiftUi().OpenElevatorUpgrade();
    t.Frames(1);
    // Close to the largest float, so that the limit per tap ends the purchase and not the gold.
    t.Wallet().SetCurrentGold(3e38f);
    Choice().Select(2);
    Choice().Buy();
    EXPECT_EQ(t.LiftUpgrade().CurrentLevel(), 1 + UpgradeBatch::kMaxLevelsAtOnce);
    EXPECT_EQ(t.Panel().level->text,
              "Operations Floor - Upgrade To Level " + std::to_string(2 + UpgradeBatch::kMaxLevelsAtOnce));
}

}  // namespace
