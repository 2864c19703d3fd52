// The game's seven sound effects, playable from anywhere.
#pragma once

#include "core/Singleton.h"
#include "platform/AudioSource.h"

// Each effect has its own source, filled through the scene fields in Reflect. The play methods use
// it with no check for an unassigned one, so the scene is expected to fill all seven.
class Sounds : public Singleton<Sounds> {
    PT_BEHAVIOUR(Sounds)
    pt::Ref<pt::AudioSource> NewShaft, NoMoney, LoseMini, Click, OfflineMoneyClim, Update, Correct;

    void PlayNewShaft() { NewShaft->Play(); }
    void PlayNoMoney() { NoMoney->Play(); }
    void PlayLoseMini() { LoseMini->Play(); }
    void PlayClick() { Click->Play(); }
    void PlayOfflineMoneyClim() { OfflineMoneyClim->Play(); }
    void PlayUpdate() { Update->Play(); }
    void PlayCorrect() { Correct->Play(); }

    void Reflect(pt::Fields& f) override;
};
