// A late-game elevator climbs the whole tower within a frame: it must still stop at every counter
// that holds gold on its way up.
#include <gtest/gtest.h>

#include <vector>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"

namespace {

// Gold past the elevator's stops: its load, its counter, the men's loads and the wallet.
double Collected(const pt::Engine& e, const Elevetor& elevator, double walletAtStart) {
    double men = 0;
    for (pt::Behaviour* b : e.LiveBehaviours())
        if (auto* m = dynamic_cast<Delivery_Man*>(b)) men += m->CurrentGold();
    return elevator.CurrentGold() + elevator.ElevatorDeposit().CurrentGold() + men +
           (GoldManager::Instance().CurrentGold() - walletAtStart);
}

struct Case {
    float speed;  // world units per second; the tower is a few units tall
    const char* what;
};

class FastElevator : public ::testing::TestWithParam<Case> {};

TEST_P(FastElevator, StopsAtEveryCounterWithGoldOnItsWayUp) {
    ReturningTower t;
    for (int i = 0; i < 4; ++i) ShaftManager::Instance().AddShaft();
    t.Seconds(2);  // the loading screen closes and the elevator starts
    auto& elevator = *t.engine.FindObjectOfType<Elevetor>();
    // Stops take no time and one trip can take everything, so only the climb decides.
    elevator.SetCapacity(1e12);
    elevator.SetGoldPerSec(1e12);
    elevator.SetSpeed(GetParam().speed);

    std::vector<Deposit*> counters;
    for (const auto& shaft : ShaftManager::Instance().Shafts()) counters.push_back(&shaft->ShaftDeposit());
    ASSERT_EQ(counters.size(), 5u);
    constexpr double kPlaced = 1e6;  // far more than the cooks add meanwhile
    for (Deposit* counter : counters) counter->DepositGold(kPlaced);
    const double walletAtStart = GoldManager::Instance().CurrentGold();
    const double before = Collected(t.engine, elevator, walletAtStart);

    std::vector<bool> visited(counters.size(), false);
    bool all = false;
    for (int frame = 0; frame < 60 * 60 && !all; ++frame) {
        t.Frames(1);
        all = true;
        for (size_t i = 0; i < counters.size(); ++i) {
            if (counters[i]->CurrentGold() < kPlaced) visited[i] = true;
            all = all && visited[i];
        }
    }
    t.Seconds(1);  // the last load unloads
    for (size_t i = 0; i < counters.size(); ++i) EXPECT_TRUE(visited[i]) << GetParam().what << ": floor " << i;
    EXPECT_GE(Collected(t.engine, elevator, walletAtStart) - before, kPlaced * static_cast<double>(counters.size()))
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastElevator,
                         ::testing::Values(Case{3, "the first level's speed"}, Case{60, "a step of a cabin's height"},
                                           Case{1669, "the last level's speed"}, Case{1e6, "far past any level"}));

}  // namespace
