#include "production/Elevetor.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "core/Currency.h"
#include "core/Deposit.h"
#include "flow/GameDataManager.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/Reflection.h"
#include "platform/SameBits.h"
#include "platform/SpriteRenderer.h"
#include "production/Delivery_Man.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "upgrades/ElevatorUpgrade.h"

namespace {

// Seconds of game time a stop takes for `amount` at `perSecond`; the rate is kept in gold, the
// wait in the engine's float seconds.
float LoadingSeconds(GoldAmount amount, GoldAmount perSecond) {
    if (!(perSecond > 0)) return 0.0f;
    const double seconds = amount / perSecond;
    return seconds < static_cast<double>(std::numeric_limits<float>::max()) ? static_cast<float>(seconds)
                                                                            : std::numeric_limits<float>::max();
}

// Moves from `from` towards `to` by at most `step`, landing exactly on `to` when it is near enough.
pt::Vec3 MoveTowards(pt::Vec3 from, pt::Vec3 to, float step) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= step || dist == 0.0f) return {to.x, to.y, 0};
    return {from.x + dx / dist * step, from.y + dy / dist * step, 0};
}

bool SamePlace(pt::Vec3 a, pt::Vec3 b) { return (a - b).SquaredLength() < 1e-10f; }

Elevetor::MenFigures CountMen(const std::vector<pt::Ref<Delivery_Man>>& men) {
    Elevetor::MenFigures out;
    for (const auto& each : men) {
        const Delivery_Man* man = each.Get();
        if (man) out.Add(*man);
    }
    return out;
}

}  // namespace

void Elevetor::Reflect(pt::Fields& f) {
    f.Scene("DepositLocation", DepositLocation)
        .Scene("MotorPos", MotorPos)
        .Scene("elevetorDeposit", elevetorDeposit)
        .Scene("RoofLocation", RoofLocation)
        .Scene("speed", speed)
        .Code("WhenStopedspeed", WhenStopedspeed)
        .Scene("IsTimeToClam", IsTimeToClam)
        .Code("roofPos", roofPos)
        .Code("IsCliked", IsCliked)
        .Scene("initialCapacity", initialCapacity)
        .Scene("initialgoldPerSec", initialgoldPerSec)
        .Scene("chefs", chefs)
        .Scene("UpdateTxt", UpdateTxt)
        .Code("upgrade", upgrade)
        .Property(
            "Capacity", pt::FieldRole::Code, [this] { return capacity_; }, [this](GoldAmount v) { capacity_ = v; })
        .Property(
            "GoldPerSec", pt::FieldRole::Code, [this] { return goldPerSec_; },
            [this](GoldAmount v) { goldPerSec_ = v; })
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return currentGold_; },
            [this](GoldAmount v) { currentGold_ = v; })
        .Code("CanStart", CanStart)
        .ReadOnly("ElevatorSpeed", [this] { return speed; })
        .ReadOnly("ElevatorDeposit", [this] { return elevetorDeposit; })
        .ReadOnly("InitialCapacity", [this] { return initialCapacity; })
        .ReadOnly("Chefs", [this] { return chefs; })
        .Method("SetSpeed", this, &Elevetor::SetSpeed)
        .Method("SetCapacity", this, &Elevetor::SetCapacity)
        .Method("SetPerSec", this, &Elevetor::SetPerSec)
        .Method("CreateDelivery", this, &Elevetor::CreateDelivery);
}

Deposit& Elevetor::ElevatorDeposit() const { return *elevetorDeposit; }

void Elevetor::MenFigures::Add(const Delivery_Man& man) {
    ++count;
    load += man.CollectCapacity();
    largestLoad = std::max(largestLoad, man.CollectCapacity());
    slowestWalk = std::max(slowestWalk, static_cast<double>(man.MoveSpeed()));
}

const Elevetor::MenFigures& Elevetor::Men() const {
    const MenKey key{BaseChef::FiguresClock(), pt::Anchor::losses, pt::FieldWrites::Count(), chefs.size()};
    if (key != menKey_) {
        men_ = CountMen(chefs);
        menKey_ = key;
    }
    // Debug builds (the tests) hold the kept figures to a fresh count: a man's load or walk
    // changed past its setters, or the list changed in place, stops here.
    assert(pt::SameBits(men_, CountMen(chefs)) && "elevator: the men's figures missed a change");
    return men_;
}

void Elevetor::KeepMen(const MenFigures& counted) const {
    men_ = counted;
    menKey_ = {BaseChef::FiguresClock(), pt::Anchor::losses, pt::FieldWrites::Count(), chefs.size()};
    // Held to a fresh count at once, so a pass that counted wrong is named here.
    assert(pt::SameBits(men_, CountMen(chefs)) && "elevator: the men's figures missed a change");
}

void Elevetor::FirstFrame() {
    upgrade = Object().GetComponent<ElevatorUpgrade>();
    StartRoutine(LateStart());
}

pt::Routine Elevetor::LateStart() {
    co_await pt::Wait(pt::GameSeconds(0.2f));
    capacity_ = initialCapacity;
    // A restored elevator already has the rate its last upgrade gave it; only a fresh one
    // starts at the scene's rate.
    if (goldPerSec_ == 0) goldPerSec_ = initialgoldPerSec;
    CanStart = true;
}

void Elevetor::Update() {
    if (!CanStart || !GameDataManager::Instance().GameIsStarted) return;
    pt::Text* price = UpdateTxt.Get();
    if (price && upgrade) {
        const uint64_t bits = std::bit_cast<uint64_t>(upgrade->UpgradeCost());
        // A text written by the driver or the inspector is written again from its figure.
        if (priceText_.Get() != price || bits != priceBits_ || priceWrites_ != pt::FieldWrites::Count()) {
            price->text = Currency::ToFCurrency(upgrade->UpgradeCost());
            priceText_ = price;
            priceBits_ = bits;
            priceWrites_ = pt::FieldWrites::Count();
        }
    }
    pt::Engine& engine = GetEngine();
    if (roofEpoch_ != engine.LookupEpoch()) {
        roof_ = engine.FindWithTag("RoofLocation");
        roofEpoch_ = engine.LookupEpoch();
    }
    pt::GameObject* roof = roof_;
    if (!roof) return;
    if (RoofLocation.Get() != roof) RoofLocation = roof;

    const float step = speed * GetEngine().DeltaTime().count();
    pt::GameObject& self = Object();
    pt::GameObject& unload = *DepositLocation;
    // Each place is worked out once (each is a walk up the chain of parents); the unloading
    // point again after the move only if the move carried it along.
    const pt::Vec3 here = self.Position();
    pt::Vec3 unloadAt{};
    if (IsTimeToClam) {
        roofPos = {here.x, roof->Position().y - 0.45f, 0};
        self.SetPosition(MoveTowards(here, StopOnTheWayUp(here, roofPos, step), step));
        unloadAt = unload.Position();
    } else {
        unloadAt = unload.Position();
        const uint64_t before = pt::GameObject::TransformClock();
        self.SetPosition(MoveTowards(here, unloadAt, step));
        if (unload.MovedSince(before)) unloadAt = unload.Position();
    }
    const pt::Vec3 now = self.Position();
    if (SamePlace(now, roofPos)) IsTimeToClam = false;
    if (SamePlace(now, unloadAt) && !unloading_) {
        StartRoutine(IEDepositGold(LoadingSeconds(currentGold_, goldPerSec_)));
    }
    if (capacity_ <= 0) {
        capacity_ = 1;
        IsTimeToClam = false;
    }
}

pt::Vec3 Elevetor::StopOnTheWayUp(pt::Vec3 here, pt::Vec3 top, float step) const {
    const auto* cabin = Object().GetComponent<pt::Collider2D>();
    if (!cabin) return top;
    const float cabinHalf = cabin->WorldHalfExtents().y;
    // A step shorter than the cabin always ends overlapping any counter it reaches, so the
    // common case reads nothing else.
    if (step < 2 * cabinHalf || top.y <= here.y) return top;
    pt::Engine& engine = GetEngine();
    if (floorsEpoch_ != engine.LookupEpoch()) {
        floors_ = engine.FindObjectOfType<ShaftManager>();
        floorsEpoch_ = engine.LookupEpoch();
    }
    const ShaftManager* floors = floors_;
    if (!floors) return top;
    const float cabinOffset = cabin->WorldCenter().y - here.y;
    const float cabinTop = here.y + cabinOffset + cabinHalf;
    const float endBottom = std::fmin(here.y + step, top.y) + cabinOffset - cabinHalf;
    pt::Vec3 stop = top;
    for (const pt::Ref<Shaft>& shaft : floors->Shafts()) {
        if (!shaft) continue;
        const Deposit& counter = shaft->ShaftDeposit();
        if (counter.CurrentGold() <= 0) continue;
        const auto* area = counter.Object().GetComponent<pt::Collider2D>();
        if (!area || !area->IsTrigger() || !area->IsActive()) continue;
        const float middle = area->WorldCenter().y, half = area->WorldHalfExtents().y;
        // Only a counter the step would pass from below to above without ever overlapping it.
        if (middle - half < cabinTop || middle + half > endBottom) continue;
        const float y = middle - cabinOffset;
        if (y < stop.y) stop = {top.x, y, top.z};
    }
    return stop;
}

pt::Routine Elevetor::IEDepositGold(float time) {
    unloading_ = true;
    co_await pt::Wait(pt::GameSeconds(time));
    elevetorDeposit->UnloadOnBoard(currentGold_);
    currentGold_ = 0;
    IsTimeToClam = true;
    capacity_ = initialCapacity;
    unloading_ = false;
}

void Elevetor::OnTriggerEnter(pt::Collider2D& other) {
    if (other.Object().Tag() != "Floor_Manager") return;
    auto* counter = other.Object().GetComponent<Deposit>();
    if (!counter || counter->CurrentGold() <= 0 || !IsTimeToClam) return;
    // A second stop while one is under way would park a speed of 0 and strand the elevator.
    if (loading_) return;
    const GoldAmount amount = std::fmin(counter->CurrentGold(), capacity_);
    StartRoutine(IEDepositGold(LoadingSeconds(amount, goldPerSec_), amount, counter));
}

pt::Routine Elevetor::IEDepositGold(float time, GoldAmount, Deposit* counter) {
    loading_ = true;
    pt::Ref<Deposit> floor(counter);
    const GoldAmount taken = counter->CurrentGold();
    WhenStopedspeed = speed;
    speed = 0;
    co_await pt::Wait(pt::GameSeconds(time));
    speed = WhenStopedspeed;
    loading_ = false;
    if (!floor) co_return;
    if (taken > capacity_) {
        floor->TakeGold(capacity_);
        currentGold_ += capacity_;
        capacity_ = 0;
    } else {
        // Exactly what was seen on arrival: what the cooks added during the stop stays for the next trip.
        floor->TakeGold(taken);
        currentGold_ += taken;
        capacity_ -= taken;
    }
    // In the same step as the take: the load is stored with the counter it is bound for.
    elevetorDeposit->SetOnBoard(currentGold_);
}

void Elevetor::CreateDelivery() {
    Delivery_Man& pattern = *chefs.at(0);
    pt::GameObject* parent = Object().Parent() ? Object().Parent()->Parent() : nullptr;
    pt::GameObject* copy = GetEngine().Instantiate(pattern.Object(), parent, MotorPos->Position());
    copy->SetLocalScale({1, 1, 1});
    // One above the first man (so above the counters too): equal orders draw in creation order,
    // so each man added later is drawn over the earlier ones.
    const pt::SpriteRenderer* first = pattern.Object().GetComponentInChildren<pt::SpriteRenderer>();
    if (auto* sprite = copy->GetComponentInChildren<pt::SpriteRenderer>())
        sprite->sortingOrder = (first ? first->sortingOrder : sprite->sortingOrder) + 1;
    chefs.push_back(copy->GetComponent<Delivery_Man>());
}

void Elevetor::OnTap() {
    if (IsCliked) return;
    IsCliked = true;
    IsTimeToClam = true;
}

void Elevetor::OnSceneEnd() {
    if (currentGold_ == 0 || !elevetorDeposit) return;
    elevetorDeposit->UnloadOnBoard(currentGold_);
    currentGold_ = 0;
}
