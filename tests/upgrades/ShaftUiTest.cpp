// The floor widget: the first record, restoring from a record (damaged ones too), the display step and the floor
// purchase.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/Deposit.h"
#include "flow/UIManager.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeTower.h"

namespace {

// The two running totals are stored as 32-bit integers, so this is the value they must stop at,
// 2147483647.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// Puts a record into the saved values before a tower is built on them, so the floor meets it
// during start-up and not later. The base is taken by value: the caller's map stays as it was, and
// a record already under the key is replaced.
pt::StoredValues WithRecord(const std::string& key, const std::string& text,
                            pt::StoredValues base = UpgradeTower::AfterFirstRun()) {
    base[key] = pt::StoredValue::Text(text);
    return base;
}

// Starts from an empty store, unlike the other tests, whose default values are those left after a
// first run.
TEST(ShaftUi, AFirstRunWritesTheFirstFloorsStartRecord) {
    UpgradeTower t(pt::StoredValues{});
    EXPECT_EQ(t.store.GetString("SHAFT0"), "10_5_1_12_0_2_1_12_12");
    // This line is logged when the start record is written; the restore test below expects none of
    // it.
    EXPECT_EQ(t.LogCount(">>>>>>>>>>>"), 1u);
    EXPECT_EQ(t.FloorUi(0).LevelText->text, "Floor 1 - Level 1");
    EXPECT_EQ(t.FloorUi(0).ShaftUpgradeCost->text, "12");
    EXPECT_EQ(t.FloorUi(0).newShaftCost->text, "1K");
    EXPECT_EQ(t.FloorUi(0).DepositText->text, "0");
}

TEST(ShaftUi, RestoresTheFirstFloorFromItsRecord) {
    // Fields in order, as the checks below read them: boosting 12, offline 5, one cook, load 14,
    // then after the fifth field walk 2, level 2, the floor's own cost 12 and upgrade cost 20. The
    // values differ from a fresh floor's in boosting, load, level and cost, so a restore that did
    // nothing would fail.
    UpgradeTower t(WithRecord("SHAFT0", "12_5_1_14_0_2_2_12_20"));
    const ShaftUpgrade& upgrade = t.FloorUpgrade(0);
    const ShaftChef& cook = *t.Floor(0).Chefs().front();
    EXPECT_EQ(upgrade.CurrentLevel(), 2);
    EXPECT_EQ(upgrade.UpgradeCost(), 20);
    EXPECT_EQ(upgrade.BoostingTime(), 12);
    EXPECT_EQ(upgrade.OffLineRevenue(), 5);
    EXPECT_EQ(t.Floor(0).OldFloorCost(), 12);
    EXPECT_EQ(t.Floor(0).Chefs().size(), 1u);
    EXPECT_EQ(cook.CollectCapacity(), 14);
    // The record keeps no rate: a quarter of the load, as the upgrade set it.
    EXPECT_EQ(cook.CollectPerSecond(), 3.5f);
    EXPECT_EQ(cook.MoveSpeed(), 2);
    EXPECT_EQ(t.LogCount(">>>>>>>>>>>"), 0u);
    EXPECT_EQ(t.FloorUi(0).LevelText->text, "Floor 1 - Level 2");
    // The restore does not rewrite the record.
    EXPECT_EQ(t.store.GetString("SHAFT0"), "12_5_1_14_0_2_2_12_20");
}

TEST(ShaftUi, ALevelOneFloorComesBackAtTheRestorePrice) {
    UpgradeTower t(WithRecord("SHAFT0", "10_5_1_12_0_2_1_12_12"));
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 1);
    // The record's last field says 12, yet a floor restored at level 1 asks 16. A fresh floor, or
    // one whose record is damaged, asks 12, so the two paths must not be merged without changing
    // this price.
    EXPECT_EQ(t.FloorUpgrade(0).UpgradeCost(), 16);
}

// A count the level allows is kept, even if lower: at level 35 both 3 and 2 come back as they are.
// A count of 0 is raised to one cook without a log line. Three cooks at level 2 are cut to one,
// and that is logged.
TEST(ShaftUi, CookCountsComeBackHeldToWhatTheLevelGives) {
    struct Case {
        std::string text;
        size_t cooks;
        bool logged;
    };
    const Case cases[] = {
        {"10_5_3_12_0_2_35_12_12", 3, false},         {"10_5_2_12_0_2_35_12_12", 2, false},
        {"10_5_0_12_0_2_1_12_12", 1, false},          {"10_5_3_12_0_2_2_12_12", 1, true},
        {"10_5_2147483647_12_0_2_12_12_12", 1, true},  // beyond any floor: damaged, so none
    };
    for (const Case& c : cases) {
        UpgradeTower t(WithRecord("SHAFT0", c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Floor(0).Chefs().size(), c.cooks);
        // Extra cooks need their furniture and objects switched on too, not just an entry in the
        // list: the second table from two cooks on, the third cook's object at three.
        if (c.cooks >= 2) {
            EXPECT_TRUE(t.Floor(0).chefTable2->ActiveSelf());
        }
        if (c.cooks == 3) {
            EXPECT_TRUE(t.Floor(0).chefPrefab3->Object().ActiveSelf());
        }
        EXPECT_EQ(t.LogContaining("SHAFT0"), c.logged ? 1u : 0u);
    }
}

// The texts fail in different ways: too few fields, a letter for a number, a tenth field, a
// fraction where the level belongs, separators with nothing between them, and an integer too large
// to hold. One bad field discards the whole record, so the good ones beside it are not restored.
TEST(ShaftUi, ADamagedRecordCountsAsNoneWithOneLogLine) {
    for (const std::string text :
         {"1_2_3", "a_5_1_12_0_2_1_12_12", "10_5_1_12_0_2_1_12_12_9", "10_5_1_12_0_2_1.5_12_12", "__________",
          "10_5_1_12_0_2_1_99999999999999999999_12"}) {
        UpgradeTower t(WithRecord("SHAFT0", text));
        SCOPED_TRACE(text);
        EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 1);
        EXPECT_EQ(t.FloorUpgrade(0).UpgradeCost(), 12);
        EXPECT_EQ(t.FloorUpgrade(0).BoostingTime(), 10);
        // The damaged text is replaced by the start record, so the next start finds a readable
        // one.
        EXPECT_EQ(t.store.GetString("SHAFT0"), "10_5_1_12_0_2_1_12_12");
        EXPECT_EQ(t.LogContaining("SHAFT0"), 1u);
    }
    // A bought floor starts as bought.
    UpgradeTower t;
    // The bad record must be in place before the purchase, because the new floor looks for one as
    // it is created. It then starts at level 0, with its own price of 1000 as the eighth field.
    t.store.SetString("SHAFT1", "x");
    t.BuyFloor();
    EXPECT_EQ(t.FloorUpgrade(1).CurrentLevel(), 0);
    EXPECT_EQ(t.FloorUpgrade(1).UpgradeCost(), 1166);
    EXPECT_EQ(t.store.GetString("SHAFT1"), "10_1_1_250_0_2_0_1000_1166");
    EXPECT_EQ(t.LogContaining("SHAFT1"), 1u);
}

TEST(ShaftUi, KitchenPictureAndStarsByLevelBand) {
    struct Case {
        int32_t level;
        const char* picture;  // "scene" where the band leaves the floor's own picture; 50 keeps 40-49's
        int stars;
    };
    for (const Case c : {Case{4, "scene", 0}, Case{5, "kitchen_1", 0}, Case{9, "kitchen_1", 0},
                         Case{10, "kitchen_2", 1}, Case{20, "kitchen_3", 2}, Case{30, "kitchen_4", 3},
                         Case{40, "kitchen_5", 4}, Case{49, "kitchen_5", 4}, Case{50, "kitchen_5", 5}}) {
        UpgradeTower t;
        // A marker that is no real picture name, so the level 4 case can show that the display
        // step left the sprite alone.
        t.Floor(0).Kitchen->sprite = "scene";
        t.FloorUpgrade(0).SetCurrentLevel(c.level);
        t.Frames(1);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(t.Floor(0).Kitchen->sprite, c.picture);
        int lit = 0;
        // The comparison adds 1 for a lit star and 0 for a dark one.
        for (const auto& star : t.FloorUi(0).Stars) lit += star->sprite == "star_on";
        EXPECT_EQ(lit, c.stars);
    }
}

// The texts are formatted only when their numbers change; they must still show every change.
// The display step runs with the frame's per-frame hooks, so a text shows its number as it
// stood when the frame began (cooks pay in later in the frame).
TEST(ShaftUi, TextsFollowEveryChangeOfTheirNumbers) {
    UpgradeTower t;
    t.BuyFloor();
    t.BuyFloor();
    t.Wallet().SetCurrentGold(1e9f);
    struct Shown {
        std::string deposit, cost, level, next;
    };
    // The driver writes fields through the behaviour's field list.
    auto setField = [](pt::Behaviour& b, const std::string& name, pt::FieldValue value) {
        // Finds the field by name and passes on what its setter returns. An unknown name gives
        // false, so a renamed field fails the ASSERT at the call and does not quietly skip the
        // write.
        for (pt::FieldHandle& f : b.FieldList())
            if (f.name == name) return f.set(value);
        return false;
    };
    int deposits = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // The upgrades take the floors in turn: frame 0 raises floor 0, frame 97 floor 1, frame
        // 194 floor 2, frame 291 floor 0 again.
        if (frame % 97 == 0) t.FloorUpgrade(static_cast<size_t>(frame / 97) % 3).Upgrade();
        // Negative zero compares equal to zero, so a change test made with == cannot tell the two
        // apart, while a formatter might.
        if (frame == 1500) t.Floor(1).ShaftDeposit().SetCurrentGold(-0.0f);
        if (frame == 1600) {
            ASSERT_TRUE(setField(t.Floor(2).ShaftDeposit(), "CurrentGold", 777.0f));
        }
        if (frame == 1700) {
            ASSERT_TRUE(setField(t.FloorUpgrade(1), "UpgradeCost", 4242.0f));
        }
        if (frame == 1750) {
            ASSERT_TRUE(setField(t.FloorUpgrade(0), "CurrentLevel", int32_t{7}));
        }
        if (frame == 1800) t.Floor(2).SetNewFloorCost(123456789);
        if (frame == 1850) {
            ASSERT_TRUE(setField(t.Floor(1), "NewFloorCost", int64_t{987654}));
        }
        if (frame == 1900) {
            // The shown number is the ID plus one, so this floor's label must turn to "Floor 9"
            // although its level has not changed.
            ASSERT_TRUE(setField(t.Floor(1), "ShaftID", int32_t{8}));
        }
        if (frame == 2000) t.Floor(2).depositPrefab = &t.Floor(0).ShaftDeposit();  // another counter shown
        // Taken after this frame's edits and before the frame runs, which is the moment the
        // display step sees. Reading it after Frames(1) would include what cooks pay in later in
        // the same frame.
        Shown expected[3];
        for (size_t i = 0; i < 3; ++i) {
            const Shaft& floor = t.Floor(i);
            const ShaftUpgrade& upgrade = t.FloorUpgrade(i);
            expected[i] = {
                Currency::ToFCurrency(floor.ShaftDeposit().CurrentGold()), Currency::ToFCurrency(upgrade.UpgradeCost()),
                "Floor " + std::to_string(floor.ShaftID() + 1) + " - Level " + std::to_string(upgrade.CurrentLevel()),
                Currency::ToLCurrency(floor.NewFloorCost())};
        }
        // Read again just before the frame, so the count below holds changes made by the running
        // game and not by the edits above.
        const double before = t.Floor(0).ShaftDeposit().CurrentGold();
        t.Frames(1);
        deposits += t.Floor(0).ShaftDeposit().CurrentGold() != before;
        for (size_t i = 0; i < 3; ++i) {
            const ShaftUi& ui = t.FloorUi(i);
            ASSERT_EQ(ui.DepositText->text, expected[i].deposit) << "floor " << i << " frame " << frame;
            ASSERT_EQ(ui.ShaftUpgradeCost->text, expected[i].cost) << "floor " << i << " frame " << frame;
            ASSERT_EQ(ui.LevelText->text, expected[i].level) << "floor " << i << " frame " << frame;
            ASSERT_EQ(ui.newShaftCost->text, expected[i].next) << "floor " << i << " frame " << frame;
        }
    }
    // Guards the test itself: if the cooks stopped paying in, the texts would match without having
    // had much to follow.
    EXPECT_GT(deposits, 5) << "the stock hardly changed";
}

TEST(ShaftUi, BuyingWithExactlyThePriceLeavesNothing) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1000);
    const int commits = t.backend->Commits();
    t.FloorUi(0).AddShaft();
    EXPECT_EQ(t.Wallet().CurrentGold(), 0);
    EXPECT_EQ(ShaftManager::Instance().Shafts().size(), 2u);
    // The section that sells the next floor moves up with the purchase: hidden on the floor bought
    // from, shown on the new top one.
    EXPECT_FALSE(t.FloorUi(0).shaftSection->ActiveSelf());
    EXPECT_TRUE(t.FloorUi(1).shaftSection->ActiveSelf());
    EXPECT_EQ(Sounds::Instance().NewShaft->playCount, 1);
    // From the first floor (basis 12, load 12): a quarter of 12, and (12 - 0) / 10.
    EXPECT_EQ(t.store.GetInt(kTagManager::TOTAL_BOOSTING_KEY), 7);
    // Both numbers are running totals, so they exceed this purchase's own shares of 3 and 1.2.
    EXPECT_EQ(t.store.GetInt(kTagManager::TOTAL_OFFLINE_KEY), 13);
    EXPECT_EQ(t.store.GetInt(kTagManager::SHAFTS_COUNT_KEY), 2);
    // One save for the payment, the count and both totals.
    EXPECT_EQ(t.backend->Commits(), commits + 1);
    // What was saved equals what the store holds, so no change is left waiting for a later save.
    EXPECT_EQ(t.backend->Saved(), t.store.Values());
}

// The price is 1000, so 999 is the nearest whole amount that must be refused.
TEST(ShaftUi, OneGoldShortShowsTheNoticeAndChangesNothing) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(999);
    const pt::StoredValues store = t.store.Values();
    // Counted as well as the values, because a save that rewrote the same values would not show in
    // the comparison.
    const int commits = t.backend->Commits();
    t.FloorUi(0).AddShaft();
    EXPECT_EQ(t.Wallet().CurrentGold(), 999);
    EXPECT_EQ(ShaftManager::Instance().Shafts().size(), 1u);
    EXPECT_TRUE(t.FloorUi(0).shaftSection->ActiveSelf());
    EXPECT_TRUE(UIManager::Instance().NoEnoughMoneyPanel->ActiveSelf());
    EXPECT_EQ(Sounds::Instance().NoMoney->playCount, 1);
    EXPECT_EQ(Sounds::Instance().NewShaft->playCount, 0);
    EXPECT_EQ(t.store.Values(), store);
    EXPECT_EQ(t.backend->Commits(), commits);
}

TEST(ShaftUi, BuyingTheFifthFloorAndLaterAsksForAnInterstitialOnceItsChimeHasPlayed) {
    UpgradeTower t;
    t.Seconds(3);  // the interstitial loads
    AdsManager& ads = AdsManager::Instance();
    ads.SetPlaySeconds(AdsManager::kNewPlayerSeconds);  // past a new player's first ten minutes
    // These purchases bring the tower to four floors, the last one bought from index 2. The two
    // seconds that follow give a wrongly requested ad time to appear.
    for (int i = 0; i < 3; ++i) t.BuyFloor();
    t.Seconds(2);
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0) << "buying from floor 2 asked";
    t.BuyFloor();
    // The new floor's chime plays out first (0.9 s), then the ad.
    t.Seconds(0.85);
    EXPECT_EQ(ads.CurrentInterstitialAdTime, 0) << "shown over the purchase's own feedback";
    // Brings the time since the purchase to 1.1 s, past the end of the 0.9 s chime; the check
    // before it stood at 0.85 s, just short of it.
    t.Seconds(0.25);
    EXPECT_GT(ads.CurrentInterstitialAdTime, 0) << "buying from floor 3 did not ask";
}

// A quarter of a tenth floor's price is beyond the 32-bit range: the totals stop at its top.
TEST(ShaftUi, TotalsNeverWrapWhileATallTowerIsBought) {
    UpgradeTower t;
    int32_t boosting = 0, offline = 0;
    for (int floor = 1; floor < 16; ++floor) {
        t.BuyFloor();
        const int32_t b = t.store.GetInt(kTagManager::TOTAL_BOOSTING_KEY);
        const int32_t o = t.store.GetInt(kTagManager::TOTAL_OFFLINE_KEY);
        // Equal is allowed, since a total that has reached the top stays there. A sum that wrapped
        // to a negative number would fall below the previous one and stop the test at that floor.
        ASSERT_GE(b, boosting) << floor;
        ASSERT_GE(o, offline) << floor;
        boosting = b;
        offline = o;
    }
    EXPECT_EQ(boosting, kMax32);
    EXPECT_EQ(offline, kMax32);
}

// The 16th floor is the last: its section says so, and pressing it takes nothing and adds nothing.
TEST(ShaftUi, TheLastFloorsSectionSaysTheTowerIsCompleteAndSellsNothing) {
    UpgradeTower t;
    for (int floor = 1; floor < 16; ++floor) t.BuyFloor();
    ASSERT_EQ(ShaftManager::Instance().Shafts().size(), 16u);
    t.Frames(1);
    // The floor below keeps showing its price although that floor is already sold.
    EXPECT_EQ(t.FloorUi(14).newShaftCost->text, Currency::ToLCurrency(t.Floor(14).NewFloorCost()));
    EXPECT_EQ(t.FloorUi(15).newShaftCost->text, "Tower complete");
    EXPECT_TRUE(t.FloorUi(15).shaftSection->ActiveSelf());

    // Far more than the price of a floor, so a refusal cannot come from lack of gold. That is also
    // why the money notice must stay closed.
    t.Wallet().SetCurrentGold(3e38f);
    const pt::StoredValues store = t.store.Values();
    // The purchases above may already have raised this count, so the tap is measured against it
    // and not against zero.
    const int newShaftSounds = Sounds::Instance().NewShaft->playCount;
    // Goes through the button's tap, so the wiring from button to purchase is covered too.
    t.FloorUi(15).newShaftButton->OnTap();
    EXPECT_EQ(t.Wallet().CurrentGold(), 3e38f);
    EXPECT_EQ(ShaftManager::Instance().Shafts().size(), 16u);
    EXPECT_EQ(t.store.Values(), store);
    EXPECT_EQ(Sounds::Instance().NewShaft->playCount, newShaftSounds);
    EXPECT_FALSE(UIManager::Instance().NoEnoughMoneyPanel->ActiveSelf());

    // Upgrades go on to the last level.
    t.FloorUpgrade(15).Upgrade();
    // A bought floor starts at level 0, so one upgrade brings it to 1.
    EXPECT_EQ(t.FloorUpgrade(15).CurrentLevel(), 1);
}

// Every floor starts on the first picture of the list, so reaching level 5 visibly changes it.
TEST(ShaftUi, FloorsStartOnTheFirstKitchenPictureAndChangeItAtFive) {
    UpgradeTower t;
    t.BuyFloor();
    t.Frames(1);
    const std::vector<std::string>& pictures = ShaftManager::Instance().FloorSprites;
    EXPECT_EQ(t.Floor(0).Kitchen->sprite, pictures.at(0));
    EXPECT_EQ(t.Floor(1).Kitchen->sprite, pictures.at(0));
    // One below the band's edge, so that the upgrade itself crosses into level 5; the picture
    // follows in the next frame's display step.
    t.FloorUpgrade(1).SetCurrentLevel(4);
    t.Wallet().SetCurrentGold(1e9f);
    t.FloorUpgrade(1).Upgrade();
    t.Frames(1);
    EXPECT_EQ(t.Floor(1).Kitchen->sprite, pictures.at(1));
    // Without this the test would also pass if the list held the same picture twice and the player
    // saw no change.
    EXPECT_NE(pictures.at(1), pictures.at(0));
}

}  // namespace
