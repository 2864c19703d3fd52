#include "core/GoldManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/FigureClock.h"
#include "core/NumberText.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"

namespace {

bool UsableAmount(float v) { return std::isfinite(v) && v >= 0; }

std::string Shown(float v) { return NumberText::FormatFloat(v); }

}  // namespace

void GoldManager::Reflect(pt::Fields& f) {
    f.Scene("testGold", testGold)
        .Property(
            "CurrentGold", pt::FieldRole::Code, [this] { return CurrentGold(); },
            [this](float v) { SetCurrentGold(v); })
        .ReadOnly("GOLD_KEY", [] { return std::string(GOLD_KEY); })
        .Method("AddGold", this, &GoldManager::AddGold)
        .Method("RemoveGold", this, &GoldManager::RemoveGold)
        .Method("RemoveGoldWithoutSave", this, &GoldManager::RemoveGoldWithoutSave);
}

void GoldManager::EnsureLoaded() {
    if (!loaded_) LoadGold();
}

void GoldManager::LoadGold() {
    loaded_ = true;
    auto& store = GetEngine().Store();
    currentGold_ = store.HasKey(GOLD_KEY) ? store.GetFloat(GOLD_KEY, testGold) : testGold;
    // Infinity would make everything affordable and NaN nothing; a debt the game never makes.
    if (!UsableAmount(currentGold_)) {
        pt::Log::Warn("game", std::string("the stored ") + GOLD_KEY + " " + Shown(currentGold_) +
                                  " is not a usable amount; starting from " + Shown(testGold));
        currentGold_ = testGold;
    }
    FigureClock::Tick();
}

float GoldManager::CurrentGold() {
    EnsureLoaded();
    return currentGold_;
}

void GoldManager::SetCurrentGold(float value) {
    loaded_ = true;
    currentGold_ = value;
    FigureClock::Tick();
}

void GoldManager::AddGold(float amount) {
    if (!std::isfinite(amount)) {
        pt::Log::Warn("game", "AddGold of " + Shown(amount) + " refused: not an amount of gold");
        return;
    }
    EnsureLoaded();
    currentGold_ += amount;
    // At the very top of the float range a gain rounds up to infinity, which the next start
    // would refuse; the wallet stays at the largest amount instead.
    if (currentGold_ > std::numeric_limits<float>::max()) currentGold_ = std::numeric_limits<float>::max();
    FigureClock::Tick();
    SaveGold();
}

void GoldManager::RemoveGold(float amount) {
    if (RemoveGoldWithoutSave(amount)) GetEngine().Store().Save();
}

bool GoldManager::RemoveGoldWithoutSave(float amount) {
    // A negative spend would pay the player; NaN would poison the wallet.
    if (!UsableAmount(amount)) {
        pt::Log::Warn("game", "RemoveGold of " + Shown(amount) + " refused: not a price");
        return false;
    }
    EnsureLoaded();
    if (currentGold_ < amount) return false;
    currentGold_ -= amount;
    FigureClock::Tick();
    GetEngine().Store().SetFloat(GOLD_KEY, currentGold_);
    return true;
}

void GoldManager::SaveGold() {
    auto& store = GetEngine().Store();
    store.SetFloat(GOLD_KEY, currentGold_);
    store.Save();
}
