// The upgrade panel: opened by a floor or the elevator widget, it shows the next level's changes and buys the upgrade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"

class Shaft;
class ShaftUpgrade;
class Elevetor;
class ElevatorUpgrade;
class BaseUpgrade;
class UpgradePanelInfo;

class UpgradeManager : public pt::Behaviour {
    PT_BEHAVIOUR(UpgradeManager)
    static constexpr int32_t kFloor = 1;
    static constexpr int32_t kElevator = 2;
    // What the upgrade button shows: its price, or at the highest level this in a grey button.
    static constexpr const char* kHighestPriceText = "Max";
    static constexpr const char* kUpgradeButtonPicture = "button_green";
    static constexpr const char* kDisabledButtonPicture = "button_grey";

    pt::Ref<pt::GameObject> UpgradePanel;
    pt::Ref<pt::Image> PanelChefImage;
    pt::Ref<pt::Text> panelTitle;
    pt::Ref<pt::Text> level;
    pt::Ref<pt::Text> upgradeCostTxt;
    pt::Ref<pt::Image> Stat1Icon;
    pt::Ref<pt::Image> Stat2Icon;
    std::vector<pt::Ref<pt::Text>> State1Titles;
    std::vector<pt::Ref<pt::Text>> State2Titles;
    std::vector<pt::Ref<pt::Text>> State1Values;
    std::vector<pt::Ref<pt::Text>> State2Values;
    std::vector<pt::Ref<pt::Text>> State1UpgradValues;
    std::vector<pt::Ref<pt::Text>> State2UpgradValues;
    pt::Ref<UpgradePanelInfo> shaftChefInfo;
    pt::Ref<UpgradePanelInfo> elevatorPanaelInfo;
    // The panel's two buttons, bound by the scene to Upgrade and to closing the panel.
    pt::Ref<pt::Button> upgradeButton;
    pt::Ref<pt::Button> closeButton;

    void OpenElevatorURequest(const pt::Ref<ElevatorUpgrade>& elevatorUpgrade, const pt::Ref<Elevetor>& elevetor);
    // The panel's upgrade button.
    void Upgrade();
    // The upgrade button under x10 or Max: the single upgrade up to `count` times while the
    // wallet holds its price; without the first price, the no-money notice as Upgrade gives it.
    void UpgradeRepeatedly(int32_t count);
    // What the panel was opened for last (none before it first opened).
    BaseUpgrade* CurrentUpgrade() const;
    // That target can rise no further: the floor's level 50, the elevator's last level.
    bool AtHighestLevel() const;
    // The single upgrade's price as the button shows it ("Max" at the highest level).
    std::string PriceText() const;
    // Shows the panel when set, hides it otherwise (the close button passes false).
    void openCloseUpgradePanelAction(bool state);

    // Listens to both widgets' events while enabled, so a disabled panel opens for nobody.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(pt::Fields& f) override;

private:
    void OPenCloseShaftChefRequest(const pt::Ref<Shaft>& selectedShaft, const pt::Ref<ShaftUpgrade>& shaftUpgrade);
    void UpdateUpgradeContainerInfo();
    void UpdateUpgradeCurrentValue(int index);
    void Unsubscribe();

    pt::Ref<Shaft> _currentShaft;
    pt::Ref<UpgradePanelInfo> _currentPanelInfo;
    pt::Ref<Elevetor> _currentSelectedElevator;
    pt::Ref<BaseUpgrade> _currentUpgrade;
    int32_t currentIndex = 0;
};
