// The simulated player of the balance simulator: reads the tower's live figures and buys floors and upgrades by a
// strategy.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pt {
class Engine;
}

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
    // The choice the strategy wants next, affordable or not; nothing when it wants nothing.
    std::optional<Choice> Pick(const std::vector<Choice>& choices) const;
    static bool Buy(pt::Engine& engine, const Choice& choice);

    Strategy strategy_;
};
