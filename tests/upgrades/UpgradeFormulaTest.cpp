// Prices, increments and totals of the upgrades, against the worked values and against the old 32-bit sums where those
// did not overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "upgrades/UpgradeFormula.h"

namespace {

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

struct FloorPrice {
    int64_t basis;
    int32_t level;
    float price;
};

TEST(UpgradeFormula, FloorPricesGrowFromTheBasis) {
    const FloorPrice cases[] = {
        // The first floor after a first run.
        {12, 1, 16},
        {12, 2, 20},
        {12, 3, 26},
        {12, 4, 34},
        {12, 5, 44},
        {12, 6, 56},
        // A bought floor with basis 60 and one with 600.
        {60, 1, 80},
        {60, 2, 100},
        {60, 3, 130},
        {600, 1, 800},
        // The last level of a floor with the first floor's basis: 12 + 2 x 1276.
        {12, 50, 2564},
    };
    for (const FloorPrice& c : cases)
        EXPECT_EQ(UpgradeFormula::FloorCost(c.basis, c.level), c.price) << c.basis << " at level " << c.level;
    EXPECT_EQ(UpgradeFormula::FloorStartCost(60), 70);
    EXPECT_EQ(UpgradeFormula::FloorStartCost(600), 700);
    EXPECT_EQ(UpgradeFormula::FloorStartCost(12), 14);
    // The basis division is whole-number: 1000 / 6 is 166.
    EXPECT_EQ(UpgradeFormula::FloorStartCost(1000), 1166);
    // The largest basis the floor prices reach does not wrap.
    EXPECT_EQ(UpgradeFormula::FloorStartCost(kMax64), static_cast<float>(kMax64));
}

TEST(UpgradeFormula, ElevatorPricesFromTheStart) {
    struct Row {
        int32_t level;
        int64_t step;
        float price;
    };
    const Row rows[] = {{2, 147, 627}, {3, 242, 722}, {4, 368, 848}, {5, 24 * 22, 24 * 22 + 480}};
    for (const Row& r : rows) {
        EXPECT_EQ(UpgradeFormula::ElevatorCostStep(r.level), r.step) << r.level;
        EXPECT_EQ(UpgradeFormula::ElevatorCost(r.level), r.price) << r.level;
    }
    EXPECT_EQ(UpgradeFormula::UpgradeVector(3), 7);
}

// Below the levels where the old 32-bit sums overflowed, the 64-bit ones give the same floats.
TEST(UpgradeFormula, WideSumsMatchTheNarrowOnesBelowTheirOverflow) {
    int32_t lastPrice = 0, lastCapacity = 0;
    for (int32_t level = 2; level < 5000; ++level) {
        int32_t v, cost;
        const int32_t l = level - 1;  // the level before the upgrade
        if (!__builtin_mul_overflow((l + 2), (l + 3), &v) && !__builtin_mul_overflow(1 + v / 2, l + 20, &cost) &&
            !__builtin_add_overflow(cost, 480, &cost)) {
            EXPECT_EQ(UpgradeFormula::ElevatorCost(level), static_cast<float>(cost)) << level;
            lastPrice = level;
        }
        const int32_t t = level * (level - 1) / 2;
        int32_t g;
        if (!__builtin_mul_overflow(level * (level + 25), t, &g) && !__builtin_add_overflow(g, 250, &g)) {
            EXPECT_EQ(static_cast<float>(UpgradeFormula::ElevatorCapacityStep(level)), static_cast<float>(g)) << level;
            lastCapacity = level;
        }
    }
    // Where the overflow used to begin: the capacity from level 251, the price in the sixteen hundreds.
    EXPECT_EQ(lastCapacity, 250);
    EXPECT_GT(lastPrice, 1599);
    EXPECT_LT(lastPrice, 1700);
}

TEST(UpgradeFormula, HighLevelsKeepRisingAndSaturateAtTheEnd) {
    for (int32_t level = 2; level < 200'000; ++level) {
        ASSERT_GT(UpgradeFormula::ElevatorCost(level + 1), UpgradeFormula::ElevatorCost(level)) << level;
        ASSERT_GE(UpgradeFormula::ElevatorCapacityStep(level + 1), UpgradeFormula::ElevatorCapacityStep(level));
    }
    EXPECT_EQ(UpgradeFormula::ElevatorCostStep(kMax32), kMax64);
    EXPECT_EQ(UpgradeFormula::ElevatorCapacityStep(kMax32), kMax64);
    EXPECT_TRUE(std::isfinite(UpgradeFormula::FloorCost(kMax64, kMax32)));
}

TEST(UpgradeFormula, ElevatorCapacityIncrements) {
    EXPECT_EQ(UpgradeFormula::ElevatorCapacityStep(2), 304);
    EXPECT_EQ(UpgradeFormula::ElevatorCapacityStep(3), 502);
    EXPECT_EQ(UpgradeFormula::ElevatorCapacityStep(4), 946);
}

TEST(UpgradeFormula, CountsALevelCanHaveProduced) {
    const int32_t cooks[][2] = {{0, 1}, {9, 1}, {10, 2}, {34, 2}, {35, 3}, {50, 3}};
    for (const auto& c : cooks) EXPECT_EQ(UpgradeFormula::CooksAtLevel(c[0]), c[1]) << c[0];
    // The men the upgrades from level 1 add, counted one level at a time.
    int32_t men = 1;
    for (int32_t level = 2; level <= 1000; ++level) {
        men += UpgradeFormula::AddsDeliveryMan(level) ? 1 : 0;
        ASSERT_EQ(UpgradeFormula::DeliveryMenAtLevel(level), men) << level;
    }
    EXPECT_EQ(UpgradeFormula::DeliveryMenAtLevel(1), 1);
    EXPECT_EQ(UpgradeFormula::DeliveryMenAtLevel(-5), 1);
}

TEST(UpgradeFormula, TotalsSaturateAtTheLargest32BitValue) {
    EXPECT_EQ(UpgradeFormula::AddToTotal(4, 3), 7);
    EXPECT_EQ(UpgradeFormula::AddToTotal(kMax32 - 1, 2), kMax32);
    EXPECT_EQ(UpgradeFormula::AddToTotal(100, int64_t{1} << 40), kMax32);
    EXPECT_EQ(UpgradeFormula::AddToTotal(100, kMax64), kMax32);
    EXPECT_EQ(UpgradeFormula::AddToTotal(kMax32, 0), kMax32);
    EXPECT_EQ(UpgradeFormula::AddToTotal(-5, 3), -2);
}

TEST(UpgradeFormula, TruncationIntoSixtyFourBitsIsDefinedEverywhere) {
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(2.9f), 2);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(-2.9f), -2);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(1.7f), 1);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(std::nanf("")), 0);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(1e30f), kMax64);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(-1e30f), kMin64);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(9223372036854775808.0f), kMax64);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(-9223372036854775808.0f), kMin64);
    EXPECT_EQ(UpgradeFormula::TruncateToInt64(std::numeric_limits<float>::infinity()), kMax64);
}

}  // namespace
