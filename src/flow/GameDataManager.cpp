#include "flow/GameDataManager.h"

#include <string>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "core/NumberText.h"
#include "core/kTagManager.h"
#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ShaftUi.h"

void GameDataManager::Reflect(pt::Fields& f) {
    f.Scene("DataLoadPanel", DataLoadPanel)
        .Scene("MainGamePanel", MainGamePanel)
        .Scene("LoadingBar", LoadingBar)
        .Scene("LoadingBarTMP", LoadingBarTMP)
        .Code("GameFirstTime", GameFirstTime)
        .Code("GameIsStarted", GameIsStarted)
        .Scene("time", time)
        .Scene("Elevetor", Elevetor)
        .Scene("Delivery", Delivery)
        .Scene("FirstFloorUpdateButton", FirstFloorUpdateButton)
        .Scene("FirstFloorUpdateButtonArrow", FirstFloorUpdateButtonArrow)
        .Scene("UpgradePanelButtonArrow", UpgradePanelButtonArrow)
        .Scene("BaseFloorUpdateUI", BaseFloorUpdateUI)
        .Scene("NewFloorArrow", NewFloorArrow)
        .Code("Arrows", Arrows)
        .Scene("Chef", Chef)
        .Scene("FirstFloorDeposit", FirstFloorDeposit)
        .Scene("ElevetorDeposit", ElevetorDeposit)
        .Code("ShaftUpdateOpened", ShaftUpdateOpened)
        .Method("SaveLastPlayTime", this, &GameDataManager::SaveLastPlayTime)
        .Method("ShaftUpdateIsOpened", this, &GameDataManager::ShaftUpdateIsOpened)
        .Method("UpgradePanelUsed", this, &GameDataManager::UpgradePanelUsed);
}

void GameDataManager::OnLoad() {
    Singleton::OnLoad();
    pt::Engine& engine = GetEngine();
    Arrows.clear();
    for (pt::GameObject* o : engine.LiveObjects())
        if (o->Tag() == "Arrow" && o->ActiveInHierarchy()) Arrows.emplace_back(o);

    if (DataLoadPanel) DataLoadPanel->SetActive(true);
    for (auto* hidden : {&MainGamePanel, &FirstFloorUpdateButton, &FirstFloorUpdateButtonArrow,
                         &UpgradePanelButtonArrow, &BaseFloorUpdateUI, &Elevetor, &Delivery})
        (*hidden)->SetActive(false);
    if (NewFloorArrow) NewFloorArrow->SetActive(false);

    pt::SettingsStore& store = engine.Store();
    // Only an empty text (or none) is a first run: a value of another kind was still written
    // by a game that ran, and a first run would write its start totals over the player's.
    const bool firstRun =
        store.GetString(kTagManager::START_FIRST_TIME_KEY).empty() &&
        store.KindOf(kTagManager::START_FIRST_TIME_KEY).value_or(pt::StoredKind::Text) == pt::StoredKind::Text;
    if (firstRun) {
        // What the guide has hidden it shows one by one; the cook's hint stays until the cook is tapped.
        GameFirstTime = true;
        cookHintShown_ = true;
        store.SetString(kTagManager::START_FIRST_TIME_KEY, "1");
        StartRoutine(IELoading());
        store.SetInt(kTagManager::TOTAL_BOOSTING_KEY, 4);
        store.SetInt(kTagManager::TOTAL_OFFLINE_KEY, 12);
        return;
    }

    RebuildFloors();
    StartRoutine(IELoading());
    for (auto* shown : {&FirstFloorUpdateButton, &BaseFloorUpdateUI, &Elevetor, &Delivery}) (*shown)->SetActive(true);
    for (const auto& arrow : Arrows)
        if (pt::GameObject* o = arrow.Get()) o->SetActive(false);
}

void GameDataManager::RebuildFloors() {
    ShaftManager& floors = ShaftManager::Instance();
    int32_t count = GetEngine().Store().GetInt(kTagManager::SHAFTS_COUNT_KEY, 0);
    // The first floor's prices are in place (its on-load step ran first), so the last floor is known.
    const int32_t last = floors.LastFloorCount(kMaxFloors);
    if (count > last) {
        pt::Log::Warn("flow", std::string(kTagManager::SHAFTS_COUNT_KEY) + " " + std::to_string(count) +
                                  " is more than the tower holds; rebuilding " + std::to_string(last) + " floors");
        count = last;
    }
    // The scene's own first floor is floor 0; every floor below the new top loses its
    // purchase section, as after buying.
    for (int32_t i = 0; i + 1 < count; ++i) {
        floors.AddShaft();
        Shaft* below = floors.Shafts().at(static_cast<size_t>(i)).Get();
        ShaftUi* widget = below ? below->Object().GetComponent<ShaftUi>() : nullptr;
        if (widget && widget->shaftSection) widget->shaftSection->SetActive(false);
    }
}

pt::Routine GameDataManager::IELoading() {
    float progress = 0;
    auto show = [this](float t) {
        LoadingBar->fillAmount = t / 100;
        // Read back from the bar, in the seven-digit general form: 27 shows as 27%, not 27.000002%.
        LoadingBarTMP->text = NumberText::FormatFloat(LoadingBar->fillAmount * 100) + "%";
    };
    show(progress);
    co_await pt::Wait(pt::GameSeconds(0.1f));
    for (;;) {
        progress += static_cast<float>(GetEngine().Rand().Range(9, 15));
        if (progress > 100) break;
        show(progress);
        co_await pt::Wait(pt::GameSeconds(0.1f));
    }
    MainGamePanel->SetActive(true);
    DataLoadPanel->SetActive(false);
    GameIsStarted = true;
    OfflineEarningManager::Instance().StartCalcuilate();
}

void GameDataManager::Update() {
    pt::Engine& engine = GetEngine();
    lastFrameMicros_ = engine.GetClock().NowUtcMicros();
    // A developer's reset: one stray key press on a desktop must not wipe a player's tower.
    if (engine.DevKeys() && engine.GetInput().KeyHeld(pt::Key::Space)) engine.Store().DeleteAll();
    if (GameFirstTime) RunGuide();
    HideCookHintOnceTapped();
}

void GameDataManager::RunGuide() {
    // In order, each step waiting for the one before: the wallet holds gold from the start, so
    // otherwise the upgrade button would show first and, opened, end the guide before the
    // elevator and the delivery men ever appeared.
    if (guideStep_ == GuideStep::Cook && FirstFloorDeposit->CurrentGold() > 0) {
        Elevetor->SetActive(true);
        guideStep_ = GuideStep::Elevator;
    }
    if (guideStep_ == GuideStep::Elevator && ElevetorDeposit->CurrentGold() > 0) {
        Delivery->SetActive(true);
        BaseFloorUpdateUI->SetActive(true);
        guideStep_ = GuideStep::Delivery;
    }
    if (guideStep_ == GuideStep::Delivery && GoldManager::Instance().CurrentGold() > 0) {
        FirstFloorUpdateButton->SetActive(true);
        FirstFloorUpdateButtonArrow->SetActive(true);
        guideStep_ = GuideStep::Upgrade;
    }
    if (ShaftUpdateOpened) {
        ShaftUpdateOpened = false;
        EndGuide();
    }
}

void GameDataManager::EndGuide() {
    // However early it ends, nothing the guide hid stays hidden.
    for (auto* shown : {&Elevetor, &Delivery, &BaseFloorUpdateUI, &FirstFloorUpdateButton}) (*shown)->SetActive(true);
    FirstFloorUpdateButtonArrow->SetActive(false);
    UpgradePanelButtonArrow->SetActive(true);
    guideStep_ = GuideStep::Done;
    GameFirstTime = false;
}

void GameDataManager::UpgradePanelUsed() {
    if (UpgradePanelButtonArrow) UpgradePanelButtonArrow->SetActive(false);
    if (guideStep_ == GuideStep::Done && NewFloorArrow && ShaftManager::Instance().Shafts().size() == 1)
        NewFloorArrow->SetActive(true);
}

void GameDataManager::HideCookHintOnceTapped() {
    if (!cookHintShown_ || !Chef || !Chef->IsClicked()) return;
    cookHintShown_ = false;
    for (const auto& arrow : Arrows)
        if (pt::GameObject* o = arrow.Get()) o->SetActive(false);
}

void GameDataManager::SaveLastPlayTime() {
    // Once per load: a second routine would only write the same moment twice.
    if (savingLastPlayTime_) return;
    savingLastPlayTime_ = true;
    StartRoutine(IESaveLastPlayTime());
}

bool GameDataManager::WriteLastPlayTime() {
    // The moment written now is also the one the scene's end writes again, unless a frame comes
    // first: a return from the background paid up to now must not be paid again from the last
    // frame before it.
    lastFrameMicros_ = GetEngine().GetClock().NowUtcMicros();
    return WriteLastPlayTime(lastFrameMicros_);
}

bool GameDataManager::WriteLastPlayTime(int64_t utcMicros) {
    pt::Engine& engine = GetEngine();
    const std::string text = LastPlayTime::ToText(utcMicros);
    if (text.empty()) {
        pt::Log::Warn("flow", "the clock lies outside the years 1 to 9999; the last-play time is not written");
        return false;
    }
    engine.Store().SetString(kTagManager::OFFLUNE_TIME_KEY, text);
    return true;
}

void GameDataManager::OnSceneEnd() {
    // Only once this start has counted the time away: before that the stored moment is the
    // previous absence, still to be paid at the next start. The last frame, not the clock now:
    // time that passed without a frame (a suspended app) is time away.
    if (savingLastPlayTime_) WriteLastPlayTime(lastFrameMicros_);
}

pt::Routine GameDataManager::IESaveLastPlayTime() {
    for (;;) {
        co_await pt::Wait(kSaveInterval);
        if (WriteLastPlayTime()) GetEngine().Store().Save();
    }
}
