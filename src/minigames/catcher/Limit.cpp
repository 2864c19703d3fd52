#include "minigames/catcher/Limit.h"

#include "minigames/catcher/PizzaCatcherManager.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"

void Limit::OnTriggerEnter(pt::Collider2D& other) {
    // After a loss the pizzas still falling are cleared away without costing lives.
    if (!pizzaManager->GameOver) pizzaManager->takLive();
    GetEngine().Destroy(&other.Object());
}
