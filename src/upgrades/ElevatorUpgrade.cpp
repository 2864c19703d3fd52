#include "upgrades/ElevatorUpgrade.h"

#include <cstddef>

#include "core/Deposit.h"
#include "core/ElevatorRecord.h"
#include "core/ExactGold.h"
#include "core/kTagManager.h"
#include "platform/Engine.h"
#include "platform/SameBits.h"
#include "platform/SettingsStore.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "upgrades/UpgradeFormula.h"

void ElevatorUpgrade::Reflect(pt::Fields& f) {
    BaseUpgrade::Reflect(f);
    f.Code("_elevator", _elevator).Method("WriteRecord", this, &ElevatorUpgrade::WriteRecord);
}

// UpgradeExuate and WriteRecord dereference _elevator without a test, so neither may run before
// this lookup.
void ElevatorUpgrade::OnLoad() {
    BaseUpgrade::OnLoad();
    _elevator = Object().GetComponent<Elevetor>();
}

float ElevatorUpgrade::TravelSpeed(const Elevetor& elevator) {
    return elevator.IsLoading() ? elevator.WhenStopedspeed : elevator.ElevatorSpeed();
}

void ElevatorUpgrade::UpgradeExuate() {
    Elevetor& elevator = *_elevator;
    const int32_t level = CurrentLevel();
    if (UpgradeFormula::AddsDeliveryMan(level)) elevator.CreateDelivery();
    if (level % 12 == 0) {
        // Raising the parked 0 of a load under way would strand the elevator; the travel speed
        // is raised instead, and the load's end puts it back.
        if (elevator.IsLoading())
            elevator.WhenStopedspeed += 0.2f;
        else
            elevator.SetSpeed(elevator.ElevatorSpeed() + 0.2f);
    }
    SetBoostingTime(BoostingTime() + UpgradeFormula::ElevatorBoostStep(level));
    SetOffLineRevenue(OffLineRevenue() + UpgradeFormula::ElevatorOfflineStep(level));
    elevator.SetCapacity(static_cast<GoldAmount>(UpgradeFormula::ElevatorCapacityStep(level)));
    elevator.SetGoldPerSec(elevator.InitialCapacity() * 0.5);

    // Worked out once for all: the payback player's tower reaches thousands of men and a
    // hundred thousand levels, and this loop runs at every level.
    const GoldAmount load = UpgradeFormula::DeliveryLoad(elevator.InitialCapacity());
    const GoldAmount rate = load * 0.25;
    float walkBefore = 0, walkAfter = UpgradeFormula::DeliveryWalkAfter(level, 0);
    // Counted on the way, so the next read of the men's figures need not walk them again.
    Elevetor::MenFigures men;
    for (const auto& each : elevator.Chefs()) {
        Delivery_Man& man = *each;
        man.SetCollectCapacity(load);
        man.SetCollectPerSecond(rate);
        // Every man walks faster alike, so men added later, copies of the first, keep pace with him.
        const float walk = man.MoveSpeed();
        if (!pt::SameBits(walk, walkBefore)) {
            walkBefore = walk;
            walkAfter = UpgradeFormula::DeliveryWalkAfter(level, walk);
        }
        if (walkAfter != walk) man.SetSpeed(walkAfter);
        men.Add(man);
    }
    elevator.KeepMen(men);
    WriteRecord();
}

void ElevatorUpgrade::WriteRecord() {
    const Elevetor& elevator = *_elevator;
    ElevatorRecord record;
    record.boostingTime = BoostingTime();
    record.offLineRevenue = OffLineRevenue();
    record.deliveryManCount = static_cast<int32_t>(elevator.Chefs().size());
    record.initialCapacity = ExactGold::Rounded(elevator.InitialCapacity());
    record.speed = TravelSpeed(elevator);
    record.firstManMoveSpeed = elevator.Chefs().front()->MoveSpeed();
    record.depositGold = ExactGold::Rounded(elevator.ElevatorDeposit().CurrentGold());
    record.currentLevel = CurrentLevel();
    record.upgradeCost = ExactGold::Rounded(UpgradeCost());
    auto& store = GetEngine().Store();
    store.SetString(kTagManager::Elevator_KEY, record.Format());
    // The record keeps 7 digits; the capacity beside it to the last bit, so a restart keeps it.
    store.SetString(ElevatorRecord::CapacityKey(), ExactGold::Text(elevator.InitialCapacity()));
}
