// Pizza Catcher's cook: walks by two held buttons (or the arrow keys), stacks the pizzas it catches and pays each one
// at once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/GoldAmount.h"
#include "platform/Animator.h"
#include "platform/Behaviour.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Text.h"

class PizzaCatcherManager;

class PlayerMove : public pt::Behaviour {
    PT_BEHAVIOUR(PlayerMove)
    // The stack shows how many pizzas are carried; every 49th catch empties it.
    static constexpr int32_t kStackSize = 49;

    bool Right = false;
    bool left = false;
    float speed = 4;  // world units per second of game time
    pt::Ref<pt::Animator> animator;
    std::vector<pt::Ref<pt::GameObject>> Pizzas;  // the stack's images, at least 49
    int32_t PizzaCount = 0;
    int32_t PizzaCountMultiplayer = 0;   // how often the stack was emptied
    pt::Ref<pt::Collider2D> collider2D;  // the box that grows with the stack
    pt::Ref<pt::Text> pizzaCount;
    pt::Ref<pt::Text> GoldText;
    GoldAmount gold = 0;  // won in this game, for show: the wallet holds the real total
    pt::Ref<PizzaCatcherManager> pizzaManager;
    float offlineRevenu = 0;  // gold per catch unit, a whole number of at least 1
    // World units kept between the cook's middle and the screen's left and right edges, so his
    // figure and tray stay in view; 0 lets his middle reach the edges.
    float edgeMargin = 0;

    void ToRight();
    void ToStopRight();
    void ToLeft();
    void ToStopLeft();

    void FirstFrame() override;
    void Update() override;
    void OnTriggerEnter(pt::Collider2D& other) override;
    void OnCollisionEnter(pt::Collider2D& other) override;
    void Reflect(pt::Fields& f) override;

private:
    // A button may be pressed right after the scene switch, before the first frame found it.
    void Animate(std::string_view trigger, pt::Animator::Activity activity);
    void Catch(pt::Collider2D& other, bool collision);
    pt::Routine IEText();
    bool keyRight_ = false, keyLeft_ = false;  // the keys held at the last frame
};
