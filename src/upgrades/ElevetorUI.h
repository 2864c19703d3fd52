// The elevator's widget: the stock of the elevator's counter, the way into the upgrade panel, and the elevator's
// restore at start.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/Text.h"
#include "upgrades/ButtonSprite.h"
#include "upgrades/UpgradeEvent.h"

class Deposit;
class Elevetor;
class ElevatorUpgrade;
struct ElevatorRecord;

class ElevetorUI : public pt::Behaviour {
    PT_BEHAVIOUR(ElevetorUI)
    // Raised by the elevator's upgrade button; the upgrade panel listens while it is enabled.
    static inline UpgradeEvent<ElevatorUpgrade&, Elevetor&> OnUpgradeRequest;

    pt::Ref<pt::Text> currentGold;
    pt::Ref<Deposit> deposit;  // the elevator's counter at its unloading point
    pt::Ref<ElevatorUpgrade> elevatorUpgrade;
    pt::Ref<Elevetor> elevator;
    pt::Ref<pt::Button> upgradeButton;  // bound to OpenElevatorUpgrade by the scene
    // The button's picture while the wallet holds the upgrade's price, and while it does not.
    std::string upgradeReady = "upgrade_button", upgradeTooDear = "upgrade_button_grey";

    void OpenElevatorUpgrade();

    // Runs after the elevator upgrade's start rule on the same object.
    void FirstFrame() override;
    void Update() override;
    void Reflect(pt::Fields& f) override;

private:
    void Restore(const ElevatorRecord& record);

    // What the text shows now, so it is formatted again only when the stock changes.
    bool shown_ = false;
    uint64_t shownBits_ = 0;
    uint64_t shownWrites_ = 0;  // pt::FieldWrites when it was shown
    ButtonSprite upgradeLook_;
};
