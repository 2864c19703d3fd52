// The price, increment and total arithmetic of the upgrades, in one place so the upgrade, the widgets' restore and the
// panel agree.
#pragma once

#include <cstdint>

#include "core/GoldAmount.h"

// Everything here is widened to 64 bits and saturates instead of overflowing: a price or an
// increment computed in two places (an upgrade now, a restore after a restart) must come out
// the same, and neither may leave the range at a high level.
class UpgradeFormula {
public:
    // 1 + (0 + 1 + ... + k). Floors use k = level + 1 and the elevator k = level + 2, with the
    // level before the upgrade. Exact for every k a 32-bit level can give.
    static int64_t UpgradeVector(int64_t k);

    // A floor's price once it has reached `level`, from its price basis: c + (c / 6) x v in
    // float arithmetic, the division, then the product, then the sum each rounded to a float.
    static float FloorCost(int64_t oldFloorCost, int32_t level);
    // A floor without a record: basis + basis / 6 on the whole numbers, then as a float.
    static float FloorStartCost(int64_t oldFloorCost);

    // The elevator's price once it has reached `level`, without the fixed 480: v x (level + 19)
    // with v the vector for k = level + 1. The "Cost : " log line shows this figure.
    static int64_t ElevatorCostStep(int32_t level);
    static float ElevatorCost(int32_t level);
    static constexpr float kElevatorStartCost = 480;

    // What reaching `level` adds to the elevator's capacity: level x (level + 25) x t + 250,
    // t = 0 + 1 + ... + (level - 1).
    static int64_t ElevatorCapacityStep(int32_t level);

    // What reaching `level` does to a floor's figures: the upgrade applies these and the panel's
    // "+" column shows them, so the column is the change the next upgrade makes.
    static int32_t FloorBoostStep(int32_t level);                       // 3 at multiples of 5, else 2
    static int64_t FloorLoadStep(int64_t oldFloorCost, int32_t level);  // added to every cook's load
    // Added to the offline figure and total, from the first cook's load after the level's raise.
    static int64_t FloorOfflineStep(float firstLoadAfter, int64_t oldFloorCost, int32_t level);
    // A cook's walk (seconds, each way) once `level` is reached: 0.2 s longer at multiples of
    // 12, unless that would make the floor yield less than before the upgrade. A cook yields
    // his load per cycle of cooking and two walks; no multiple of 12 adds a cook, so comparing
    // one cook's yield before and after is comparing the floor's.
    static float FloorWalkAfter(int32_t level, float walk, GoldAmount loadBefore, GoldAmount loadAfter);
    static constexpr float kFloorWalkStep = 0.2f;
    // What reaching `level` does to the elevator's figures.
    static float ElevatorBoostStep(int32_t level);    // 4 at multiples of 4, else 0.5
    static float ElevatorOfflineStep(int32_t level);  // 3 at multiples of 7, else 1
    // A delivery man's walk once `level` is reached: at multiples of 4, 0.2 s shorter for
    // every man who walks longer than kQuickestDeliveryWalk, and never below it.
    static float DeliveryWalkAfter(int32_t level, float walk);
    // What each delivery man takes per trip with the elevator at `capacity`: half of it, but
    // never less than a man carries before any upgrade, so the first levels (half of 404 at
    // level 2) do not make the men carry less than they did.
    static GoldAmount DeliveryLoad(GoldAmount capacity);
    static constexpr float kQuickestDeliveryWalk = 0.8f;

    // Cooks and delivery men a level can have produced: a damaged record asking for more is
    // held to these, so it cannot make the game create objects without end.
    static int32_t CooksAtLevel(int32_t level);
    static int32_t DeliveryMenAtLevel(int32_t level);
    // Levels that add a delivery man: 10, 20, 30, then every 30th.
    static bool AddsDeliveryMan(int64_t level);

    // A game-wide total raised by an amount: computed in 64 bits, held to the 32-bit range the
    // store keeps, so a late floor's quarter price cannot wrap the total negative.
    static int32_t AddToTotal(int32_t total, int64_t amount);
    // A float truncated toward zero into 64 bits; NaN gives 0, values beyond the range its ends.
    static int64_t TruncateToInt64(float value);

    static int64_t SaturatingAdd(int64_t a, int64_t b);
    static int64_t SaturatingMultiply(int64_t a, int64_t b);
};
