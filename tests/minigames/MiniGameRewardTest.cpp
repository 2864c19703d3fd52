/*
 * Checks the arithmetic behind mini-game pay: the rate read from a store, the cut to whole units,
 * and the product of the two, each at its limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "minigames/MiniGameReward.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"

TEST(MiniGameReward, RateIsTheOfflineTotalPerMinuteAndAtLeastOne) {
    struct Case {
        int32_t stored;
        float rate;
    };
    // The rate is a whole division by 60 with a floor of 1: 119 gives 1, 179 gives 2, and zero or
    // negative totals give 1.
    const Case cases[] = {{0, 1}, {119, 1}, {120, 2}, {179, 2}, {600, 10}, {-600, 1}};
    for (const Case& c : cases) {
        pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>());
        store.SetInt("TOTAL_OFFLINE", c.stored);
        EXPECT_EQ(MiniGameReward::Rate(store), c.rate) << "stored " << c.stored;
    }
    // The absent total's 24 is under 60, so the floor applies here too.
    pt::SettingsStore empty(std::make_unique<pt::MemoryStoreBackend>());
    EXPECT_EQ(MiniGameReward::Rate(empty), 1.0f) << "absent reads as 24";
}

TEST(MiniGameReward, WholeTruncatesAndSaturates) {
    // Fractions are cut toward zero, out-of-range values stop at the int32 limits, and NaN becomes
    // 0.
    EXPECT_EQ(MiniGameReward::Whole(7.9f), 7);
    EXPECT_EQ(MiniGameReward::Whole(0.4f), 0);
    EXPECT_EQ(MiniGameReward::Whole(-0.02f), 0);
    EXPECT_EQ(MiniGameReward::Whole(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(MiniGameReward::Whole(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(MiniGameReward::Whole(std::nanf("")), 0);
    // The pay is the exact product, not its float rounding (8589934592).
    EXPECT_EQ(MiniGameReward::Gold(4, std::numeric_limits<int32_t>::max()), 8589934588.0);
}
