// The tower's main display: the three totals every frame, the no-money notice and the way into the mini-games.
#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Seconds.h"
#include "platform/Text.h"

namespace pt {
class SettingsStore;
}

class UIManager : public Singleton<UIManager> {
    PT_BEHAVIOUR(UIManager)
    static constexpr int kMakerScene = 1;
    static constexpr int kCatcherScene = 2;
    static constexpr pt::GameSeconds kNoticeSeconds{1};  // after the last shortfall
    // The offline figure as every place shows it: the gold a minute away pays at the rate
    // of a stored offline total ("60/min").
    static std::string OfflineRateText(int32_t totalOffline);

    pt::Ref<pt::Text> TotalGoldText;
    pt::Ref<pt::Text> TotalBoosting;
    pt::Ref<pt::Text> TotalOffline;
    pt::Ref<pt::GameObject> upgradeShaftPanel;
    pt::Ref<pt::GameObject> NoEnoughMoneyPanel;

    pt::GameObject* UpgradeShaftPanel() const { return upgradeShaftPanel.Get(); }

    // The load replaces the tower after this frame; the counter is lowered on the tower's
    // offline manager, which the load then discards.
    void MakePizza();
    void PizzaCatcher();
    // A purchase or upgrade lacks gold: the notice shows until a second after the last call.
    void ShowNoEnoughMoney();

    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    pt::Routine IENoEnoughMoney();
    pt::RoutineHandle notice_;

    // What each text was made from, so it is formatted again only when that changes (three
    // formats a frame were a tenth of a grown tower's frame). Not state of the game.
    struct Shown {
        bool any = false;
        uint64_t writes = 0;  // pt::FieldWrites at that pass
        pt::Ref<pt::Text> gold, boosting, offline;
        uint64_t goldBits = 0;
        int32_t boostingTotal = 0;
        int32_t offlineTotal = 0;
        // The totals as the store held them at its version `storeVersion`.
        const pt::SettingsStore* store = nullptr;
        uint64_t storeVersion = 0;
        int32_t storedBoosting = 0;
        int32_t storedOffline = 0;
    };
    Shown shown_;
};
