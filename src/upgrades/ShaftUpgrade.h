// A floor's upgrade: what each level adds to its cooks, its figures and the game-wide totals.
#pragma once

#include "upgrades/BaseUpgrade.h"

class ShaftUpgrade : public BaseUpgrade {
    PT_BEHAVIOUR(ShaftUpgrade)
    // Writes the floor record "SHAFT{id}" from the figures as they stand, without a save.
    void WriteRecord();
    void Reflect(pt::Fields& f) override;

protected:
    void UpgradeExuate() override;
};
