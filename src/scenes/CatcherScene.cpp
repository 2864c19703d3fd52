#include "scenes/CatcherScene.h"

#include <algorithm>
#include <string>

#include "core/GoldManager.h"
#include "minigames/MiniGameFlow.h"
#include "minigames/catcher/Limit.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody2D.h"
#include "platform/Text.h"
#include "scenes/BoardFit.h"
#include "scenes/MiniGameCards.h"
#include "scenes/SceneParts.h"

namespace {

using pt::Engine;
using pt::GameObject;
using SP = SceneParts;

// On a 9:16 screen the cook stands near the bottom of a view 10 world units high and the line
// lies just below the screen. A taller screen drops the pizzas from higher up (its top edge), so
// the cook and the line keep their distance from the top: a pizza falls as far, and as long,
// before it reaches him on every phone, and the room below him holds the buttons.
constexpr float kCookY = -3.5f;
constexpr float kLineY = -5.5f;
// His feet, under the tray; his whole picture reaches 0.7 to either side of his middle, the
// tray's rim 0.65 on the side he walks to.
constexpr float kFeetBelowTray = 0.48f;
constexpr float kCookHalfWidth = 0.7f;
// Colliders a falling pizza must meet are thicker than its fall in one frame (about 0.25 world
// units at 60 frames a second from this height), as the contact layer does not sweep.
constexpr float kLineThickness = 1.0f;
constexpr float kPizzaRadius = 0.3f;

GameObject* MakePizzaTemplate(Engine& e) {
    GameObject* pizza = e.CreateTemplate("Pizza");
    pizza->SetTag("Pizza");
    SP::Sprite(pizza, "pizza", 3);
    pizza->AddComponent<pt::Rigidbody2D>()->bodyType = pt::Rigidbody2D::Dynamic;
    auto* body = pizza->AddComponent<pt::Collider2D>();
    body->SetShapeKind(pt::Collider2D::Circle);
    body->SetRadius(kPizzaRadius);
    return pizza;
}

// A lost panel: revive (on the first panel only, so a game is revived once), new game, home.
GameObject* MakePanel(Engine& e, GameObject* parent, const std::string& name, PizzaCatcherManager* game,
                      bool withRevive) {
    GameObject* panel = SP::Rect(e, name, parent, {0.1f, 0.3f}, {0.9f, 0.7f}, false);
    panel->AddComponent<pt::Image>()->sprite = "panel";
    SP::Label(e, name + "Title", panel, {0.1f, 0.7f}, {0.9f, 0.9f}, "Game Over");
    if (withRevive)
        SP::Button(e, name + "Revive", panel, {0.1f, 0.4f}, {0.9f, 0.6f}, "Revive")
            ->onClick.push_back(SP::Call(game, &PizzaCatcherManager::Riviving));
    SP::Button(e, name + "NewGame", panel, {0.1f, 0.1f}, {0.45f, 0.3f}, "New game")
        ->onClick.push_back(SP::Call(game, &PizzaCatcherManager::ResetScene));
    SP::Button(e, name + "Home", panel, {0.55f, 0.1f}, {0.9f, 0.3f}, "Home")
        ->onClick.push_back(SP::Call(game, &PizzaCatcherManager::HomeScene));
    return panel;
}

PlayerMove* MakeCook(Engine& e, PizzaCatcherManager* game, float cookY) {
    // The cook's origin is where the stack rests, on top of its hands.
    GameObject* cook = SP::Make(e, "Player", nullptr, {0, cookY, 0});
    cook->AddComponent<pt::Animator>();
    GameObject* body = SP::Make(e, "CookBody", cook, {0, -0.45f, 0});
    SP::Sprite(body, "catcher_cook", 4);
    // The cook's own area: pizzas landing on it take the trigger path.
    auto* catchArea = cook->AddComponent<pt::Collider2D>();
    catchArea->SetOffset({0, -0.45f});
    catchArea->SetSize({0.9f, 0.9f});
    catchArea->SetIsTrigger(true);
    // The stack's box: pizzas landing on the stack take the collision path.
    auto* stackBox = cook->AddComponent<pt::Collider2D>();
    stackBox->SetOffset({-0.35f, 0});
    stackBox->SetSize({0.1f, 0});

    auto* move = cook->AddComponent<PlayerMove>();
    move->speed = 4;
    // He stops with his whole figure on the screen. Every pizza still falls within his reach:
    // they drop at least 0.5 inside the edges, and his own area reaches 0.45 to either side.
    move->edgeMargin = kCookHalfWidth;
    move->collider2D = stackBox;
    move->pizzaManager = game;
    for (int i = 0; i < PlayerMove::kStackSize; ++i) {
        GameObject* item = SP::Make(e, "Stack" + std::to_string(i), cook,
                                    {-0.35f, 0.0375f + 0.075f * static_cast<float>(i), 0}, false);
        SP::Sprite(item, "pizza_small", 5 + i);
        move->Pizzas.push_back(item);
    }
    return move;
}

}  // namespace

void CatcherScene::Build(Engine& e) {
    // First object of the scene: the wallet's first frame runs before any catch can pay.
    GameObject* managers = SP::Make(e, "GameManager", nullptr, {});
    managers->AddComponent<GoldManager>()->testGold = 200;

    // The world and the interface are made as on a 9:16 screen; the board's fit (at the end)
    // places what follows the screen, at once and on every change of it.
    pt::Camera* camera = SP::MainCamera(e)->GetComponent<pt::Camera>();
    auto* board = SP::Make(e, "BoardFit", nullptr, {})->AddComponent<BoardFit>();
    GameObject* background = SP::Make(e, "Background", nullptr, {});
    SP::Sprite(background, "catcher_background", -10);

    GameObject* gameObject = SP::Make(e, "PizzaCatcherManager", nullptr, {});
    auto* game = gameObject->AddComponent<PizzaCatcherManager>();
    game->PizzaPrefab = MakePizzaTemplate(e);

    // Over the pizzas (order 3) and, made before him, under the cook (order 4).
    GameObject* floor = SP::Make(e, "Floor", nullptr, {});
    SP::Sprite(floor, "catcher_floor", 4);
    PlayerMove* move = MakeCook(e, game, kCookY);

    GameObject* line = SP::Make(e, "Limit", nullptr, {});
    auto* lineArea = line->AddComponent<pt::Collider2D>();
    lineArea->SetSize({40, kLineThickness});
    lineArea->SetIsTrigger(true);
    line->AddComponent<Limit>()->pizzaManager = game;

    GameObject* panel = SP::Canvas(e);
    auto fromTop = [board](auto* part) {
        board->KeepFromTop(part->Object().template GetComponent<pt::RectTransform>());
        return part;
    };
    // The figures keep their plain texts; a heart, a coin and a pizza beside them say what they
    // count, on a plate that reads over the sky and the clouds.
    fromTop(SP::Picture(e, "TopLinePlate", panel, {0.03f, 0.915f}, {0.97f, 0.985f}, "panel_dark"));
    fromTop(SP::Picture(e, "LivesIcon", panel, {0.07f, 0.925f}, {0.15f, 0.975f}, "heart"));
    game->liveTXT = fromTop(SP::Label(e, "LivesText", panel, {0.15f, 0.92f}, {0.3f, 0.98f}, "3"));
    fromTop(SP::Picture(e, "GoldIcon", panel, {0.37f, 0.925f}, {0.45f, 0.975f}, "icon_gold"));
    move->GoldText = fromTop(SP::Label(e, "GoldText", panel, {0.45f, 0.92f}, {0.65f, 0.98f}, "0"));
    fromTop(SP::Picture(e, "PizzaCountIcon", panel, {0.7f, 0.925f}, {0.78f, 0.975f}, "pizza"));
    move->pizzaCount = fromTop(SP::Label(e, "PizzaCountText", panel, {0.78f, 0.92f}, {0.95f, 0.98f}, "0"));

    // Held buttons: the cook walks from press to release; their arrows fill them, so a thumb
    // finds them without looking.
    pt::Button* leftButton = SP::Button(e, "LeftButton", panel, {0.02f, 0}, {0.3f, 0}, "<");
    leftButton->onPress.push_back(SP::Call(move, &PlayerMove::ToLeft));
    leftButton->onRelease.push_back(SP::Call(move, &PlayerMove::ToStopLeft));
    pt::Button* rightButton = SP::Button(e, "RightButton", panel, {0.7f, 0}, {0.98f, 0}, ">");
    rightButton->onPress.push_back(SP::Call(move, &PlayerMove::ToRight));
    rightButton->onRelease.push_back(SP::Call(move, &PlayerMove::ToStopRight));
    for (pt::Button* b : {leftButton, rightButton}) b->Object().GetComponentInChildren<pt::Text>()->fontSize = 150;

    game->GameOvePanel = MakePanel(e, panel, "GameOverPanel", game, true);
    game->GameOvePanel2 = MakePanel(e, panel, "GameOverPanel2", game, false);
    game->flow = MiniGameCards::Build(e, panel, board, "Catch the falling pizzas with < and >");
    SP::StoreNoticeBand(e, panel);

    GameObject* cook = &move->Object();
    pt::RectTransform* buttons[] = {leftButton->Object().GetComponent<pt::RectTransform>(),
                                    rightButton->Object().GetComponent<pt::RectTransform>()};
    board->fit = [=](float half) {
        camera->orthographicSize = half;
        const float lower = half - 5;  // how far a taller screen's top lies above a 9:16 one's
        const float cookY = kCookY + lower, feet = cookY - kFeetBelowTray;
        background->SetPosition({0, lower, 0});
        floor->SetPosition({0, feet, 0});
        cook->SetPosition({cook->Position().x, cookY, 0});  // where he walked to he stays
        line->SetPosition({0, kLineY + lower, 0});
        // The held buttons stand on the floor under his feet, as tall as the room there
        // allows up to 1.6 world units.
        const float bottom = -half + 0.1f, buttonTop = std::min(feet - 0.1f, bottom + 1.6f);
        for (pt::RectTransform* b : buttons) {
            b->anchorMin.y = SP::AnchorAt(bottom, half);
            b->anchorMax.y = SP::AnchorAt(buttonTop, half);
        }
        // The spawn band and the fair delay follow the camera just fitted.
        game->FitToScreen();
    };
    board->Fit();
}
