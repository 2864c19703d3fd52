// Tests of the simulator's gold ledger: the transfers of the chain keep it exact, faults break it, and its rounding
// bound holds for real float sums.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "simulate/GoldLedger.h"

namespace {

// Two floors (one cook, then two) and an elevator with two delivery men, all empty.
GoldFigures Tower() {
    GoldFigures f;
    f.scene = 0;
    f.towerLive = true;
    f.wallet = 200;
    f.floors.resize(2);
    f.floors[0].cookCount = 1;
    f.floors[0].cookCapacity = 10;
    f.floors[1].cookCount = 2;
    f.floors[1].cookCapacity = 250;
    f.elevatorCapacity = 100;
    f.men = {0, 0};
    return f;
}

double Drift(const GoldLedger& ledger, const GoldFigures& now) { return now.Held() - ledger.Expected(); }

struct Step {
    const char* what;
    std::function<void(GoldFigures&)> change;
    double adGold = 0;
    bool closed = false;
};

// Applies each step as the next reading; the ledger must balance after every one.
void ExpectBalanced(GoldLedger& ledger, GoldFigures& now, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        GoldFigures next = now;
        s.change(next);
        std::string fault;
        ledger.Between(now, next, s.closed, s.adGold, fault);
        ledger.Credit(GoldLedger::Source::Ads, s.adGold);
        EXPECT_EQ(fault, "") << s.what;
        EXPECT_EQ(Drift(ledger, next), 0) << s.what;
        now = next;
    }
}

TEST(GoldLedger, EveryTransferOfTheChainKeepsItExact) {
    GoldFigures now = Tower();
    GoldLedger ledger;
    ledger.Begin(now);
    ExpectBalanced(ledger, now,
                   {
                       {"a cook finishes cooking", [](GoldFigures& f) { f.floors[0].cooks[0] = 10; }},
                       {"and carries it to the counter",
                        [](GoldFigures& f) { f.floors[0].cooks[0] = 0, f.floors[0].counter = 10; }},
                       {"two cooks finish at once",
                        [](GoldFigures& f) {
                            f.floors[1].cooks = {250, 250, 0};
                        }},
                       {"both carry",
                        [](GoldFigures& f) {
                            f.floors[1].cooks = {0, 0, 0}, f.floors[1].counter = 500;
                        }},
                       {"the elevator stops", [](GoldFigures& f) { f.elevatorLoading = true, f.stopFloor = 1; }},
                       {"and takes what it can",
                        [](GoldFigures& f) {
                            f.elevatorLoading = false;
                            f.floors[1].counter = 400;
                            f.elevatorLoad = 100;
                            f.elevatorCapacity = 0;
                        }},
                       {"unloads", [](GoldFigures& f) { f.elevatorLoad = 0, f.elevatorCounter = 100; }},
                       {"a man takes his load", [](GoldFigures& f) { f.elevatorCounter = 40, f.men[0] = 60; }},
                       {"and pays it in", [](GoldFigures& f) { f.men[0] = 0, f.wallet = 260; }},
                       {"an ad pays", [](GoldFigures& f) { f.wallet += 1000; }, 1000},
                       {"the other man is on his way as the tower closes",
                        [](GoldFigures& f) { f.elevatorCounter = 0, f.men[1] = 40; }},
                       {"his load goes back", [](GoldFigures& f) { f.men[1] = 0, f.elevatorCounter = 40; }, 0, true},
                   });
    // A purchase between two readings is credited, not seen.
    ledger.Credit(GoldLedger::Source::Spent, 150);
    now.wallet -= 150;
    EXPECT_EQ(Drift(ledger, now), 0);
    EXPECT_EQ(ledger.Sums().produced, 10 + 500);
    EXPECT_EQ(ledger.FloatRounding(), 0);
}

TEST(GoldLedger, GoldMadeOrLostOnTheWayIsOutsideTheTolerance) {
    // A tower in the middle of its work: loads on the way everywhere.
    GoldFigures busy = Tower();
    busy.floors[0].cooks[0] = 10;
    busy.floors[1].counter = 500;
    busy.elevatorLoad = 80;
    busy.elevatorCounter = 300;
    busy.men[0] = 60;
    const std::vector<Step> faults = {
        {"a load vanishes at the counter", [](GoldFigures& f) { f.floors[0].cooks[0] = 0; }},
        {"a counter gains what nobody brought", [](GoldFigures& f) { f.floors[1].counter += 50; }},
        {"a delivery pays twice", [](GoldFigures& f) { f.men[0] = 0, f.wallet += 120; }},
        {"the elevator's unload is lost", [](GoldFigures& f) { f.elevatorLoad = 0; }},
        {"the elevator takes more than the counter gives",
         [](GoldFigures& f) { f.floors[1].counter = 400, f.elevatorLoad = 230; }},
        {"a closing forgets the man's load", [](GoldFigures& f) { f.men[0] = 0; }, 0, true},
        {"a start restores a counter twice", [](GoldFigures& f) { f.elevatorCounter = 600; }, 0, true},
    };
    for (const Step& s : faults) {
        GoldLedger ledger;
        ledger.Begin(busy);
        GoldFigures next = busy;
        s.change(next);
        std::string fault;
        ledger.Between(busy, next, s.closed, s.adGold, fault);
        EXPECT_GT(std::fabs(Drift(ledger, next)), ledger.Tolerance(next)) << s.what;
    }
}

TEST(GoldLedger, FiguresBeyondTwoToThe53RoundWithinTheBound) {
    // Doubles near 2^59 lie 128 apart: a load of 50 leaves the counter where it was.
    GoldFigures now = Tower();
    now.floors[1].counter = 0x1p59;
    now.floors[1].cooks[0] = 50;
    GoldLedger ledger;
    ledger.Begin(now);
    GoldFigures next = now;
    next.floors[1].cooks[0] = 0;
    next.floors[1].counter = now.floors[1].counter + now.floors[1].cooks[0];
    ASSERT_EQ(next.floors[1].counter, 0x1p59);
    std::string fault;
    ledger.Between(now, next, false, 0, fault);
    // The books add in double too, so they may lose the same 50.
    EXPECT_LE(std::fabs(Drift(ledger, next)), 50);
    EXPECT_GT(ledger.FloatRounding(), 0);
    EXPECT_LE(50, ledger.Tolerance(next));
    // ... but a whole lost load of that size is still a fault.
    GoldFigures lost = next;
    lost.floors[1].counter = 0x1p59 - 4096;
    EXPECT_GT(std::fabs(Drift(ledger, lost)), ledger.Tolerance(lost));
}

TEST(GoldLedger, TheRoundingBoundHoldsForRealDoubleSums) {
    std::mt19937_64 random(7);
    // Whole numbers as the tower's are, and wallets with the fractions prices leave.
    for (const double grain : {1.0, 2.0, 0.125, 0x1p-20}) {
        for (const double magnitude : {1e3, 4.5e15, 1e16, 1e20, 1e37, 1e300}) {
            std::uniform_real_distribution<double> share(0, 1);
            int exactClaims = 0;
            for (int i = 0; i < 2000; ++i) {
                const double a = std::round(share(random) * magnitude / grain) * grain;
                const double b = std::round(share(random) * magnitude / grain) * grain;
                if (std::fmod(a, grain) != 0 || std::fmod(b, grain) != 0)
                    continue;  // the double could not hold the operand to its grain
                // The sum's own rounding error, exactly (Knuth's two-sum).
                const double sum = a + b;
                const double back = sum - a;
                const double error = (a - (sum - back)) + (b - back);
                const double bound = GoldLedger::Rounding(sum, std::min(GoldLedger::Grain(a), GoldLedger::Grain(b)));
                ASSERT_LE(std::fabs(error), bound) << a << " + " << b;
                if (bound == 0) ++exactClaims;
            }
            if (magnitude * 2 < 0x1p53 * grain) {
                EXPECT_GT(exactClaims, 1000) << grain << " " << magnitude;
            }
        }
    }
    EXPECT_EQ(GoldLedger::Grain(12), 4);
    EXPECT_EQ(GoldLedger::Grain(0.75), 0.25);
    EXPECT_EQ(GoldLedger::Grain(0), 0);
    EXPECT_EQ(GoldLedger::HalfUlp(0x1p53), 1);  // doubles from 2^53 up lie 2 apart
}

TEST(GoldLedger, LeavingTheTowerAllowsWhatItsIdleCooksCouldFinish) {
    // Floor 1's two cooks have empty hands: either may finish in the frame that closes the tower.
    GoldFigures tower = Tower();
    tower.floors[1].counter = 500;
    tower.elevatorCounter = 70;
    tower.men[0] = 30;
    GoldFigures stored;  // a mini-game now runs; the tower is in the store
    stored.scene = 1;
    stored.wallet = tower.wallet;
    stored.floors.resize(2);
    stored.elevatorCounter = 100;  // the man's load went back
    struct Case {
        float floorCounter;
        bool fault;
    };
    for (const Case& c : {Case{500, false}, Case{750, false}, Case{1000, false}, Case{1250, true}, Case{499, true}}) {
        GoldLedger ledger;
        ledger.Begin(tower);
        stored.floors[1].counter = c.floorCounter;
        std::string fault;
        ledger.Between(tower, stored, true, 0, fault);
        EXPECT_EQ(!fault.empty(), c.fault) << c.floorCounter << ": " << fault;
        if (!c.fault) {
            EXPECT_EQ(ledger.Sums().produced, c.floorCounter - 500);
        }
    }
}

}  // namespace
