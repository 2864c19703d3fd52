// The game's sound effects, playable from anywhere.
#pragma once

#include "core/Singleton.h"
#include "platform/AudioSource.h"

class Sounds : public Singleton<Sounds> {
    PT_BEHAVIOUR(Sounds)
    pt::Ref<pt::AudioSource> NewShaft, NoMoney, LoseMini, Click, OfflineMoneyClim, Update, Correct;
    // Beyond the first seven: a wrong topping, a tap on a cook, an ad's reward arriving (a boost,
    // a revive) and the free gold paid. A scene without them plays nothing for these.
    pt::Ref<pt::AudioSource> Wrong, CookTap, Reward, FreeGold;

    void PlayNewShaft() { NewShaft->Play(); }
    void PlayNoMoney() { NoMoney->Play(); }
    void PlayLoseMini() { LoseMini->Play(); }
    void PlayClick() { Click->Play(); }
    void PlayOfflineMoneyClim() { OfflineMoneyClim->Play(); }
    void PlayUpdate() { Update->Play(); }
    void PlayCorrect() { Correct->Play(); }
    void PlayWrong() { PlayIfThere(Wrong); }
    void PlayCookTap() { PlayIfThere(CookTap); }
    void PlayReward() { PlayIfThere(Reward); }
    void PlayFreeGold() { PlayIfThere(FreeGold); }

    void Reflect(pt::Fields& f) override;

private:
    static void PlayIfThere(const pt::Ref<pt::AudioSource>& source) {
        if (source) source->Play();
    }
};
