#include "core/GoldManager.h"

#include "platform/SettingsStore.h"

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
}

float GoldManager::CurrentGold() {
    EnsureLoaded();
    return currentGold_;
}

void GoldManager::SetCurrentGold(float value) {
    loaded_ = true;
    currentGold_ = value;
}

void GoldManager::AddGold(float amount) {
    EnsureLoaded();
    currentGold_ += amount;
    SaveGold();
}

void GoldManager::RemoveGold(float amount) {
    if (RemoveGoldWithoutSave(amount)) GetEngine().Store().Save();
}

bool GoldManager::RemoveGoldWithoutSave(float amount) {
    EnsureLoaded();
    // Written so that a NaN price is refused rather than turning the wallet into NaN.
    if (!(currentGold_ >= amount)) return false;
    currentGold_ -= amount;
    GetEngine().Store().SetFloat(GOLD_KEY, currentGold_);
    return true;
}

void GoldManager::SaveGold() {
    auto& store = GetEngine().Store();
    store.SetFloat(GOLD_KEY, currentGold_);
    store.Save();
}
