/*
 * Keeps the books of a simulated run and checks them against the game. After each frame it reads
 * the gold figures into next_, has the ledger compare them with last_, and swaps the two, so last_
 * holds the newest reading between calls. Player actions and closings take readings of their own,
 * and the minute's check works on last_ without taking a fresh one. The first frame outside a
 * tower's return opens the books; until then the other steps that compare gold return at once.
 * Whatever does not add up becomes a described fault, and Summary turns the counts, peaks and
 * totals into one line of key=value pairs.
 */
#include "simulate/SimulationAudit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeFormula.h"

namespace {

// Nine significant digits tell any two floats apart, but larger doubles get rounded: 12345678912
// prints as 1.23456789e+10. Two unequal figures in a fault can therefore look the same.
std::string Text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

bool Finite(const pt::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A reflected value with a NaN or an infinity in it, lists included.
bool Finite(const pt::FieldValue& value, int depth = 0) {
    // As gives a pointer when the value holds that type and null otherwise, so at most one of
    // these branches answers. A type without a branch here reaches the end and passes as finite.
    if (const float* f = value.As<float>()) return std::isfinite(*f);
    if (const double* d = value.As<double>()) return std::isfinite(*d);
    if (const pt::Vec2* v = value.As<pt::Vec2>()) return std::isfinite(v->x) && std::isfinite(v->y);
    if (const pt::Vec3* v = value.As<pt::Vec3>()) return Finite(*v);
    if (const pt::Color* c = value.As<pt::Color>())
        return std::isfinite(c->r) && std::isfinite(c->g) && std::isfinite(c->b) && std::isfinite(c->a);
    // The depth limit opens a list (depth 0) and the lists inside it (depth 1). A list found at
    // depth 2 is not opened and passes.
    if (const pt::ListLink* list = value.As<pt::ListLink>(); list && depth < 2) {
        const size_t n = list->count();
        for (size_t i = 0; i < n; ++i)
            if (!Finite(list->at(i), depth + 1)) return false;
    }
    return true;
}

// The largest of the tower's counters and loads.
double Largest(const GoldFigures& f) {
    // The wallet is left out: this figure is reported beside the minute when the tower's own
    // rounding began, and the wallet is not part of that.
    double m = std::max(static_cast<double>(f.elevatorCounter), static_cast<double>(f.elevatorLoad));
    for (const auto& floor : f.floors) {
        m = std::max(m, static_cast<double>(floor.counter));
        for (uint8_t k = 0; k < floor.cookCount; ++k) m = std::max(m, static_cast<double>(floor.cooks[k]));
    }
    for (GoldAmount v : f.men) m = std::max(m, static_cast<double>(v));
    return m;
}

// Counts the cooks, the delivery men and, while the tower is live, one elevator. Two floors of
// three cooks with two delivery men give 6 + 2 + 1 = 9.
size_t Workers(const GoldFigures& f) {
    size_t n = f.men.size() + (f.towerLive ? 1 : 0);
    for (const auto& floor : f.floors) n += floor.cookCount;
    return n;
}

}  // namespace

// The second number in statm is the resident size in pages. With 4096-byte pages, 500 of them are
// 500 * 4 = 2000 KB. A file that cannot be opened or parsed gives 0.
long SimulationAudit::ResidentKb() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Past kFaultsKept the text is dropped but the count goes on, so the count can exceed the list.
// The minute named is that of the latest check, so a fault found by a frame between two checks
// carries the earlier one's number.
void SimulationAudit::Fault(const std::string& what) {
    if (faults_.size() < kFaultsKept) faults_.push_back("minute " + std::to_string(minute_) + ": " + what);
    ++faultCount_;
}

// Fills the figures from the live scene, then, if no tower is there, completes them with the
// counters it left behind. last_ must still be the previous reading here, because both steps use
// it.
void SimulationAudit::Read(GoldFigures& out) {
    GoldFigures::ReadLive(engine_, cache_, &last_, out);
    if (out.towerLive) return;
    // A mini-game: the tower's counters wait in the store, unchanged while it is away (the
    // minute's check reads them again to see that they are).
    if (!last_.towerLive && last_.scene == out.scene && last_.floors.size() == keys_.floors.size()) {
        // Copying the previous counters spares a store lookup on each frame of a mini-game. It
        // needs a previous reading from the same scene, also without a tower, and as many floors
        // as there are keys; otherwise the store is read.
        out.floors = last_.floors;
        out.elevatorCounter = last_.elevatorCounter;
        return;
    }
    GoldFigures::ReadStored(engine_.Store(), keys_, out);
}

// Must run before last_ is replaced, since it compares against it. Without a live tower the keys
// stay as they were, and those are what Read and Closed need to find the counters in the store.
void SimulationAudit::Remember(const GoldFigures& now) {
    if (now.towerLive && !now.SameCounters(last_)) keys_ = GoldFigures::Keys(engine_, cache_);
}

// The two amounts are credited to the ledger under separate sources, then added together, because
// the comparison of two readings needs just the total that came in from outside.
void SimulationAudit::AfterFrame(int sceneBefore, double adGold, double offlineGold) {
    ledger_.Credit(GoldLedger::Source::Ads, adGold);
    ledger_.Credit(GoldLedger::Source::Offline, offlineGold);
    // Both came into the wallet from outside the tower's own chain.
    adGold += offlineGold;
    // The frame that brought the tower back ends before its counters load their stock: the
    // next frame's reading follows on from the last one instead.
    if (engine_.ActiveScene() != sceneBefore && ShaftManager::HasInstance()) {
        // The ledger has already been credited, but no reading shows this gold yet. It is carried
        // over so that the next comparison can explain the wallet's rise; dropping it would make
        // that rise look like gold from nowhere.
        adsUnseen_ += adGold;
        return;
    }
    if (!started_) {
        Read(last_);
        keys_ = GoldFigures::Keys(engine_, cache_);
        ledger_.Begin(last_);
        started_ = true;
        return;
    }
    Read(next_);
    std::string fault;
    // The third argument is true when the tower was live in the last reading and is gone in this
    // one, the same value Closed passes for a closing.
    ledger_.Between(last_, next_, last_.towerLive && !next_.towerLive, adGold + adsUnseen_, fault);
    adsUnseen_ = 0;
    if (!fault.empty()) Fault(fault);
    Remember(next_);
    // The swap avoids copying the floor and delivery lists. next_ is left with the older reading,
    // which the next Read fills again before it is used.
    std::swap(last_, next_);
}

// Moves the baseline past what the player just did. Otherwise the next frame's comparison would
// start from before a purchase and have to account for the spent gold as if the tower had moved
// it.
void SimulationAudit::AfterActions() {
    if (!started_) return;
    // What the actions moved is credited as they happen; a change they did not explain shows
    // in the next check.
    Read(next_);
    Remember(next_);
    std::swap(last_, next_);
}

// Works on last_, so the worker count is that of the latest reading. Nine workers allow 2 * 9 + 16
// = 34 routines and 9 + 4 = 13 tweens; more than that means that finished ones are piling up or
// that some were started twice.
void SimulationAudit::CountRoutines() {
    const size_t workers = Workers(last_);
    // A cook runs at most one routine, a delivery man two, the elevator three; the managers,
    // the boost and a mini-game a few more. Tweens: one walk per worker.
    const size_t routineBound = 2 * workers + 16, tweenBound = workers + 4;
    const size_t routines = engine_.RoutineCount(), tweens = engine_.TweenCount();
    // The bound is stored with the peak it belonged to, since the allowance grows with the tower.
    // On a tie the newer bound replaces the older.
    if (routines >= routinesMax_) {
        routinesMax_ = routines;
        routinesBound_ = routineBound;
    }
    if (tweens >= tweensMax_) {
        tweensMax_ = tweens;
        tweensBound_ = tweenBound;
    }
    if (routines > routineBound)
        Fault(std::to_string(routines) + " timed routines run for " + std::to_string(workers) + " workers (at most " +
              std::to_string(routineBound) + ")");
    if (tweens > tweenBound)
        Fault(std::to_string(tweens) + " tweens run for " + std::to_string(workers) + " workers (at most " +
              std::to_string(tweenBound) + ")");
}

// Checks the closing in two steps: first the ledger compares the readings before and after it,
// then the final figures are held against what the store would give back. Anything not in the
// store by now is lost to the next start.
void SimulationAudit::Closed() {
    if (!started_) return;
    Read(next_);
    std::string fault;
    ledger_.Between(last_, next_, true, adsUnseen_, fault);
    adsUnseen_ = 0;
    if (!fault.empty()) Fault(fault);
    Remember(next_);
    ++closes_;

    // The next start begins from the store alone.
    const pt::SettingsStore& store = engine_.Store();
    GoldFigures stored;
    // A store without the gold key stands for a wallet never saved, which holds the starting
    // amount and not zero.
    const GoldAmount startGold = GoldManager::HasInstance() ? GoldManager::Instance().testGold : next_.wallet;
    stored.wallet = store.HasKey(GoldManager::GOLD_KEY)
                        ? ExactGold::Read(store, GoldManager::GOLD_KEY, store.GetFloat(GoldManager::GOLD_KEY, 0.0f))
                        : startGold;
    GoldFigures::ReadStored(store, keys_, stored);
    if (stored.wallet != next_.wallet)
        Fault("closing: the wallet holds " + Text(next_.wallet) + " but the store keeps " + Text(stored.wallet));
    if (next_.towerLive) {
        for (size_t i = 0; i < next_.floors.size() && i < stored.floors.size(); ++i) {
            const auto& f = next_.floors[i];
            if (f.counter != stored.floors[i].counter)
                Fault("closing: floor " + std::to_string(i) + "'s counter holds " + Text(f.counter) +
                      " but the store keeps " + Text(stored.floors[i].counter));
            // A load still in someone's hands is reported even when the counters match, because
            // closing is expected to have emptied cooks, elevator and delivery men.
            for (uint8_t k = 0; k < f.cookCount; ++k)
                if (f.cooks[k] != 0)
                    Fault("closing: a cook of floor " + std::to_string(i) + " still carries " + Text(f.cooks[k]));
        }
        if (next_.elevatorCounter != stored.elevatorCounter)
            Fault("closing: the elevator's counter holds " + Text(next_.elevatorCounter) + " but the store keeps " +
                  Text(stored.elevatorCounter));
        if (next_.elevatorLoad != 0) Fault("closing: the elevator still carries " + Text(next_.elevatorLoad));
        for (GoldAmount m : next_.men)
            if (m != 0) Fault("closing: a delivery man still carries " + Text(m));
    }
    // The next comparison starts from what was saved and not from what was in memory, so a
    // difference reported here is not reported again as a jump after reopening. The ledger itself
    // runs on across the closing.
    last_ = stored;
}

// A NaN is not less than zero and passes here; CheckFinite is the one that searches the
// behaviours' fields for it.
void SimulationAudit::CheckStock(const GoldFigures& now) {
    auto negative = [&](double v, const std::string& what) {
        if (v < 0) Fault(what + " is negative: " + Text(v));
    };
    negative(now.wallet, "the wallet");
    for (size_t i = 0; i < now.floors.size(); ++i) {
        negative(now.floors[i].counter, "floor " + std::to_string(i) + "'s counter");
        for (uint8_t k = 0; k < now.floors[i].cookCount; ++k)
            negative(now.floors[i].cooks[k], "a cook's load on floor " + std::to_string(i));
    }
    negative(now.elevatorCounter, "the elevator's counter");
    negative(now.elevatorLoad, "the elevator's load");
    for (GoldAmount m : now.men) negative(m, "a delivery man's load");
    negative(now.catcherGold, "Pizza Catcher's winnings");
}

void SimulationAudit::CheckFinite() {
    // Every field every live behaviour declares, and every object's place: a NaN anywhere
    // spreads into the figures that read it.
    for (pt::Behaviour* b : engine_.LiveBehaviours())
        for (const pt::FieldHandle& field : b->FieldList())
            if (!Finite(field.get()))
                Fault(std::string(b->TypeName()) + "." + field.name + " on '" + b->Object().Name() +
                      "' is not a finite number");
    for (pt::GameObject* o : engine_.LiveObjects())
        if (!Finite(o->LocalPosition()) || !Finite(o->LocalScale()) || !std::isfinite(o->RotationZ()))
            Fault("the place of '" + o->Name() + "' is not finite");
}

// Needs a live tower, which the caller makes sure of. Floors and levels are held against the
// highest seen so far, since neither may ever go down, and the numbers of cooks and delivery men
// against what UpgradeFormula gives for the level.
void SimulationAudit::CheckLevels() {
    const auto& shafts = ShaftManager::Instance().Shafts();
    if (shafts.size() < floorsSeen_)
        Fault("the tower has " + std::to_string(shafts.size()) + " floors after " + std::to_string(floorsSeen_));
    floorsSeen_ = std::max(floorsSeen_, shafts.size());
    const pt::SettingsStore& store = engine_.Store();
    // No stored count is a tower never extended: its one floor.
    const int32_t storedFloors =
        store.HasKey(kTagManager::SHAFTS_COUNT_KEY) ? store.GetInt(kTagManager::SHAFTS_COUNT_KEY, 0) : 1;
    if (storedFloors != static_cast<int32_t>(shafts.size()))
        Fault("the store keeps " + std::to_string(storedFloors) + " floors, the tower has " +
              std::to_string(shafts.size()));
    // The list only grows, and a new entry starts at 0, so a floor seen for the first time at
    // level 0 or above cannot count as having gone back.
    floorLevels_.resize(std::max(floorLevels_.size(), shafts.size()), 0);
    for (size_t i = 0; i < shafts.size(); ++i) {
        const Shaft* floor = shafts[i].Get();
        const ShaftUpgrade* upgrade = floor ? floor->Object().GetComponent<ShaftUpgrade>() : nullptr;
        if (!upgrade) {
            Fault("floor " + std::to_string(i) + " has no upgrade");
            continue;
        }
        const int32_t level = upgrade->CurrentLevel();
        const std::string name = "floor " + std::to_string(i);
        // A bought floor starts at level 0, the first floor at 1.
        if (level < (i == 0 ? 1 : 0) || level > ShaftUpgrade::kLastFloorLevel)
            Fault(name + " is at level " + std::to_string(level));
        if (level < floorLevels_[i])
            Fault(name + " went back from level " + std::to_string(floorLevels_[i]) + " to " + std::to_string(level));
        // Keeping the highest level means a floor that fell from 12 to 10 is reported at each
        // check until it reaches 12 again.
        floorLevels_[i] = std::max(floorLevels_[i], level);
        const auto cooks = static_cast<int32_t>(floor->Chefs().size());
        if (cooks != UpgradeFormula::CooksAtLevel(level))
            Fault(name + " has " + std::to_string(cooks) + " cooks at level " + std::to_string(level));
    }
    const Elevetor* elevator = GoldFigures::FindElevator(engine_, cache_);
    const ElevatorUpgrade* upgrade = elevator ? elevator->upgrade.Get() : nullptr;
    if (!upgrade) return;  // a first run before the elevator's first frame
    const int32_t level = upgrade->CurrentLevel();
    if (level < 1) Fault("the elevator is at level " + std::to_string(level));
    if (level < elevatorLevel_)
        Fault("the elevator went back from level " + std::to_string(elevatorLevel_) + " to " + std::to_string(level));
    elevatorLevel_ = std::max(elevatorLevel_, level);
    const auto men = static_cast<int32_t>(elevator->Chefs().size());
    if (men != UpgradeFormula::DeliveryMenAtLevel(level))
        Fault("the elevator has " + std::to_string(men) + " delivery men at level " + std::to_string(level));
}

// Compares the gold held with what the ledger expects, once over the whole run and once over the
// time since the last check, then looks at signs, finiteness, levels and memory.
void SimulationAudit::CheckMinute(int64_t minute) {
    minute_ = minute;
    if (!started_) return;
    ++checks_;
    const GoldFigures& now = last_;
    const double held = now.Held();
    const double expected = ledger_.Expected();
    const double drift = held - expected;
    const double tolerance = ledger_.Tolerance(now);
    // Written as a negated comparison so that a NaN drift, which fails any comparison, counts as a
    // fault.
    if (!(std::fabs(drift) <= tolerance)) {
        const GoldLedger::Totals& t = ledger_.Sums();
        Fault("gold held " + Text(held) + ", expected " + Text(expected) + " (start " + Text(ledger_.Start()) +
              " + cooked " + Text(t.produced) + " + offline " + Text(t.offline) + " + ads " + Text(t.ads) +
              " + mini-games " + Text(t.miniGames) + " - spent " + Text(t.spent) + "): off by " + Text(drift) +
              ", rounding allows " + Text(tolerance));
    }
    maxDrift_ = std::max(maxDrift_, std::fabs(drift));
    const double readingError = ledger_.ReadingError(now);
    // The run's tolerance widens as rounding adds up and could hide a sudden loss, so the step
    // since the last check is judged alone. If the drift goes from 3 to 5 while accumulated
    // rounding goes from 10 to 11 and both readings may err by 0.5, the step of 2 just fits the
    // allowance of 1 + 0.5 + 0.5 = 2.
    const double minuteDrift = drift - lastDrift_;
    const double minuteAllowance = ledger_.Accumulated() - lastAccumulated_ + readingError + lastReadingError_;
    if (!(std::fabs(minuteDrift) <= minuteAllowance))
        Fault("gold moved " + Text(minuteDrift) + " away from the books in this minute, its rounding allows " +
              Text(minuteAllowance));
    maxMinuteDrift_ = std::max(maxMinuteDrift_, std::fabs(minuteDrift));
    lastDrift_ = drift;
    lastAccumulated_ = ledger_.Accumulated();
    lastReadingError_ = readingError;
    if (ledger_.FloatRounding() == 0 && drift == 0) ++exactChecks_;
    // Zero means rounding has not begun, so the first minute that shows it is kept and later ones
    // leave it alone.
    if (roundingFrom_ == 0 && ledger_.FloatRounding() > 0) roundingFrom_ = minute;
    if (towerRoundingFrom_ == 0 && ledger_.TowerRounding() > 0) {
        towerRoundingFrom_ = minute;
        largestAtTowerRounding_ = Largest(now);
    }
    toleranceAtEnd_ = tolerance;
    heldAtEnd_ = held;

    if (!now.towerLive) {
        // Read may have copied these counters from an earlier reading, so they are fetched from
        // the store again here. Starting from a copy of now keeps the remaining figures equal, and
        // any difference in the sums comes from the store.
        GoldFigures stored = now;
        GoldFigures::ReadStored(engine_.Store(), keys_, stored);
        if (stored.Held() != held) Fault("the tower's stored counters changed while it was closed");
    }
    CheckStock(now);
    CheckFinite();
    if (now.towerLive) CheckLevels();

    const long rss = ResidentKb();
    rssPeak_ = std::max(rssPeak_, rss);
    if (now.towerLive) {
        // Workers plus floors serves as a measure of the tower's size. When it changes, the
        // settled memory figures start afresh, so growth after that point is not explained by a
        // bigger tower. While the tower is away the last size stands.
        const size_t size = Workers(now) + now.floors.size();
        if (size != towerSize_) {
            towerSize_ = size;
            rssSettled_ = rssSettledPeak_ = rss;
            settledSince_ = minute;
        }
    }
    rssSettledPeak_ = std::max(rssSettledPeak_, rss);
    memory_.push_back({rss, towerSize_});
}

// The first, middle and last memory samples are reported with the tower size at each, so that
// memory growth can be weighed against tower growth. Without samples these figures are all 0.
std::string SimulationAudit::Summary(int64_t minutes, int64_t awayMinutes, int trips) const {
    const GoldLedger::Totals& t = ledger_.Sums();
    // The second half of the checks: its first sample and its peak.
    const MemorySample none{0, 0};
    // With five samples half is 2, so the late peak covers samples 2, 3 and 4.
    const size_t half = memory_.size() / 2;
    const MemorySample& first = memory_.empty() ? none : memory_.front();
    const MemorySample& middle = memory_.empty() ? none : memory_[half];
    const MemorySample& last = memory_.empty() ? none : memory_.back();
    long latePeak = 0;
    for (size_t i = half; i < memory_.size(); ++i) latePeak = std::max(latePeak, memory_[i].rssKb);

    std::string line = "check:";
    auto add = [&line](const char* key, double value) {
        // A number printed this way takes at most 16 characters, which leaves room for a key of
        // 45; the longest one below has 26. A longer key would have its value cut off.
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s=%.9g", key, value);
        line += buf;
    };
    auto count = [&add](const char* key, auto value) { add(key, static_cast<double>(value)); };
    count("minutes", minutes);
    count("away_minutes", awayMinutes);
    count("checks", checks_);
    count("faults", faultCount_);
    count("closes", closes_);
    count("trips", trips);
    count("exact_checks", exactChecks_);
    count("rounding_from_minute", roundingFrom_);
    count("tower_rounding_from_minute", towerRoundingFrom_);
    add("largest_tower_figure_then", largestAtTowerRounding_);
    add("held", heldAtEnd_);
    add("cooked", t.produced);
    add("offline", t.offline);
    add("ads", t.ads);
    add("minigames", t.miniGames);
    add("spent", t.spent);
    add("max_drift", maxDrift_);
    add("tolerance", toleranceAtEnd_);
    add("max_minute_drift", maxMinuteDrift_);
    count("routines_max", routinesMax_);
    count("routines_bound", routinesBound_);
    count("tweens_max", tweensMax_);
    count("tweens_bound", tweensBound_);
    count("rss_first_kb", first.rssKb);
    count("rss_half_kb", middle.rssKb);
    count("rss_late_peak_kb", latePeak);
    count("rss_end_kb", last.rssKb);
    count("rss_peak_kb", rssPeak_);
    count("tower_size_first", first.towerSize);
    count("tower_size_half", middle.towerSize);
    count("tower_size_end", last.towerSize);
    count("rss_settled_kb", rssSettled_);
    count("rss_settled_peak_kb", rssSettledPeak_);
    count("settled_minutes", minute_ - settledSince_);
    return line;
}
