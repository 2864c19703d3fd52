/*
 * Holds the stateless arithmetic behind upgrade prices, increments and limits. Whole-number steps
 * go through the saturating helpers, so a result too large for 64 bits stops at the end of the
 * range and does not wrap. Floats come back to whole numbers through one truncation that also
 * handles NaN and values out of range.
 */
#include "upgrades/UpgradeFormula.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"

namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

}  // namespace

int64_t UpgradeFormula::SaturatingAdd(int64_t a, int64_t b) {
    int64_t out;
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMax64 : kMin64;
    return out;
}

int64_t UpgradeFormula::SaturatingMultiply(int64_t a, int64_t b) {
    int64_t out;
    if (__builtin_mul_overflow(a, b, &out)) return (a < 0) != (b < 0) ? kMin64 : kMax64;
    return out;
}

// For k = 3 this is 3 x 4 / 2 + 1 = 7.
int64_t UpgradeFormula::UpgradeVector(int64_t k) {
    // k (k + 1) is even, so the halving is exact wherever the product is.
    return SaturatingAdd(SaturatingMultiply(k, SaturatingAdd(k, 1)) / 2, 1);
}

// A basis of 600 at level 3 gives v = 7 and a price of 600 + 100 x 7 = 1300.
float UpgradeFormula::FloorCost(int64_t oldFloorCost, int32_t level) {
    const float c = static_cast<float>(oldFloorCost);
    const float v = static_cast<float>(UpgradeVector(level));
    const float share = c / 6.0f;
    const float step = share * v;
    return c + step;
}

float UpgradeFormula::FloorStartCost(int64_t oldFloorCost) {
    return static_cast<float>(SaturatingAdd(oldFloorCost, oldFloorCost / 6));
}

int64_t UpgradeFormula::ElevatorCostStep(int32_t level) {
    const int64_t n = level;
    // Level 1 gives the vector for 2, which is 4, times 20 = 80; ElevatorCost adds 480 and returns
    // 560.
    return SaturatingMultiply(UpgradeVector(n + 1), n + 19);
}

float UpgradeFormula::ElevatorCost(int32_t level) {
    return static_cast<float>(SaturatingAdd(ElevatorCostStep(level), static_cast<int64_t>(kElevatorStartCost)));
}

int64_t UpgradeFormula::ElevatorCapacityStep(int32_t level) {
    const int64_t n = level;
    const int64_t t = n * (n - 1) / 2;  // exact: |n| < 2^31
    // Level 2 gives t = 1 and adds 2 x 27 x 1 + 250 = 304.
    return SaturatingAdd(SaturatingMultiply(n * (n + 25), t), 250);
}

int32_t UpgradeFormula::FloorBoostStep(int32_t level) { return level % 5 == 0 ? 3 : 2; }

// The whole division drops the remainder: at level 5 a basis of 199 adds 5, while 200 adds 200 /
// 70 x 5 = 10.
int64_t UpgradeFormula::FloorLoadStep(int64_t oldFloorCost, int32_t level) {
    // Cheap floors grow by the level alone; dearer ones by a seventieth of their basis per level.
    return oldFloorCost >= -199 && oldFloorCost <= 199 ? level : SaturatingMultiply(oldFloorCost / 70, level);
}

int64_t UpgradeFormula::FloorOfflineStep(float firstLoadAfter, int64_t oldFloorCost, int32_t level) {
    // NOLINTNEXTLINE(bugprone-integer-division): whole gold, as the basis grows
    const float above = firstLoadAfter - static_cast<float>(oldFloorCost / 70);
    return TruncateToInt64(level % 3 != 0 ? above / 25.0f : above / 10.0f);
}

float UpgradeFormula::FloorWalkAfter(int32_t level, float walk, GoldAmount loadBefore, GoldAmount loadAfter) {
    if (level % 12 != 0) return walk;
    const float longer = walk + kFloorWalkStep;
    // loadAfter / (cook + 2 longer) >= loadBefore / (cook + 2 walk), cross-multiplied in double
    // so a last-bit rounding of either quotient cannot tip the choice.
    const double cook = ShaftChef::kCookSeconds;
    const double before = loadBefore * (cook + 2.0 * static_cast<double>(longer));
    const double after = loadAfter * (cook + 2.0 * static_cast<double>(walk));
    // A tie takes the longer walk; a NaN load fails the comparison and keeps the old one.
    return after >= before ? longer : walk;
}

float UpgradeFormula::ElevatorBoostStep(int32_t level) { return level % 4 == 0 ? 4.0f : 0.5f; }

float UpgradeFormula::ElevatorOfflineStep(int32_t level) { return level % 7 == 0 ? 3.0f : 1.0f; }

float UpgradeFormula::DeliveryWalkAfter(int32_t level, float walk) {
    // Written as a negated test so that a NaN walk is also returned unchanged. A walk of 0.9 would
    // drop to 0.7 and is held at 0.8.
    if (level % 4 != 0 || !(walk > kQuickestDeliveryWalk)) return walk;
    return std::max(walk - 0.2f, kQuickestDeliveryWalk);
}

GoldAmount UpgradeFormula::DeliveryLoad(GoldAmount capacity) {
    return std::max(capacity * 0.5, GoldAmount{Delivery_Man::kStartLoad});
}

int32_t UpgradeFormula::CooksAtLevel(int32_t level) { return 1 + (level >= 10 ? 1 : 0) + (level >= 35 ? 1 : 0); }

// Level 30 adds a man and so does 60, but 40 and 50 do not.
bool UpgradeFormula::AddsDeliveryMan(int64_t level) {
    return (level <= 30 && level % 10 == 0) || (level > 30 && level % 30 == 0);
}

int32_t UpgradeFormula::DeliveryMenAtLevel(int32_t level) {
    // The elevator starts at level 1 with one man; the levels reached from there are 2, 3, ...
    if (level < 10) return 1;
    if (level < 30) return 1 + level / 10;
    // The 3 stands for levels 10, 20 and 30, and the bracket counts further multiples of 30: level
    // 30 gives 4 men, level 60 gives 5. It must stay in step with AddsDeliveryMan.
    return 1 + 3 + (level / 30 - 1);
}

int32_t UpgradeFormula::AddToTotal(int32_t total, int64_t amount) {
    const int64_t sum = SaturatingAdd(total, amount);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

int64_t UpgradeFormula::TruncateToInt64(float value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exact as a float; anything at or above it does not fit.
    constexpr float kTwoTo63 = 9223372036854775808.0f;
    if (value >= kTwoTo63) return kMax64;
    // Strictly below, because -2^63 itself fits. Both range tests must precede the cast, which is
    // undefined for a float out of range.
    if (value < -kTwoTo63) return kMin64;
    return static_cast<int64_t>(value);
}
