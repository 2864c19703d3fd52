#include "scenes/TowerFlowLayout.h"

#include <string>

#include "ads/AdsManager.h"
#include "core/Deposit.h"
#include "flow/GameDataManager.h"
#include "flow/NextGoal.h"
#include "flow/OfflineEarningManager.h"
#include "flow/PileUpHint.h"
#include "flow/SettingsMenu.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "scenes/SceneParts.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeManager.h"

namespace {

using pt::Engine;
using pt::GameObject;
using SP = SceneParts;

// A guide arrow's one line of words, in the world beside it (offset from the arrow, in its
// parent's units), so it shows and goes with the arrow.
void WorldCaption(Engine& e, GameObject* arrow, const std::string& name, pt::Vec3 offset, const std::string& words) {
    auto* t = SP::Make(e, name, arrow, offset)->AddComponent<pt::Text>();
    t->text = words;
    t->fontSize = 30;
    t->outline = true;
}

// The scene's guide arrow: points at the first cook, whom a new player taps to start. Its
// words stand left of it, over the kitchen's window, clear of the floor's label.
GameObject* CookHint(Engine& e, Shaft& firstFloor) {
    GameObject* arrow = SP::Make(e, "CookHintArrow", &firstFloor.Object(), {0.2f, 0.3f, 0});
    arrow->SetTag("Arrow");
    SP::Sprite(arrow, "arrow", 7);
    WorldCaption(e, arrow, "CookHintCaption", {-0.5f, 0.02f, 0}, "Tap the cook to start cooking");
    return arrow;
}

// Until the third floor: the next floor and its price, under the top row of buttons.
void NextGoalLine(Engine& e, const TowerObjects& tower) {
    GameObject* plate = SP::Rect(e, "NextGoalPlate", tower.mainPanel, {0.2f, 0.785f}, {0.8f, 0.818f});
    plate->AddComponent<pt::Image>()->sprite = "panel_dark";
    pt::Text* line = SP::Label(e, "NextGoalText", plate, {0.03f, 0}, {0.97f, 1}, "");
    line->fontSize = 30;
    // On an object of its own: the line hides its plate, and must go on running meanwhile.
    auto* goal = SP::Make(e, "NextGoal", tower.mainPanel, {})->AddComponent<NextGoal>();
    goal->text = line;
    goal->plate = plate;
}

void LoadingScreen(Engine& e, const TowerObjects& tower, GameDataManager& data) {
    // After the main panel under the canvas, so it is drawn over it while the tower builds.
    GameObject* panel = SP::Rect(e, "DataLoadPanel", tower.canvas, {0, 0}, {1, 1});
    panel->AddComponent<pt::Image>()->sprite = "loading_background";
    // The logo keeps its shape inside the upper band and the bar has the band under it, so the
    // two never meet from 9:16 to 9:21: a taller screen only makes the logo's band taller.
    SP::Picture(e, "LoadingLogo", panel, {0.06f, 0.36f}, {0.94f, 0.92f}, "loading_logo");
    pt::Image* bar = SP::Picture(e, "LoadingBar", panel, {0.15f, 0.22f}, {0.85f, 0.26f}, "loading_bar");
    bar->fillAmount = 0;
    data.DataLoadPanel = panel;
    data.LoadingBar = bar;
    data.LoadingBarTMP = SP::Label(e, "LoadingBarTMP", panel, {0.3f, 0.16f}, {0.7f, 0.21f}, "0%");
    data.LoadingBarTMP->fontSize = 48;
    data.MainGamePanel = tower.mainPanel;
}

void OfflinePanel(Engine& e, const TowerObjects& tower, OfflineEarningManager& offline) {
    // Modal while shown: the panel is a dim cover over the whole screen that takes every tap
    // beside its card, so nothing under it (a mini-game's button) can be pressed meanwhile.
    GameObject* modal = SP::Rect(e, "EarningsPanel", tower.canvas, {0, 0}, {1, 1}, false);
    modal->AddComponent<pt::Image>()->color = {0, 0, 0, 0.45f};
    GameObject* panel = SP::Rect(e, "EarningsCard", modal, {0.1f, 0.35f}, {0.9f, 0.65f});
    panel->AddComponent<pt::Image>()->sprite = "panel";
    SP::Label(e, "EarningsTitle", panel, {0.1f, 0.75f}, {0.9f, 0.95f}, "While you were away");
    offline.EarningsPanel = modal;
    offline.EarningsTMP = SP::Label(e, "EarningsTMP", panel, {0.2f, 0.45f}, {0.8f, 0.7f}, "0");
    SP::Button(e, "CollectButton", panel, {0.08f, 0.08f}, {0.46f, 0.35f}, "Collect")
        ->onClick.push_back(SP::Call(&offline, &OfflineEarningManager::CollectEarnings));
    SP::Button(e, "DoubleButton", panel, {0.54f, 0.08f}, {0.92f, 0.35f}, "x2")
        ->onClick.push_back(SP::Call(&offline, &OfflineEarningManager::RequestEarnings2x));
}

void MainDisplay(Engine& e, const TowerObjects& tower, UIManager& ui, boost& speed) {
    GameObject* panel = tower.mainPanel;
    ui.TotalGoldText = SP::Label(e, "TotalGoldText", panel, {0.3f, 0.93f}, {0.7f, 0.98f}, "0");
    ui.TotalBoosting = SP::Label(e, "TotalBoosting", panel, {0.02f, 0.93f}, {0.28f, 0.98f}, "0s");
    ui.TotalOffline = SP::Label(e, "TotalOffline", panel, {0.72f, 0.93f}, {0.98f, 0.98f}, "0/min");
    GameObject* notice = SP::Rect(e, "NoEnoughMoneyPanel", panel, {0.2f, 0.45f}, {0.8f, 0.55f}, false);
    notice->AddComponent<pt::Image>()->sprite = "panel";
    SP::Label(e, "NoEnoughMoneyText", notice, {0, 0}, {1, 1}, "Not enough gold");
    ui.NoEnoughMoneyPanel = notice;

    SP::Button(e, "BoostButton", panel, {0.02f, 0.86f}, {0.28f, 0.92f}, "Boost")
        ->onClick.push_back(SP::Call(&speed, &boost::Boost));
    // The manager lives on the object kept across loads; the one this scene build brings is a
    // duplicate that goes at load, so the control asks for the live one when pressed.
    SP::Button(e, "TowerRewardButton", panel, {0.72f, 0.86f}, {0.98f, 0.92f}, "Free gold")->onClick.push_back([] {
        if (AdsManager* ads = Engine::Current().FindObjectOfType<AdsManager>()) ads->ShowReward();
    });
    SP::Button(e, "MakePizzaButton", panel, {0.02f, 0.02f}, {0.3f, 0.08f}, "Pizza Maker")
        ->onClick.push_back(SP::Call(&ui, &UIManager::MakePizza));
    SP::Button(e, "PizzaCatcherButton", panel, {0.7f, 0.02f}, {0.98f, 0.08f}, "Pizza Catcher")
        ->onClick.push_back(SP::Call(&ui, &UIManager::PizzaCatcher));
}

// The guide's objects come from the upgrade layout, built before this one: the first floor's
// upgrade button, the elevator's widget and the upgrade panel's own button.
void Guide(Engine& e, const TowerObjects& tower, GameDataManager& data, UIManager& ui) {
    Elevetor& elevator = *tower.elevator->GetComponent<Elevetor>();
    data.Elevetor = tower.elevator;
    data.Delivery = &elevator.chefs.at(0)->Object();
    data.FirstFloorDeposit = tower.firstFloor->depositPrefab;
    data.ElevetorDeposit = elevator.elevetorDeposit;
    data.Chef = tower.firstFloor->chefPrefab1;
    CookHint(e, *tower.firstFloor);

    pt::Button& floorUpgrade = *tower.firstFloor->Object().GetComponent<ShaftUi>()->upgradeButton;
    data.FirstFloorUpdateButton = &floorUpgrade.Object();
    // The guide's last step waits for the player to open the first floor's upgrade.
    floorUpgrade.onClick.push_back(SP::Call(&data, &GameDataManager::ShaftUpdateIsOpened));
    GameObject* floorArrow = SP::Make(e, "FirstFloorUpdateButtonArrow", &floorUpgrade.Object(), {0, 0.1f, 0});
    SP::Sprite(floorArrow, "arrow", 9);
    // Under the button, over the stove: above it are the floor's label and stars.
    WorldCaption(e, floorArrow, "FirstFloorUpdateCaption", {0, -0.19f, 0}, "Upgrade the kitchen");
    data.FirstFloorUpdateButtonArrow = floorArrow;

    // The last arrow points down at the first floor's purchase, its words right of it between
    // the roof's parapet and the sign.
    ShaftUi& floorUi = *tower.firstFloor->Object().GetComponent<ShaftUi>();
    GameObject* buyArrow = SP::Make(e, "NewFloorArrow", &floorUi.newShaftButton->Object(), {0, 0.04f, 0});
    SP::Sprite(buyArrow, "arrow", 9);
    WorldCaption(e, buyArrow, "NewFloorCaption", {0.36f, 0.07f, 0}, "Buy a new floor");
    data.NewFloorArrow = buyArrow;

    // The elevator's widget is two objects; one holder lets the guide show them together. The
    // holder sits at its parent's origin, so both keep their places.
    ElevetorUI& elevatorUi = *tower.elevator->GetComponent<ElevetorUI>();
    GameObject* base = SP::Make(e, "BaseFloorUpdateUI", tower.delivery, {});
    elevatorUi.upgradeButton->Object().SetParent(base);
    elevatorUi.currentGold->Object().SetParent(base);
    data.BaseFloorUpdateUI = base;

    // Gold piling up on the ground counter: an arrow at the elevator's upgrade, its words over
    // the shop's awning right of it.
    GameObject* pileArrow = SP::Make(e, "PileUpArrow", &elevatorUi.upgradeButton->Object(), {0, 0.1f, 0});
    SP::Sprite(pileArrow, "arrow", 9);
    WorldCaption(e, pileArrow, "PileUpCaption", {0.5f, 0.0f, 0}, "More delivery men: upgrade");
    auto* pile = SP::Make(e, "PileUp", tower.delivery, {})->AddComponent<PileUpHint>();
    pile->counter = elevator.elevetorDeposit;
    pile->elevator = &elevator;
    pile->hint = pileArrow;

    // Under the panel's upgrade button, so it is seen only while the panel is open.
    UpgradeManager& panel = *tower.mainPanel->GetComponentInChildren<UpgradeManager>();
    GameObject* panelArrow =
        SP::Rect(e, "UpgradePanelButtonArrow", &panel.upgradeButton->Object(), {0.4f, 1.0f}, {0.6f, 1.4f});
    panelArrow->AddComponent<pt::Image>()->sprite = "arrow";
    // Left of the upgrade button, at its height, in the arrow's shares of the button.
    SP::Label(e, "UpgradePanelCaption", panelArrow, {-5.6f, -2.5f}, {-2.1f, 0}, "Upgrade the kitchen")->fontSize = 26;
    data.UpgradePanelButtonArrow = panelArrow;
    panel.upgradeButton->onClick.push_back(SP::Call(&data, &GameDataManager::UpgradePanelUsed));
    ui.upgradeShaftPanel = panel.UpgradePanel;
}

// The small settings button between Boost and Free gold, and its panel over everything else.
void Settings(Engine& e, const TowerObjects& tower) {
    auto& menu = *SP::Make(e, "Settings", nullptr, {})->AddComponent<SettingsMenu>();
    SP::Button(e, "SettingsButton", tower.mainPanel, {0.42f, 0.86f}, {0.58f, 0.92f}, "\u2699")
        ->onClick.push_back(SP::Call(&menu, &SettingsMenu::Open));
    GameObject* panel = SP::Rect(e, "SettingsPanel", tower.canvas, {0.12f, 0.3f}, {0.88f, 0.7f}, false);
    panel->AddComponent<pt::Image>()->sprite = "panel";
    menu.SettingsPanel = panel;
    SP::Label(e, "SettingsTitle", panel, {0.1f, 0.82f}, {0.9f, 0.96f}, "Settings");
    pt::Button* sound = SP::Button(e, "SoundButton", panel, {0.15f, 0.7f}, {0.85f, 0.8f}, "Sound: On");
    sound->onClick.push_back(SP::Call(&menu, &SettingsMenu::ToggleSound));
    menu.SoundText = sound->Object().GetComponentInChildren<pt::Text>();
    pt::Button* music = SP::Button(e, "MusicButton", panel, {0.15f, 0.59f}, {0.85f, 0.69f}, "Music: On");
    music->onClick.push_back(SP::Call(&menu, &SettingsMenu::ToggleMusic));
    menu.MusicText = music->Object().GetComponentInChildren<pt::Text>();
    GameObject* transfer = SP::Rect(e, "TransferButtons", panel, {0, 0.22f}, {1, 0.57f});
    menu.TransferButtons = transfer;
    SP::Button(e, "ExportSaveButton", transfer, {0.15f, 0.55f}, {0.85f, 0.98f}, "Export save")
        ->onClick.push_back(SP::Call(&menu, &SettingsMenu::ExportSave));
    SP::Button(e, "ImportSaveButton", transfer, {0.15f, 0.02f}, {0.85f, 0.45f}, "Import save")
        ->onClick.push_back(SP::Call(&menu, &SettingsMenu::ImportSave));
    SP::Button(e, "SettingsCloseButton", panel, {0.3f, 0.04f}, {0.7f, 0.18f}, "Close")
        ->onClick.push_back(SP::Call(&menu, &SettingsMenu::Close));
}

}  // namespace

void TowerFlowLayout::Build(Engine& e, const TowerObjects& tower) {
    // An object of its own, made after the world: its on-load step rebuilds the stored floors
    // from the first floor's figures, which that floor's own on-load step sets first.
    auto& data = *SP::Make(e, "GameData", nullptr, {})->AddComponent<GameDataManager>();
    auto* offline = tower.managers->AddComponent<OfflineEarningManager>();
    // On the canvas, which nothing hides: the notice routine must not pause with a panel.
    auto* ui = tower.canvas->AddComponent<UIManager>();
    // A root object of its own that nothing hides, so a boost under way never pauses.
    auto* speed = SP::Make(e, "Boost", nullptr, {})->AddComponent<boost>();

    LoadingScreen(e, tower, data);
    OfflinePanel(e, tower, *offline);
    MainDisplay(e, tower, *ui, *speed);
    Guide(e, tower, data, *ui);
    NextGoalLine(e, tower);
    // Last, so every object made before it keeps its place among the scene's.
    Settings(e, tower);
}
