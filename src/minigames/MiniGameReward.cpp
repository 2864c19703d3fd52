#include "minigames/MiniGameReward.h"

#include <cmath>
#include <limits>

#include "core/kTagManager.h"
#include "platform/SettingsStore.h"

float MiniGameReward::Rate(const pt::SettingsStore& store) {
    const int32_t total = store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24);
    const int32_t q = total / 60;
    return q < 1 ? 1.0f : static_cast<float>(q);
}

int32_t MiniGameReward::Whole(float value) {
    if (std::isnan(value)) return 0;
    // 2^31 is exact as a float; anything at or beyond it does not fit.
    constexpr float kLimit = 2147483648.0f;
    if (value >= kLimit) return std::numeric_limits<int32_t>::max();
    if (value < -kLimit) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

GoldAmount MiniGameReward::Gold(int64_t a, int64_t b) {
    // Both factors come from 32-bit values, so the product fits in 64 bits.
    return static_cast<GoldAmount>(a * b);
}
