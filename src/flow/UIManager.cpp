#include "flow/UIManager.h"

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/boost.h"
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
    // What the game does with the totals: a boost started now lasts this many game seconds, and
    // time away is paid at this rate (the total as it stands, read again at the next start).
    TotalGoldText->text = Currency::ToFCurrency(GoldManager::Instance().CurrentGold());
    const float boostSeconds = boost::Duration(store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0));
    TotalBoosting->text = Currency::ToICurrency(static_cast<int32_t>(boostSeconds)) + "s";
    const float perSecond = OfflineEarningManager::RateFor(store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24));
    TotalOffline->text = Currency::ToLCurrency(static_cast<int64_t>(perSecond) * 60) + "/min";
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
