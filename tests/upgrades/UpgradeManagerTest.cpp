// The upgrade panel: its texts for a floor and for the elevator, buying through it, and how it listens to the widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeTower.h"

namespace {

struct PanelText {
    std::string level, price;
    std::vector<std::string> values, changes;  // group 1 rows, then group 2 rows
};

PanelText Read(const UpgradeManager& panel) {
    PanelText out{panel.level->text, panel.upgradeCostTxt->text, {}, {}};
    for (const auto* group : {&panel.State1Values, &panel.State2Values})
        for (const auto& text : *group) out.values.push_back(text->text);
    for (const auto* group : {&panel.State1UpgradValues, &panel.State2UpgradValues})
        for (const auto& text : *group) out.changes.push_back(text->text);
    return out;
}

void Tap(UpgradeTower& t, const pt::Ref<pt::Button>& button) { t.engine.Tap(button->Object()); }

void ExpectPanel(const UpgradeManager& panel, const PanelText& expected) {
    const PanelText shown = Read(panel);
    EXPECT_EQ(shown.level, expected.level);
    EXPECT_EQ(shown.price, expected.price);
    EXPECT_EQ(shown.values, expected.values);
    EXPECT_EQ(shown.changes, expected.changes);
}

TEST(UpgradeManager, FloorTextsAtTheFirstLevels) {
    {
        UpgradeTower t;
        Tap(t, t.FloorUi(0).upgradeButton);
        ASSERT_TRUE(t.Panel().UpgradePanel->ActiveSelf());
        ExpectPanel(t.Panel(), {"Floor 1 - Upgrade To Level 2",
                                "12",
                                {"10s", "60/min", "1", "12 per time", "30"},
                                {"+2", "+0/min", "+0", "+2", "+0"}});
        EXPECT_EQ(t.Panel().panelTitle->text, "Pizza Kitchen");
        EXPECT_EQ(t.Panel().State2Titles[1]->text, "Pizza Per Trip");
        EXPECT_EQ(t.Panel().PanelChefImage->sprite, "panel_chef");
    }
    struct Case {
        int32_t level;
        size_t row;
        const char* change;
    };
    // The cooks row before level 10, the walking row before level 12, the boost at multiples of 5.
    for (const Case c : {Case{9, 2, "+1"}, Case{34, 2, "+1"}, Case{11, 4, "+3"}, Case{14, 0, "+3"}, Case{10, 2, "+0"},
                         Case{12, 4, "+0"}}) {
        UpgradeTower t;
        t.FloorUpgrade(0).SetCurrentLevel(c.level);
        t.FloorUi(0).OpenUpgrade();
        EXPECT_EQ(Read(t.Panel()).changes.at(c.row), c.change) << c.level;
    }
}

// The panel shows what the upgrade adds: a seventieth of the basis per level to the load, and
// the offline figure from the load after it.
TEST(UpgradeManager, ABoughtFloorShowsItsLoadChangeByItsBasis) {
    UpgradeTower t;
    t.BuyFloor();
    t.FloorUi(1).OpenUpgrade();
    ExpectPanel(t.Panel(), {"Floor 2 - Upgrade To Level 1",
                            "1.17K",
                            {"10s", "60/min", "1", "250 per time", "30"},
                            {"+2", "+0/min", "+0", "+14", "+0"}});
    t.Wallet().SetCurrentGold(1166);
    Tap(t, t.Panel().upgradeButton);
    EXPECT_EQ(t.Floor(1).Chefs().front()->CollectCapacity(), 264);
}

// The offline row says what the top bar says, in its unit, and what the upgrade adds to it:
// the floor's share raises the stored total, a 240th of which is paid each second away.
TEST(UpgradeManager, TheOfflineRowIsTheTopBarsFigureAndWhatTheUpgradeAddsToIt) {
    struct Case {
        int32_t total, level;  // at level 2 the next upgrade adds a tenth of the load, 1
        const char *value, *change;
    } const kCases[] = {{12, 2, "60/min", "+0/min"},
                        {479, 2, "60/min", "+60/min"},
                        {480, 2, "120/min", "+0/min"},
                        {719, 2, "120/min", "+60/min"},
                        {479, 1, "60/min", "+0/min"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.total);
        UpgradeTower t;
        t.store.SetInt(kTagManager::TOTAL_OFFLINE_KEY, c.total);
        t.FloorUpgrade(0).SetCurrentLevel(c.level);
        t.FloorUi(0).OpenUpgrade();
        t.Frames(1);
        EXPECT_EQ(Read(t.Panel()).values.at(1), c.value);
        EXPECT_EQ(Read(t.Panel()).changes.at(1), c.change);
        EXPECT_EQ(UIManager::Instance().TotalOffline->text, c.value) << "the top bar says otherwise";
    }
}

TEST(UpgradeManager, ElevatorTexts) {
    UpgradeTower t;
    Tap(t, t.LiftUi().upgradeButton);
    ExpectPanel(t.Panel(), {"Operations Floor - Upgrade To Level 2",
                            "480",
                            {"1", "270", "0", "100", "0"},
                            {"+0", "+0", "+0.5", "+304", "+1"}});
    EXPECT_EQ(t.Panel().panelTitle->text, "Operations Floor");
    EXPECT_EQ(t.Panel().State1Titles[0]->text, "Delivery Men");

    t.LiftUpgrade().SetCurrentLevel(3);
    t.LiftUi().OpenElevatorUpgrade();
    const PanelText atThree = Read(t.Panel());
    EXPECT_EQ(atThree.changes[1], "+3");
    EXPECT_EQ(atThree.changes[2], "+4");
    EXPECT_EQ(atThree.changes[3], "+946");

    t.LiftUpgrade().SetCurrentLevel(9);
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(Read(t.Panel()).changes[0], "+1");
    t.LiftUpgrade().SetCurrentLevel(13);
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(Read(t.Panel()).changes[4], "+3");
}

TEST(UpgradeManager, TheLastTargetOpenedIsTheOneShown) {
    UpgradeTower t;
    t.FloorUi(0).OpenUpgrade();
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(t.Panel().level->text, "Operations Floor - Upgrade To Level 2");
    t.Wallet().SetCurrentGold(480);
    t.Panel().Upgrade();
    EXPECT_EQ(t.LiftUpgrade().CurrentLevel(), 2);
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 1);
}

TEST(UpgradeManager, ExactlyThePriceUpgradesAndRefreshes) {
    UpgradeTower t;
    Tap(t, t.FloorUi(0).upgradeButton);
    t.Wallet().SetCurrentGold(12);
    Tap(t, t.Panel().upgradeButton);
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 2);
    EXPECT_EQ(t.Wallet().CurrentGold(), 0);
    EXPECT_TRUE(t.Panel().UpgradePanel->ActiveSelf());
    ExpectPanel(t.Panel(), {"Floor 1 - Upgrade To Level 3",
                            "20",
                            {"12s", "60/min", "1", "14 per time", "30"},
                            {"+2", "+0/min", "+0", "+3", "+0"}});
    EXPECT_EQ(*t.backend->Saved().at("Gold").FloatIf(), 0);
}

TEST(UpgradeManager, OneGoldShortShowsTheNoticeAndChangesNothing) {
    UpgradeTower t;
    t.FloorUi(0).OpenUpgrade();
    const PanelText before = Read(t.Panel());
    t.Wallet().SetCurrentGold(11);
    const pt::StoredValues store = t.store.Values();
    const int commits = t.backend->Commits();
    Tap(t, t.Panel().upgradeButton);
    EXPECT_TRUE(UIManager::Instance().NoEnoughMoneyPanel->ActiveSelf());
    EXPECT_EQ(Sounds::Instance().NoMoney->playCount, 1);
    EXPECT_EQ(t.UpgradeSounds(), 0);
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 1);
    EXPECT_EQ(t.FloorUpgrade(0).UpgradeCost(), 12);
    EXPECT_EQ(t.Wallet().CurrentGold(), 11);
    EXPECT_EQ(t.store.Values(), store);
    EXPECT_EQ(t.backend->Commits(), commits);
    const PanelText after = Read(t.Panel());
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.values, before.values);
}

TEST(UpgradeManager, AFloorAtLevelFiftyIsOfferedLevel51AndTakesNothing) {
    UpgradeTower t;
    t.FloorUpgrade(0).SetCurrentLevel(50);
    t.FloorUi(0).OpenUpgrade();
    EXPECT_EQ(t.Panel().level->text, "Floor 1 - Upgrade To Level 51");
    t.Wallet().SetCurrentGold(100);
    t.Panel().Upgrade();
    EXPECT_EQ(t.Wallet().CurrentGold(), 100);
    EXPECT_EQ(t.FloorUpgrade(0).CurrentLevel(), 50);
    EXPECT_EQ(t.UpgradeSounds(), 1);
}

TEST(UpgradeManager, CloseButtonHidesThePanelWithAClick) {
    UpgradeTower t;
    Tap(t, t.FloorUi(0).upgradeButton);
    const int32_t clicks = Sounds::Instance().Click->playCount;
    Tap(t, t.Panel().closeButton);
    EXPECT_FALSE(t.Panel().UpgradePanel->ActiveSelf());
    EXPECT_EQ(Sounds::Instance().Click->playCount, clicks + 1);
}

// A bought floor is a copy of the template: its buttons work as the first floor's do.
TEST(UpgradeManager, ABoughtFloorsButtonsAreBound) {
    UpgradeTower t;
    t.Wallet().SetCurrentGold(1000);
    Tap(t, t.FloorUi(0).newShaftButton);
    t.Frames(1);
    ASSERT_EQ(ShaftManager::Instance().Shafts().size(), 2u);
    Tap(t, t.FloorUi(1).upgradeButton);
    EXPECT_EQ(t.Panel().level->text, "Floor 2 - Upgrade To Level 1");
    t.Wallet().SetCurrentGold(10000);
    Tap(t, t.FloorUi(1).newShaftButton);
    EXPECT_EQ(ShaftManager::Instance().Shafts().size(), 3u);
}

TEST(UpgradeManager, ADisabledPanelOpensForNobody) {
    UpgradeTower t;
    t.Panel().Object().SetActive(false);
    t.FloorUi(0).OpenUpgrade();
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(t.Panel().level->text, "");
    EXPECT_EQ(Sounds::Instance().Click->playCount, 1);  // the floor's button still clicks
    t.Panel().Object().SetActive(true);
    t.FloorUi(0).OpenUpgrade();
    EXPECT_EQ(t.Panel().level->text, "Floor 1 - Upgrade To Level 2");
}

// After a reload only the new panel listens: the old one unsubscribed when it went.
TEST(UpgradeManager, AReloadLeavesOneListenerForEachEvent) {
    UpgradeTower t;
    EXPECT_EQ(ShaftUi::OpenCloseUpgrade.ListenerCount(), 1u);
    t.Restart();
    t.Restart();
    EXPECT_EQ(ShaftUi::OpenCloseUpgrade.ListenerCount(), 1u);
    EXPECT_EQ(ElevetorUI::OnUpgradeRequest.ListenerCount(), 1u);
    Tap(t, t.FloorUi(0).upgradeButton);
    EXPECT_TRUE(t.Panel().UpgradePanel->ActiveSelf());
    t.engine.LoadScene(1);
    t.Frames(1);
    EXPECT_EQ(ShaftUi::OpenCloseUpgrade.ListenerCount(), 0u);
    EXPECT_EQ(ElevetorUI::OnUpgradeRequest.ListenerCount(), 0u);
}

// Every "+" is the change the next upgrade makes to the figure beside it, at every level of
// every kind of floor and of the elevator: the offline, load and capacity rows included.
TEST(UpgradeManager, EachChangeIsWhatTheNextUpgradeDoes) {
    UpgradeTower t;
    for (int i = 0; i < 6; ++i) t.BuyFloor();
    auto whole = [](float v) { return static_cast<int64_t>(std::round(v)); };
    auto plus = [](int64_t v) { return "+" + std::to_string(v); };
    for (const size_t floor : {size_t{0}, size_t{1}, size_t{6}}) {  // bases 12, 1000 and 10^8
        SCOPED_TRACE("floor " + std::to_string(floor));
        const ShaftUpgrade& upgrade = t.FloorUpgrade(floor);
        const Shaft& shaft = t.Floor(floor);
        while (upgrade.CurrentLevel() <= BaseUpgrade::kLastFloorLevel) {
            SCOPED_TRACE("level " + std::to_string(upgrade.CurrentLevel()));
            t.FloorUi(floor).OpenUpgrade();
            const std::vector<std::string> shown = Read(t.Panel()).changes;
            const ShaftChef& cook = *shaft.Chefs().front();
            const float boost = upgrade.BoostingTime();
            auto perMinute = [&] {
                const int32_t total = t.store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24);
                return static_cast<int64_t>(OfflineEarningManager::RateFor(total)) * 60;
            };
            const int64_t offline = perMinute();
            const double load = cook.CollectCapacity();
            const float walk = cook.MoveSpeed();
            const size_t cooks = shaft.Chefs().size();
            const int32_t level = upgrade.CurrentLevel();
            t.Wallet().SetCurrentGold(3e38f);
            t.Panel().Upgrade();
            const std::vector<std::string> real = {"+" + Currency::ToFCurrency(upgrade.BoostingTime() - boost),
                                                   "+" + Currency::ToLCurrency(perMinute() - offline) + "/min",
                                                   plus(static_cast<int64_t>(shaft.Chefs().size() - cooks)),
                                                   "+" + Currency::ToFCurrency(cook.CollectCapacity() - load),
                                                   plus(whole(cook.MoveSpeed() * 15.0f) - whole(walk * 15.0f))};
            ASSERT_EQ(shown, real);
            if (level == BaseUpgrade::kLastFloorLevel) break;
        }
    }
    const ElevatorUpgrade& lift = t.LiftUpgrade();
    const Elevetor& elevator = *t.engine.FindObjectOfType<Elevetor>();
    while (lift.CurrentLevel() < 70) {
        SCOPED_TRACE("elevator level " + std::to_string(lift.CurrentLevel()));
        t.LiftUi().OpenElevatorUpgrade();
        const std::vector<std::string> shown = Read(t.Panel()).changes;
        const size_t men = elevator.Chefs().size();
        const float walk = elevator.Chefs().front()->MoveSpeed();
        const float boost = lift.BoostingTime(), offline = lift.OffLineRevenue();
        const double capacity = elevator.InitialCapacity();
        t.Wallet().SetCurrentGold(3e38f);
        t.Panel().Upgrade();
        const std::vector<std::string> real = {
            plus(static_cast<int64_t>(elevator.Chefs().size() - men)),
            plus(whole(300.0f - 15.0f * elevator.Chefs().front()->MoveSpeed()) - whole(300.0f - 15.0f * walk)),
            "+" + NumberText::FormatFloat(lift.BoostingTime() - boost),
            "+" + Currency::ToFCurrency(elevator.InitialCapacity() - capacity),
            "+" + NumberText::FormatFloat(lift.OffLineRevenue() - offline)};
        ASSERT_EQ(shown, real);
    }
}

}  // namespace
