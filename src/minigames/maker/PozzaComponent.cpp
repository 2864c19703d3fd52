#include "minigames/maker/PozzaComponent.h"

#include "flow/Sounds.h"
#include "minigames/maker/PizzaMaker.h"

void PozzaComponent::OnTap() {
    PizzaMaker::Instance().setPizzaSprites(sprite, id);
    // Every tap clicks, also one the game ignores.
    Sounds::Instance().PlayClick();
}
