// The level of one upgradable thing (a floor or the elevator): level, next price and two running figures.
#pragma once

#include "core/ElevatorRecord.h"
#include "core/GoldAmount.h"
#include "core/ShaftRecord.h"
#include "platform/Behaviour.h"

class Shaft;

class BaseUpgrade : public pt::Behaviour {
public:
    // The last levels play can reach, as the records allow them: a level beyond would be
    // written into a record that the next start has to refuse as damaged.
    static constexpr int32_t kLastFloorLevel = ShaftRecord::kLastLevel;
    static constexpr int32_t kLastElevatorLevel = ElevatorRecord::kLastLevel;

    int32_t CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int32_t v) { currentLevel_ = v; }
    GoldAmount UpgradeCost() const { return upgradeCost_; }
    void SetUpgradeCost(GoldAmount v) { upgradeCost_ = v; }
    float BoostingTime() const { return boostingTime_; }
    void SetBoostingTime(float v) { boostingTime_ = v; }
    float OffLineRevenue() const { return offLineRevenue_; }
    void SetOffLineRevenue(float v) { offLineRevenue_ = v; }

    // One upgrade: pays the price, raises the level and applies the level's effects, then
    // saves once, so the payment and what it bought become durable together. Without the
    // gold (or at the last level) it only plays the upgrade sound.
    void Upgrade();
    // The same single upgrade, repeated while the wallet holds its price, at most `count`
    // times (the panel's x10 and Max), then one save and one sound. The levels gained.
    int32_t UpgradeTimes(int32_t count);
    // Whether a level can still be bought from `level`: a floor stops at its last.
    bool CanRiseFrom(int32_t level) const;
    // The price of the next upgrade once `level` is reached, as an upgrade to it computes it.
    GoldAmount CostAfterReaching(int32_t level) const;

    void OnLoad() override;
    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;

protected:
    // The effects of the level just reached; CurrentLevel and UpgradeCost are already the new ones.
    virtual void UpgradeExuate();

    pt::Ref<Shaft> _shaft;

private:
    // Payment, next price and level step; false when the wallet could not pay.
    bool UpgradeComplate();

    int32_t currentLevel_ = 0;
    GoldAmount upgradeCost_ = 0;
    float boostingTime_ = 0;
    float offLineRevenue_ = 0;
};
