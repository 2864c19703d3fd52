// The simulated player of the balance simulator: reads the tower's live figures and buys floors and upgrades by a
// strategy.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ref.h"

class Elevetor;
class ElevetorUI;
class ShaftManager;
class UpgradeManager;

class SimulationPlayer {
public:
    enum class Strategy { None, Cheapest, Payback };
    static std::optional<Strategy> StrategyNamed(std::string_view name);

    // One thing the player could buy now, priced and valued from the live tower.
    struct Choice {
        enum class Kind { NewFloor, FloorUpgrade, ElevatorUpgrade };
        Kind kind = Kind::NewFloor;
        int floor = 0;  // the floor upgraded (FloorUpgrade only)
        double price = 0;
        double gain = 0;  // gold per second the tower is expected to earn more after it
        // What it adds to its own part of the chain (kitchens, or elevator and delivery), as if
        // the rest kept up: what breaks a deadlock where each part alone seems to pay nothing.
        double ownGain = 0;
    };

    // The tower's expected pay-in rate, in gold per second: the slowest of the kitchens, the
    // elevator and the delivery men, each from its live loads, speeds and distances.
    struct Throughput {
        double kitchens = 0;
        double elevator = 0;
        double delivery = 0;
        double Rate() const;
    };

    explicit SimulationPlayer(Strategy strategy) : strategy_(strategy) {}

    // The player's move for this second: buys as long as the strategy finds something to buy
    // and the wallet pays. Returns the number of purchases.
    int Act(pt::Engine& engine);

    static Throughput Measure(pt::Engine& engine);
    static std::vector<Choice> Choices(pt::Engine& engine);

private:
    // What FindObjectOfType<T> answered, kept while it lives and is active. The tower has one
    // elevator, one panel and one elevator widget, so nothing else can come first; the lookup
    // epoch would not do, since each purchase opens and closes the panel and so ticks it, and
    // each look walks a list that grows with every delivery man.
    template <class T>
    class KeptLookup {
    public:
        T* Get(pt::Engine& engine) {
            T* kept = found_.Get();
            if (engine_ != &engine || !kept || !kept->IsActive()) {
                kept = engine.FindObjectOfType<T>();
                found_ = kept;
                engine_ = &engine;
            }
            // Debug builds (the tests) hold the kept answer to a fresh look.
            assert(kept == engine.FindObjectOfType<T>() && "simulate: a kept lookup is not what a fresh one finds");
            return kept;
        }

    private:
        const pt::Engine* engine_ = nullptr;
        pt::Ref<T> found_;
    };

    static void ChoicesInto(const ShaftManager& floors, Elevetor& elevator, std::vector<Choice>& out);
    // The choice the strategy wants next, affordable or not; nothing when it wants nothing.
    std::optional<Choice> Pick(const std::vector<Choice>& choices) const;
    bool Buy(pt::Engine& engine, const Choice& choice);

    Strategy strategy_;
    KeptLookup<Elevetor> elevator_;
    KeptLookup<UpgradeManager> panel_;
    KeptLookup<ElevetorUI> elevatorUi_;
    std::vector<Choice> choices_;  // kept to reuse its memory
};
