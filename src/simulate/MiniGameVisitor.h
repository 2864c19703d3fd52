// The simulated player's trips into the mini-games: leaves the tower now and then for Pizza Maker or Pizza Catcher,
// plays a little, comes back.
#pragma once

#include <cstdint>

#include "platform/Ref.h"

namespace pt {
class Engine;
}
class PlayerMove;

// Goes and returns as a player does: the main display's mini-game buttons, the games' own
// toppings and arrow buttons, and the home button of the game-over panel. Pizza Catcher is
// left only once lost, so no catch can fall into the frame that switches scenes.
class MiniGameVisitor {
public:
    // `everySeconds`: simulated seconds in the tower between two trips.
    MiniGameVisitor(uint64_t seed, int64_t everySeconds) : draws_(seed ^ 0x6d696e6967616d65ULL), every_(everySeconds) {}

    // The player's move for this second, after its frames. `won` grows by what Pizza Maker
    // paid for the taps (the wallet's change across each tap).
    void Act(pt::Engine& engine, int64_t second, double& won);
    // What Pizza Catcher paid during the frames since the last call: its own tally's growth.
    double CatcherWins(pt::Engine& engine);
    // On a trip or on the way: the tower's shopping waits (a scene switch is pending or done).
    bool Away() const { return state_ != State::Tower; }
    // The app was closed and opened again: the player is back in the tower.
    void Reopened(int64_t second);
    int Trips() const { return trips_; }

private:
    enum class State { Tower, Going, Maker, Catcher, Home };
    void PlayMaker(pt::Engine& engine, double& won);
    void PlayCatcher(pt::Engine& engine, int64_t second);
    uint64_t Draw(uint64_t below);

    uint64_t draws_;
    int64_t every_;
    State state_ = State::Tower;
    int goingTo_ = -1;
    int64_t since_ = 0;  // the second the player last came back to the tower (or started)
    int64_t arrived_ = 0;
    int trips_ = 0;
    int pizzasWanted_ = 0;  // Pizza Maker: pizzas to make before letting the clock run out
    int pizzasMade_ = 0;
    int64_t steerUntil_ = 0;  // Pizza Catcher: the second the player stops chasing pizzas
    pt::Ref<PlayerMove> catcher_;
    double catcherTally_ = 0;
};
