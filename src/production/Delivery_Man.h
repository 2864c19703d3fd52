// A delivery man: takes gold from the elevator's counter and pays it into the player's wallet.
#pragma once

#include "production/BaseChef.h"

class Delivery_Man : public BaseChef {
    PT_BEHAVIOUR(Delivery_Man)
    // The most a man nobody has given a load yet takes per trip, and its rate figure.
    static constexpr float kStartLoad = 360;
    static constexpr float kStartRate = 180;
    Delivery_Man();

    int32_t walkAnimation;
    pt::Ref<Deposit> BrickDeposit;  // the elevator's counter

    bool IsClicked() const { return isClicked_; }
    void SetIsClicked(bool v) { isClicked_ = v; }
    float MoveSpeed() const { return WalkSeconds(); }
    void SetSpeed(float amount) { SetWalkSeconds(amount); }

    void FirstFrame() override;
    void OnTap() override;
    // The tower is closing: a load on its way to the wallet goes back into the counter it came from.
    void OnSceneEnd() override;
    void Reflect(pt::Fields& f) override;

protected:
    void OnClick() override;
    void MoveMiner(float x, float y, float z) override;
    void CollectGold() override;
    pt::Routine IECollect(GoldAmount gold) override;
    void DepositGold() override;

private:
    pt::Routine sta();
    bool isClicked_ = false;
};
