#include "simulate/SimulationPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeFormula.h"
#include "upgrades/UpgradeManager.h"

namespace {

// A cook walks to the cooking place, cooks for 2 s and walks back; moveSpeed is seconds per walk.
constexpr double kCookSeconds = 2;

double CookRate(double load, double walkSeconds) { return load / (2 * walkSeconds + kCookSeconds); }

struct Lift {
    double load = 0;       // elevator capacity per trip
    double loadRate = 0;   // gold per second it takes on while stopped
    double speed = 0;      // world units per second
    double height = 0;     // from its unloading point to the top floor's counter
    double floorStep = 0;  // the height one more floor adds
    int men = 0;
    double manLoad = 0;
    double manWalk = 0;  // seconds per walk of the slowest man
};

double LiftRate(const Lift& l) {
    const double trip = 2 * l.height / std::max(l.speed, 0.01) + l.load / std::max(l.loadRate, 1.0);
    return l.load / std::max(trip, 0.1);
}

double DeliveryRate(const Lift& l) { return l.men * l.manLoad / (2 * std::max(l.manWalk, 0.1) + 1); }

Lift ReadLift(const Elevetor& elevator, const ShaftManager& floors) {
    Lift l;
    l.load = elevator.InitialCapacity();
    l.loadRate = elevator.GoldPerSec() > 0 ? elevator.GoldPerSec() : elevator.initialgoldPerSec;
    l.speed = ElevatorUpgrade::TravelSpeed(elevator);
    const auto& shafts = floors.Shafts();
    if (!shafts.empty() && elevator.DepositLocation) {
        const double bottom = elevator.DepositLocation->Position().y;
        l.height = std::abs(shafts.back()->ShaftDeposit().Object().Position().y - bottom);
        if (shafts.size() >= 2)
            l.floorStep =
                std::abs(shafts.back()->Object().Position().y - shafts[shafts.size() - 2]->Object().Position().y);
        else
            l.floorStep = l.height;
    }
    const Elevetor::MenFigures& men = elevator.Men();
    l.men = static_cast<int>(men.count);
    l.manLoad = men.largestLoad;
    l.manWalk = men.slowestWalk;
    return l;
}

double FloorRate(const Shaft& floor) {
    double rate = 0;
    for (const auto& chef : floor.Chefs())
        if (chef) rate += CookRate(chef->CollectCapacity(), chef->MoveSpeed());
    return rate;
}

Elevetor* FindElevator(pt::Engine& engine) { return engine.FindObjectOfType<Elevetor>(); }

}  // namespace

double SimulationPlayer::Throughput::Rate() const { return std::min({kitchens, elevator, delivery}); }

std::optional<SimulationPlayer::Strategy> SimulationPlayer::StrategyNamed(std::string_view name) {
    if (name == "none") return Strategy::None;
    if (name == "cheapest") return Strategy::Cheapest;
    if (name == "payback") return Strategy::Payback;
    return std::nullopt;
}

namespace {

SimulationPlayer::Throughput MeasureWith(const ShaftManager& floors, const Elevetor* elevator, const Lift* lift) {
    SimulationPlayer::Throughput t;
    for (const auto& floor : floors.Shafts())
        if (floor) t.kitchens += FloorRate(*floor);
    if (elevator) {
        t.elevator = LiftRate(*lift);
        t.delivery = DeliveryRate(*lift);
    }
    return t;
}

}  // namespace

SimulationPlayer::Throughput SimulationPlayer::Measure(pt::Engine& engine) {
    if (!ShaftManager::HasInstance()) return {};
    const ShaftManager& floors = ShaftManager::Instance();
    const Elevetor* elevator = FindElevator(engine);
    if (!elevator) return MeasureWith(floors, nullptr, nullptr);
    const Lift lift = ReadLift(*elevator, floors);
    return MeasureWith(floors, elevator, &lift);
}

std::vector<SimulationPlayer::Choice> SimulationPlayer::Choices(pt::Engine& engine) {
    std::vector<Choice> out;
    if (ShaftManager::HasInstance())
        if (Elevetor* elevator = FindElevator(engine)) ChoicesInto(ShaftManager::Instance(), *elevator, out);
    return out;
}

void SimulationPlayer::ChoicesInto(const ShaftManager& floors, Elevetor& elevator, std::vector<Choice>& out) {
    out.clear();
    if (floors.Shafts().empty()) return;
    const Lift lift = ReadLift(elevator, floors);
    // The lift as read once above: reading it again for the rates would find the same figures.
    const Throughput now = MeasureWith(floors, &elevator, &lift);
    const double rate = now.Rate();

    // A new floor on top: its one cook carries a quarter of the floor's price per load. A
    // complete tower sells none.
    const Shaft& top = *floors.Shafts().back();
    if (!floors.TowerComplete()) {
        Choice c{Choice::Kind::NewFloor, 0, static_cast<double>(top.NewFloorCost()), 0};
        Throughput after = now;
        // NOLINTNEXTLINE(bugprone-integer-division): the new floor cooks a whole quarter of its price
        after.kitchens += CookRate(static_cast<double>(top.NewFloorCost() / 4), 2);
        Lift higher = lift;
        higher.height += higher.floorStep;
        after.elevator = LiftRate(higher);
        c.gain = after.Rate() - rate;
        c.ownGain = after.kitchens - now.kitchens;
        out.push_back(c);
    }
    // Each floor's next level: every cook's load grows, and a cook joins at 10 and 35.
    for (size_t i = 0; i < floors.Shafts().size(); ++i) {
        const Shaft& floor = *floors.Shafts()[i];
        const ShaftUpgrade* upgrade = floor.Object().GetComponent<ShaftUpgrade>();
        if (!upgrade || upgrade->CurrentLevel() >= ShaftUpgrade::kLastFloorLevel || floor.Chefs().empty()) continue;
        const int32_t level = upgrade->CurrentLevel() + 1;
        const int64_t basis = floor.OldFloorCost();
        const double raise = basis >= -199 && basis <= 199
                                 ? level
                                 : static_cast<double>(UpgradeFormula::SaturatingMultiply(basis / 70, level));
        const ShaftChef& first = *floor.Chefs().front();
        const size_t cooks = floor.Chefs().size() + (level == 10 || level == 35 ? 1 : 0);
        Throughput after = now;
        after.kitchens += static_cast<double>(cooks) * CookRate(first.CollectCapacity() + raise, first.MoveSpeed()) -
                          FloorRate(floor);
        out.push_back({Choice::Kind::FloorUpgrade, static_cast<int>(i), upgrade->UpgradeCost(), after.Rate() - rate,
                       after.kitchens - now.kitchens});
    }
    // The elevator's next level: a larger load (the men carry half of it), sometimes a man more
    // or a faster ride.
    if (const ElevatorUpgrade* upgrade = elevator.upgrade.Get()) {
        const int32_t level = upgrade->CurrentLevel() + 1;
        Lift next = lift;
        next.load += static_cast<double>(UpgradeFormula::ElevatorCapacityStep(level));
        next.loadRate = next.load * 0.5;
        next.manLoad = next.load * 0.5;
        if (UpgradeFormula::AddsDeliveryMan(level)) ++next.men;
        if (level % 12 == 0) next.speed += 0.2;
        Throughput after = now;
        after.elevator = LiftRate(next);
        after.delivery = DeliveryRate(next);
        out.push_back({Choice::Kind::ElevatorUpgrade, 0, upgrade->UpgradeCost(), after.Rate() - rate,
                       std::min(after.elevator, after.delivery) - std::min(now.elevator, now.delivery)});
    }
}

std::optional<SimulationPlayer::Choice> SimulationPlayer::Pick(const std::vector<Choice>& choices) const {
    const Choice* best = nullptr;
    for (const Choice& c : choices) {
        if (!(c.price > 0) || !std::isfinite(c.price)) continue;
        if (!best) {
            best = &c;
            continue;
        }
        if (strategy_ == Strategy::Cheapest) {
            if (c.price < best->price) best = &c;
        } else {
            // Gold per second gained per gold spent; equal returns go to the cheaper.
            const double a = c.gain / c.price;
            const double b = best->gain / best->price;
            if (a > b || (a == b && c.price < best->price)) best = &c;
        }
    }
    if (!best) return std::nullopt;
    // Nothing raises the income alone (the kitchens wait on the elevator, which waits on the
    // kitchens): the best return of a part of the chain on its own decides instead.
    if (strategy_ == Strategy::Payback && !(best->gain > 0)) {
        best = nullptr;
        for (const Choice& c : choices)
            if (c.price > 0 && std::isfinite(c.price) && c.ownGain > 0 &&
                (!best || c.ownGain / c.price > best->ownGain / best->price))
                best = &c;
        if (!best) return std::nullopt;
    }
    return *best;
}

bool SimulationPlayer::Buy(pt::Engine& engine, const Choice& choice) {
    GoldManager& wallet = GoldManager::Instance();
    const GoldAmount before = wallet.CurrentGold();
    const auto& shafts = ShaftManager::Instance().Shafts();
    switch (choice.kind) {
        case Choice::Kind::NewFloor:
            // The purchase button sits on the top floor's widget.
            if (ShaftUi* ui = shafts.back()->Object().GetComponent<ShaftUi>()) ui->AddShaft();
            break;
        case Choice::Kind::FloorUpgrade:
        case Choice::Kind::ElevatorUpgrade: {
            // As a player taps: the widget opens the panel on its target, the panel's button buys.
            UpgradeManager* panel = panel_.Get(engine);
            if (!panel) return false;
            if (choice.kind == Choice::Kind::FloorUpgrade) {
                ShaftUi* ui = shafts.at(static_cast<size_t>(choice.floor))->Object().GetComponent<ShaftUi>();
                if (!ui) return false;
                ui->OpenUpgrade();
            } else {
                ElevetorUI* ui = elevatorUi_.Get(engine);
                if (!ui) return false;
                ui->OpenElevatorUpgrade();
            }
            panel->Upgrade();
            panel->openCloseUpgradePanelAction(false);
            break;
        }
    }
    return wallet.CurrentGold() < before;
}

int SimulationPlayer::Act(pt::Engine& engine) {
    if (strategy_ == Strategy::None || !ShaftManager::HasInstance() || !GoldManager::HasInstance()) return 0;
    int bought = 0;
    // A bound on one second's shopping, should a purchase ever fail to take the gold.
    for (int tries = 0; tries < 100; ++tries) {
        Elevetor* elevator = elevator_.Get(engine);
        if (!elevator) break;
        ChoicesInto(ShaftManager::Instance(), *elevator, choices_);
        const std::optional<Choice> next = Pick(choices_);
        if (!next || static_cast<double>(GoldManager::Instance().CurrentGold()) < next->price) break;
        if (!Buy(engine, *next)) break;
        ++bought;
    }
    return bought;
}
