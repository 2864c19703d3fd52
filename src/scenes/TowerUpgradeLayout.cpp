#include "scenes/TowerUpgradeLayout.h"

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeBatchChoice.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradePanelInfo.h"

namespace {

using pt::Engine;
using pt::GameObject;
using pt::Vec2;
using pt::Vec3;

// Floor-local places (the floor object's own units; the next floor sits 0.533 above).
constexpr float kWidgetRight = 0.62f;
// Left enough that the camera's buttons along the right edge never lie on a star.
constexpr float kStarsLeft = 0.47f;
constexpr float kStarsY = 0.42f;
constexpr float kStarSpacing = 0.07f;
constexpr float kSectionY = 0.5f;
constexpr float kElevatorWidgetY = 0.48f;
constexpr float kPriceShift = 0.025f;  // a price sits right of its coin

GameObject* Make(Engine& e, const std::string& name, GameObject* parent, Vec3 local) {
    GameObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(local);
    return o;
}

pt::Text* Label(Engine& e, const std::string& name, GameObject* parent, Vec3 local, float fontSize = 28) {
    auto* t = Make(e, name, parent, local)->AddComponent<pt::Text>();
    t->fontSize = fontSize;
    return t;
}

// A button in the world beside a floor: a picture, a box for the pointer to hit, and its label.
pt::Button* WorldButton(Engine& e, const std::string& name, GameObject* parent, Vec3 local, const std::string& picture,
                        Vec2 size) {
    GameObject* o = Make(e, name, parent, local);
    auto* sprite = o->AddComponent<pt::SpriteRenderer>();
    sprite->sprite = picture;
    sprite->sortingOrder = 8;
    auto* box = o->AddComponent<pt::Collider2D>();
    box->SetSize(size);
    // A trigger, so the passing cabin never collides with it; and only for the pointer, so
    // the contact pass never looks at it.
    box->SetIsTrigger(true);
    box->SetPointerOnly(true);
    return o->AddComponent<pt::Button>();
}

pt::RectTransform* Rect(GameObject* o, Vec2 min, Vec2 max) {
    auto* r = o->AddComponent<pt::RectTransform>();
    r->anchorMin = min;
    r->anchorMax = max;
    return r;
}

GameObject* UiPart(Engine& e, const std::string& name, GameObject* parent, Vec2 min, Vec2 max) {
    GameObject* o = e.CreateObject(name, parent);
    Rect(o, min, max);
    return o;
}

pt::Text* UiText(Engine& e, const std::string& name, GameObject* parent, Vec2 min, Vec2 max, float fontSize = 36) {
    auto* t = UiPart(e, name, parent, min, max)->AddComponent<pt::Text>();
    t->fontSize = fontSize;
    return t;
}

pt::Image* UiImage(Engine& e, const std::string& name, GameObject* parent, Vec2 min, Vec2 max,
                   const std::string& picture) {
    auto* i = UiPart(e, name, parent, min, max)->AddComponent<pt::Image>();
    i->sprite = picture;
    return i;
}

// A coin at the left end of a world button of the given width, before its price.
void PriceCoin(Engine& e, GameObject* button, float width) {
    GameObject* coin = Make(e, "PriceCoin", button, {-width / 2 + 0.02f, 0, 0});
    coin->SetLocalScale({0.6f, 0.6f, 1});
    auto* sprite = coin->AddComponent<pt::SpriteRenderer>();
    sprite->sprite = "coin";
    sprite->sortingOrder = 9;
}

// The widget on one floor object: the first floor's and the template's are built alike.
ShaftUi* MakeFloorWidget(Engine& e, Shaft& shaft) {
    GameObject* floor = &shaft.Object();
    // After the floor's upgrade, so the upgrade's start rule runs before the widget's first frame.
    auto* ui = floor->AddComponent<ShaftUi>();
    ui->DepositText = Label(e, "DepositText", floor, {-0.55f, 0.2f, 0});
    ui->LevelText = Label(e, "LevelText", floor, {0.1f, 0.42f, 0});
    pt::Button* upgrade =
        WorldButton(e, "UpgradeButton", floor, {kWidgetRight, 0.3f, 0}, "upgrade_button", {0.2f, 0.08f});
    ui->upgradeButton = upgrade;
    ui->ShaftUpgradeCost = Label(e, "ShaftUpgradeCost", &upgrade->Object(), {kPriceShift, 0, 0});
    PriceCoin(e, &upgrade->Object(), 0.2f);
    GameObject* section = Make(e, "ShaftSection", floor, {0.1f, kSectionY, 0});
    ui->shaftSection = section;
    pt::Button* buy = WorldButton(e, "NewShaftButton", section, {0, 0, 0}, "new_floor_button", {0.3f, 0.08f});
    ui->newShaftButton = buy;
    ui->newShaftCost = Label(e, "NewShaftCost", &buy->Object(), {kPriceShift, 0, 0});
    PriceCoin(e, &buy->Object(), 0.3f);
    for (int i = 0; i < 5; ++i) {
        GameObject* star = Make(e, "Star" + std::to_string(i + 1), floor,
                                {kStarsLeft + kStarSpacing * static_cast<float>(i), kStarsY, 0});
        auto* picture = star->AddComponent<pt::Image>();
        picture->sprite = "star_off";
        ui->Stars.push_back(picture);
    }
    ui->OnStar = "star_on";
    return ui;
}

UpgradePanelInfo* Describe(Engine& e, GameObject* parent, const std::string& name, std::string title,
                           std::string picture, std::vector<std::string> group1, std::vector<std::string> group2) {
    auto* info = e.CreateObject(name, parent)->AddComponent<UpgradePanelInfo>();
    info->PanelTitle = std::move(title);
    info->PanelImage = std::move(picture);
    info->Stat1Icon = "stat_boost";
    info->Stat2Icon = "stat_production";
    info->State1Titles = std::move(group1);
    info->State2Titles = std::move(group2);
    return info;
}

// One row of a stat group: its title, the current figure and the next level's change.
void Row(Engine& e, GameObject* group, int row, int rows, std::vector<pt::Ref<pt::Text>>& titles,
         std::vector<pt::Ref<pt::Text>>& values, std::vector<pt::Ref<pt::Text>>& changes) {
    const float top = 1.0f - static_cast<float>(row) / static_cast<float>(rows);
    const float bottom = 1.0f - static_cast<float>(row + 1) / static_cast<float>(rows);
    const std::string n = std::to_string(row);
    titles.push_back(UiText(e, "Title" + n, group, {0.15f, bottom}, {0.5f, top}, 30));
    values.push_back(UiText(e, "Value" + n, group, {0.5f, bottom}, {0.78f, top}, 30));
    changes.push_back(UiText(e, "Change" + n, group, {0.78f, bottom}, {1.0f, top}, 30));
}

UpgradeManager* MakePanel(Engine& e, const TowerObjects& tower, ShaftUi& firstFloorUi) {
    GameObject* holder = UiPart(e, "UpgradeManager", tower.mainPanel, {0, 0}, {1, 1});
    // On an object that stays active: hiding the panel must not end the panel's subscriptions.
    auto* manager = holder->AddComponent<UpgradeManager>();

    GameObject* panel = UiPart(e, "UpgradePanel", holder, {0.05f, 0.2f}, {0.95f, 0.8f});
    panel->AddComponent<pt::Image>()->sprite = "upgrade_panel";
    panel->SetActive(false);
    manager->UpgradePanel = panel;
    manager->panelTitle = UiText(e, "PanelTitle", panel, {0.1f, 0.9f}, {0.9f, 0.98f}, 44);
    manager->PanelChefImage = UiImage(e, "PanelImage", panel, {0.05f, 0.7f}, {0.3f, 0.88f}, "");
    manager->level = UiText(e, "Level", panel, {0.32f, 0.78f}, {0.95f, 0.86f});

    manager->Stat1Icon = UiImage(e, "Stat1Icon", panel, {0.05f, 0.58f}, {0.13f, 0.66f}, "");
    GameObject* group1 = UiPart(e, "Stats1", panel, {0.05f, 0.5f}, {0.95f, 0.68f});
    for (int r = 0; r < 2; ++r)
        Row(e, group1, r, 2, manager->State1Titles, manager->State1Values, manager->State1UpgradValues);
    manager->Stat2Icon = UiImage(e, "Stat2Icon", panel, {0.05f, 0.38f}, {0.13f, 0.46f}, "");
    GameObject* group2 = UiPart(e, "Stats2", panel, {0.05f, 0.25f}, {0.95f, 0.48f});
    for (int r = 0; r < 3; ++r)
        Row(e, group2, r, 3, manager->State2Titles, manager->State2Values, manager->State2UpgradValues);

    GameObject* upgradeObject = UiPart(e, "UpgradeButton", panel, {0.3f, 0.03f}, {0.7f, 0.15f});
    upgradeObject->AddComponent<pt::Image>()->sprite = UpgradeManager::kUpgradeButtonPicture;
    auto* upgradeButton = upgradeObject->AddComponent<pt::Button>();
    UiImage(e, "UpgradeCostCoin", upgradeObject, {0.08f, 0.2f}, {0.26f, 0.8f}, "icon_gold");
    manager->upgradeCostTxt = UiText(e, "UpgradeCost", upgradeObject, {0.22f, 0}, {0.96f, 1}, 40);
    GameObject* closeObject = UiPart(e, "CloseButton", panel, {0.86f, 0.9f}, {0.98f, 0.99f});
    closeObject->AddComponent<pt::Image>()->sprite = "button_close";
    auto* closeButton = closeObject->AddComponent<pt::Button>();
    manager->upgradeButton = upgradeButton;
    manager->closeButton = closeButton;
    UiText(e, "CloseLabel", closeObject, {0, 0}, {1, 1}, 40)->text = "X";

    const pt::Ref<UpgradeManager> panelRef(manager);
    const pt::Ref<ShaftUi> clickRef(&firstFloorUi);
    // x1 (the single upgrade), x10 and Max, between the stats and the upgrade button.
    auto* batch = panel->AddComponent<UpgradeBatchChoice>();
    batch->manager = manager;
    const char* captions[] = {"x1", "x10", "Max"};
    for (int i = 0; i < 3; ++i) {
        const float left = 0.12f + 0.27f * static_cast<float>(i);
        GameObject* choice = UiPart(e, std::string("Buy") + captions[i], panel, {left, 0.17f}, {left + 0.22f, 0.235f});
        choice->AddComponent<pt::Image>()->sprite = i == 0 ? "button_blue" : "button";
        auto* button = choice->AddComponent<pt::Button>();
        UiText(e, std::string("Buy") + captions[i] + "Caption", choice, {0, 0}, {1, 1}, 34)->text = captions[i];
        const pt::Ref<UpgradeBatchChoice> batchRef(batch);
        button->onClick.push_back([batchRef, i] {
            if (UpgradeBatchChoice* b = batchRef.Get()) b->Select(i);
        });
        batch->choices.push_back(button);
    }
    batch->reachedText = UiText(e, "BatchReached", panel, {0.71f, 0.03f}, {0.98f, 0.15f}, 30);
    const pt::Ref<UpgradeBatchChoice> batchRef(batch);
    upgradeButton->onClick.push_back([batchRef] {
        if (UpgradeBatchChoice* b = batchRef.Get()) b->Buy();
    });
    // The close button closes the panel and clicks through a floor widget's ClosePanel.
    closeButton->onClick.push_back([panelRef] {
        if (UpgradeManager* m = panelRef.Get()) m->openCloseUpgradePanelAction(false);
    });
    closeButton->onClick.push_back([clickRef] {
        if (ShaftUi* ui = clickRef.Get()) ui->ClosePanel();
    });

    GameObject* descriptions = Make(e, "UpgradePanelInfos", tower.managers, {});
    manager->shaftChefInfo = Describe(e, descriptions, "FloorInfo", "Pizza Kitchen", "panel_chef",
                                      {"Boost Time", "Offline Earnings"}, {"Cooks", "Pizza Per Trip", "Walking Speed"});
    manager->elevatorPanaelInfo =
        Describe(e, descriptions, "ElevatorInfo", "Operations Floor", "panel_elevator",
                 {"Delivery Men", "Walking Speed"}, {"Boost Time", "Elevator Load", "Offline Earnings"});
    return manager;
}

void MakeElevatorWidget(Engine& e, const TowerObjects& tower) {
    Elevetor& elevator = *tower.elevator->GetComponent<Elevetor>();
    // After the elevator's upgrade, so its start rule runs before the widget's restore.
    auto* ui = tower.elevator->AddComponent<ElevetorUI>();
    ui->deposit = elevator.elevetorDeposit;
    // High enough over the street that a finger's reach of the button clears the mini-game buttons.
    ui->currentGold = Label(e, "ElevatorGoldText", tower.delivery, {-0.55f, kElevatorWidgetY, 0});
    pt::Button* button = WorldButton(e, "ElevatorUpgradeButton", tower.delivery, {-0.3f, kElevatorWidgetY, 0},
                                     "upgrade_button", {0.2f, 0.08f});
    ui->upgradeButton = button;
    // The elevator's price on its own button, as a floor's is.
    elevator.UpdateTxt = Label(e, "ElevatorUpgradeCost", &button->Object(), {kPriceShift, 0, 0});
    PriceCoin(e, &button->Object(), 0.2f);
    const pt::Ref<ElevetorUI> uiRef(ui);
    button->onClick.push_back([uiRef] {
        if (ElevetorUI* w = uiRef.Get()) w->OpenElevatorUpgrade();
    });
}

}  // namespace

void TowerUpgradeLayout::Build(Engine& engine, const TowerObjects& tower) {
    ShaftUi* firstUi = MakeFloorWidget(engine, *tower.firstFloor);
    MakeFloorWidget(engine, *tower.floorTemplate);
    MakeElevatorWidget(engine, tower);
    MakePanel(engine, tower, *firstUi);
}
