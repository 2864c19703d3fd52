#include "upgrades/ElevetorUI.h"

#include <bit>
#include <optional>
#include <string>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "core/ElevatorRecord.h"
#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Reflection.h"
#include "platform/SettingsStore.h"
#include "platform/SpriteRenderer.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/UpgradeFormula.h"

void ElevetorUI::Reflect(pt::Fields& f) {
    f.Scene("currentGold", currentGold)
        .Scene("deposit", deposit)
        .Code("elevatorUpgrade", elevatorUpgrade)
        .Code("elevator", elevator)
        .Scene("upgradeButton", upgradeButton)
        .Scene("upgradeReady", upgradeReady)
        .Scene("upgradeTooDear", upgradeTooDear)
        .Method("OpenElevatorUpgrade", this, &ElevetorUI::OpenElevatorUpgrade);
}

void ElevetorUI::FirstFrame() {
    elevatorUpgrade = Object().GetComponent<ElevatorUpgrade>();
    elevator = Object().GetComponent<Elevetor>();
    const std::string text = GetEngine().Store().GetString(kTagManager::Elevator_KEY);
    if (ElevatorRecord::IsAbsentForWidget(text)) return;
    // A damaged record was already reported by the upgrade's start rule, which then set level 1.
    if (const std::optional<ElevatorRecord> record = ElevatorRecord::Parse(text)) Restore(*record);
}

void ElevetorUI::Restore(const ElevatorRecord& record) {
    ElevatorUpgrade& upgrade = *elevatorUpgrade;
    Elevetor& lift = *elevator;
    upgrade.SetBoostingTime(record.boostingTime);
    upgrade.SetOffLineRevenue(record.offLineRevenue);
    // Before the men are added: they are copies of the first man and take his walking time.
    lift.Chefs().front()->SetSpeed(record.firstManMoveSpeed);
    int32_t men = record.deliveryManCount;
    const int32_t most = UpgradeFormula::DeliveryMenAtLevel(record.currentLevel);
    if (men > most) {
        pt::Log::Warn("game", std::string("record under ") + kTagManager::Elevator_KEY + " asks for " +
                                  std::to_string(men) + " delivery men at level " +
                                  std::to_string(record.currentLevel) + "; the elevator gets " + std::to_string(most));
        men = most;
    }
    for (int32_t i = 1; i < men; ++i) lift.CreateDelivery();
    // The record holds the whole capacity, scene value included: assigned, not added.
    lift.initialCapacity =
        ExactGold::ReadBeside(GetEngine().Store(), ElevatorRecord::CapacityKey(), record.initialCapacity);
    lift.SetSpeed(record.speed);
    // The counter's stock is left to the counter's own key, which is kept current; the
    // record's copy is only as fresh as the last upgrade.
    const int32_t level = record.currentLevel;
    upgrade.SetCurrentLevel(level);
    pt::Log::Game("UpgradeVactor : " + std::to_string(UpgradeFormula::UpgradeVector(int64_t{level} + 1)));
    pt::Log::Game("Level : " + std::to_string(level));
    upgrade.SetUpgradeCost(UpgradeFormula::ElevatorCost(level));
    pt::Log::Game("Cost : " + std::to_string(UpgradeFormula::ElevatorCostStep(level)));

    // Rates and loads as the last upgrade set them: the record keeps none of them.
    lift.SetGoldPerSec(lift.InitialCapacity() * 0.5);
    const GoldAmount load = UpgradeFormula::DeliveryLoad(lift.InitialCapacity());
    for (const pt::Ref<Delivery_Man>& man : lift.Chefs()) {
        man->SetCollectCapacity(load);
        man->SetCollectPerSecond(load * 0.25);
    }
}

void ElevetorUI::Update() {
    if (elevatorUpgrade && upgradeButton)
        if (auto* sprite = upgradeLook_.Of(upgradeButton)) {
            const bool affordable = GoldManager::Instance().CurrentGold() >= elevatorUpgrade->UpgradeCost();
            const std::string& picture = affordable ? upgradeReady : upgradeTooDear;
            if (sprite->sprite != picture) sprite->sprite = picture;
        }
    const GoldAmount stock = deposit->CurrentGold();
    // A text written by the driver or the inspector is written again from its figure.
    if (shown_ && std::bit_cast<uint64_t>(stock) == shownBits_ && shownWrites_ == pt::FieldWrites::Count()) return;
    shown_ = true;
    shownWrites_ = pt::FieldWrites::Count();
    shownBits_ = std::bit_cast<uint64_t>(stock);
    currentGold->text = Currency::ToFCurrency(stock);
}

void ElevetorUI::OpenElevatorUpgrade() {
    // Before its first frame the widget has not found its elevator yet.
    if (!elevatorUpgrade || !elevator) return;
    if (OnUpgradeRequest.HasListeners()) OnUpgradeRequest.Raise(*elevatorUpgrade, *elevator);
}
