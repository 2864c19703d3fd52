// The elevator's upgrade: what each level adds to the elevator and its delivery men.
#pragma once

#include "upgrades/BaseUpgrade.h"

class Elevetor;

class ElevatorUpgrade : public BaseUpgrade {
    PT_BEHAVIOUR(ElevatorUpgrade)
    // The speed the elevator travels at: while it stands loading at a floor its speed reads 0
    // and the travel speed waits in WhenStopedspeed until the load ends.
    static float TravelSpeed(const Elevetor& elevator);

    // Writes the elevator record "Elevetor" from the figures as they stand, without a save.
    void WriteRecord();
    void OnLoad() override;
    void Reflect(pt::Fields& f) override;

protected:
    // Replaces the base version: elevator upgrades never ask for an advertisement.
    void UpgradeExuate() override;

private:
    pt::Ref<Elevetor> _elevator;
};
