// What the upgrade panel's x10 and Max would buy with the gold at hand, worked out before the tap.
#pragma once

#include <cstdint>

#include "core/GoldAmount.h"

class BaseUpgrade;

class UpgradeBatch {
public:
    // Max buys levels while the wallet holds the price, but never more than this in one tap:
    // the elevator's last level is far off, and a wallet far above its prices never runs dry.
    static constexpr int32_t kMaxLevelsAtOnce = 1000;

    struct Plan {
        int32_t levels = 0;    // bought by the tap
        GoldAmount total = 0;  // their prices together
        int32_t reached = 0;   // the level afterwards
    };

    // The same steps as BaseUpgrade::UpgradeTimes, on the wallet's gold, without buying.
    static Plan Preview(const BaseUpgrade& upgrade, GoldAmount wallet, int32_t count);
};
