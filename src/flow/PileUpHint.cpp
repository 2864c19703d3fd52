/*
 * Times how long the counter's stock stays far above one load and switches the hint object
 * accordingly.
 */
#include "flow/PileUpHint.h"

#include "core/Deposit.h"
#include "platform/Engine.h"
#include "production/Elevetor.h"

void PileUpHint::Reflect(pt::Fields& f) {
    f.Scene("counter", counter).Scene("elevator", elevator).Scene("hint", hint).Code("pilingFor", pilingFor_);
}

void PileUpHint::FirstFrame() {
    if (hint) hint->SetActive(false);
}

void PileUpHint::Update() {
    if (!counter || !elevator || !hint) return;
    const GoldAmount carry = elevator->Men().load;
    const GoldAmount stock = counter->CurrentGold();
    // With a load of 10 the clock runs above 30; one frame at 30 or less restarts it.
    if (carry > 0 && stock > kLoads * carry)
        pilingFor_ += GetEngine().UnscaledDeltaTime().count();
    else
        pilingFor_ = 0;
    if (!hint->ActiveSelf() && pilingFor_ >= kSeconds) hint->SetActive(true);
    // A shown hint stays between one and three loads, so it does not flicker.
    if (hint->ActiveSelf() && !(stock > carry)) hint->SetActive(false);
}
