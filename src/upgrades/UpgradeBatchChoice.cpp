#include "upgrades/UpgradeBatchChoice.h"

#include <string>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "upgrades/BaseUpgrade.h"
#include "upgrades/UpgradeBatch.h"
#include "upgrades/UpgradeManager.h"

void UpgradeBatchChoice::Reflect(pt::Fields& f) {
    f.Scene("manager", manager)
        .Scene("choices", choices)
        .Scene("reachedText", reachedText)
        .Code("selected", selected)
        .Method("Select", this, &UpgradeBatchChoice::Select)
        .Method("Buy", this, &UpgradeBatchChoice::Buy)
        .ReadOnly("Count", [this] { return Count(); });
}

int32_t UpgradeBatchChoice::Count() const {
    if (selected == 1) return kTen;
    if (selected == 2) return UpgradeBatch::kMaxLevelsAtOnce;
    return kOne;
}

void UpgradeBatchChoice::Select(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= choices.size()) return;
    selected = index;
    Show();
}

void UpgradeBatchChoice::Buy() {
    UpgradeManager* panel = manager.Get();
    if (!panel) return;
    if (Count() == kOne)
        panel->Upgrade();
    else
        panel->UpgradeRepeatedly(Count());
    Show();
}

void UpgradeBatchChoice::Update() { Show(); }

void UpgradeBatchChoice::Show() {
    for (size_t i = 0; i < choices.size(); ++i)
        if (pt::Image* look = choices[i] ? choices[i]->Object().GetComponent<pt::Image>() : nullptr)
            look->sprite = static_cast<int32_t>(i) == selected ? "button_blue" : "button";
    UpgradeManager* panel = manager.Get();
    BaseUpgrade* upgrade = panel ? panel->CurrentUpgrade() : nullptr;
    if (!upgrade || !panel->upgradeCostTxt) return;
    UpgradeBatch::Plan plan;
    if (Count() != kOne) plan = UpgradeBatch::Preview(*upgrade, GoldManager::Instance().CurrentGold(), Count());
    // x1, or a batch the wallet cannot start: the single price, as the panel writes it (under
    // x1 the panel's own text is left alone once it is back).
    if (plan.levels == 0) {
        if (showingBatch_) panel->upgradeCostTxt->text = Currency::ToFCurrency(upgrade->UpgradeCost());
        if (reachedText) reachedText->text = "";
        showingBatch_ = false;
        return;
    }
    showingBatch_ = true;
    panel->upgradeCostTxt->text = Currency::ToFCurrency(static_cast<float>(plan.total));
    if (reachedText) reachedText->text = "To level " + std::to_string(plan.reached);
}
