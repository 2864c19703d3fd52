#include "flow/UIManager.h"

#include <bit>

#include "core/Currency.h"
#include "core/DurationText.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/boost.h"
#include "platform/Engine.h"
#include "platform/Reflection.h"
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
    // A text written by the driver or the inspector is written again from its figure.
    const bool all = !shown_.any || shown_.writes != pt::FieldWrites::Count();
    shown_.any = true;
    shown_.writes = pt::FieldWrites::Count();
    const GoldAmount gold = GoldManager::Instance().CurrentGold();
    if (all || std::bit_cast<uint64_t>(gold) != shown_.goldBits || shown_.gold.Get() != TotalGoldText.Get()) {
        TotalGoldText->text = Currency::ToFCurrency(gold);
        shown_.goldBits = std::bit_cast<uint64_t>(gold);
        shown_.gold = TotalGoldText;
    }
    // What the game does with the totals: a boost started now lasts this many game seconds, and
    // time away is paid at this rate (the total as it stands, read again at the next start).
    // The two totals are read again only after a write to the store (a lookup by key each was
    // most of this hook).
    if (shown_.store != &store || shown_.storeVersion != store.Version()) {
        shown_.store = &store;
        shown_.storeVersion = store.Version();
        shown_.storedBoosting = store.GetInt(kTagManager::TOTAL_BOOSTING_KEY, 0);
        shown_.storedOffline = store.GetInt(kTagManager::TOTAL_OFFLINE_KEY, 24);
    }
    const int32_t boosting = shown_.storedBoosting;
    if (all || boosting != shown_.boostingTotal || shown_.boosting.Get() != TotalBoosting.Get()) {
        TotalBoosting->text = DurationText::Units(boost::Duration(boosting));
        shown_.boostingTotal = boosting;
        shown_.boosting = TotalBoosting;
    }
    const int32_t offline = shown_.storedOffline;
    if (all || offline != shown_.offlineTotal || shown_.offline.Get() != TotalOffline.Get()) {
        TotalOffline->text = OfflineRateText(offline);
        shown_.offlineTotal = offline;
        shown_.offline = TotalOffline;
    }
}

std::string UIManager::OfflineRateText(int32_t totalOffline) {
    const float perSecond = OfflineEarningManager::RateFor(totalOffline);
    return Currency::ToLCurrency(static_cast<int64_t>(perSecond) * 60) + "/min";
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
    // Without this, the wait of an earlier call would hide the notice less than a second after
    // this one.
    StopRoutine(notice_);
    notice_ = StartRoutine(IENoEnoughMoney());
    Sounds::Instance().PlayNoMoney();
}

pt::Routine UIManager::IENoEnoughMoney() {
    // Counted in game time: during a boost at 2.5 times speed this is 0.4 real seconds.
    co_await pt::Wait(kNoticeSeconds);
    NoEnoughMoneyPanel->SetActive(false);
}
