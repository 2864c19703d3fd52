#include "simulate/GoldLedger.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

const GoldFigures::Floor kNoFloor{};

bool Whole(double v) { return v == std::floor(v); }

std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

void GoldLedger::Sum::Add(double v) {
    // Knuth's two-sum: `err` is exactly what the rounded sum lost.
    const double s = value + v;
    const double vPart = s - value;
    const double valuePart = s - vPart;
    const double err = (value - valuePart) + (v - vPart);
    value = s;
    error += std::fabs(err);
}

void GoldLedger::Grains::Add(double v) {
    if (v == 0) return;
    const double g = Grain(v);
    grain = any ? std::min(grain, g) : g;
    any = true;
}

double GoldLedger::HalfUlp(double bound) {
    if (!(bound > 0)) return 0;
    if (!std::isfinite(bound)) return bound;
    int e = 0;
    std::frexp(bound, &e);
    // Every value up to `bound` lies below 2^e, where doubles are 2^(e-53) apart at most.
    return std::max(std::ldexp(1.0, e - 54), std::ldexp(1.0, -1075));
}

double GoldLedger::Grain(double v) {
    if (v == 0 || !std::isfinite(v)) return 0;
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);
    const auto mantissa = static_cast<uint64_t>(std::ldexp(m, 53));  // exact: m has 53 bits at most
    return std::ldexp(1.0, e - 53 + std::countr_zero(mantissa));
}

double GoldLedger::Rounding(double bound, double grain) {
    // Operands that are multiples of `grain` give results that are too; up to 2^53 of them fit a double.
    if (grain > 0 && bound <= 0x1p53 * grain) return 0;
    return HalfUlp(bound);
}

void GoldLedger::Begin(const GoldFigures& first) {
    *this = GoldLedger();
    start_.Add(first.Held());
}

void GoldLedger::Credit(Source source, double amount) {
    if (amount == 0) return;
    switch (source) {
        case Source::Offline:
            offline_.Add(amount);
            break;
        case Source::Ads:
            ads_.Add(amount);
            break;
        case Source::MiniGames:
            miniGames_.Add(amount);
            break;
        case Source::Spent:
            spent_.Add(amount);
            break;
    }
}

const GoldLedger::Totals& GoldLedger::Sums() const {
    totals_ = {produced_.value, offline_.value, ads_.value, miniGames_.value, spent_.value};
    return totals_;
}

double GoldLedger::Expected() const {
    return start_.value + produced_.value + offline_.value + ads_.value + miniGames_.value - spent_.value;
}

double GoldLedger::Accumulated() const {
    return rounding_ + start_.error + produced_.error + offline_.error + ads_.error + miniGames_.error + spent_.error;
}

double GoldLedger::ReadingError(const GoldFigures& now) const {
    // Adding up the reading and the totals in double: each step rounds by at most 2^-53 of
    // the largest partial sum (every figure is at least 0 where this matters).
    const double scale = std::max(std::fabs(Expected()), std::fabs(now.Held()));
    return static_cast<double>(now.Terms() + 6) * scale * 0x1p-53;
}

void GoldLedger::Between(const GoldFigures& a, const GoldFigures& b, bool closed, double adGold, std::string& fault) {
    // A stop that ended in between: the elevator took from the counter it stood at (or its
    // routine ended with the scene; counted all the same).
    const int take = a.towerLive && a.elevatorLoading && !(b.towerLive && b.elevatorLoading) ? a.stopFloor : -1;
    const size_t floors = std::max(a.floors.size(), b.floors.size());
    const size_t men = std::max(a.men.size(), b.men.size());
    auto floorOf = [](const GoldFigures& f, size_t i) -> const GoldFigures::Floor& {
        return i < f.floors.size() ? f.floors[i] : kNoFloor;
    };
    auto cookOf = [](const GoldFigures::Floor& f, size_t k) { return k < f.cookCount ? f.cooks[k] : 0.0f; };
    auto manOf = [](const GoldFigures& f, size_t j) { return j < f.men.size() ? f.men[j] : 0.0f; };
    const double taken = take >= 0 ? floorOf(a, static_cast<size_t>(take)).counter : 0.0;

    for (size_t i = 0; i < floors; ++i) {
        const auto& fa = floorOf(a, i);
        const auto& fb = floorOf(b, i);
        for (size_t k = 0; k < std::max(fa.cookCount, fb.cookCount); ++k) {
            const GoldAmount la = cookOf(fa, k), lb = cookOf(fb, k);
            if (lb != la && lb > 0) produced_.Add(lb);
        }
    }

    // The rounding of the tower's transfers. Worked out again should a figure turn out not to
    // be a whole number, so that every operation of this step is judged the same way.
    auto towerRounding = [&] {
        double r = 0;
        auto whole = [&](std::initializer_list<double> operands) {
            for (double v : operands)
                if (!Whole(v)) towerWhole_ = false;
        };
        auto ops = [&](int count, double bound) { r += count * Rounding(bound, towerWhole_ ? 1.0 : 0.0); };
        for (size_t i = 0; i < floors; ++i) {
            const auto& fa = floorOf(a, i);
            const auto& fb = floorOf(b, i);
            int count = static_cast<int>(i) == take ? 1 : 0;  // the elevator's take
            double bound = std::max(fa.counter, fb.counter);
            for (size_t k = 0; k < std::max(fa.cookCount, fb.cookCount); ++k) {
                const GoldAmount la = cookOf(fa, k), lb = cookOf(fb, k);
                if (la > 0 && lb != la) {  // carried into the counter
                    ++count;
                    bound += la;
                    whole({la});
                }
            }
            if (count > 0) whole({fa.counter, fb.counter});
            ops(count, bound);
        }
        if (take >= 0) {
            whole({a.elevatorLoad, b.elevatorLoad, a.elevatorCapacity, taken});
            ops(1, a.elevatorLoad + taken);
        }
        int counterOps = 0;
        double counterBound = std::max(a.elevatorCounter, b.elevatorCounter);
        if (closed && (a.elevatorLoad > 0 || take >= 0)) {  // the load on board put back
            ++counterOps;
            counterBound += a.elevatorLoad + taken;
        } else if (a.elevatorLoad > 0 && b.elevatorLoad < a.elevatorLoad) {  // unloaded
            ++counterOps;
            counterBound += a.elevatorLoad;
        }
        for (size_t j = 0; j < men; ++j) {
            const GoldAmount ma = manOf(a, j), mb = manOf(b, j);
            if (mb > ma) {  // took from the elevator's counter
                ++counterOps;
                whole({ma, mb});
                if (ma != 0) ops(1, mb);  // a man who carried nothing takes the amount exactly
            }
            if (ma > 0 && mb < ma && closed) {  // put back into the counter as the scene ended
                ++counterOps;
                counterBound += ma;
                whole({ma});
            }
        }
        if (counterOps > 0) whole({a.elevatorCounter, b.elevatorCounter, a.elevatorLoad, b.elevatorLoad});
        ops(counterOps, counterBound);
        return r;
    };
    const bool wholeBefore = towerWhole_;
    double rounding = towerRounding();
    if (wholeBefore && !towerWhole_) rounding = towerRounding();
    towerRounding_ += rounding;

    // The wallet: the men's pay-ins, Pizza Catcher's wins and the ads, each one addition.
    Grains walletGrains;
    walletGrains.Add(a.wallet);
    walletGrains.Add(b.wallet);
    int walletOps = 0;
    double walletBound = std::max(a.wallet, b.wallet) + std::fabs(adGold);
    for (size_t j = 0; j < men; ++j) {
        const GoldAmount ma = manOf(a, j), mb = manOf(b, j);
        if (ma > 0 && mb < ma) {
            ++walletOps;
            walletBound += ma;
            walletGrains.Add(ma);
        }
    }
    // The ad's own rounding is inside the change measured across the pump, but it leaves the
    // wallet at a value whose grain is not known for the additions after it.
    if (adGold != 0) walletGrains.Add(std::numeric_limits<double>::infinity());
    if (b.catcher) {
        const bool sameGame = a.catcher && a.scene == b.scene && b.catches >= a.catches;
        const double goldBefore = sameGame ? a.catcherGold : 0;
        const int32_t catches = b.catches - (sameGame ? a.catches : 0);
        const double won = static_cast<double>(b.catcherGold) - goldBefore;
        if (catches > 0 || won != 0) {
            miniGames_.Add(won);
            walletOps += catches;
            walletBound += std::fabs(won);
            walletGrains.Add(1);  // each win is a product of whole numbers
            // The game's own tally rounds as the wallet does.
            Grains tally;
            tally.Add(goldBefore);
            tally.Add(b.catcherGold);
            tally.Add(1);
            rounding += catches * Rounding(std::max<double>(b.catcherGold, goldBefore) + std::fabs(won), tally.Value());
        }
    }
    rounding += walletOps * Rounding(walletBound, walletGrains.Value());

    if (a.towerLive && !b.towerLive) SwitchedAway(a, b, adGold, rounding, fault);
    rounding_ += rounding;
}

void GoldLedger::SwitchedAway(const GoldFigures& a, const GoldFigures& b, double adGold, double tolerance,
                              std::string& fault) {
    const int take = a.elevatorLoading ? a.stopFloor : -1;
    // A cook with empty hands may have been cooking: its load (the capacity it started with,
    // at most today's) then went into the counter with the scene's end, one addition more.
    double allowed = tolerance;
    double extra = 0;
    for (const auto& f : a.floors) {
        int idle = 0;
        double bound = f.counter;
        for (uint8_t k = 0; k < f.cookCount; ++k) {
            bound += f.cooks[k];
            if (f.cooks[k] == 0) ++idle;
        }
        bound += idle * static_cast<double>(f.cookCapacity);
        extra += idle * Rounding(bound, towerWhole_ ? 1.0 : 0.0);
    }
    allowed += extra;
    rounding_ += extra;
    towerRounding_ += extra;

    const double unseen = b.Held() - a.Held() - adGold;
    double explained = 0;
    for (size_t i = 0; i < a.floors.size() && i < b.floors.size(); ++i) {
        const auto& fa = a.floors[i];
        double carried = fa.counter;
        int idle = 0;
        for (uint8_t k = 0; k < fa.cookCount; ++k) {
            carried += fa.cooks[k];
            if (fa.cooks[k] == 0) ++idle;
        }
        const double gain = b.floors[i].counter - carried;
        const double most = idle * static_cast<double>(fa.cookCapacity);
        if (static_cast<int>(i) == take) continue;  // judged with the elevator below
        explained += gain;
        if (gain < -allowed || gain > most + allowed) {
            fault = "leaving the tower: floor " + std::to_string(i) + "'s counter went from " + Text(carried) +
                    " (with its cooks' loads) to " + Text(b.floors[i].counter) +
                    " in the store, more than cooks could finish (" + Text(most) + ")";
            break;
        }
    }
    // What is left is the stop floor's cooking less what the elevator took from it, which is
    // now in the elevator's counter: together they gained no more than that floor's cooks.
    const double rest = unseen - explained;
    double most = 0;
    if (take >= 0 && static_cast<size_t>(take) < a.floors.size()) {
        const auto& f = a.floors[static_cast<size_t>(take)];
        for (uint8_t k = 0; k < f.cookCount; ++k)
            if (f.cooks[k] == 0) most += f.cookCapacity;
    }
    if (fault.empty() && (rest < -allowed || rest > most + allowed))
        fault = "leaving the tower: the elevator, its men and the wallet changed by " + Text(rest) +
                " beyond what the stop floor's cooks could finish (" + Text(most) + ")";
    produced_.Add(unseen);
}
