// A floor's widget: its figures on screen, the purchase of the next floor, the way into the upgrade panel, and the
// floor record at start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Seconds.h"
#include "platform/Text.h"
#include "upgrades/ButtonSprite.h"
#include "upgrades/UpgradeEvent.h"

class Deposit;
class Shaft;
class ShaftUpgrade;
struct ShaftRecord;

class ShaftUi : public pt::Behaviour {
    PT_BEHAVIOUR(ShaftUi)
    // Raised by a floor's upgrade button; the upgrade panel listens while it is enabled.
    static inline UpgradeEvent<Shaft&, ShaftUpgrade&> OpenCloseUpgrade;

    pt::Ref<pt::Text> DepositText;
    pt::Ref<pt::Text> LevelText;
    pt::Ref<pt::Text> newShaftCost;
    pt::Ref<pt::Text> ShaftUpgradeCost;
    pt::Ref<pt::GameObject> shaftSection;
    std::vector<pt::Ref<pt::Image>> Stars;
    std::string OnStar;  // the picture of a lit star
    // The two price pills' pictures while the wallet holds the price, and while it does not.
    std::string upgradeReady = "upgrade_button", upgradeTooDear = "upgrade_button_grey";
    std::string buyReady = "new_floor_button", buyTooDear = "new_floor_button_grey";
    // The floor's two buttons. Bound on load rather than in the scene, because a floor copied
    // from the template gets its buttons' fields but not their bindings.
    pt::Ref<pt::Button> upgradeButton;
    pt::Ref<pt::Button> newShaftButton;

    // What the last floor's purchase section shows in place of a price.
    static constexpr const char* kTowerCompleteText = "Tower complete";
    // A purchase's own feedback: the new floor's chime (0.9 s), which an interstitial it asks
    // for lets finish first.
    static constexpr pt::RealSeconds kPurchaseFeedback{1.0};

    void AddShaft();
    // This floor is the tower's last: the floor above it would cost more than 64 bits hold.
    bool IsLastFloor() const;
    void OpenUpgrade();
    void ClosePanel();

    void OnLoad() override;
    // Runs after the floor upgrade's start rule on the same object.
    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void StarsActivaiton(int lenght);
    void RestoreRecord(const ShaftRecord& record, const std::string& key);

    pt::Ref<Shaft> _shaft;
    pt::Ref<ShaftUpgrade> _shaftUpgrade;

    // What the texts show now, so each is formatted again only when its number changes. Not
    // state of the game, so not in the field list: a copy starts with nothing shown.
    struct Shown {
        bool any = false;
        uint64_t writes = 0;  // pt::FieldWrites at that pass
        uint64_t depositBits = 0;
        uint64_t upgradeCostBits = 0;
        int32_t shaftId = 0;
        int32_t level = 0;
        int64_t newFloorCost = 0;
        bool lastFloor = false;
        int8_t upgradeReady = -1, buyReady = -1;  // the pills' pictures: -1 none set yet
    };
    Shown shown_;
    ButtonSprite upgradeLook_, newShaftLook_;
};
