// A short line naming the next floor to buy and its price, while the tower is still small.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

// After the guide nothing else leads a new player: until the tower has `untilFloors` floors,
// the line says which floor comes next and what it costs. Hidden (its plate too) from then on.
class NextGoal : public pt::Behaviour {
    PT_BEHAVIOUR(NextGoal)
    pt::Ref<pt::Text> text;
    pt::Ref<pt::GameObject> plate;  // shown with the line
    int32_t untilFloors = 3;

    // The line for a tower of `floors` floors whose next floor costs `price`.
    static std::string Line(size_t floors, int64_t price);

    void Update() override;
    void Reflect(pt::Fields& f) override;
};
