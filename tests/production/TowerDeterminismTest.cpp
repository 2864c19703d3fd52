// An hour of tower play with a fixed seed ends in the same store every time, down to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "production/TowerHourOfPlay.h"

namespace {

// Changes whenever the simulation's outcome changes. A change that is meant to alter the
// economy updates it with the value this test prints; any other change must leave it alone.
constexpr uint64_t kGolden = 0xcab9cdc97a4309d9;

TEST(TowerDeterminism, AnHourOfPlayEndsInTheSameStoreEveryTime) {
    const uint64_t first = TowerHourOfPlay::Play();
    const uint64_t second = TowerHourOfPlay::Play();
    EXPECT_EQ(first, second);
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%016llx", static_cast<unsigned long long>(first));
    EXPECT_EQ(first, kGolden) << "the store after an hour hashes to " << shown;
}

}  // namespace
