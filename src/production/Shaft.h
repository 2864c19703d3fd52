// One kitchen floor: up to three cooks, their tables, the floor's counter and its two prices.
#pragma once

#include <cstdint>
#include <vector>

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
    void SetShaftID(int32_t id) { shaftId_ = id; }
    int64_t NewFloorCost() const { return newFloorCost_; }
    void SetNewFloorCost(int64_t v) { newFloorCost_ = v; }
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
    int32_t shaftId_ = 0;
    int64_t newFloorCost_ = 0;
    int64_t oldFloorCost_ = 0;
    std::vector<pt::Ref<ShaftChef>> _chefs;
};
