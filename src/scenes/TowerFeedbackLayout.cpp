#include "scenes/TowerFeedbackLayout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "camera/CameraControler.h"
#include "camera/CameraStep.h"
#include "flow/AdButtonLook.h"
#include "flow/AwayTimeText.h"
#include "flow/GoldPopups.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "production/Shaft.h"
#include "scenes/SceneParts.h"

namespace {

using pt::Engine;
using pt::GameObject;
using SP = SceneParts;

GameObject* Find(GameObject* under, const std::string& name) {
    if (!under) return nullptr;
    for (GameObject* child : under->Children()) {
        if (child->Name() == name) return child;
        if (GameObject* found = Find(child, name)) return found;
    }
    return nullptr;
}

// A plate behind the three totals, so they read over clouds and sky, and an icon before each.
void TopBar(Engine& e, const TowerObjects& tower, UIManager& ui) {
    GameObject* panel = tower.mainPanel;
    SP::Picture(e, "TopBarPlate", panel, {0.01f, 0.925f}, {0.99f, 0.99f}, "top_bar");
    for (pt::Text* total : {ui.TotalBoosting.Get(), ui.TotalGoldText.Get(), ui.TotalOffline.Get()})
        if (total) total->Object().SetAsLastSibling();  // over the plate
    SP::Picture(e, "BoostTimeIcon", panel, {0.025f, 0.935f}, {0.085f, 0.98f}, "icon_clock");
    SP::Picture(e, "GoldIcon", panel, {0.33f, 0.935f}, {0.39f, 0.98f}, "icon_gold");
    SP::Picture(e, "OfflineRateIcon", panel, {0.725f, 0.935f}, {0.785f, 0.98f}, "icon_moon");
    // The figures at the bar's ends are centred in what is left right of their icons, so a long
    // one ("6.54K/min") never runs under its icon. The wallet's stays centred on the bar, its
    // coin well left of it, and its "+N" placed from it.
    // Each figure has a word under it saying what it is; the figure stands in the bar's upper
    // part, its word in the lower.
    // The wallet's word is as wide as its figure's middle, clear of the coin.
    struct EndFigure {
        pt::Text* total;
        float left;
        float wordLeft, wordRight;  // 0: as the figure
        const char* name;
        const char* caption;
    };
    const EndFigure ends[] = {{ui.TotalBoosting.Get(), 0.09f, 0, 0, "BoostCaption", "Boost"},
                              {ui.TotalGoldText.Get(), 0.3f, 0.4f, 0.6f, "GoldCaption", "Gold"},
                              {ui.TotalOffline.Get(), 0.79f, 0, 0, "OfflineCaption", "Offline"}};
    for (const EndFigure& end : ends) {
        if (!end.total) continue;
        auto* rect = end.total->Object().GetComponent<pt::RectTransform>();
        if (!rect) continue;
        rect->anchorMin = {end.left, 0.947f};
        rect->anchorMax.y = 0.985f;
        const float wordLeft = end.wordLeft > 0 ? end.wordLeft : end.left;
        const float wordRight = end.wordRight > 0 ? end.wordRight : rect->anchorMax.x;
        pt::Text* word = SP::Label(e, end.name, panel, {wordLeft, 0.928f}, {wordRight, 0.947f}, end.caption);
        word->fontSize = 24;
        word->color = {0.85f, 0.8f, 0.7f, 1};
    }
}

// An ad icon on the button and, under it, the time left on its own plate.
void AdButton(Engine& e, GameObject* button, AdButtonLook::Kind kind, bool timed) {
    if (!button) return;
    SP::Picture(e, button->Name() + "AdIcon", button, {0.04f, 0.18f}, {0.26f, 0.82f}, "icon_ad");
    // The caption moves right of the icon, so neither covers the other.
    if (GameObject* caption = Find(button, button->Name() + "Caption"))
        if (auto* rect = caption->GetComponent<pt::RectTransform>()) rect->anchorMin.x = 0.26f;
    if (!timed) return;
    auto* look = button->AddComponent<AdButtonLook>();
    look->kind = kind;
    // What watching gives, in a smaller line under the name.
    if (GameObject* caption = Find(button, button->Name() + "Caption"))
        if (auto* rect = caption->GetComponent<pt::RectTransform>()) rect->anchorMin.y = 0.38f;
    look->offerText = SP::Label(e, button->Name() + "Offer", button, {0.26f, 0.04f}, {0.98f, 0.38f}, "");
    look->offerText->fontSize = 26;
    look->look = button->GetComponent<pt::Image>();
    GameObject* plate = SP::Rect(e, button->Name() + "TimePlate", button, {0.12f, -0.62f}, {0.88f, -0.06f}, false);
    plate->AddComponent<pt::Image>()->sprite = "panel_dark";
    look->timePlate = plate;
    look->timeText = SP::Label(e, button->Name() + "TimeLeft", plate, {0, 0}, {1, 1}, "");
    look->timeText->fontSize = 30;
}

// "+N" rising into the top bar under the wallet's coin, in the row's gap between Boost and the
// settings button: right under the figure it would hide that button.
void WalletPopups(Engine& e, UIManager& ui) {
    GameObject* figure = ui.TotalGoldText ? &ui.TotalGoldText->Object() : nullptr;
    if (!figure) return;
    auto* popups = figure->AddComponent<GoldPopups>();
    popups->anchor = figure;
    popups->rise = 60;
    for (int i = 0; i < 4; ++i) {
        pt::Text* t = SP::Label(e, "GoldPopup" + std::to_string(i), figure, {-0.04f, -1.3f}, {0.28f, -0.3f}, "");
        t->color = {1.0f, 0.86f, 0.25f, 1};
        t->fontSize = 40;
        t->outline = true;
        popups->popups.push_back(t);
    }
}

void AwayLine(Engine& e, OfflineEarningManager& offline) {
    GameObject* modal = offline.EarningsPanel.Get();
    GameObject* panel = Find(modal, "EarningsCard");
    if (!panel) return;
    auto* away = modal->AddComponent<AwayTimeText>();
    away->text = SP::Label(e, "AwayText", panel, {0.1f, 0.62f}, {0.9f, 0.75f}, "");
    away->text->fontSize = 32;
    if (offline.EarningsTMP)
        if (auto* rect = offline.EarningsTMP->Object().GetComponent<pt::RectTransform>()) {
            rect->anchorMin = {0.3f, 0.38f};
            rect->anchorMax = {0.8f, 0.6f};
        }
    SP::Picture(e, "EarningsCoin", panel, {0.22f, 0.42f}, {0.3f, 0.56f}, "icon_gold");
}

// The band the top floor stays below at the highest view: from the lowest edge of the top row
// (the ad buttons' time plates hang under them) to the panel's top, in the panel's shares, so
// it moves down with the safe area as the row does.
void TopBand(Engine& e, const TowerObjects& tower) {
    GameObject* view = e.FindWithTag("MainCamera");
    auto* controls = view ? view->GetComponent<CameraControler>() : nullptr;
    const auto* panel = tower.mainPanel->GetComponent<pt::RectTransform>();
    if (!controls || !panel) return;
    const pt::ScreenRect p = panel->ScreenRectangle();
    float lowest = 1;
    for (const char* part : {"TopBarPlate", "BoostButton", "BoostButtonTimePlate", "SettingsButton",
                             "TowerRewardButton", "TowerRewardButtonTimePlate"})
        if (GameObject* o = Find(tower.mainPanel, part))
            if (const auto* rect = o->GetComponent<pt::RectTransform>())
                lowest = std::min(lowest, (rect->ScreenRectangle().min.y - p.min.y) / (p.max.y - p.min.y));
    GameObject* band = SP::Rect(e, "TopInterfaceBand", tower.mainPanel, {0, lowest}, {1, 1});
    controls->topBand = band->GetComponent<pt::RectTransform>();
}

// A tap on ^ or v moves one floor; the controller's own press and release stay bound first.
void CameraSteps(Engine& e, const TowerObjects& tower) {
    GameObject* view = e.FindWithTag("MainCamera");
    auto* controls = view ? view->GetComponent<CameraControler>() : nullptr;
    if (!controls) return;
    auto* step = view->AddComponent<CameraStep>();
    step->controls = controls;
    step->floorBase = &tower.firstFloor->Object();
    step->floorNext = tower.firstFloor->newFloorPos;
    if (GameObject* up = Find(tower.mainPanel, "CameraUp"))
        if (auto* b = up->GetComponent<pt::Button>()) {
            b->onPress.push_back(SP::Call(step, &CameraStep::PressUp));
            b->onRelease.push_back(SP::Call(step, &CameraStep::Release));
        }
    if (GameObject* down = Find(tower.mainPanel, "CameraDown"))
        if (auto* b = down->GetComponent<pt::Button>()) {
            b->onPress.push_back(SP::Call(step, &CameraStep::PressDown));
            b->onRelease.push_back(SP::Call(step, &CameraStep::Release));
        }
}

}  // namespace

void TowerFeedbackLayout::Build(Engine& e, const TowerObjects& tower) {
    auto* ui = tower.canvas->GetComponent<UIManager>();
    auto* offline = tower.managers->GetComponent<OfflineEarningManager>();
    if (ui) {
        TopBar(e, tower, *ui);
        WalletPopups(e, *ui);
    }
    AdButton(e, Find(tower.mainPanel, "BoostButton"), AdButtonLook::Boost, true);
    AdButton(e, Find(tower.mainPanel, "TowerRewardButton"), AdButtonLook::Reward, true);
    if (offline) {
        AdButton(e, Find(offline->EarningsPanel.Get(), "DoubleButton"), AdButtonLook::Reward, false);
        AwayLine(e, *offline);
    }
    CameraSteps(e, tower);
    TopBand(e, tower);
}
