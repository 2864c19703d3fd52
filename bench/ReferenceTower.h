// The tower's frame written as a plain object-oriented loop, to measure the engine against.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace pt {
class Engine;
}

namespace bench {

// A copy of a running tower's object tree (same objects, parents and local transforms), each
// object its own heap allocation, with one heap-allocated updater and one virtual Update call
// for every behaviour the engine updates each frame. The updates do the game's work the way a
// hand-written loop would: cooks and delivery men walk (a linear move, two-second waits) and
// carry gold, each floor's widget compares its figures, the elevator climbs and falls and tests
// its box (through the parent chains) against every floor counter's box, stopping at the ones
// with gold. What it leaves out is the engine itself: hooks, routines, tweens and contacts as
// general services.
class ReferenceTower {
public:
    explicit ReferenceTower(pt::Engine& engine);
    ~ReferenceTower();
    ReferenceTower(const ReferenceTower&) = delete;
    ReferenceTower& operator=(const ReferenceTower&) = delete;

    void RunFrame(float dt);
    size_t Objects() const { return nodes_.size(); }
    size_t Updaters() const { return updaters_.size(); }
    double Wallet() const { return wallet_; }

    struct Node;
    struct Counter;
    class Updater;

private:
    friend class Updater;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<std::unique_ptr<Updater>> updaters_;
    std::vector<Counter*> floorCounters_;
    double wallet_ = 0;
};

}  // namespace bench
