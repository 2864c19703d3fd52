/*
 * Runs the panel through which a floor or the elevator is upgraded. Two static events open it:
 * each handler stores the target, its description and an index telling the two kinds apart, then
 * fills the texts and shows the panel. A purchase compares the wallet with the price of one level,
 * lets the target upgrade itself and fills the texts again from its new state. The change column
 * is computed from the formulas in UpgradeFormula, so it must follow what the upgrades themselves
 * apply.
 */
#include "upgrades/UpgradeManager.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/DurationText.h"
#include "core/ExactGold.h"
#include "core/GoldManager.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeFormula.h"
#include "upgrades/UpgradePanelInfo.h"

namespace {

// The nearest whole number, halves away from zero, without decimals ("-0" never appears).
std::string WholeNumber(float value) {
    // Large enough for any finite float, which has at most 39 digits before the point, plus a
    // sign. A failed print gives an empty string.
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::round(value)) + 0.0);
    return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

// Rounds as WholeNumber does, so a change taken between two rounded figures matches the numbers
// the player sees. Adding 0.0f turns a negative zero into a plain one.
float Rounded(float value) { return std::round(value) + 0.0f; }

// A change of a whole figure, signed as the column shows it: "+3", "+0".
std::string Plus(int64_t change) { return (change < 0 ? "" : "+") + std::to_string(change); }

// How much longer a boost started after the upgrade lasts: "+1s", or "+0" for nothing.
std::string Lengthening(float seconds) { return seconds > 0 ? "+" + DurationText::Units(seconds) : "+0"; }

}  // namespace

void UpgradeManager::Reflect(pt::Fields& f) {
    f.Scene("UpgradePanel", UpgradePanel)
        .Scene("PanelChefImage", PanelChefImage)
        .Scene("panelTitle", panelTitle)
        .Scene("level", level)
        .Scene("upgradeCostTxt", upgradeCostTxt)
        .Scene("Stat1Icon", Stat1Icon)
        .Scene("Stat2Icon", Stat2Icon)
        .Scene("State1Titles", State1Titles)
        .Scene("State2Titles", State2Titles)
        .Scene("State1Values", State1Values)
        .Scene("State2Values", State2Values)
        .Scene("State1UpgradValues", State1UpgradValues)
        .Scene("State2UpgradValues", State2UpgradValues)
        .Scene("shaftChefInfo", shaftChefInfo)
        .Scene("elevatorPanaelInfo", elevatorPanaelInfo)
        .Scene("upgradeButton", upgradeButton)
        .Scene("closeButton", closeButton)
        .Code("_currentShaft", _currentShaft)
        .Code("_currentPanelInfo", _currentPanelInfo)
        .Code("_currentSelectedElevator", _currentSelectedElevator)
        .Code("_currentUpgrade", _currentUpgrade)
        .Code("currentIndex", currentIndex)
        .ReadOnly("AtHighestLevel", [this] { return AtHighestLevel(); })
        .Method("OpenElevatorURequest", this, &UpgradeManager::OpenElevatorURequest)
        .Method("Upgrade", this, &UpgradeManager::Upgrade)
        .Method("UpgradeRepeatedly", this, &UpgradeManager::UpgradeRepeatedly)
        .Method("openCloseUpgradePanelAction", this, &UpgradeManager::openCloseUpgradePanelAction);
}

void UpgradeManager::OnEnable() {
    Unsubscribe();  // never listening twice, whatever the order of the hooks
    // The handlers hold a reference object and ask it for the panel at each call, so they do
    // nothing once it yields null.
    const pt::Ref<UpgradeManager> self(this);
    ShaftUi::OpenCloseUpgrade.Subscribe(*this, [self](Shaft& shaft, ShaftUpgrade& upgrade) {
        if (UpgradeManager* panel = self.Get()) panel->OPenCloseShaftChefRequest(&shaft, &upgrade);
    });
    ElevetorUI::OnUpgradeRequest.Subscribe(*this, [self](ElevatorUpgrade& upgrade, Elevetor& elevator) {
        if (UpgradeManager* panel = self.Get()) panel->OpenElevatorURequest(&upgrade, &elevator);
    });
}

void UpgradeManager::OnDisable() { Unsubscribe(); }

void UpgradeManager::OnDestroy() { Unsubscribe(); }

void UpgradeManager::Unsubscribe() {
    ShaftUi::OpenCloseUpgrade.Unsubscribe(*this);
    ElevetorUI::OnUpgradeRequest.Unsubscribe(*this);
}

// The target, its description and the index must all be set before the two update calls, which
// read them. The panel is made active last, so it appears with its texts already filled.
void UpgradeManager::OPenCloseShaftChefRequest(const pt::Ref<Shaft>& selectedShaft,
                                               const pt::Ref<ShaftUpgrade>& shaftUpgrade) {
    _currentShaft = selectedShaft;
    _currentUpgrade = shaftUpgrade;
    _currentPanelInfo = shaftChefInfo;
    currentIndex = kFloor;
    UpdateUpgradeCurrentValue(kFloor);
    UpdateUpgradeContainerInfo();
    UpgradePanel->SetActive(true);
}

// Same order as for a floor. The floor stored earlier stays in _currentShaft, and currentIndex is
// what keeps the updates from reading it.
void UpgradeManager::OpenElevatorURequest(const pt::Ref<ElevatorUpgrade>& elevatorUpgrade,
                                          const pt::Ref<Elevetor>& elevetor) {
    _currentSelectedElevator = elevetor;
    _currentPanelInfo = elevatorPanaelInfo;
    _currentUpgrade = elevatorUpgrade;
    currentIndex = kElevator;
    UpdateUpgradeCurrentValue(kElevator);
    UpdateUpgradeContainerInfo();
    UpgradePanel->SetActive(true);
}

// Without a target the answer is false, so false alone does not mean that there is something to
// upgrade.
bool UpgradeManager::AtHighestLevel() const {
    const BaseUpgrade* target = _currentUpgrade.Get();
    return target && !target->CanRiseFrom(target->CurrentLevel());
}

void UpgradeManager::Upgrade() {
    // Only reachable through the panel, which opens for a target first.
    BaseUpgrade* target = _currentUpgrade.Get();
    if (!target) return;
    // At the highest level there is nothing to be short of: the upgrade only plays its sound.
    if (AtHighestLevel() || GoldManager::Instance().CurrentGold() >= target->UpgradeCost()) {
        target->Upgrade();
        // The target's level, price and figures may have changed, so both halves of the panel are
        // filled again: first the values, then the title, price and button.
        UpdateUpgradeCurrentValue(currentIndex);
        UpdateUpgradeContainerInfo();
    } else {
        UIManager::Instance().ShowNoEnoughMoney();
    }
}

BaseUpgrade* UpgradeManager::CurrentUpgrade() const { return _currentUpgrade.Get(); }

void UpgradeManager::UpgradeRepeatedly(int32_t count) {
    BaseUpgrade* target = _currentUpgrade.Get();
    if (!target) return;
    if (AtHighestLevel() || GoldManager::Instance().CurrentGold() >= target->UpgradeCost()) {
        // The wallet test above covers only the first level, so the count is an upper limit: with
        // gold for three levels, a request for ten passes the test as well.
        target->UpgradeTimes(count);
        UpdateUpgradeCurrentValue(currentIndex);
        UpdateUpgradeContainerInfo();
    } else {
        UIManager::Instance().ShowNoEnoughMoney();
    }
}

void UpgradeManager::openCloseUpgradePanelAction(bool state) {
    // Read before the change, so that only a real closing is reported: closing a panel that is
    // already closed, or opening it, tells the ads manager nothing.
    const bool wasOpen = UpgradePanel->ActiveSelf();
    UpgradePanel->SetActive(state);
    // An interstitial an upgrade asked for waits for this natural break.
    if (wasOpen && !state) AdsManager::Instance().UpgradePanelClosed();
}

// Also used by UpgradeBatchChoice to put the single price back after a batch total, so both write
// the same text. Without a target the text is empty.
std::string UpgradeManager::PriceText() const {
    const BaseUpgrade* target = _currentUpgrade.Get();
    if (!target) return "";
    return AtHighestLevel() ? kHighestPriceText : Currency::ToFCurrency(target->UpgradeCost());
}

// Needs a target and a description, both used unchecked; the two open requests set them first.
// Apart from the level line, the texts and pictures come from the description, so floors and the
// elevator share this code.
void UpgradeManager::UpdateUpgradeContainerInfo() {
    const BaseUpgrade& upgrade = *_currentUpgrade;
    upgradeCostTxt->text = PriceText();
    const bool highest = AtHighestLevel();
    // At the highest level the line names it, and offers no level beyond.
    const std::string step = highest ? " - Highest Level " + std::to_string(upgrade.CurrentLevel())
                                     : " - Upgrade To Level " + std::to_string(int64_t{upgrade.CurrentLevel()} + 1);
    if (currentIndex == kFloor) {
        // Floor ids count from zero, so id 0 is shown as "Floor 1". The sum is made in 64 bits so
        // that the largest id cannot overflow.
        level->text = "Floor " + std::to_string(int64_t{_currentShaft->ShaftID()} + 1) + step;
    } else if (currentIndex == kElevator) {
        level->text = "Operations Floor" + step;
    }
    // Shown disabled, but still pressable: the press plays the upgrade sound and takes nothing.
    if (pt::Image* look = upgradeButton ? upgradeButton->Object().GetComponent<pt::Image>() : nullptr)
        look->sprite = highest ? kDisabledButtonPicture : kUpgradeButtonPicture;
    const UpgradePanelInfo& info = *_currentPanelInfo;
    panelTitle->text = info.PanelTitle;
    PanelChefImage->sprite = info.PanelImage;
    Stat1Icon->sprite = info.Stat1Icon;
    Stat2Icon->sprite = info.Stat2Icon;
    // The panel may have fewer title rows than the description, never more.
    for (size_t i = 0; i < State1Titles.size(); ++i) State1Titles[i]->text = info.State1Titles.at(i);
    for (size_t i = 0; i < State2Titles.size(); ++i) State2Titles[i]->text = info.State2Titles.at(i);
}

// Fills the value rows and their change column for the kind given by index; for another index no
// row is written. The target and the floor or elevator that goes with it must be set, and that one
// must have a worker at the front of its list. A row missing from the scene makes the
// bounds-checked access throw.
void UpgradeManager::UpdateUpgradeCurrentValue(int index) {
    const BaseUpgrade& upgrade = *_currentUpgrade;
    const int32_t current = upgrade.CurrentLevel();
    const int64_t next = int64_t{current} + 1;  // every multiple-of test is made on the level reached next
    auto set = [](const std::vector<pt::Ref<pt::Text>>& rows, size_t row, std::string text) {
        rows.at(row)->text = std::move(text);
    };
    // Each change is the next upgrade's own effect, from the same formulas it applies, on the
    // figure as the row shows it. At the highest level nothing changes any more.
    constexpr int64_t kTopLevel = std::numeric_limits<int32_t>::max();
    // Held to the largest 32-bit level, because the formulas take 32 bits and narrowing a larger
    // value would wrap it negative.
    const int32_t reached = static_cast<int32_t>(next > kTopLevel ? kTopLevel : next);
    const bool last = AtHighestLevel();
    // The boost rows show how long a boost started now lasts, as the main display does: the
    // game-wide total decides it, which floor upgrades raise and the elevator's do not.
    const int32_t boosting = GetEngine().Store().GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0);
    const float boostLength = boost::Duration(boosting);
    if (index == kFloor) {
        const Shaft& shaft = *_currentShaft;
        // The first cook stands for the whole floor in the load and walk rows, as he does in the
        // upgrade's own walk and offline steps.
        const ShaftChef& cook = *shaft.Chefs().front();
        const int64_t basis = shaft.OldFloorCost();
        const GoldAmount load = cook.CollectCapacity();
        // With a basis of 700 and level 12 next, the load grows by 10 x 12 = 120. This raised load
        // also feeds the offline and walk rows below, so it has to be worked out before them.
        const GoldAmount loadAfter =
            last ? load : load + static_cast<GoldAmount>(UpgradeFormula::FloorLoadStep(basis, reached));
        const float walk = cook.MoveSpeed();
        const size_t cooks = shaft.Chefs().size();
        // The same two levels at which ShaftUpgrade calls createChef. A floor that already has
        // three cooks shows no further one.
        const bool addsCook = !last && (reached == 10 || reached == 35) && cooks < 3;
        set(State1Values, 0, DurationText::Units(boostLength));
        // The row shows the difference between two whole boost lengths, not the raw step of 2 or
        // 3, because the step raises the stored total and the length is derived from that total.
        const float boostLengthAfter =
            last ? boostLength
                 : boost::Duration(UpgradeFormula::AddToTotal(boosting, UpgradeFormula::FloorBoostStep(reached)));
        set(State1UpgradValues, 0, Lengthening(boostLengthAfter - boostLength));
        // The offline row in the top bar's unit: what a minute away pays now, and what this
        // upgrade adds to it (the floor's share raises the stored total, which sets the rate).
        const int32_t total = GetEngine().Store().GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24);
        // Takes the load after the raise, because the upgrade raises its cooks before it works out
        // the offline gain.
        const int64_t step = last ? 0 : UpgradeFormula::FloorOfflineStep(ExactGold::Rounded(loadAfter), basis, reached);
        const int32_t totalAfter = UpgradeFormula::AddToTotal(total, step);
        set(State1Values, 1, UIManager::OfflineRateText(total));
        // Widened to 64 bits before the multiplication by 60, so a high rate cannot overflow on
        // the way to a minute's pay.
        const int64_t perMinute = static_cast<int64_t>(OfflineEarningManager::RateFor(total)) * 60;
        const int64_t perMinuteAfter = static_cast<int64_t>(OfflineEarningManager::RateFor(totalAfter)) * 60;
        set(State1UpgradValues, 1, "+" + Currency::ToLCurrency(perMinuteAfter - perMinute) + "/min");
        set(State2Values, 0, std::to_string(cooks));
        set(State2UpgradValues, 0, addsCook ? "+1" : "+0");
        set(State2Values, 1, Currency::ToFCurrency(load) + " per time");
        set(State2UpgradValues, 1, "+" + Currency::ToFCurrency(loadAfter - load));
        set(State2Values, 2, WholeNumber(walk * 15.0f));
        // The row shows the walk times 15: a walk of 2.0 s reads 30, and a step to 2.2 s reads 33
        // with "+3". When the formula refuses the longer walk, the row shows "+0".
        const float walkAfter = last ? walk : UpgradeFormula::FloorWalkAfter(reached, walk, load, loadAfter);
        set(State2UpgradValues, 2,
            Plus(static_cast<int64_t>(Rounded(walkAfter * 15.0f)) - static_cast<int64_t>(Rounded(walk * 15.0f))));
    } else if (index == kElevator) {
        const Elevetor& elevator = *_currentSelectedElevator;
        // Here the figure is 300 - 15 x walk, so a shorter walk reads higher: going from 2.0 s to
        // 1.8 s takes the row from 270 to 273 and shows "+3". Only the first man is read.
        const float walk = elevator.Chefs().front()->MoveSpeed();
        const float walkAfter = last ? walk : UpgradeFormula::DeliveryWalkAfter(reached, walk);
        const GoldAmount capacity = elevator.InitialCapacity();
        const float offline = upgrade.OffLineRevenue();
        set(State1Values, 0, std::to_string(elevator.Chefs().size()));
        set(State1UpgradValues, 0, !last && UpgradeFormula::AddsDeliveryMan(reached) ? "+1" : "+0");
        set(State1Values, 1, WholeNumber(300.0f - 15.0f * walk));
        set(State1UpgradValues, 1,
            Plus(static_cast<int64_t>(Rounded(300.0f - 15.0f * walkAfter)) -
                 static_cast<int64_t>(Rounded(300.0f - 15.0f * walk))));
        set(State2Values, 0, DurationText::Units(boostLength));
        set(State2UpgradValues, 0, "+0");
        set(State2Values, 1, Currency::ToFCurrency(capacity));
        // Reaching level 2 adds 304, so a capacity of 100 would become 404 and the row would show
        // the 304. At the highest level both figures are equal and the change is zero.
        const GoldAmount capacityAfter =
            last ? capacity : capacity + static_cast<GoldAmount>(UpgradeFormula::ElevatorCapacityStep(reached));
        set(State2UpgradValues, 1, "+" + Currency::ToFCurrency(capacityAfter - capacity));
        set(State2Values, 2, NumberText::FormatFloat(offline));
        // Unlike the floor's offline row, this one shows the upgrade's own figure and not a rate
        // from the stored total. The step is 3 when the next level is a multiple of 7, otherwise
        // 1.
        const float offlineAfter = last ? offline : offline + UpgradeFormula::ElevatorOfflineStep(reached);
        set(State2UpgradValues, 2, "+" + NumberText::FormatFloat(offlineAfter - offline));
    }
}
