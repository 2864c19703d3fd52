#include "upgrades/BaseUpgrade.h"

#include <string>

#include "core/kTagManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "production/Shaft.h"

void BaseUpgrade::Reflect(pt::Fields& f) {
    f.Property("CurrentLevel", pt::FieldRole::Code, [this] { return currentLevel_; },
               [this](int32_t v) { currentLevel_ = v; })
        .Property("UpgradeCost", pt::FieldRole::Code, [this] { return upgradeCost_; },
                  [this](float v) { upgradeCost_ = v; })
        .Property("BoostingTime", pt::FieldRole::Code, [this] { return boostingTime_; },
                  [this](float v) { boostingTime_ = v; })
        .Property("OffLineRevenue", pt::FieldRole::Code, [this] { return offLineRevenue_; },
                  [this](float v) { offLineRevenue_ = v; })
        .Code("_shaft", _shaft);
}

void BaseUpgrade::OnLoad() { _shaft = Object().GetComponent<Shaft>(); }

void BaseUpgrade::FirstFrame() {
    auto& store = GetEngine().Store();
    if (Shaft* shaft = _shaft.Get()) {
        const int64_t basis = shaft->OldFloorCost();
        if (shaft->ShaftID() != 0) {
            if (currentLevel_ != 0) return;  // already restored from its record
            upgradeCost_ = static_cast<float>(basis + basis / 6);
            return;
        }
        if (!store.GetString("SHAFT0").empty()) return;
        pt::Log::Game(">>>>>>>>>>>");
        currentLevel_ = 1;
        upgradeCost_ = static_cast<float>(basis + basis / 6);
        return;
    }
    if (store.GetString(kTagManager::Elevator_KEY).size() <= 4) {
        currentLevel_ = 1;
        upgradeCost_ = 480;
    }
}
