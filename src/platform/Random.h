// The one seeded generator behind every random draw, with its own mapping from bits to ranges.
#pragma once

#include <cstdint>

namespace pt {

// xoshiro128** with a splitmix64 seeding step. The range mappings are our own
// (not std::uniform_*_distribution, which differs between standard libraries),
// so a seed gives the same game with every compiler and in the browser build.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();

    // Integer in [a, b], both ends included; a > b swaps the ends.
    int32_t Range(int32_t a, int32_t b);
    // Float in [a, b], both ends included.
    float Range(float a, float b);

private:
    uint32_t s_[4] = {};
};

}  // namespace pt
