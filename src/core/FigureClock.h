// A tick for every change of a figure that the tower's floor displays show.
#pragma once

#include <cstdint>

// Ticks whenever a counter's stock, an upgrade's level or price, a floor's number or next
// price, or the wallet (what a price shows as affordable) changes (their setters tick it, and so do the driver's
// writes, which go through them). A display that showed its figures at one tick knows they are the same while it stays
// the same.
class FigureClock {
public:
    // The counter itself: read for its tick, or handed to a per-frame hook's idle wait.
    static const uint64_t& Now() { return now_; }
    static void Tick() { ++now_; }

private:
    static inline uint64_t now_ = 1;
};
