// A floor's upgrade: its level, price and the floor's boost and offline figures.
#pragma once

#include "upgrades/BaseUpgrade.h"

class ShaftUpgrade : public BaseUpgrade {
    PT_BEHAVIOUR(ShaftUpgrade)
};
