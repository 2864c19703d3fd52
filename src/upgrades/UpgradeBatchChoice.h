// The upgrade panel's choice of x1, x10 or Max, and what the choice would buy before the tap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "upgrades/BaseUpgrade.h"
#include "upgrades/UpgradeBatch.h"

class UpgradeManager;

// On the panel, so it works only while the panel is shown. x1 is the panel's own single
// upgrade with its own price text; x10 and Max show their total price on the upgrade button
// and the level they reach beside it, worked out each frame from the gold at hand.
class UpgradeBatchChoice : public pt::Behaviour {
    PT_BEHAVIOUR(UpgradeBatchChoice)
    static constexpr int32_t kOne = 1;
    static constexpr int32_t kTen = 10;

    pt::Ref<UpgradeManager> manager;
    std::vector<pt::Ref<pt::Button>> choices;  // x1, x10, Max
    pt::Ref<pt::Text> reachedText;             // "To level N" under x10 and Max
    int32_t selected = 0;                      // index into choices; x1 at the start
    // The upgrade button's picture while the wallet holds the next level's price, and while not.
    std::string ready = "button_green", tooDear = "button_grey";

    // A choice's button: selects it.
    void Select(int32_t index);
    // The upgrade button: the single upgrade under x1, the repeated one otherwise.
    void Buy();
    int32_t Count() const;

    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    // A batch's plan and its texts, worked out again only when what they come from changes:
    // the upgrade, its level and price, the wallet or the choice. Not state of the game.
    struct Previewed {
        pt::Ref<BaseUpgrade> upgrade;
        int32_t level = 0;
        int32_t count = 0;
        uint64_t costBits = 0;
        uint64_t walletBits = 0;
        UpgradeBatch::Plan plan;
        std::string cost, reached;
    };
    const Previewed& PreviewFor(BaseUpgrade& upgrade, int32_t count);

    void Show();
    bool showingBatch_ = false;
    Previewed previewed_;
};
