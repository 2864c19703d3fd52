#include "upgrades/BaseUpgrade.h"

#include <string>

#include "ads/AdsManager.h"
#include "core/ElevatorRecord.h"
#include "core/GoldManager.h"
#include "core/ShaftRecord.h"
#include "core/kTagManager.h"
#include "flow/Sounds.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "production/Shaft.h"
#include "upgrades/UpgradeFormula.h"

void BaseUpgrade::Reflect(pt::Fields& f) {
    f.Property(
         "CurrentLevel", pt::FieldRole::Code, [this] { return currentLevel_; },
         [this](int32_t v) { SetCurrentLevel(v); })
        .Property(
            "UpgradeCost", pt::FieldRole::Code, [this] { return upgradeCost_; },
            [this](GoldAmount v) { SetUpgradeCost(v); })
        .Property(
            "BoostingTime", pt::FieldRole::Code, [this] { return boostingTime_; },
            [this](float v) { boostingTime_ = v; })
        .Property(
            "OffLineRevenue", pt::FieldRole::Code, [this] { return offLineRevenue_; },
            [this](float v) { offLineRevenue_ = v; })
        .Code("_shaft", _shaft)
        .Method("Upgrade", this, &BaseUpgrade::Upgrade);
}

void BaseUpgrade::OnLoad() { _shaft = Object().GetComponent<Shaft>(); }

void BaseUpgrade::FirstFrame() {
    auto& store = GetEngine().Store();
    if (Shaft* shaft = _shaft.Get()) {
        const int64_t basis = shaft->OldFloorCost();
        if (shaft->ShaftID() != 0) {
            if (currentLevel_ != 0) return;  // already restored from its record
            SetUpgradeCost(UpgradeFormula::FloorStartCost(basis));
            return;
        }
        // A damaged record counts as none here too, as it does for the floor widget, which
        // then writes the first floor's start values; the widget says so in the log.
        const std::string text = store.GetString("SHAFT0");
        if (!ShaftRecord::IsAbsent(text) && ShaftRecord::Parse(text)) return;
        pt::Log::Game(">>>>>>>>>>>");
        SetCurrentLevel(1);
        SetUpgradeCost(UpgradeFormula::FloorStartCost(basis));
        return;
    }
    const std::string text = store.GetString(kTagManager::Elevator_KEY);
    if (!ElevatorRecord::IsAbsentForUpgrade(text)) {
        if (ElevatorRecord::Parse(text)) return;
        // Every text the elevator widget would read passes this test first, so this is the one
        // place that reports a damaged elevator record; the widget then restores nothing.
        pt::Log::Warn("game", std::string("record under ") + kTagManager::Elevator_KEY +
                                  " is damaged; the elevator starts from level 1");
    }
    SetCurrentLevel(1);
    SetUpgradeCost(UpgradeFormula::kElevatorStartCost);
}

void BaseUpgrade::Upgrade() {
    if (CanRiseFrom(currentLevel_) && UpgradeComplate()) {
        UpgradeExuate();
        GetEngine().Store().Save();
    }
    Sounds::Instance().PlayUpdate();
}

int32_t BaseUpgrade::UpgradeTimes(int32_t count) {
    int32_t gained = 0;
    while (gained < count && CanRiseFrom(currentLevel_) && UpgradeComplate()) {
        UpgradeExuate();
        ++gained;
    }
    if (gained > 0) GetEngine().Store().Save();
    Sounds::Instance().PlayUpdate();
    return gained;
}

bool BaseUpgrade::CanRiseFrom(int32_t level) const { return level < (_shaft ? kLastFloorLevel : kLastElevatorLevel); }

GoldAmount BaseUpgrade::CostAfterReaching(int32_t level) const {
    if (const Shaft* shaft = _shaft.Get()) return UpgradeFormula::FloorCost(shaft->OldFloorCost(), level);
    return UpgradeFormula::ElevatorCost(level);
}

bool BaseUpgrade::UpgradeComplate() {
    // The wallet writes the payment now and the save comes at the end of Upgrade, after the
    // level, the record and the totals are written too: a kill in between loses neither alone.
    if (!GoldManager::Instance().RemoveGoldWithoutSave(upgradeCost_)) return false;
    const int32_t reached = currentLevel_ + 1;
    if (!_shaft) {
        pt::Log::Game("UpgradeVactor : " + std::to_string(UpgradeFormula::UpgradeVector(int64_t{reached} + 1)));
        pt::Log::Game("Level : " + std::to_string(reached));
        pt::Log::Game("Cost : " + std::to_string(UpgradeFormula::ElevatorCostStep(reached)));
    }
    SetUpgradeCost(CostAfterReaching(reached));
    SetCurrentLevel(reached);
    return true;
}

void BaseUpgrade::UpgradeExuate() {
    // Not while the player is still tapping the upgrade button: when the panel closes.
    if (currentLevel_ >= 5) AdsManager::Instance().ShowInterstitialWhenUpgradePanelCloses();
}
