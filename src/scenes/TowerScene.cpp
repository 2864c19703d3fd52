#include "scenes/TowerScene.h"

#include <string>

#include "ads/AdsManager.h"
#include "camera/Responsive.h"
#include "camera/SaveArea.h"
#include "core/Deposit.h"
#include "core/DontDestroyOnLoad.h"
#include "core/GoldManager.h"
#include "flow/Sounds.h"
#include "flow/UIManager.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/HitArea.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody2D.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "production/Delivery_Man.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "scenes/RoofMarker.h"
#include "scenes/SceneParts.h"
#include "scenes/TowerCameraLayout.h"
#include "scenes/TowerFeedbackLayout.h"
#include "scenes/TowerFlowLayout.h"
#include "scenes/TowerObjects.h"
#include "scenes/TowerUpgradeLayout.h"
#include "upgrades/ElevatorUpgrade.h"
#include "upgrades/ShaftUpgrade.h"
#include "upgrades/UpgradeManager.h"

namespace {

using pt::Engine;
using pt::GameObject;
using pt::Vec2;
using pt::Vec3;

// The world is authored from -1 to 1 across; the layout root scales it by the view's half
// width (2.8125 world units on a 9:16 screen with a half-height of 5), so a floor spacing of
// 1.5 / 2.8125 local units puts floors 1.5 world units apart.
constexpr float kFloorSpacing = 1.5f / 2.8125f;
constexpr float kFirstFloorY = 0.8f;
constexpr float kShaftX = -0.75f;
constexpr float kCounterX = -0.55f;
constexpr float kStoveX = 0.7f;
constexpr float kDeliveryY = 0.3f;
// A worker's picture: its size, and how far below the feet its box begins.
constexpr float kFigureWidth = 0.2f;
constexpr float kFigureHeight = 0.28f;
constexpr float kFeet = 0.008f;

GameObject* Make(Engine& e, const std::string& name, GameObject* parent, Vec3 local, bool active = true) {
    GameObject* o = e.CreateObject(name, parent);
    o->SetLocalPosition(local);
    if (!active) o->SetActive(false);
    return o;
}

pt::SpriteRenderer* Sprite(GameObject* o, const std::string& picture, int order = 0) {
    auto* s = o->AddComponent<pt::SpriteRenderer>();
    s->sprite = picture;
    s->sortingOrder = order;
    return s;
}

ShaftChef* MakeCook(Engine& e, GameObject* floor, const std::string& name, float x, GameObject* stove,
                    GameObject* front, Deposit* counter) {
    GameObject* o = Make(e, name, floor, {x, 0.02f, 0}, false);
    Sprite(o, "cook", 5);
    o->AddComponent<pt::Animator>();
    auto* box = o->AddComponent<pt::Collider2D>();
    box->SetSize({0.12f, 0.2f});
    box->SetPointerOnly(true);  // only tapped: nothing a cook touches matters
    auto* cook = o->AddComponent<ShaftChef>();
    // A finger finds him anywhere on his figure; the box above stays at his feet for contacts.
    o->AddComponent<pt::HitArea>()->offset = {0, kFigureHeight / 2 - kFeet};
    o->GetComponent<pt::HitArea>()->size = {kFigureWidth, kFigureHeight};
    cook->miningLocation = stove;
    cook->depositLocation = front;
    cook->FloorDeposit = counter;
    cook->setSpeed(2);
    GameObject* arrow = Make(e, name + "Arrow", o, {0, 0.18f, 0});
    Sprite(arrow, "arrow", 6);
    cook->Arrow = arrow;
    return cook;
}

// One floor: the same build for the first floor and for the template every bought floor copies.
Shaft* MakeFloor(Engine& e, GameObject* parent, bool asTemplate) {
    GameObject* floor = asTemplate ? e.CreateTemplate("Floor", parent) : e.CreateObject("Floor", parent);
    floor->SetLocalPosition({0, kFirstFloorY, 0});
    auto* shaft = floor->AddComponent<Shaft>();
    floor->AddComponent<ShaftUpgrade>();

    GameObject* kitchen = Make(e, "Kitchen", floor, {0.1f, 0.12f, 0});
    // The first picture of the manager's list, so the switch to the second at level 5 shows.
    shaft->Kitchen = Sprite(kitchen, "kitchen_0", 0);

    GameObject* counterObject = Make(e, "Counter", floor, {kCounterX, 0.05f, 0}, false);
    counterObject->SetTag("Floor_Manager");
    Sprite(counterObject, "counter", 2);
    auto* area = counterObject->AddComponent<pt::Collider2D>();
    // Reaches over the shaft so the passing cabin touches it.
    area->SetOffset({-0.1f, 0});
    area->SetSize({0.3f, 0.06f});
    area->SetIsTrigger(true);
    auto* counter = counterObject->AddComponent<Deposit>();
    shaft->depositPrefab = counter;

    GameObject* stove = Make(e, "Stove", floor, {kStoveX, 0.02f, 0});
    Sprite(stove, "stove", 1);
    GameObject* front = Make(e, "CounterFront", floor, {kCounterX + 0.15f, 0.02f, 0});

    shaft->chefPrefab1 = MakeCook(e, floor, "Cook1", 0.2f, stove, front, counter);
    shaft->chefPrefab2 = MakeCook(e, floor, "Cook2", 0.3f, stove, front, counter);
    shaft->chefPrefab3 = MakeCook(e, floor, "Cook3", 0.4f, stove, front, counter);
    GameObject* table2 = Make(e, "Table2", floor, {0.35f, 0.0f, 0}, false);
    Sprite(table2, "table", 1);
    GameObject* table3 = Make(e, "Table3", floor, {0.5f, 0.0f, 0}, false);
    Sprite(table3, "table", 1);
    shaft->chefTable2 = table2;
    shaft->chefTable3 = table3;
    shaft->newFloorPos = Make(e, "NewFloorPos", floor, {0, kFloorSpacing, 0});
    return shaft;
}

void MakeManagers(Engine& e) {
    // Kept across scene loads: the advertising manager and the sounds serve all three scenes.
    GameObject* kept = Make(e, "DontDestroyOnLoad", nullptr, {});
    kept->AddComponent<DontDestroyOnLoad>();
    kept->AddComponent<AdsManager>();
    auto* sounds = kept->AddComponent<Sounds>();
    auto source = [&](const char* clip) {
        GameObject* o = Make(e, clip, kept, {});
        auto* s = o->AddComponent<pt::AudioSource>();
        s->clip = clip;
        return s;
    };
    sounds->NewShaft = source("NewShaft");
    sounds->NoMoney = source("NoMoney");
    sounds->LoseMini = source("LoseMini");
    sounds->Click = source("Click");
    sounds->OfflineMoneyClim = source("OfflineMoneyClim");
    sounds->Update = source("Update");
    sounds->Correct = source("Correct");
    sounds->Wrong = source("Wrong");
    sounds->CookTap = source("CookTap");
    sounds->Reward = source("Reward");
    sounds->FreeGold = source("FreeGold");
}

}  // namespace

void TowerScene::Build(Engine& e) {
    GameObject* cameraObject = Make(e, "Main Camera", nullptr, {0, 0, -10});
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<pt::Camera>()->orthographicSize = 5;

    MakeManagers(e);

    GameObject* managers = Make(e, "GameManager", nullptr, {});
    auto* wallet = managers->AddComponent<GoldManager>();
    wallet->testGold = 200;
    auto* shaftManager = managers->AddComponent<ShaftManager>();
    shaftManager->newShaftCostMultiplayer = 10;
    shaftManager->ElevetorScaleFactor = 10;
    shaftManager->FloorSprites = {"kitchen_0", "kitchen_1", "kitchen_2", "kitchen_3", "kitchen_4", "kitchen_5"};

    // The world root: scaled to the screen's width by its layout behaviour.
    GameObject* world = Make(e, "World", nullptr, {});
    world->AddComponent<Responsive>()->woledObkect = world;
    GameObject* sky = Make(e, "Sky", world, {0.1f, 1.8f, 0});
    Sprite(sky, "sky", -10);

    Shaft* first = MakeFloor(e, world, false);
    first->newFloorCost = 1000;
    first->oldFloorCost = 12;
    // Until the floor widget restores the first floor's figures, the scene gives its cook a load.
    first->chefPrefab1->SetCollectCapacity(12);
    first->chefPrefab1->SetCollectPerSecond(4);
    Shaft* floorTemplate = MakeFloor(e, world, true);
    floorTemplate->Object().SetLocalPosition({0, -4, 0});
    shaftManager->shaftPrefab = floorTemplate;
    shaftManager->shafts = {first};

    GameObject* shaftPicture = Make(e, "ElevatorShaft", world, {kShaftX, kFirstFloorY, 0});
    Sprite(shaftPicture, "elevator_shaft", -1);
    shaftManager->Elevetor = shaftPicture;

    GameObject* roof = Make(e, "RoofLocation", world, {kShaftX, kFirstFloorY + kFloorSpacing, 0});
    roof->SetTag("RoofLocation");
    roof->AddComponent<RoofMarker>();
    // The sign on the roof is drawn apart, over the camera's buttons at the screen's edge.
    Sprite(Make(e, "RoofSign", roof, {}), "roof_sign", 0)->overLowered = true;

    // The delivery area at the foot of the tower.
    GameObject* delivery = Make(e, "DeliveryArea", world, {});
    GameObject* unloadPoint = Make(e, "DepositLocation", delivery, {kShaftX, kDeliveryY, 0});
    GameObject* motor = Make(e, "MotorPos", delivery, {kCounterX + 0.1f, kDeliveryY, 0});
    GameObject* elevatorCounterObject = Make(e, "ElevatorCounter", delivery, {kCounterX, kDeliveryY, 0});
    Sprite(elevatorCounterObject, "counter", 2);
    auto* elevatorCounter = elevatorCounterObject->AddComponent<Deposit>();
    elevatorCounter->isNotADeposit = true;
    elevatorCounter->ID = -1;
    GameObject* pickUp = Make(e, "PickUp", delivery, {kCounterX + 0.12f, kDeliveryY, 0});
    GameObject* handOver = Make(e, "HandOver", delivery, {kStoveX, kDeliveryY, 0});

    // The cabin is not a child of the stretched shaft picture, or its trigger would span floors.
    GameObject* elevatorGroup = Make(e, "ElevatorGroup", delivery, {});
    GameObject* cabin = Make(e, "Elevetor", elevatorGroup, {kShaftX, kDeliveryY, 0});
    Sprite(cabin, "elevator_cabin", 3);
    auto* cabinBox = cabin->AddComponent<pt::Collider2D>();
    cabinBox->SetSize({0.15f, 0.1f});
    auto* cabinBody = cabin->AddComponent<pt::Rigidbody2D>();
    cabinBody->bodyType = pt::Rigidbody2D::Kinematic;
    // A fast elevator moves further in a frame than a counter's trigger area is tall; swept,
    // it still touches every floor it passes.
    cabinBody->continuous = true;
    auto* elevator = cabin->AddComponent<Elevetor>();
    auto* cabinReach = cabin->AddComponent<pt::HitArea>();
    cabinReach->offset = {0, 0.034f};  // the whole cabin as drawn
    cabinReach->size = {0.17f, 0.17f};
    cabin->AddComponent<ElevatorUpgrade>();
    elevator->DepositLocation = unloadPoint;
    elevator->MotorPos = motor;
    elevator->elevetorDeposit = elevatorCounter;
    elevator->speed = 3;
    elevator->IsTimeToClam = true;
    elevator->initialCapacity = 100;
    elevator->initialgoldPerSec = 50;

    GameObject* manObject = Make(e, "DeliveryMan", delivery, {kCounterX + 0.12f, kDeliveryY, 0});
    Sprite(manObject, "delivery_man", 4);
    manObject->AddComponent<pt::Animator>();
    auto* manBox = manObject->AddComponent<pt::Collider2D>();
    manBox->SetSize({0.12f, 0.2f});
    manBox->SetPointerOnly(true);  // only tapped
    auto* man = manObject->AddComponent<Delivery_Man>();
    auto* manReach = manObject->AddComponent<pt::HitArea>();
    manReach->offset = {0, kFigureHeight / 2 - kFeet};
    manReach->size = {kFigureWidth, kFigureHeight};
    man->depositLocation = pickUp;
    man->miningLocation = handOver;
    man->BrickDeposit = elevatorCounter;
    man->SetSpeed(2);
    GameObject* manArrow = Make(e, "DeliveryArrow", manObject, {0, 0.18f, 0});
    Sprite(manArrow, "arrow", 6);
    man->Arrow = manArrow;
    elevator->chefs = {man};

    // The interface: one full-screen canvas, panels fitted to the safe area.
    GameObject* canvas = Make(e, "Canvas", nullptr, {});
    canvas->AddComponent<pt::RectTransform>();
    GameObject* mainPanel = Make(e, "MainPanel", canvas, {});
    mainPanel->AddComponent<pt::RectTransform>();
    mainPanel->AddComponent<SaveArea>();

    TowerObjects objects{managers, world, first, floorTemplate, cabin, delivery, canvas, mainPanel};
    TowerUpgradeLayout::Build(e, objects);
    TowerFlowLayout::Build(e, objects);
    TowerCameraLayout::Build(e, objects);
    TowerFeedbackLayout::Build(e, objects);
    // The panels over the camera's buttons and the main display: drawn, and hit, after them.
    if (auto* panel = mainPanel->GetComponentInChildren<UpgradeManager>()) panel->Object().SetAsLastSibling();
    if (auto* ui = canvas->GetComponent<UIManager>(); ui && ui->NoEnoughMoneyPanel)
        ui->NoEnoughMoneyPanel->SetAsLastSibling();
    // On the canvas, which nothing hides: it shows over the loading screen and every panel.
    SceneParts::StoreNoticeBand(e, canvas);
}
