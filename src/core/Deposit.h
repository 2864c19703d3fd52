// A counter where gold waits to be carried on; its stock is kept under its own store key.
#pragma once

#include <string>

#include "platform/Behaviour.h"

class Deposit : public pt::Behaviour {
    PT_BEHAVIOUR(Deposit)
    bool isNotADeposit = false;  // placed with a fixed number of its own (the elevator's counter)
    int32_t ID = 0;              // that fixed number

    int32_t Id() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    float CurrentGold() const { return currentGold_; }
    void SetCurrentGold(float gold) { currentGold_ = gold; }  // memory only

    void DepositGold(float amount);
    void TakeGold(float amount);
    void ResetGold(float amount);

    void FirstFrame() override;
    void Reflect(pt::Fields& f) override;
    std::string Key() const { return "Deposit" + std::to_string(id_); }

private:
    void Store();
    int32_t id_ = 0;
    float currentGold_ = 0;
};
