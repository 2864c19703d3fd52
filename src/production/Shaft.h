// One kitchen floor: up to three cooks, their tables, the floor's counter and its two prices.
#pragma once

#include <cstdint>
#include <vector>

#include "core/FigureClock.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

class ShaftChef;
class Deposit;

class Shaft : public pt::Behaviour {
    PT_BEHAVIOUR(Shaft)
    pt::Ref<ShaftChef> chefPrefab1;
    pt::Ref<ShaftChef> chefPrefab2;
    pt::Ref<pt::GameObject> chefTable2;
    pt::Ref<ShaftChef> chefPrefab3;
    pt::Ref<pt::GameObject> chefTable3;
    pt::Ref<Deposit> depositPrefab;
    pt::Ref<pt::GameObject> newFloorPos;
    int64_t newFloorCost = 0;
    int64_t oldFloorCost = 0;
    pt::Ref<pt::SpriteRenderer> Kitchen;

    int32_t ShaftID() const { return shaftId_; }
    void SetShaftID(int32_t id) {
        if (id != shaftId_) FigureClock::Tick();
        shaftId_ = id;
    }
    int64_t NewFloorCost() const { return newFloorCost_; }
    void SetNewFloorCost(int64_t v) {
        if (v != newFloorCost_) FigureClock::Tick();
        newFloorCost_ = v;
    }
    int64_t OldFloorCost() const { return oldFloorCost_; }
    void SetOldFloorCost(int64_t v) { oldFloorCost_ = v; }
    Deposit& ShaftDeposit() const;
    pt::GameObject& NewFloorPos() const { return *newFloorPos; }
    const std::vector<pt::Ref<ShaftChef>>& Chefs() const { return _chefs; }

    void createChef();
    void createDeposit();
    void setNewFloorCost();

    void OnLoad() override;
    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    // Gives the other cooks the first one's load, rate and walk time where they differ.
    void MakeAlike(ShaftChef* const (&others)[2]);
    int32_t shaftId_ = 0;
    int64_t newFloorCost_ = 0;
    int64_t oldFloorCost_ = 0;
    std::vector<pt::Ref<ShaftChef>> _chefs;
    // When the per-frame pass last made the cooks alike: the figures' and the anchors' ticks
    // (while no anchor lost its target, no cook's memory went to another) and which cooks they
    // were. Not state of the game.
    struct Alike {
        uint64_t figures = 0;
        uint64_t losses = 0;
        const ShaftChef* head = nullptr;
        const ShaftChef* others[2] = {nullptr, nullptr};
    };
    Alike alike_;
};
