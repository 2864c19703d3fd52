// Every commit is a whole snapshot of the gold: the stored wallet and stocks add up to all the gold the tower holds,
// the loads of the cooks, the elevator and the delivery men included.
#include <gtest/gtest.h>

#include <string>

#include "platform/SettingsStore.h"
#include "platform/StoredValue.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "simulate/GoldFigures.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

// The gold the store holds in memory, which is what a commit hands over.
double StoredGold(const pt::SettingsStore& store) {
    double sum = 0;
    for (const auto& [key, value] : store.Values())
        if (const float* amount = value.FloatIf(); amount && (key == "Gold" || key.starts_with("Deposit")))
            sum += *amount;
    return sum;
}

double Held(ReturningTower& t, GoldFigures::Cache& cache, bool& carrying) {
    GoldFigures f;
    GoldFigures::ReadLive(t.engine, cache, nullptr, f);
    carrying = f.elevatorLoad > 0;
    for (const double man : f.men) carrying = carrying || man > 0;
    for (const auto& floor : f.floors)
        for (uint8_t k = 0; k < floor.cookCount; ++k) carrying = carrying || floor.cooks[k] > 0;
    return f.Held();
}

TEST(GoldInTransit, EveryCommitHoldsAllTheGoldTheTowerHolds) {
    ReturningTower t(7, {{"Gold", pt::StoredValue::Float(1000)}});
    ShaftManager::Instance().AddShaft();
    ShaftManager::Instance().AddShaft();
    t.engine.FindObjectOfType<Elevetor>()->CreateDelivery();
    t.engine.FindObjectOfType<Elevetor>()->CreateDelivery();

    GoldFigures::Cache cache;
    int commits = 0, carrying = 0;
    t.store.SetCommitWatcher([&](bool done, bool) {
        if (done) return;
        bool loads = false;
        const double held = Held(t, cache, loads);
        ++commits;
        if (loads) ++carrying;
        EXPECT_EQ(StoredGold(t.store), held) << "commit " << commits;
    });
    t.Seconds(300);
    EXPECT_GT(commits, 50);
    EXPECT_GT(carrying, commits / 2) << "the commits came while gold was on its way";

    // An orderly end puts every load into its counter: the stored figures stay as they were.
    bool loads = false;
    const double held = Held(t, cache, loads);
    EXPECT_TRUE(loads);
    EXPECT_EQ(StoredGold(t.store), held);
    t.store.SetCommitWatcher(nullptr);
    t.engine.Shutdown();
    EXPECT_EQ(StoredGold(t.store), held);
    EXPECT_TRUE(Held(t, cache, loads) == held && !loads);
}

}  // namespace

namespace {

// Each counter's stored stock is its stock and its share of the loads, as one float.
TEST(GoldInTransit, EachStoredStockIsItsCounterAndTheLoadsBoundForIt) {
    ReturningTower t(11, {{"Gold", pt::StoredValue::Float(1e30f)}});
    t.engine.SetFrameTime(pt::RealSeconds(0.05f));
    t.Seconds(2);
    for (int i = 0; i < 12; ++i) {
        ShaftManager::Instance().Shafts().back()->Object().GetComponent<ShaftUi>()->AddShaft();
        t.Seconds(1);
    }
    for (const auto& floor : ShaftManager::Instance().Shafts())
        for (int l = 0; l < 40; ++l) floor->Object().GetComponent<ShaftUpgrade>()->Upgrade();
    t.Seconds(30);
    t.Restart();  // the floors come back from their records
    t.Seconds(2);
    GoldFigures::Cache cache;
    int checked = 0;
    t.store.SetCommitWatcher([&](bool done, bool) {
        if (done) return;
        GoldFigures f;
        GoldFigures::ReadLive(t.engine, cache, nullptr, f);
        const GoldFigures::StoredCounters keys = GoldFigures::Keys(t.engine, cache);
        if (!keys.elevator.empty()) {
            double loads = f.elevatorLoad;
            for (const double man : f.men) loads += man;
            EXPECT_EQ(t.store.GetFloat(keys.elevator), static_cast<float>(f.elevatorCounter + loads))
                << keys.elevator << " at commit " << checked;
        }
        for (size_t i = 0; i < keys.floors.size(); ++i) {
            if (keys.floors[i].empty()) continue;
            double loads = 0;
            for (uint8_t k = 0; k < f.floors[i].cookCount; ++k) loads += f.floors[i].cooks[k];
            EXPECT_EQ(t.store.GetFloat(keys.floors[i]), static_cast<float>(f.floors[i].counter + loads))
                << keys.floors[i] << " at commit " << checked;
        }
        ++checked;
    });
    for (int i = 0; i < 40; ++i) {
        t.Seconds(3);
        t.engine.FindObjectOfType<ElevatorUpgrade>()->Upgrade();
        ShaftManager::Instance().Shafts().back()->Object().GetComponent<ShaftUi>()->AddShaft();
    }
    t.store.SetCommitWatcher(nullptr);
    EXPECT_GT(checked, 10);
}

}  // namespace
