/*
 * Takes a reading of the gold in the game, either from live objects or from the settings store.
 * ReadLive fills the whole reading; while the tower scene is closed it leaves the floors empty,
 * and ReadStored can then fill in the counters. The keys ReadStored needs come from Keys, which
 * has to be called while the tower still lives. The caller's Cache is shared by ReadLive, Keys and
 * FindElevator, and Held, Terms and SameCounters work on finished readings alone.
 */
#include "simulate/GoldFigures.h"

#include <algorithm>
#include <cmath>

#include "core/Deposit.h"
#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "flow/UIManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"

namespace {

// Walks the engine's live behaviours and returns the first of type T that is not part of a
// template, or null when there is none.
template <class T>
T* FindAny(pt::Engine& engine) {
    for (pt::Behaviour* b : engine.LiveBehaviours())
        if (auto* t = dynamic_cast<T*>(b); t && !b->Object().InTemplate()) return t;
    return nullptr;
}

// The floor whose counter lies nearest the elevator's height: the one it stopped at.
int NearestFloor(const Elevetor& elevator) {
    const float y = elevator.Object().Position().y;
    int best = -1;
    float bestGap = 0;
    const auto& shafts = ShaftManager::Instance().Shafts();
    for (size_t i = 0; i < shafts.size(); ++i) {
        const Shaft* floor = shafts[i].Get();
        if (!floor || !floor->depositPrefab) continue;
        const float gap = std::fabs(floor->ShaftDeposit().Object().Position().y - y);
        // The first floor with a counter is taken whatever its gap, since bestGap starts at 0.
        // With the elevator at -3.2 and counters at 0, -3 and -6 the gaps are 3.2, 0.2 and 2.8, so
        // floor 1 wins. A tie keeps the lower index, and -1 means no floor has a counter.
        if (best < 0 || gap < bestGap) {
            best = static_cast<int>(i);
            bestGap = gap;
        }
    }
    return best;
}

}  // namespace

// Each amount is widened before it is added. Capacities and the catcher's tally are left out: they
// are not gold held in the tower or the wallet.
double GoldFigures::Held() const {
    double sum = static_cast<double>(wallet) + static_cast<double>(elevatorCounter) + static_cast<double>(elevatorLoad);
    for (const Floor& f : floors) {
        sum += static_cast<double>(f.counter);
        for (uint8_t k = 0; k < f.cookCount; ++k) sum += static_cast<double>(f.cooks[k]);
    }
    for (GoldAmount m : men) sum += static_cast<double>(m);
    return sum;
}

size_t GoldFigures::Terms() const {
    // The 3 stands for the wallet, the elevator's counter and its load. Two floors with one and
    // two cooks plus one delivery man give 3 + 1 + 2 + 3 = 9. A figure added to Held has to be
    // counted here too.
    size_t n = 3 + men.size();
    for (const Floor& f : floors) n += 1 + f.cookCount;
    return n;
}

Elevetor* GoldFigures::FindElevator(pt::Engine& engine, Cache& cache) {
    // A failed search is not remembered, so the next call searches again.
    if (Elevetor* e = cache.elevator.Get()) return e;
    cache.elevator = FindAny<Elevetor>(engine);
    return cache.elevator.Get();
}

// `previous` must not be the same object as `out`: the stop is reset to -1 below before the
// previous one is read.
void GoldFigures::ReadLive(pt::Engine& engine, Cache& cache, const GoldFigures* previous, GoldFigures& out) {
    // Set on every call, so a caller that wants the reading skipped has to clear it afterwards.
    out.valid = true;
    out.scene = engine.ActiveScene();
    out.towerLive = ShaftManager::HasInstance();
    out.wallet = GoldManager::HasInstance() ? GoldManager::Instance().CurrentGold() : 0.0f;
    out.floors.clear();
    out.men.clear();
    out.elevatorCounter = 0;
    out.elevatorCounterNumbered = false;
    out.elevatorLoad = 0;
    out.elevatorCapacity = 0;
    out.elevatorLoading = false;
    out.stopFloor = -1;
    out.catcher = false;
    out.catcherGold = 0;
    out.catches = 0;

    if (out.towerLive) {
        for (const auto& ref : ShaftManager::Instance().Shafts()) {
            Floor f;
            if (const Shaft* floor = ref.Get()) {
                if (const Deposit* counter = floor->depositPrefab.Get()) {
                    f.counter = counter->CurrentGold();
                    f.counterId = counter->Id();
                    f.numbered = counter->Id() == floor->ShaftID();
                }
                for (const auto& chef : floor->Chefs()) {
                    const ShaftChef* cook = chef.Get();
                    // Only cooks that are present take a slot, so an index in cooks need not match
                    // the one in Chefs(). Cooks beyond the array's three are passed over.
                    if (!cook || f.cookCount >= f.cooks.size()) continue;
                    f.cooks[f.cookCount++] = cook->CurrentGold();
                    f.cookCapacity = std::max(f.cookCapacity, cook->CollectCapacity());
                }
            }
            // Added even when the floor or its counter is absent, so that an index here, stopFloor
            // included, means the same floor as in Shafts().
            out.floors.push_back(f);
        }
        if (const Elevetor* e = FindElevator(engine, cache)) {
            out.elevatorLoad = e->CurrentGold();
            out.elevatorCapacity = e->Capacity();
            out.elevatorLoading = e->IsLoading();
            if (const Deposit* counter = e->elevetorDeposit.Get()) {
                out.elevatorCounter = counter->CurrentGold();
                out.elevatorCounterNumbered = counter->Id() == counter->ID;
            }
            for (const auto& man : e->Chefs())
                if (const Delivery_Man* m = man.Get()) out.men.push_back(m->CurrentGold());
            // The nearest floor is worked out only at the first reading of a stop; later readings
            // carry it on for as long as the elevator was loading in the one before.
            if (out.elevatorLoading)
                out.stopFloor = previous && previous->towerLive && previous->elevatorLoading ? previous->stopFloor
                                                                                             : NearestFloor(*e);
        }
    } else if (out.scene == UIManager::kCatcherScene) {
        if (!cache.catcher) cache.catcher = engine.FindObjectOfType<PlayerMove>();
        if (const PlayerMove* player = cache.catcher.Get()) {
            out.catcher = true;
            out.catcherGold = player->gold;
            out.catches = player->PizzaCount;
        }
    }
}

void GoldFigures::ReadStored(const pt::SettingsStore& store, const StoredCounters& counters, GoldFigures& out) {
    out.floors.clear();
    for (const std::string& key : counters.floors) {
        Floor f;
        // An empty key still yields a floor, with a counter of zero, which keeps the floors in
        // step with the key list. The id and numbered flag stay at their defaults, as they are not
        // read from the store.
        if (!key.empty()) f.counter = ExactGold::Read(store, key, store.GetFloat(key, 0.0f));
        out.floors.push_back(f);
    }
    out.elevatorCounter = counters.elevator.empty()
                              ? 0.0
                              : ExactGold::Read(store, counters.elevator, store.GetFloat(counters.elevator, 0.0f));
}

GoldFigures::StoredCounters GoldFigures::Keys(pt::Engine& engine, Cache& cache) {
    StoredCounters keys;
    // With no tower there are no counters to ask, so the result is empty; keys gathered earlier
    // should not be overwritten with it.
    if (!ShaftManager::HasInstance()) return keys;
    for (const auto& ref : ShaftManager::Instance().Shafts()) {
        const Shaft* floor = ref.Get();
        const Deposit* counter = floor ? floor->depositPrefab.Get() : nullptr;
        // A counter without its floor's number gets an empty string rather than being left out, so
        // positions still match the floors.
        keys.floors.push_back(counter && counter->Id() == floor->ShaftID() ? counter->Key() : std::string());
    }
    if (const Elevetor* e = FindElevator(engine, cache))
        if (const Deposit* counter = e->elevetorDeposit.Get(); counter && counter->Id() == counter->ID)
            keys.elevator = counter->Key();
    return keys;
}

// Compares identity, not amounts. The sizes are tested first, which makes indexing the other
// reading's floors valid.
bool GoldFigures::SameCounters(const GoldFigures& other) const {
    if (floors.size() != other.floors.size() || elevatorCounterNumbered != other.elevatorCounterNumbered) return false;
    for (size_t i = 0; i < floors.size(); ++i)
        if (floors[i].counterId != other.floors[i].counterId || floors[i].numbered != other.floors[i].numbered)
            return false;
    return true;
}
