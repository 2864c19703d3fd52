// The player's wallet: the gold total, loaded from the store on first use and saved on every change.
#pragma once

#include "core/ExactGold.h"
#include "core/GoldAmount.h"
#include "core/Singleton.h"

class GoldManager : public Singleton<GoldManager> {
    PT_BEHAVIOUR(GoldManager)
    static constexpr const char* GOLD_KEY = "Gold";  // the float every build reads; the exact figure sits beside it

    GoldAmount testGold = 200;  // what a player owns when the store has no total yet

    // The total is loaded on first use, whichever comes first (first frame, a read, a gain or
    // a spend): a wallet used before its first frame must not write 0 over the stored gold.
    GoldAmount CurrentGold() {
        EnsureLoaded();
        return currentGold_;
    }
    void SetCurrentGold(GoldAmount value);
    void AddGold(GoldAmount amount);
    void RemoveGold(GoldAmount amount);
    // RemoveGold without the save, for a purchase that writes what the gold bought and then
    // saves once, so the payment never becomes durable without the purchase. True when paid.
    bool RemoveGoldWithoutSave(GoldAmount amount);

    void FirstFrame() override { LoadGold(); }
    void Reflect(pt::Fields& f) override;

private:
    void LoadGold();
    void EnsureLoaded() {
        if (!loaded_) LoadGold();
    }
    void SaveGold();
    void WriteGold();

    GoldAmount currentGold_ = 0;
    bool loaded_ = false;
    ExactGold keys_{GOLD_KEY};
};
