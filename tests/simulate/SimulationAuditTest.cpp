// Tests of the simulator's invariant checks on the real tower: a sound game passes them, and each kind of fault put
// into it is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "simulate/SimulationAudit.h"
#include "upgrades/ShaftUpgrade.h"

namespace {

pt::Routine Forever() { co_await pt::Wait(pt::GameSeconds(1e9f)); }

Shaft& Floor(size_t i) { return *ShaftManager::Instance().Shafts().at(i); }

// The game's own log lines stay out of the test output.
class QuietLog {
public:
    QuietLog() : level_(pt::Log::MinimumLevel()) { pt::Log::SetMinimumLevel(pt::LogLevel::Warning); }
    ~QuietLog() { pt::Log::SetMinimumLevel(level_); }

private:
    pt::LogLevel level_;
};

// A returning player's tower with the checks watching it. One at a time: the managers are
// found through process-wide slots.
class AuditedTower {
public:
    // Whole minutes, each second's frames, actions and count, each minute's check: as the simulator calls them.
    void Minutes(int n) {
        for (int m = 0; m < n; ++m) {
            for (int s = 0; s < 60; ++s) {
                for (int f = 0; f < 60; ++f) {
                    const int scene = tower.engine.ActiveScene();
                    tower.engine.RunFrame();
                    audit.AfterFrame(scene, 0);
                }
                audit.AfterActions();
                audit.CountRoutines();
            }
            audit.CheckMinute(++minute_);
        }
    }
    void Close() {
        tower.engine.Shutdown();
        audit.Closed();
    }
    void Open() {
        tower.engine.DestroyEverything();
        tower.engine.LoadSceneNow(0);
    }
    std::string Faults() const {
        std::string all;
        for (const std::string& f : audit.Faults()) all += f + "\n";
        return all;
    }
    Elevetor& Lift() { return *tower.engine.FindObjectOfType<Elevetor>(); }

    explicit AuditedTower(pt::StoredValues saved = {}) : tower(1, std::move(saved)) {}

    QuietLog quiet;
    ReturningTower tower;
    SimulationAudit audit{tower.engine};
    int64_t minute_ = 0;
};

TEST(SimulationAudit, ASoundTowerPassesEveryCheckAcrossARestart) {
    AuditedTower t;
    t.Minutes(3);
    t.Close();
    t.Open();
    t.Minutes(2);
    t.Close();
    EXPECT_EQ(t.audit.FaultCount(), 0u) << t.Faults();
    EXPECT_EQ(t.audit.Checks(), 5);
    // The whole chain ran: cooked gold reached the wallet.
    EXPECT_GT(t.audit.Ledger().Sums().produced, 0);
    EXPECT_GT(GoldManager::Instance().CurrentGold(), 200);
}

TEST(SimulationAudit, EachKindOfFaultIsReported) {
    struct Case {
        const char* what;
        std::function<void(AuditedTower&)> fault;
        const char* reported;
    };
    const Case cases[] = {
        {"gold appears in a counter",
         [](AuditedTower&) { Floor(0).ShaftDeposit().SetCurrentGold(Floor(0).ShaftDeposit().CurrentGold() + 1000); },
         "gold held"},
        {"a delivery man's load comes from nowhere",
         [](AuditedTower& t) { t.Lift().Chefs().front()->SetCurrentGold(500); }, "gold held"},
        {"the wallet changes by itself",
         [](AuditedTower&) { GoldManager::Instance().SetCurrentGold(GoldManager::Instance().CurrentGold() + 77); },
         "gold held"},
        {"a counter goes negative", [](AuditedTower&) { Floor(0).ShaftDeposit().SetCurrentGold(-1e6f); },
         "is negative"},
        {"a figure turns NaN",
         [](AuditedTower&) {
             Floor(0).Object().GetComponent<ShaftUpgrade>()->SetBoostingTime(std::numeric_limits<float>::quiet_NaN());
         },
         "ShaftUpgrade.BoostingTime"},
        {"a floor loses a level",
         [](AuditedTower&) { Floor(0).Object().GetComponent<ShaftUpgrade>()->SetCurrentLevel(0); }, "at level 0"},
        {"a floor has a cook its level does not give", [](AuditedTower&) { Floor(0).createChef(); }, "cooks at level"},
        {"routines pile up",
         [](AuditedTower&) {
             for (int i = 0; i < 100; ++i) GoldManager::Instance().StartRoutine(Forever());
         },
         "timed routines run"},
        {"the store loses a counter's stock while the tower is closed",
         [](AuditedTower& t) {
             t.Close();
             t.tower.store.SetFloat(Floor(0).ShaftDeposit().Key(), 0);
             t.Open();
         },
         "gold held"},
        {"a closing leaves the store behind the counter",
         [](AuditedTower& t) {
             t.tower.engine.Shutdown();
             t.tower.store.SetFloat(Floor(0).ShaftDeposit().Key(),
                                    static_cast<float>(Floor(0).ShaftDeposit().CurrentGold() + 9));
             t.audit.Closed();
             t.Open();
         },
         "the store keeps"},
    };
    for (const Case& c : cases) {
        AuditedTower t;
        t.Minutes(2);
        // Gold waiting in the counters, so a lost stock shows.
        ASSERT_GT(Floor(0).ShaftDeposit().CurrentGold() + Floor(0).Chefs().front()->CurrentGold(), 0) << c.what;
        ASSERT_EQ(t.audit.FaultCount(), 0u) << c.what << "\n" << t.Faults();
        c.fault(t);
        t.Minutes(1);
        EXPECT_NE(t.Faults().find(c.reported), std::string::npos) << c.what << "\n" << t.Faults();
    }
}

TEST(SimulationAudit, AFaultLateInARunShowsInItsOwnMinute) {
    // A counter beyond 2^69 loses or gains up to 2^16 at each transfer: the bound for the
    // whole run soon exceeds what a single fault moves, but not the bound for one minute.
    AuditedTower t({{"Deposit0", pt::StoredValue::Float(0x1p69f)}});
    t.Minutes(10);
    ASSERT_EQ(t.audit.FaultCount(), 0u) << t.Faults();
    const double step = t.audit.Ledger().Tolerance(GoldFigures()) / 10;
    ASSERT_GT(step, 0);
    GoldManager::Instance().SetCurrentGold(GoldManager::Instance().CurrentGold() + 3 * step);
    t.Minutes(1);
    EXPECT_EQ(t.Faults().find("gold held"), std::string::npos) << t.Faults();
    EXPECT_NE(t.Faults().find("away from the books in this minute"), std::string::npos) << t.Faults();
}

}  // namespace
