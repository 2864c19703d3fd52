// The elevator's upgrade: its level, price and boost and offline figures.
#pragma once

#include "upgrades/BaseUpgrade.h"

class ElevatorUpgrade : public BaseUpgrade {
    PT_BEHAVIOUR(ElevatorUpgrade)
};
