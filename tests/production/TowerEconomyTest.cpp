// The whole tower over minutes of play: gold is neither made nor lost between the stoves and the
// wallet, also across a restart and a visit to a mini-game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "flow/OfflineEarningManager.h"
#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/ReturningTower.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"

namespace {

constexpr double kStartingGold = 200;  // the tower's testGold

template <class T>
std::vector<T*> Live(const pt::Engine& e) {
    std::vector<T*> out;
    for (pt::Behaviour* b : e.LiveBehaviours())
        if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
    return out;
}

// What the cooks have cooked: a cook's load only ever goes from nothing to something when a
// pizza comes out of the oven.
class CookLedger {
public:
    void Observe(const pt::Engine& e) {
        std::vector<Seen> now;
        for (ShaftChef* cook : Live<ShaftChef>(e)) {
            double before = 0;
            for (const Seen& s : seen_)
                if (s.cook.Get() == cook) before = s.load;
            if (before == 0 && cook->CurrentGold() > 0) produced += cook->CurrentGold();
            now.push_back({cook, cook->CurrentGold()});
        }
        seen_ = std::move(now);
    }
    double produced = 0;

private:
    struct Seen {
        pt::Ref<ShaftChef> cook;  // a destroyed cook reads empty, so a new one at its address is new
        double load;
    };
    std::vector<Seen> seen_;
};

// Gold in the running tower, by where it is.
struct Holdings {
    double counters = 0, cooks = 0, elevator = 0, men = 0, wallet = 0;
    double Total() const { return counters + cooks + elevator + men + wallet; }
};

Holdings Count(const pt::Engine& e) {
    Holdings h;
    for (Deposit* d : Live<Deposit>(e)) h.counters += d->CurrentGold();
    for (ShaftChef* c : Live<ShaftChef>(e)) h.cooks += c->CurrentGold();
    for (Elevetor* el : Live<Elevetor>(e)) h.elevator += el->CurrentGold();
    for (Delivery_Man* m : Live<Delivery_Man>(e)) h.men += m->CurrentGold();
    h.wallet = GoldManager::Instance().CurrentGold() - kStartingGold;
    return h;
}

// The same, as the store holds it: every counter's entry and the wallet's.
double Stored(const pt::SettingsStore& store) {
    double total = store.GetFloat("Gold") - kStartingGold;
    for (const auto& [key, value] : store.Values())
        if (key.rfind("Deposit", 0) == 0 && value.FloatIf()) total += *value.FloatIf();
    return total;
}

bool Cooking(const ShaftChef& c) {
    return c.IsTimeToCollect() && c.Object().Position().x == c.miningLocation->Position().x;
}

class TowerEconomy : public ::testing::Test {
protected:
    // What the game start will rebuild from the store: two more floors and two more men.
    void Furnish() {
        ShaftManager::Instance().AddShaft();
        ShaftManager::Instance().AddShaft();
        Elevetor& elevator = *t.engine.FindObjectOfType<Elevetor>();
        elevator.CreateDelivery();
        elevator.CreateDelivery();
    }
    void Play(double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            Step();
            if (i % 600 == 0) ExpectBalanced("while playing");
        }
    }
    void Step() {
        t.Frames(1);
        ledger.Observe(t.engine);
    }
    // Plays on until a cook, the elevator and a delivery man all carry gold, and no pizza is
    // about to come out of an oven (so the next frame cooks nothing this ledger could miss).
    void PlayUntilEverythingCarries() {
        for (int i = 0; i < 60 * 300; ++i) {
            Step();
            const Holdings h = Count(t.engine);
            bool cooking = false;
            for (ShaftChef* c : Live<ShaftChef>(t.engine)) cooking = cooking || Cooking(*c);
            if (h.cooks > 0 && h.elevator > 0 && h.men > 0 && !cooking) return;
        }
        FAIL() << "nothing was ever in transit everywhere at once";
    }
    void ExpectBalanced(const std::string& when) {
        const Holdings h = Count(t.engine);
        ASSERT_EQ(ledger.produced + PaidForTimeAway(), h.Total())
            << when << ": counters " << h.counters << ", cooks " << h.cooks << ", elevator " << h.elevator << ", men "
            << h.men << ", wallet " << h.wallet;
    }
    void ExpectStoredBalanced(const std::string& when) {
        EXPECT_EQ(ledger.produced + PaidForTimeAway(), Stored(t.store)) << when;
    }
    // A restart or a trip shorter than a minute is paid at once, from outside the kitchens.
    double PaidForTimeAway() const { return OfflineEarningManager::PaidAtOnce() - paidBefore; }

    double paidBefore = OfflineEarningManager::PaidAtOnce();
    ReturningTower t;
    CookLedger ledger;
};

TEST_F(TowerEconomy, EveryCookedCoinIsSomewhereAfterTenMinutesARestartAndAMiniGame) {
    Furnish();
    Play(4 * 60);
    PlayUntilEverythingCarries();
    ExpectBalanced("before the restart");

    t.Restart();
    ExpectStoredBalanced("after the restart's last save");
    Furnish();
    Step();
    ExpectBalanced("after the restart");

    Play(3 * 60);
    PlayUntilEverythingCarries();
    t.engine.LoadScene(1);
    Step();
    ASSERT_EQ(t.engine.ActiveScene(), 1);
    ExpectStoredBalanced("in the mini-game");
    t.Seconds(5);
    ExpectStoredBalanced("after five seconds in the mini-game");

    t.engine.LoadScene(0);
    Step();
    ASSERT_EQ(t.engine.ActiveScene(), 0);
    Furnish();
    Step();
    ExpectBalanced("back in the tower");
    Play(10 * 60 - t.engine.UnscaledTime().count());
    ExpectBalanced("after ten minutes");

    const Holdings end = Count(t.engine);
    t.engine.Shutdown();
    ExpectStoredBalanced("after quitting");
    const Holdings closed = Count(t.engine);
    EXPECT_EQ(closed.cooks + closed.elevator + closed.men, 0.0) << "loads in transit went back to their counters";
    EXPECT_EQ(closed.Total(), end.Total());

    // Enough went round for the check to mean something, and all of it below float's exact range.
    EXPECT_GT(end.wallet, 5'000);
    EXPECT_LT(ledger.produced, 16'777'216.0);
}

}  // namespace
