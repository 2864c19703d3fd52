#include "core/GoldManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/ExactGold.h"
#include "core/NumberText.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

bool UsableAmount(GoldAmount v) { return std::isfinite(v) && v >= 0; }

// Log lines keep the stored records' 7-digit text ("NaN", "1.5E+20").
std::string Shown(GoldAmount v) { return NumberText::FormatFloat(ExactGold::Rounded(v)); }

}  // namespace

void GoldManager::Reflect(pt::Fields& f) {
    f.Scene("testGold", testGold)
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return CurrentGold(); },
            [this](GoldAmount v) { SetCurrentGold(v); })
        .ReadOnly("GOLD_KEY", [] { return std::string(GOLD_KEY); })
        .Method("AddGold", this, &GoldManager::AddGold)
        .Method("RemoveGold", this, &GoldManager::RemoveGold)
        .Method("RemoveGoldWithoutSave", this, &GoldManager::RemoveGoldWithoutSave);
}

void GoldManager::LoadGold() {
    loaded_ = true;
    auto& store = GetEngine().Store();
    currentGold_ = testGold;
    if (store.HasKey(GOLD_KEY)) {
        const float stored = store.GetFloat(GOLD_KEY, ExactGold::Rounded(testGold));
        currentGold_ = ExactGold::Read(store, GOLD_KEY, stored);
    }
    // Infinity would make everything affordable and NaN nothing; a debt the game never makes.
    if (!UsableAmount(currentGold_)) {
        pt::Log::Warn("game", std::string("the stored ") + GOLD_KEY + " " + Shown(currentGold_) +
                                  " is not a usable amount; starting from " + Shown(testGold));
        currentGold_ = testGold;
    }
}

void GoldManager::SetCurrentGold(GoldAmount value) {
    loaded_ = true;
    currentGold_ = value;
}

void GoldManager::AddGold(GoldAmount amount) {
    if (!std::isfinite(amount)) {
        pt::Log::Warn("game", "AddGold of " + Shown(amount) + " refused: not an amount of gold");
        return;
    }
    EnsureLoaded();
    currentGold_ += amount;
    // At the very top of the range a gain rounds up to infinity, which the next start would
    // refuse; the wallet stays at the largest amount instead.
    if (currentGold_ > std::numeric_limits<GoldAmount>::max()) currentGold_ = std::numeric_limits<GoldAmount>::max();
    SaveGold();
}

void GoldManager::RemoveGold(GoldAmount amount) {
    if (RemoveGoldWithoutSave(amount)) GetEngine().Store().Save();
}

bool GoldManager::RemoveGoldWithoutSave(GoldAmount amount) {
    // A negative spend would pay the player; NaN would poison the wallet.
    if (!UsableAmount(amount)) {
        pt::Log::Warn("game", "RemoveGold of " + Shown(amount) + " refused: not a price");
        return false;
    }
    EnsureLoaded();
    if (currentGold_ < amount) return false;
    currentGold_ -= amount;
    WriteGold();
    return true;
}

void GoldManager::WriteGold() { keys_.Write(GetEngine().Store(), currentGold_); }

void GoldManager::SaveGold() {
    WriteGold();
    GetEngine().Store().Save();
}
