#include "flow/UIManager.h"

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"

void UIManager::Reflect(pt::Fields& f) {
    f.Scene("TotalGoldText", TotalGoldText)
        .Scene("TotalBoosting", TotalBoosting)
        .Scene("TotalOffline", TotalOffline)
        .Scene("upgradeShaftPanel", upgradeShaftPanel)
        .Scene("NoEnoughMoneyPanel", NoEnoughMoneyPanel)
        .ReadOnly("UpgradeShaftPanel", [this] { return upgradeShaftPanel; })
        .Method("MakePizza", this, &UIManager::MakePizza)
        .Method("PizzaCatcher", this, &UIManager::PizzaCatcher)
        .Method("ShowNoEnoughMoney", this, &UIManager::ShowNoEnoughMoney);
}

void UIManager::Update() {
    const pt::SettingsStore& store = GetEngine().Store();
    // Display formulas of their own: the boost lasts at least 8 s whatever this shows, and the
    // offline rate paid is about twice the per-minute figure.
    TotalGoldText->text = Currency::ToFCurrency(GoldManager::Instance().CurrentGold());
    TotalBoosting->text = Currency::ToICurrency(store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0) / 4) + "s";
    TotalOffline->text = Currency::ToICurrency(store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 0) / 8) + "/min";
}

void UIManager::MakePizza() {
    GetEngine().LoadScene(kMakerScene);
    OfflineEarningManager::Instance().TotalMini1 -= 1;
}

void UIManager::PizzaCatcher() {
    GetEngine().LoadScene(kCatcherScene);
    OfflineEarningManager::Instance().TotalMini2 -= 1;
}

void UIManager::ShowNoEnoughMoney() {
    NoEnoughMoneyPanel->SetActive(true);
    StopRoutine(notice_);
    notice_ = StartRoutine(IENoEnoughMoney());
    Sounds::Instance().PlayNoMoney();
}

pt::Routine UIManager::IENoEnoughMoney() {
    co_await pt::Wait(kNoticeSeconds);
    NoEnoughMoneyPanel->SetActive(false);
}
