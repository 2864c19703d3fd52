// The upgrade panel: its texts for a floor and for the elevator, buying through it, and how it listens to the widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/DurationText.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeBatchChoice.h"
#include "upgrades/UpgradeTower.h"

namespace {

// One reading of the panel as plain strings, so a test can hold the texts from before an action
// and compare them with the texts after it.
struct PanelText {
    std::string level, price;
    std::vector<std::string> values, changes;  // group 1 rows, then group 2 rows
};

// Group 1 fills the first two rows of values and changes and group 2 the rest, so row 3 is the
// second row of group 2. The tests below index rows by that order: for a floor they are boost,
// offline, cooks, load and walk; for the elevator men, travel, boost, capacity and offline.
PanelText Read(const UpgradeManager& panel) {
    PanelText out{panel.level->text, panel.upgradeCostTxt->text, {}, {}};
    for (const auto* group : {&panel.State1Values, &panel.State2Values})
        for (const auto& text : *group) out.values.push_back(text->text);
    for (const auto* group : {&panel.State1UpgradValues, &panel.State2UpgradValues})
        for (const auto& text : *group) out.changes.push_back(text->text);
    return out;
}

// Goes through the engine instead of calling the handler, so a button without its binding fails
// the test. No frame runs here: whatever a test checks right after a tap has to happen within the
// tap itself.
void Tap(UpgradeTower& t, const pt::Ref<pt::Button>& button) { t.engine.Tap(button->Object()); }

// Game seconds a boost started now would last, and a lengthening as the panel writes it.
float BoostLength(const UpgradeTower& t) { return boost::Duration(t.store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0)); }
std::string Lengthening(float seconds) { return seconds > 0 ? "+" + DurationText::Units(seconds) : "+0"; }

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
                                {"8s", "60/min", "1", "12 per time", "30"},
                                {"+0", "+0/min", "+0", "+2", "+0"}});
        EXPECT_EQ(t.Panel().panelTitle->text, "Pizza Kitchen");
        EXPECT_EQ(t.Panel().State2Titles[1]->text, "Pizza Per Trip");
        EXPECT_EQ(t.Panel().PanelChefImage->sprite, "panel_chef");
    }
    struct Case {
        int32_t level;
        size_t row;
        const char* change;
    };
    // The cooks row before level 10, the walking row before level 12.
    for (const Case c :
         {Case{9, 2, "+1"}, Case{34, 2, "+1"}, Case{11, 4, "+3"}, Case{10, 2, "+0"}, Case{12, 4, "+0"}}) {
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
                            {"8s", "60/min", "1", "250 per time", "30"},
                            {"+0", "+0/min", "+0", "+14", "+0"}});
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
                            {"1", "270", "8s", "100", "0"},
                            {"+0", "+0", "+0", "+304", "+1"}});
    EXPECT_EQ(t.Panel().panelTitle->text, "Operations Floor");
    EXPECT_EQ(t.Panel().State1Titles[0]->text, "Delivery Men");

    t.LiftUpgrade().SetCurrentLevel(3);
    t.LiftUi().OpenElevatorUpgrade();
    const PanelText atThree = Read(t.Panel());
    EXPECT_EQ(atThree.changes[1], "+3");
    EXPECT_EQ(atThree.changes[2], "+0");  // the elevator's upgrades leave the boost as long as it is
    EXPECT_EQ(atThree.changes[3], "+946");

    t.LiftUpgrade().SetCurrentLevel(9);
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(Read(t.Panel()).changes[0], "+1");
    t.LiftUpgrade().SetCurrentLevel(13);
    t.LiftUi().OpenElevatorUpgrade();
    EXPECT_EQ(Read(t.Panel()).changes[4], "+3");
}

// Floors and elevator share one panel, so the target opened last must also be the one that pays.
// 480 gold would cover the floor's price of 12 too, which is why the floor's level is checked as
// well.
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
                            {"8s", "60/min", "1", "14 per time", "30"},
                            {"+0", "+0/min", "+0", "+3", "+0"}});
    EXPECT_EQ(*t.backend->Saved().at("Gold").FloatIf(), 0);
}

TEST(UpgradeManager, OneGoldShortShowsTheNoticeAndChangesNothing) {
    UpgradeTower t;
    t.FloorUi(0).OpenUpgrade();
    const PanelText before = Read(t.Panel());
    t.Wallet().SetCurrentGold(11);
    // Taken after the wallet is set, so that setting it doesn't count as a change. The values show
    // that nothing differs; the commit count would also catch a write of the same values.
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

// The boost row shows how long a boost started now lasts and how much longer the upgrade makes
// it: a floor's upgrade adds 2 or 3 to the total, a quarter of which is seconds.
TEST(UpgradeManager, TheBoostRowShowsTheBoostsLengthAndWhatTheUpgradeAddsToIt) {
    struct Case {
        int32_t total, level;  // the level before the upgrade
        const char* value;
        const char* change;
    } const kCases[] = {{4, 1, "8s", "+0"},
                        {36, 1, "9s", "+0"},
                        {38, 4, "9s", "+1s"},  // 41 at level 5
                        {2654, 4, "11m 3s", "+1s"},
                        {2653, 5, "11m 3s", "+0"},
                        {57598, 1, "3h 59m 59s", "+1s"},
                        {57599, 9, "3h 59m 59s", "+1s"},
                        {57600, 4, "4h", "+0"},
                        {2'147'483'647, 4, "4h", "+0"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.total);
        pt::StoredValues saved = UpgradeTower::AfterFirstRun();
        saved[kTagManager::TOTAL_BOOSTING_KEY] = pt::StoredValue::Int(c.total);
        UpgradeTower t(saved);
        t.FloorUpgrade(0).SetCurrentLevel(c.level);
        t.FloorUi(0).OpenUpgrade();
        EXPECT_EQ(t.Panel().State1Values[0]->text, c.value);
        EXPECT_EQ(t.Panel().State1UpgradValues[0]->text, c.change);
        t.LiftUi().OpenElevatorUpgrade();
        EXPECT_EQ(t.Panel().State2Values[0]->text, c.value);
        EXPECT_EQ(t.Panel().State2UpgradValues[0]->text, "+0");
    }
}

// At its highest level a thing is shown as there, with nothing more to gain and a grey button
// that still answers with the upgrade sound and takes nothing, with gold at hand or without.
TEST(UpgradeManager, AtTheHighestLevelThePanelSaysSoAndTheButtonIsGrey) {
    struct Case {
        bool elevator;
        int32_t level;
        const char* line;
    } const kCases[] = {{false, 50, "Floor 1 - Highest Level 50"},
                        {true, BaseUpgrade::kLastElevatorLevel, "Operations Floor - Highest Level 100000"}};
    for (const Case& c : kCases) {
        for (const float gold : {0.0f, 3e38f}) {
            SCOPED_TRACE(c.line);
            SCOPED_TRACE(gold);
            UpgradeTower t;
            BaseUpgrade& upgrade =
                c.elevator ? static_cast<BaseUpgrade&>(t.LiftUpgrade()) : static_cast<BaseUpgrade&>(t.FloorUpgrade(0));
            upgrade.SetCurrentLevel(c.level);
            upgrade.SetUpgradeCost(upgrade.CostAfterReaching(c.level));
            if (c.elevator)
                t.LiftUi().OpenElevatorUpgrade();
            else
                t.FloorUi(0).OpenUpgrade();
            const UpgradeManager& panel = t.Panel();
            const pt::Image& look = *panel.upgradeButton->Object().GetComponent<pt::Image>();
            EXPECT_EQ(panel.level->text, c.line);
            EXPECT_EQ(panel.upgradeCostTxt->text, "Max");
            // Nothing changes any more; a floor's offline row says so in the top bar's unit.
            std::vector<std::string> none(5, "+0");
            if (!c.elevator) none[1] = "+0/min";
            EXPECT_EQ(Read(panel).changes, none);
            EXPECT_EQ(look.sprite, "button_grey");
            EXPECT_TRUE(panel.AtHighestLevel());

            t.Wallet().SetCurrentGold(gold);
            const pt::StoredValues store = t.store.Values();
            for (int i = 0; i < 3; ++i) {
                Tap(t, panel.upgradeButton);  // under x1, x10 and Max
                if (i < 2) Tap(t, t.engine.FindObjectOfType<UpgradeBatchChoice>()->choices[i + 1]);
            }
            EXPECT_EQ(t.UpgradeSounds(), 3);
            EXPECT_FALSE(UIManager::Instance().NoEnoughMoneyPanel->ActiveSelf());
            EXPECT_EQ(Sounds::Instance().NoMoney->playCount, 0);
            EXPECT_EQ(t.Wallet().CurrentGold(), gold);
            EXPECT_EQ(upgrade.CurrentLevel(), c.level);
            EXPECT_EQ(t.store.Values(), store);
            EXPECT_EQ(panel.upgradeCostTxt->text, "Max");
            t.Frames(1);
            EXPECT_EQ(panel.upgradeCostTxt->text, "Max");

            // One level lower the button is green again, with its price.
            upgrade.SetCurrentLevel(c.level - 1);
            if (c.elevator)
                t.LiftUi().OpenElevatorUpgrade();
            else
                t.FloorUi(0).OpenUpgrade();
            EXPECT_EQ(look.sprite, "button_green");
            EXPECT_FALSE(panel.AtHighestLevel());
            EXPECT_NE(Read(panel).level, c.line);
        }
    }
}

TEST(UpgradeManager, CloseButtonHidesThePanelWithAClick) {
    UpgradeTower t;
    Tap(t, t.FloorUi(0).upgradeButton);
    // Counted after the panel is opened, because the floor's button clicks too.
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
    // One frame lets the new floor start before its own buttons are tapped.
    t.Frames(1);
    ASSERT_EQ(ShaftManager::Instance().Shafts().size(), 2u);
    Tap(t, t.FloorUi(1).upgradeButton);
    EXPECT_EQ(t.Panel().level->text, "Floor 2 - Upgrade To Level 1");
    t.Wallet().SetCurrentGold(10000);
    Tap(t, t.FloorUi(1).newShaftButton);
    EXPECT_EQ(ShaftManager::Instance().Shafts().size(), 3u);
}

// A disabled panel ignores both events, so its title is still empty. It listens again once it is
// enabled.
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
    // The events are static and outlive the scene. A panel that kept its subscription would add
    // one to the count at each restart, and the event would call into a panel that is gone.
    EXPECT_EQ(ShaftUi::OpenCloseUpgrade.ListenerCount(), 1u);
    t.Restart();
    t.Restart();
    EXPECT_EQ(ShaftUi::OpenCloseUpgrade.ListenerCount(), 1u);
    EXPECT_EQ(ElevetorUI::OnUpgradeRequest.ListenerCount(), 1u);
    Tap(t, t.FloorUi(0).upgradeButton);
    EXPECT_TRUE(t.Panel().UpgradePanel->ActiveSelf());
    // This scene has no upgrade panel, so both counts must fall to zero.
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
            const float length = BoostLength(t);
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
            const std::vector<std::string> real = {Lengthening(BoostLength(t) - length),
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
        const float length = BoostLength(t), offline = lift.OffLineRevenue();
        const double capacity = elevator.InitialCapacity();
        t.Wallet().SetCurrentGold(3e38f);
        t.Panel().Upgrade();
        const std::vector<std::string> real = {
            plus(static_cast<int64_t>(elevator.Chefs().size() - men)),
            plus(whole(300.0f - 15.0f * elevator.Chefs().front()->MoveSpeed()) - whole(300.0f - 15.0f * walk)),
            Lengthening(BoostLength(t) - length), "+" + Currency::ToFCurrency(elevator.InitialCapacity() - capacity),
            "+" + NumberText::FormatFloat(lift.OffLineRevenue() - offline)};
        ASSERT_EQ(shown, real);
    }
}

}  // namespace
