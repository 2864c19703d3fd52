// Pizza Catcher's controller: drops pizzas at a rising rate, counts lives, ends, revives and leaves the game.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Vec.h"

class MiniGameFlow;

class PizzaCatcherManager : public pt::Behaviour {
    PT_BEHAVIOUR(PizzaCatcherManager)
    pt::Ref<pt::GameObject> GameOvePanel;   // shown at a loss; after a revive it is GameOvePanel2
    pt::Ref<pt::GameObject> GameOvePanel2;  // shown at every loss after a revive
    pt::Ref<pt::GameObject> PizzaPrefab;    // the falling pizza: tagged "Pizza", a dynamic body
    // World coordinates of the screen's top-right corner, computed on the first frame before
    // any pizza drops and again whenever the screen changes (FitToScreen).
    pt::Vec2 worled{};
    pt::Ref<pt::Text> liveTXT;
    int32_t lives = 3;
    bool GameOver = false;       // read by the line, both routines and the cook
    pt::Ref<MiniGameFlow> flow;  // nothing drops before its count is over; none: at once

    // A pizza's centre starts this far above the top edge: more than half its picture (0.66
    // across), so every pizza falls into view instead of appearing on screen.
    static constexpr float kSpawnAboveTop = 0.5f;
    // The shortest wait between two pizzas at which a cook who walks perfectly still catches
    // every one: pizzas land as far apart in time as they drop, and the farthest two places
    // they drop at lie the whole spawn band apart (the screen's width less 0.5 at either
    // side), which he crosses at his speed. His own reach only helps, so this never asks too
    // much. A cook who cannot walk gets the starting delay.
    static float ShortestFairDelay(float halfWidth, float cookSpeed);

    // Seconds of game time between two pizzas; it shrinks every 6 s down to the fair minimum.
    float InstantiateDeliay() const { return instantiateDeliay_; }
    void SetInstantiateDeliay(float seconds) { instantiateDeliay_ = seconds; }

    void takLive();
    void Riviving();
    void Rivive();
    void ResetScene();
    void HomeScene();
    // The corner and the fair delay again, from the main camera as it now stands: the board's fit
    // calls it once the camera is fitted. Pizzas under way fall on; the next drop in the new band.
    void FitToScreen();

    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    pt::Routine IEInstantiate();
    pt::Routine IEInstantiateTimeInc();

    // Starts both routines, once the count before play is over.
    void BeginPlay();

    float instantiateDeliay_ = 3;
    float shortestDelay_ = 0;  // ShortestFairDelay of this screen and cook
    bool playing_ = false;     // the routines were started
    pt::RoutineHandle spawning_;
    pt::RoutineHandle speedingUp_;
};
