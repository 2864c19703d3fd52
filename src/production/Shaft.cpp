/*
 * Runs one floor: its cooks, its counter and its two floor costs. The cooks are objects the floor
 * already refers to, and createChef switches them on one after another, with _chefs listing those
 * at work. The first cook's figures lead: Update copies them to the other two, so a change to the
 * first alone is enough.
 */
#include "production/Shaft.h"

#include <cstdint>

#include "core/Deposit.h"
#include "platform/SameBits.h"
#include "production/ShaftChef.h"

void Shaft::Reflect(pt::Fields& f) {
    f.Scene("chefPrefab1", chefPrefab1)
        .Scene("chefPrefab2", chefPrefab2)
        .Scene("chefTable2", chefTable2)
        .Scene("chefPrefab3", chefPrefab3)
        .Scene("chefTable3", chefTable3)
        .Scene("depositPrefab", depositPrefab)
        .Scene("newFloorPos", newFloorPos)
        .Scene("newFloorCost", newFloorCost)
        .Scene("oldFloorCost", oldFloorCost)
        .Property(
            "ShaftID", pt::FieldRole::Code, [this] { return shaftId_; }, [this](int32_t v) { SetShaftID(v); })
        .Property(
            "NewFloorCost", pt::FieldRole::Code, [this] { return newFloorCost_; },
            [this](int64_t v) { SetNewFloorCost(v); })
        .Property(
            "OldFloorCost", pt::FieldRole::Code, [this] { return oldFloorCost_; },
            [this](int64_t v) { oldFloorCost_ = v; })
        .Code("_chefs", _chefs)
        .Scene("Kitchen", Kitchen)
        .ReadOnly("ShaftDeposit", [this] { return depositPrefab; })
        .ReadOnly("NewFloorPos", [this] { return newFloorPos; })
        .ReadOnly("Chefs", [this] { return _chefs; })
        .Method("createChef", this, &Shaft::createChef)
        .Method("setNewFloorCost", this, &Shaft::setNewFloorCost);
}

Deposit& Shaft::ShaftDeposit() const { return *depositPrefab; }

void Shaft::OnLoad() {
    SetNewFloorCost(newFloorCost);
    // A cost already set above zero is kept; the scene's figure only fills an unset one.
    if (oldFloorCost_ <= 0) oldFloorCost_ = oldFloorCost;
    createChef();
    createDeposit();
}

void Shaft::FirstFrame() { depositPrefab->SetId(shaftId_); }

void Shaft::Update() {
    if (_chefs.empty()) return;
    const ShaftChef& first = *_chefs.front();
    // Taken from the fields and not from _chefs, so a cook not yet switched on is kept up to date
    // too and starts with the right figures.
    ShaftChef* const others[2] = {chefPrefab2.Get(), chefPrefab3.Get()};
    const GoldAmount capacity = first.CollectCapacity();
    const GoldAmount rate = first.CollectPerSecond();
    const float speed = first.MoveSpeed();
    // Written only where they differ: most frames nothing changed, and a write of the same
    // figure still dirtied the other cooks' memory on every floor each frame.
    for (ShaftChef* other : others) {
        if (!other) continue;
        // Comparing bits settles after one write even for a NaN, which != would report as
        // different every frame.
        if (!pt::SameBits(other->CollectCapacity(), capacity)) other->SetCollectCapacity(capacity);
        if (!pt::SameBits(other->CollectPerSecond(), rate)) other->SetCollectPerSecond(rate);
        if (!pt::SameBits(other->MoveSpeed(), speed)) other->setSpeed(speed);
    }
}

void Shaft::createChef() {
    // The number of cooks at work picks the next one: with one in the list, the second cook and
    // its table are switched on and the list grows to two. From three on, a call changes nothing.
    switch (_chefs.size()) {
        case 0:
            chefPrefab1->Object().SetActive(true);
            _chefs.push_back(chefPrefab1);
            break;
        case 1:
            chefPrefab2->Object().SetActive(true);
            chefTable2->SetActive(true);
            _chefs.push_back(chefPrefab2);
            break;
        case 2:
            chefPrefab3->Object().SetActive(true);
            chefTable3->SetActive(true);
            _chefs.push_back(chefPrefab3);
            break;
        default:
            break;
    }
}

void Shaft::createDeposit() { depositPrefab->Object().SetActive(true); }

void Shaft::setNewFloorCost() {
    // The opposite direction to OnLoad: the running costs overwrite the scene figures.
    newFloorCost = newFloorCost_;
    oldFloorCost = oldFloorCost_;
}
