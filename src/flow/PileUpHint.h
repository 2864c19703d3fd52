// A hint at the elevator's upgrade while gold piles up on the ground counter faster than the delivery men carry it.
#pragma once

#include "platform/Behaviour.h"
#include "platform/GameObject.h"

class Deposit;
class Elevetor;

// The stock of the elevator's counter above kLoads loads of all the men together, for
// kSeconds of the player's time, shows the hint; once the stock is down to one load it goes.
// The elevator's upgrade adds delivery men and makes them walk faster.
class PileUpHint : public pt::Behaviour {
    PT_BEHAVIOUR(PileUpHint)
    static constexpr float kLoads = 3;
    static constexpr float kSeconds = 10;

    pt::Ref<Deposit> counter;
    pt::Ref<Elevetor> elevator;
    pt::Ref<pt::GameObject> hint;

    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    float pilingFor_ = 0;  // seconds of the player's time the stock has stood high
};
