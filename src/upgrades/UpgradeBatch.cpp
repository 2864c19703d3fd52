/*
 * Plays a repeated purchase on local copies of level and wallet, paying each level's price before
 * asking the next, until the count, the gold or the climb runs out.
 */
#include "upgrades/UpgradeBatch.h"

#include "upgrades/BaseUpgrade.h"

UpgradeBatch::Plan UpgradeBatch::Preview(const BaseUpgrade& upgrade, GoldAmount wallet, int32_t count) {
    Plan plan;
    int32_t level = upgrade.CurrentLevel();
    GoldAmount cost = upgrade.UpgradeCost();
    // The wallet's own test: a NaN price is never paid.
    while (plan.levels < count && upgrade.CanRiseFrom(level) && wallet >= cost) {
        wallet -= cost;
        plan.total += cost;
        ++level;
        ++plan.levels;
        cost = upgrade.CostAfterReaching(level);
    }
    plan.reached = level;
    return plan;
}
