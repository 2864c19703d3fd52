// The simulation's gold ledger: gold made and spent against gold held, within the rounding the game's float figures
// allow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulate/GoldFigures.h"

// Every gold amount of the game is a 32-bit float, so a transfer (one figure down, another
// up) is exact only while both results are representable. The ledger therefore keeps, beside
// the totals, a bound on what rounding may have changed: each float addition or subtraction
// the game may have made between two readings adds half a float ulp of the largest value its
// result can have, unless the operands are multiples of a power of two g and every possible
// result stays within 2^24 g (then the result is exact). The game's loads, counters and
// capacities are whole numbers, so below 2^24 their transfers are exact; the wallet also takes
// prices with fractions, so its additions may round a little earlier. The totals themselves
// are doubles summed with their exact rounding error (two-sum) added to the bound.
class GoldLedger {
public:
    enum class Source { Offline, Ads, MiniGames, Spent };

    struct Totals {
        double produced = 0;  // loads the cooks finished cooking
        double offline = 0;
        double ads = 0;
        double miniGames = 0;
        double spent = 0;  // on floors and upgrades
    };

    // The gold held when the ledger starts.
    void Begin(const GoldFigures& first);
    // What happened between two readings. The cooks' new loads are produced gold; every float
    // addition that may have happened adds its rounding bound. `closed`: the tower's scene
    // ended in between, and its loads went back into the counters. `adGold`: what ads paid in
    // between (the wallet's change across the ad service's pump). A fault is described in
    // `fault` (left empty otherwise).
    void Between(const GoldFigures& before, const GoldFigures& after, bool closed, double adGold, std::string& fault);
    // Gold that came in or went out through a player's action, measured across it.
    void Credit(Source source, double amount);

    double Start() const { return start_.value; }
    const Totals& Sums() const;
    double Expected() const;
    // How far the held gold may lie from Expected at this reading: what rounding may have
    // added up to so far (it only grows), and the rounding of adding up the reading itself.
    double Tolerance(const GoldFigures& now) const { return Accumulated() + ReadingError(now); }
    double Accumulated() const;
    double ReadingError(const GoldFigures& now) const;
    // The bound on the game's own float rounding so far (0 while every transfer was exact):
    // all of it, and the part from transfers between the tower's counters and loads.
    double FloatRounding() const { return rounding_; }
    double TowerRounding() const { return towerRounding_; }

    // Half the spacing of floats near any value up to `bound`: the most one rounding can change.
    static double HalfUlp(double bound);
    // The largest power of two that divides `v` (0 for 0 or a value that is not finite).
    static double Grain(double v);
    // The rounding bound of one float operation whose results stay within `bound` and whose
    // operands are all multiples of `grain` (0: not known to be).
    static double Rounding(double bound, double grain);

private:
    // A double total whose rounding errors are kept exactly.
    struct Sum {
        double value = 0;
        double error = 0;
        void Add(double v);
    };
    // The smallest grain of the operands of one group of operations; 0 once any is unknown.
    struct Grains {
        double grain = 0;
        bool any = false;
        void Add(double v);
        double Value() const { return any ? grain : 1; }
    };
    // The frame switched the tower away: the loads it finished in that frame went into the
    // stored counters unseen. Each floor's unexplained gain must be what its cooks could have
    // finished; that gain is the frame's production.
    void SwitchedAway(const GoldFigures& before, const GoldFigures& after, double adGold, double tolerance,
                      std::string& fault);

    Sum start_, produced_, offline_, ads_, miniGames_, spent_;
    double rounding_ = 0;
    double towerRounding_ = 0;
    bool towerWhole_ = true;  // every tower figure seen in a transfer so far was a whole number
    mutable Totals totals_;
};
