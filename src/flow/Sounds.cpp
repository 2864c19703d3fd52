/*
 * Registers the sound sources and their play methods by name, so that scene data and named calls
 * can reach them.
 */
#include "flow/Sounds.h"

// The first seven sources are played without a test, so a scene that triggers them must supply
// them; the last four may be absent. Update is a sound source here, not the per-frame hook that
// other behaviours override.
void Sounds::Reflect(pt::Fields& f) {
    f.Scene("NewShaft", NewShaft)
        .Scene("NoMoney", NoMoney)
        .Scene("LoseMini", LoseMini)
        .Scene("Click", Click)
        .Scene("OfflineMoneyClim", OfflineMoneyClim)
        .Scene("Update", Update)
        .Scene("Correct", Correct)
        .Scene("Wrong", Wrong)
        .Scene("CookTap", CookTap)
        .Scene("Reward", Reward)
        .Scene("FreeGold", FreeGold)
        .Method("PlayNewShaft", this, &Sounds::PlayNewShaft)
        .Method("PlayNoMoney", this, &Sounds::PlayNoMoney)
        .Method("PlayLoseMini", this, &Sounds::PlayLoseMini)
        .Method("PlayClick", this, &Sounds::PlayClick)
        .Method("PlayOfflineMoneyClim", this, &Sounds::PlayOfflineMoneyClim)
        .Method("PlayUpdate", this, &Sounds::PlayUpdate)
        .Method("PlayCorrect", this, &Sounds::PlayCorrect)
        .Method("PlayWrong", this, &Sounds::PlayWrong)
        .Method("PlayCookTap", this, &Sounds::PlayCookTap)
        .Method("PlayReward", this, &Sounds::PlayReward)
        .Method("PlayFreeGold", this, &Sounds::PlayFreeGold);
}
