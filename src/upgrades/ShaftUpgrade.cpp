/*
 * Applies one reached level to a floor: its cooks, its own upgrade figures and the two game-wide
 * totals in the settings store. The base step runs first, then the cooks are raised, and the
 * offline gain is worked out from the load they have by then. Writing the floor record comes last,
 * so the stored text holds the finished figures.
 */
#include "upgrades/ShaftUpgrade.h"

#include <string>

#include "core/Deposit.h"
#include "core/ExactGold.h"
#include "core/ShaftRecord.h"
#include "core/kTagManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeFormula.h"

void ShaftUpgrade::Reflect(pt::Fields& f) {
    BaseUpgrade::Reflect(f);
    f.Method("WriteRecord", this, &ShaftUpgrade::WriteRecord);
}

void ShaftUpgrade::UpgradeExuate() {
    BaseUpgrade::UpgradeExuate();
    Shaft& shaft = *_shaft;
    const int32_t level = CurrentLevel();
    const int64_t basis = shaft.OldFloorCost();
    // Comes before the loop over the cooks, so a cook added at level 10 or 35 gets this level's
    // raise too.
    if (level == 10 || level == 35) shaft.createChef();

    // With a basis of 700 and level 12 the raise is 700 / 70 x 12 = 120 for each cook.
    const int64_t raise = UpgradeFormula::FloorLoadStep(basis, level);
    // Decided once, on the first cook's figures, which the floor copies to the others each
    // frame: the cooks of a floor always walk alike.
    const ShaftChef& first = *shaft.Chefs().front();
    // Must be read before the loop, which raises this same cook; the walk test needs the load from
    // before the raise.
    const GoldAmount firstLoad = first.CollectCapacity();
    const float walk = first.MoveSpeed();
    const bool longer =
        UpgradeFormula::FloorWalkAfter(level, walk, firstLoad, firstLoad + static_cast<GoldAmount>(raise)) != walk;
    for (const pt::Ref<ShaftChef>& chef : shaft.Chefs()) {
        const GoldAmount load = chef->CollectCapacity() + static_cast<GoldAmount>(raise);
        chef->SetCollectCapacity(load);
        chef->SetCollectPerSecond(load * 0.25);
        if (longer) chef->setSpeed(chef->MoveSpeed() + UpgradeFormula::kFloorWalkStep);
    }

    auto& store = GetEngine().Store();
    const int32_t boosting = store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0);
    const int32_t boost = UpgradeFormula::FloorBoostStep(level);
    SetBoostingTime(BoostingTime() + static_cast<float>(boost));
    store.SetInt(kTagManager::TOTAL_BOOSTING_KEY, UpgradeFormula::AddToTotal(boosting, boost));

    const int32_t offline = store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 0);
    // Reads the first cook again after his raise. With a load of 235 and a basis of 700, level 10
    // gives (235 - 10) / 25 = 9, and level 9 gives 225 / 10, cut to 22.
    const int64_t gain =
        UpgradeFormula::FloorOfflineStep(ExactGold::Rounded(shaft.Chefs().front()->CollectCapacity()), basis, level);
    if (level % 3 == 0) pt::Log::Game(std::to_string(offline));
    SetOffLineRevenue(OffLineRevenue() + static_cast<float>(gain));
    store.SetInt(kTagManager::TOTAL_OFFLINE_KEY, UpgradeFormula::AddToTotal(offline, gain));

    WriteRecord();
}

void ShaftUpgrade::WriteRecord() {
    Shaft& shaft = *_shaft;
    // The floor must have at least one cook, since the front of the list is used unchecked.
    const ShaftChef& first = *shaft.Chefs().front();
    ShaftRecord record;
    record.boostingTime = BoostingTime();
    record.offLineRevenue = OffLineRevenue();
    record.chefCount = static_cast<int32_t>(shaft.Chefs().size());
    record.firstChefCapacity = ExactGold::Rounded(first.CollectCapacity());
    record.depositGold = ExactGold::Rounded(shaft.ShaftDeposit().CurrentGold());
    record.firstChefMoveSpeed = first.MoveSpeed();
    record.currentLevel = CurrentLevel();
    record.oldFloorCost = shaft.OldFloorCost();
    record.upgradeCost = ExactGold::Rounded(UpgradeCost());
    const std::string key = "SHAFT" + std::to_string(shaft.ShaftID());
    auto& store = GetEngine().Store();
    store.SetString(key, record.Format());
    // The record keeps 7 digits; the load beside it to the last bit, so a restart keeps it.
    store.SetString(ShaftRecord::CapacityKey(key), ExactGold::Text(first.CollectCapacity()));
}
