// The level of one upgradable thing (a floor or the elevator): level, next price and two running figures.
#pragma once

#include "platform/Behaviour.h"

class Shaft;

class BaseUpgrade : public pt::Behaviour {
public:
    int32_t CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int32_t v) { currentLevel_ = v; }
    float UpgradeCost() const { return upgradeCost_; }
    void SetUpgradeCost(float v) { upgradeCost_ = v; }
    float BoostingTime() const { return boostingTime_; }
    void SetBoostingTime(float v) { boostingTime_ = v; }
    float OffLineRevenue() const { return offLineRevenue_; }
    void SetOffLineRevenue(float v) { offLineRevenue_ = v; }

    void OnLoad() override;
    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;

protected:
    pt::Ref<Shaft> _shaft;

private:
    int32_t currentLevel_ = 0;
    float upgradeCost_ = 0;
    float boostingTime_ = 0;
    float offLineRevenue_ = 0;
};
