// Every gold amount of the running game at one moment, read from outside the economy: wallet, counters and the loads on
// the way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GoldAmount.h"
#include "platform/Ref.h"

namespace pt {
class Engine;
class SettingsStore;
}  // namespace pt
class Elevetor;
class PlayerMove;

class GoldFigures {
public:
    struct Floor {
        GoldAmount counter = 0;
        int32_t counterId = 0;              // the number its stock is stored under
        bool numbered = false;              // the counter has taken its floor's number (after the floor's first frame)
        std::array<GoldAmount, 3> cooks{};  // each cook's load; a floor has at most three
        uint8_t cookCount = 0;
        GoldAmount cookCapacity = 0;  // the largest load a cook of the floor takes on
    };

    // False for a reading taken while the tower's counters had not loaded their stock yet
    // (the frame that brought the tower back): it says nothing and is skipped.
    bool valid = true;
    int scene = -1;
    // The tower scene runs: counters and loads are the live ones. Otherwise the counters are
    // what the store keeps for them and nothing is on the way.
    bool towerLive = false;
    GoldAmount wallet = 0;
    std::vector<Floor> floors;
    GoldAmount elevatorCounter = 0;
    bool elevatorCounterNumbered = false;
    GoldAmount elevatorLoad = 0;
    GoldAmount elevatorCapacity = 0;  // what it may still take on this trip
    bool elevatorLoading = false;
    int stopFloor = -1;  // the floor the elevator stands at while loading
    std::vector<GoldAmount> men;
    // Pizza Catcher's own tally of what it paid and how many pizzas it caught.
    bool catcher = false;
    GoldAmount catcherGold = 0;
    int32_t catches = 0;

    // The wallet, every counter and every load, summed in double.
    double Held() const;
    // How many float figures Held adds up (for the rounding of the sum itself).
    size_t Terms() const;

    // Objects found once per scene rather than searched for at every reading.
    struct Cache {
        pt::Ref<Elevetor> elevator;
        pt::Ref<PlayerMove> catcher;
    };
    // Where a closed tower's counters are kept: the floors' store keys in order, then the
    // elevator's. Empty for a counter that never numbered itself: it never ran a frame, so it
    // holds nothing (whatever the store may keep under the key it is going to take).
    struct StoredCounters {
        std::vector<std::string> floors;
        std::string elevator;
    };

    // Reads the running game. `previous` (may be null) is the reading before, from which the
    // elevator's stop is carried while it stands.
    static void ReadLive(pt::Engine& engine, Cache& cache, const GoldFigures* previous, GoldFigures& out);
    // The closed tower's counters as the store keeps them, into `out`'s floors and elevator
    // counter (the rest of `out` is left as it is; a closed tower carries nothing).
    static void ReadStored(const pt::SettingsStore& store, const StoredCounters& counters, GoldFigures& out);
    // The store keys of the live tower's counters.
    static StoredCounters Keys(pt::Engine& engine, Cache& cache);
    // Both readings saw the same counters under the same numbers.
    bool SameCounters(const GoldFigures& other) const;

    // The tower's elevator, active or not (a first run hides it until there is gold to carry).
    static Elevetor* FindElevator(pt::Engine& engine, Cache& cache);
};
