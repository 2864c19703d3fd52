// The mini-games' gold per win: the reward rate taken from the stored offline total, and safe whole numbers.
#pragma once

#include <cstdint>

#include "core/GoldAmount.h"

namespace pt {
class SettingsStore;
}

class MiniGameReward {
public:
    // The stored offline total ("TOTAL_OFFLINE", 24 when absent) over 60, truncated, and at
    // least 1: a new player still earns something, and a damaged negative total never makes a
    // win take gold out of the wallet.
    static float Rate(const pt::SettingsStore& store);
    // Truncates toward zero like a plain cast, but a value outside the 32-bit range (a field
    // written by hand, a run of years) saturates and NaN gives 0 instead of undefined behaviour.
    static int32_t Whole(float value);
    // The product of two whole numbers as gold, computed wide so it cannot overflow.
    static GoldAmount Gold(int64_t a, int64_t b);
};
