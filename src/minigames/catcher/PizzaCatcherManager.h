// Pizza Catcher's controller: drops pizzas at a rising rate, counts lives, ends, revives and leaves the game.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Vec.h"

class PizzaCatcherManager : public pt::Behaviour {
    PT_BEHAVIOUR(PizzaCatcherManager)
    pt::Ref<pt::GameObject> GameOvePanel;   // shown at a loss; after a revive it is GameOvePanel2
    pt::Ref<pt::GameObject> GameOvePanel2;  // shown at every loss after a revive
    pt::Ref<pt::GameObject> PizzaPrefab;    // the falling pizza: tagged "Pizza", a dynamic body
    // World coordinates of the screen's top-right corner. The scene's value places only the
    // first pizza, which is dropped before the corner is computed.
    pt::Vec2 worled{};
    pt::Ref<pt::Text> liveTXT;
    int32_t lives = 3;
    bool GameOver = false;  // read by the line, both routines and the cook

    // Seconds of game time between two pizzas; it keeps shrinking, with no lower bound.
    float InstantiateDeliay() const { return instantiateDeliay_; }
    void SetInstantiateDeliay(float seconds) { instantiateDeliay_ = seconds; }

    void takLive();
    void Riviving();
    void Rivive();
    void ResetScene();
    void HomeScene();

    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    pt::Routine IEInstantiate();
    pt::Routine IEInstantiateTimeInc();

    float instantiateDeliay_ = 3;
    pt::RoutineHandle spawning_;
    pt::RoutineHandle speedingUp_;
};
