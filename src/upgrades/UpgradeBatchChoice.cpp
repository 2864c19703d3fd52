/*
 * Drives the batch buttons of the upgrade panel. Selecting, buying and each frame's update all end
 * in Show, which repaints the choice buttons, the upgrade button's picture, the price and the
 * reached level. A batch preview comes from a one-entry cache, so an unchanged frame does no new
 * pricing.
 */
#include "upgrades/UpgradeBatchChoice.h"

#include <bit>
#include <string>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "upgrades/UpgradeManager.h"

void UpgradeBatchChoice::Reflect(pt::Fields& f) {
    f.Scene("manager", manager)
        .Scene("choices", choices)
        .Scene("reachedText", reachedText)
        .Code("selected", selected)
        .Scene("ready", ready)
        .Scene("tooDear", tooDear)
        .Method("Select", this, &UpgradeBatchChoice::Select)
        .Method("Buy", this, &UpgradeBatchChoice::Buy)
        .ReadOnly("Count", [this] { return Count(); });
}

// Any index other than 1 or 2 falls back to a single level.
int32_t UpgradeBatchChoice::Count() const {
    if (selected == 1) return kTen;
    if (selected == 2) return UpgradeBatch::kMaxLevelsAtOnce;
    return kOne;
}

void UpgradeBatchChoice::Select(int32_t index) {
    // The negative test must come first: cast to size_t, -1 would turn into a huge index.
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
    // The panel has just written the single price over its text, so a batch total is put back at
    // once, not a frame later.
    Show();
}

void UpgradeBatchChoice::Update() { Show(); }

const UpgradeBatchChoice::Previewed& UpgradeBatchChoice::PreviewFor(BaseUpgrade& upgrade, int32_t count) {
    const GoldAmount wallet = GoldManager::Instance().CurrentGold();
    // Compared as bits because a NaN never equals itself: with a plain comparison a NaN price
    // would miss the cache in every frame.
    const uint64_t walletBits = std::bit_cast<uint64_t>(wallet);
    const uint64_t costBits = std::bit_cast<uint64_t>(upgrade.UpgradeCost());
    Previewed& p = previewed_;
    if (p.upgrade.Get() == &upgrade && p.level == upgrade.CurrentLevel() && p.count == count &&
        p.costBits == costBits && p.walletBits == walletBits)
        return p;
    // Overwrites the only entry, so a reference returned earlier now shows the new preview.
    p.upgrade = &upgrade;
    p.level = upgrade.CurrentLevel();
    p.count = count;
    p.costBits = costBits;
    p.walletBits = walletBits;
    p.plan = UpgradeBatch::Preview(upgrade, wallet, count);
    p.cost = Currency::ToFCurrency(p.plan.total);
    p.reached = "To level " + std::to_string(p.plan.reached);
    return p;
}

void UpgradeBatchChoice::Show() {
    for (size_t i = 0; i < choices.size(); ++i)
        if (pt::Image* look = choices[i] ? choices[i]->Object().GetComponent<pt::Image>() : nullptr)
            look->sprite = static_cast<int32_t>(i) == selected ? "button_blue" : "button";
    UpgradeManager* panel = manager.Get();
    BaseUpgrade* upgrade = panel ? panel->CurrentUpgrade() : nullptr;
    if (!upgrade || !panel->upgradeCostTxt) return;
    const Previewed* batch = Count() != kOne ? &PreviewFor(*upgrade, Count()) : nullptr;
    // The upgrade button is grey while the wallet cannot pay even one level, and at the top.
    if (pt::Image* look = panel->upgradeButton ? panel->upgradeButton->Object().GetComponent<pt::Image>() : nullptr) {
        // Tests one level's price under each choice, since a batch can start as soon as its first
        // level is affordable.
        const bool affordable =
            !panel->AtHighestLevel() && GoldManager::Instance().CurrentGold() >= upgrade->UpgradeCost();
        const char* picture = affordable ? ready.c_str() : tooDear.c_str();
        if (look->sprite != picture) look->sprite = picture;
    }
    // x1, or a batch the wallet cannot start: the single price, as the panel writes it (under
    // x1 the panel's own text is left alone once it is back).
    if (!batch || batch->plan.levels == 0) {
        // Restores the price only on the first frame after a batch was shown; the flag keeps later
        // frames from touching the panel's text.
        if (showingBatch_) panel->upgradeCostTxt->text = panel->PriceText();
        if (reachedText) reachedText->text = "";
        showingBatch_ = false;
        return;
    }
    showingBatch_ = true;
    if (panel->upgradeCostTxt->text != batch->cost) panel->upgradeCostTxt->text = batch->cost;
    if (reachedText && reachedText->text != batch->reached) reachedText->text = batch->reached;
}
