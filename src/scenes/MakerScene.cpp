#include "scenes/MakerScene.h"

#include <string>

#include "core/GoldManager.h"
#include "minigames/MiniGameFlow.h"
#include "minigames/maker/PizzaMaker.h"
#include "minigames/maker/PozzaComponent.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/HitArea.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/SpriteRenderer.h"
#include "platform/Text.h"
#include "scenes/BoardFit.h"
#include "scenes/MiniGameCards.h"
#include "scenes/SceneParts.h"

namespace {

using pt::Engine;
using pt::GameObject;
using SP = SceneParts;

constexpr const char* kToppings[] = {"tomato", "mushroom", "pepperoni", "olive"};
// On a 9:16 screen the pizza rests at this height, under the order; on a taller one it keeps
// its distance from the top. The markers lie at depth 0 and off either side of the view
// (half-width 2.8125 world units on every phone), since arrival compares all three coordinates,
// so the slides take as long on every screen.
constexpr float kPizzaY = 0.8f;
constexpr float kOffScreenX = 7;
// The bowls stand halfway between the table's edge (which follows the pizza down from the top)
// and the bottom of the screen, which puts them at the same height on every phone, within a
// thumb's reach; four of 1.3 units fit the view's width.
constexpr float kToppingY = -3;

// A lost panel: revive (on the first panel only, so a game is revived once), new game, home.
GameObject* MakePanel(Engine& e, GameObject* parent, const std::string& name, PizzaMaker* game, bool withRevive) {
    GameObject* panel = SP::Rect(e, name, parent, {0.1f, 0.3f}, {0.9f, 0.7f}, false);
    panel->AddComponent<pt::Image>()->sprite = "panel";
    SP::Label(e, name + "Title", panel, {0.1f, 0.7f}, {0.9f, 0.9f}, "Time's up");
    if (withRevive)
        SP::Button(e, name + "Revive", panel, {0.1f, 0.4f}, {0.9f, 0.6f}, "Revive")
            ->onClick.push_back(SP::Call(game, &PizzaMaker::Riviving));
    SP::Button(e, name + "NewGame", panel, {0.1f, 0.1f}, {0.45f, 0.3f}, "New game")
        ->onClick.push_back(SP::Call(game, &PizzaMaker::ResetScene));
    SP::Button(e, name + "Home", panel, {0.55f, 0.1f}, {0.9f, 0.3f}, "Home")
        ->onClick.push_back(SP::Call(game, &PizzaMaker::HomeScene));
    return panel;
}

}  // namespace

void MakerScene::Build(Engine& e) {
    // First object of the scene: the wallet's first frame runs before any pizza can pay.
    GameObject* managers = SP::Make(e, "GameManager", nullptr, {});
    managers->AddComponent<GoldManager>()->testGold = 200;

    // The world and the interface are made as on a 9:16 screen; the board's fit (at the end)
    // places what follows the screen, at once and on every change of it.
    pt::Camera* camera = SP::MainCamera(e)->GetComponent<pt::Camera>();
    auto* board = SP::Make(e, "BoardFit", nullptr, {})->AddComponent<BoardFit>();
    GameObject* background = SP::Make(e, "Background", nullptr, {});
    SP::Sprite(background, "maker_background", -10);

    GameObject* makerObject = SP::Make(e, "PizzaMaker", nullptr, {});
    auto* game = makerObject->AddComponent<PizzaMaker>();
    game->iniTime = 10;
    game->levelValue = 3;
    game->RandomNums = {0, 0, 0};
    game->sauces = {"sauce_tomato", "sauce_cream", "sauce_pesto"};

    GameObject* pizza = SP::Make(e, "Pizza", nullptr, {0, kPizzaY, 0});
    game->pizzaBase = SP::Sprite(pizza, "pizza_base", 1);
    game->PizzaGB = pizza;
    game->sauce = SP::Sprite(SP::Make(e, "Sauce", pizza, {}), "", 2);
    const pt::Vec3 slots[] = {{-0.35f, 0.25f, 0}, {0.35f, 0.15f, 0}, {0, -0.35f, 0}};
    for (int i = 0; i < 3; ++i)
        game->PizzaSprites.push_back(SP::Sprite(SP::Make(e, "Topping" + std::to_string(i), pizza, slots[i]), "", 3));
    GameObject* moveTo = SP::Make(e, "MoveTopos", nullptr, {kOffScreenX, kPizzaY, 0});
    GameObject* moveFrom = SP::Make(e, "MoveFrompos", nullptr, {-kOffScreenX, kPizzaY, 0});
    game->MoveTopos = moveTo;
    game->MoveFrompos = moveFrom;

    // The board: one tappable object per topping kind; kind k has icon k.
    float x = -2.1f;
    for (int32_t kind = 0; kind < 4; ++kind, x += 1.4f) {
        const std::string name = kToppings[kind];
        GameObject* topping = SP::Make(e, "Topping_" + name, nullptr, {x, kToppingY, 0});
        SP::Sprite(topping, "topping_" + name, 4);
        topping->AddComponent<pt::Collider2D>()->SetSize({1.2f, 1.2f});
        topping->AddComponent<pt::HitArea>();  // its collider's box, with a finger's reach
        auto* tap = topping->AddComponent<PozzaComponent>();
        tap->sprite = "on_pizza_" + name;
        tap->id = kind;
        game->ResoursesPizzaSpricons.push_back("icon_" + name);
    }

    GameObject* panel = SP::Canvas(e);
    auto fromTop = [board](auto* part) {
        board->KeepFromTop(part->Object().template GetComponent<pt::RectTransform>());
        return part;
    };
    for (int i = 0; i < 3; ++i) {
        const float left = 0.25f + 0.175f * static_cast<float>(i);
        game->TopSprites.push_back(
            fromTop(SP::Picture(e, "Order" + std::to_string(i), panel, {left, 0.8f}, {left + 0.15f, 0.88f}, "")));
    }
    // The top line sits on a plate of its own: white figures on the cream wall did not read.
    fromTop(SP::Picture(e, "TopLinePlate", panel, {0.03f, 0.925f}, {0.97f, 0.988f}, "panel_dark"));
    game->CurrentLevelTXT = fromTop(SP::Label(e, "LevelText", panel, {0.05f, 0.93f}, {0.35f, 0.98f}, "LV. 1"));
    game->HiScoreLevelTxt = fromTop(SP::Label(e, "BestText", panel, {0.35f, 0.93f}, {0.65f, 0.98f}, "Best: LV.1"));
    fromTop(SP::Picture(e, "CoinsIcon", panel, {0.69f, 0.935f}, {0.76f, 0.975f}, "icon_gold"));
    game->CoinsTxt = fromTop(SP::Label(e, "CoinsText", panel, {0.76f, 0.93f}, {0.95f, 0.98f}, "0"));
    game->LevelImage = fromTop(SP::Picture(e, "LevelBar", panel, {0.05f, 0.905f}, {0.95f, 0.92f}, "bar_level"));
    game->TimeImage = fromTop(SP::Picture(e, "TimeBar", panel, {0.05f, 0.75f}, {0.95f, 0.77f}, "bar_time"));

    game->GameOverPanel = MakePanel(e, panel, "GameOverPanel", game, true);
    game->GameOverPanel2 = MakePanel(e, panel, "GameOverPanel2", game, false);
    game->flow = MiniGameCards::Build(e, panel, board, "Tap the toppings in the order shown");
    SP::StoreNoticeBand(e, panel);

    board->fit = [=](float half) {
        camera->orthographicSize = half;
        const float lower = half - 5;  // how far a taller screen's top lies above a 9:16 one's
        const float pizzaY = kPizzaY + lower;
        background->SetPosition({0, lower, 0});
        // A pizza sliding in or out keeps its way across; only its height follows the top.
        pizza->SetPosition({pizza->Position().x, pizzaY, 0});
        moveTo->SetPosition({kOffScreenX, pizzaY, 0});
        moveFrom->SetPosition({-kOffScreenX, pizzaY, 0});
    };
    board->Fit();
}
