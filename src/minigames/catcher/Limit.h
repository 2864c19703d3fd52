// The line below Pizza Catcher's cook: a pizza that reaches it costs a life and is removed.
#pragma once

#include "platform/Behaviour.h"

class PizzaCatcherManager;

class Limit : public pt::Behaviour {
    PT_BEHAVIOUR(Limit)
    pt::Ref<PizzaCatcherManager> pizzaManager;

    void OnTriggerEnter(pt::Collider2D& other) override;
    void Reflect(pt::Fields& f) override { f.Scene("pizzaManager", pizzaManager); }
};
