// A floor cook: walks to the stove, cooks for two seconds, carries the value to the floor's counter.
#pragma once

#include "production/BaseChef.h"

class ShaftChef : public BaseChef {
    PT_BEHAVIOUR(ShaftChef)
    // Game seconds at the stove, between the walk there and the walk back.
    static constexpr float kCookSeconds = 2.0f;
    ShaftChef();

    int32_t walkAnimation, walkWithPizzaAnimation, cookingAnimation;

    bool IsClicked() const { return isClicked_; }
    void SetIsClicked(bool v) { isClicked_ = v; }
    float MoveSpeed() const { return WalkSeconds(); }
    void setSpeed(float speed) { SetWalkSeconds(speed); }

    void FirstFrame() override;
    void OnTap() override;
    // The tower is closing: a load on its way to the counter goes into the counter now.
    void OnSceneEnd() override;
    void Reflect(pt::Fields& f) override;

protected:
    void OnClick() override;
    void MoveMiner(float x, float y, float z) override;
    void CollectGold() override;
    pt::Routine IECollect(GoldAmount gold) override;
    void DepositGold() override;

private:
    void Start();
    GoldAmount cookedGold_ = 0;
    bool isClicked_ = false;
};
