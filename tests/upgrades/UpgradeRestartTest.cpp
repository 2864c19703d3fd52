// A tower bought and upgraded through taps alone comes back from a restart with every figure the player sees or earns
// with.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Deposit.h"
#include "core/ExactGold.h"
#include "core/NumberText.h"
#include "flow/GameDataManager.h"
#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeTower.h"

namespace {

using Dump = std::map<std::string, std::string>;

// Floats at the seven significant digits the records keep: a figure read back from its record
// may differ beyond them, and nowhere else.
std::string Print(const pt::FieldValue& v) {
    if (const auto* f = v.As<float>()) return NumberText::FormatFloat(*f);
    if (const auto* d = v.As<double>()) return ExactGold::Text(*d);
    if (const auto* i = v.As<int32_t>()) return std::to_string(*i);
    if (const auto* l = v.As<int64_t>()) return std::to_string(*l);
    if (const auto* list = v.As<pt::ListLink>()) return "count " + std::to_string(list->count());
    ADD_FAILURE() << "not a figure";
    return "?";
}

// The named fields of a behaviour, read through its field list as the driver's dump reads them.
void Add(Dump& out, const std::string& prefix, pt::Behaviour& b, std::initializer_list<const char*> names) {
    const auto fields = b.FieldList();
    for (const char* name : names) {
        bool found = false;
        for (const auto& f : fields)
            if (std::string(f.name) == name) {
                out[prefix + "." + name] = Print(f.get());
                found = true;
            }
        EXPECT_TRUE(found) << b.TypeName() << " has no field " << name;
    }
}

Dump Economy(UpgradeTower& t) {
    Dump d;
    const auto& floors = ShaftManager::Instance().Shafts();
    for (size_t i = 0; i < floors.size(); ++i) {
        const std::string p = "floor" + std::to_string(i);
        Add(d, p, *floors[i], {"ShaftID", "OldFloorCost", "NewFloorCost", "Chefs"});
        Add(d, p, t.FloorUpgrade(i), {"CurrentLevel", "UpgradeCost", "BoostingTime", "OffLineRevenue"});
        const auto& cooks = floors[i]->Chefs();
        for (size_t c = 0; c < cooks.size(); ++c)
            Add(d, p + ".cook" + std::to_string(c), *cooks[c], {"CollectCapacity", "CollectPerSecond", "MoveSpeed"});
    }
    Elevetor& lift = t.Lift();
    Add(d, "elevator", lift, {"InitialCapacity", "GoldPerSec", "Chefs"});
    d["elevator.travelSpeed"] = Print(ElevatorUpgrade::TravelSpeed(lift));
    Add(d, "elevator", t.LiftUpgrade(), {"CurrentLevel", "UpgradeCost", "BoostingTime", "OffLineRevenue"});
    for (size_t m = 0; m < lift.Chefs().size(); ++m) {
        const std::string p = "elevator.man" + std::to_string(m);
        Add(d, p, *lift.Chefs()[m], {"CollectCapacity", "CollectPerSecond"});
        // The record keeps only the first man's walking time.
        if (m == 0) Add(d, p, *lift.Chefs()[m], {"MoveSpeed"});
    }
    Add(d, "wallet", t.Wallet(), {"CurrentGold"});
    for (const auto& [key, value] : t.store.Values()) {
        // Counters' stocks move with the production (and with what the closing puts back);
        // the last-play time moves with the clock.
        if (key.rfind("Deposit", 0) == 0 || key == kTagManager::OFFLUNE_TIME_KEY) continue;
        if (const std::string* text = value.TextIf())
            d["store." + key] = *text;
        else if (const int32_t* i = value.IntIf())
            d["store." + key] = std::to_string(*i);
        else
            d["store." + key] = Print(*value.FloatIf());
    }
    return d;
}

void Tap(UpgradeTower& t, const pt::Ref<pt::Button>& button) {
    t.engine.Tap(button->Object());
    t.Frames(1);
}

void UpgradeThroughThePanel(UpgradeTower& t, const pt::Ref<pt::Button>& widgetButton, int times) {
    Tap(t, widgetButton);
    ASSERT_TRUE(t.Panel().UpgradePanel->ActiveSelf());
    for (int i = 0; i < times; ++i) Tap(t, t.Panel().upgradeButton);
    Tap(t, t.Panel().closeButton);
}

TEST(UpgradeRestart, EveryFigureComesBackUnchanged) {
    UpgradeTower t(pt::StoredValues{});
    // The first run's guide: the player taps the first cook.
    t.engine.Tap(t.Floor(0).chefPrefab1->Object());
    t.Seconds(30);
    // Gold as a reward would pay it, enough for everything below.
    t.Wallet().AddGold(5e7f);
    for (size_t floor = 0; floor < 3; ++floor) Tap(t, t.FloorUi(floor).newShaftButton);
    ASSERT_EQ(ShaftManager::Instance().Shafts().size(), 4u);
    UpgradeThroughThePanel(t, t.FloorUi(0).upgradeButton, 12);  // to 13: a second cook, slower walks
    UpgradeThroughThePanel(t, t.FloorUi(1).upgradeButton, 11);  // to 11
    UpgradeThroughThePanel(t, t.FloorUi(2).upgradeButton, 3);
    UpgradeThroughThePanel(t, t.FloorUi(3).upgradeButton, 2);
    UpgradeThroughThePanel(t, t.LiftUi().upgradeButton, 12);  // to 13: a second man, a faster elevator
    ASSERT_EQ(t.FloorUpgrade(0).CurrentLevel(), 13);
    ASSERT_EQ(t.FloorUpgrade(1).CurrentLevel(), 11);
    ASSERT_EQ(t.LiftUpgrade().CurrentLevel(), 13);
    ASSERT_EQ(t.Lift().Chefs().size(), 2u);
    ASSERT_EQ(t.Floor(0).Chefs().size(), 2u);
    t.Seconds(20);

    const Dump before = Economy(t);
    t.Restart();
    const Dump after = Economy(t);
    for (const auto& [name, value] : before) {
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << name << " is gone after the restart";
        EXPECT_EQ(it->second, value) << name;
    }
    EXPECT_EQ(after.size(), before.size());
    // The one difference the record allows: later men walk as the first one does.
    for (const auto& man : t.Lift().Chefs()) EXPECT_EQ(man->MoveSpeed(), t.Lift().Chefs()[0]->MoveSpeed());
}

}  // namespace
