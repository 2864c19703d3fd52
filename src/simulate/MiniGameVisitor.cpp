#include "simulate/MiniGameVisitor.h"

#include "core/GoldManager.h"
#include "flow/GameDataManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/UIManager.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "minigames/maker/PizzaMaker.h"
#include "minigames/maker/PozzaComponent.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace {

double Wallet() { return GoldManager::HasInstance() ? static_cast<double>(GoldManager::Instance().CurrentGold()) : 0; }

PozzaComponent* Topping(pt::Engine& engine, int32_t kind) {
    for (pt::Behaviour* b : engine.LiveBehaviours())
        if (auto* t = dynamic_cast<PozzaComponent*>(b); t && t->id == kind && b->IsActive()) return t;
    return nullptr;
}

// The pizza nearest the bottom, the one to run for.
const pt::GameObject* LowestPizza(pt::Engine& engine) {
    const pt::GameObject* lowest = nullptr;
    for (const pt::GameObject* o : engine.LiveObjects())
        if (o->Tag() == "Pizza" && o->ActiveInHierarchy() && !o->InTemplate() &&
            (!lowest || o->Position().y < lowest->Position().y))
            lowest = o;
    return lowest;
}

}  // namespace

uint64_t MiniGameVisitor::Draw(uint64_t below) {
    // SplitMix64: the same draws on every platform, and none taken from the game's generator.
    uint64_t z = (draws_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return below ? z % below : 0;
}

void MiniGameVisitor::Reopened(int64_t second) {
    state_ = State::Tower;
    since_ = second;
}

double MiniGameVisitor::CatcherWins(pt::Engine& engine) {
    if (engine.ActiveScene() != UIManager::kCatcherScene) {
        catcher_ = {};
        return 0;
    }
    PlayerMove* player = catcher_.Get();
    if (!player) {
        player = engine.FindObjectOfType<PlayerMove>();
        if (!player) return 0;
        catcher_ = player;
        catcherTally_ = 0;
    }
    const double won = static_cast<double>(player->gold) - catcherTally_;
    catcherTally_ = player->gold;
    return won;
}

void MiniGameVisitor::Act(pt::Engine& engine, int64_t second, double& won) {
    const int scene = engine.ActiveScene();
    switch (state_) {
        case State::Tower: {
            if (scene != 0 || second - since_ < every_) return;
            if (!UIManager::HasInstance() || !GameDataManager::HasInstance()) return;
            // The buttons show once the loading screen has gone; the pay for the time away is
            // taken first.
            if (!GameDataManager::Instance().GameIsStarted) return;
            if (OfflineEarningManager::HasInstance() && OfflineEarningManager::Instance().Earnings() > 0) return;
            goingTo_ = trips_ % 2 == 0 ? UIManager::kMakerScene : UIManager::kCatcherScene;
            if (goingTo_ == UIManager::kMakerScene)
                UIManager::Instance().MakePizza();
            else
                UIManager::Instance().PizzaCatcher();
            state_ = State::Going;
            arrived_ = second;
            return;
        }
        case State::Going:
            if (scene != goingTo_) {
                // The switch comes at the end of the next frame; should it never come, give up.
                if (second - arrived_ > 2) Reopened(second);
                return;
            }
            ++trips_;
            arrived_ = second;
            if (scene == UIManager::kMakerScene) {
                pizzasWanted_ = static_cast<int>(Draw(6));  // 0: just look and leave
                pizzasMade_ = 0;
                state_ = State::Maker;
            } else {
                steerUntil_ = second + 10 + static_cast<int64_t>(Draw(110));
                state_ = State::Catcher;
            }
            return;
        case State::Maker:
            PlayMaker(engine, won);
            return;
        case State::Catcher:
            PlayCatcher(engine, second);
            return;
        case State::Home:
            if (scene == 0) Reopened(second);
            return;
    }
}

void MiniGameVisitor::PlayMaker(pt::Engine& engine, double& won) {
    PizzaMaker* maker = engine.FindObjectOfType<PizzaMaker>();
    if (!maker) return;
    if (maker->GameOver) {
        // The game-over panel's home button.
        maker->HomeScene();
        state_ = State::Home;
        return;
    }
    // Enough pizzas: the player lets the clock run out.
    if (pizzasMade_ >= pizzasWanted_ || maker->click) return;
    for (int tap = 0; tap < 3 && !maker->click && !maker->GameOver; ++tap) {
        const int32_t slot = maker->pizzaIndex;
        if (slot < 0 || static_cast<size_t>(slot) >= maker->RandomNums.size()) return;
        PozzaComponent* topping = Topping(engine, maker->RandomNums[static_cast<size_t>(slot)]);
        if (!topping) return;
        const double before = Wallet();
        engine.Tap(topping->Object());
        won += Wallet() - before;
    }
    if (maker->click) ++pizzasMade_;
}

void MiniGameVisitor::PlayCatcher(pt::Engine& engine, int64_t second) {
    PizzaCatcherManager* game = engine.FindObjectOfType<PizzaCatcherManager>();
    PlayerMove* player = engine.FindObjectOfType<PlayerMove>();
    if (!game || !player) return;
    if (game->GameOver) {
        // Lost: let go of the arrows and take the home button; nothing more can be caught.
        if (player->left) player->ToStopLeft();
        if (player->Right) player->ToStopRight();
        game->HomeScene();
        state_ = State::Home;
        return;
    }
    // Chases the lowest pizza for a while, then stands still until the lives are gone.
    const float x = player->Object().Position().x;
    float target = x;
    if (second < steerUntil_)
        if (const pt::GameObject* pizza = LowestPizza(engine)) target = pizza->Position().x;
    const bool left = target<x - 0.25f, right = target> x + 0.25f;
    if (left != player->left) left ? player->ToLeft() : player->ToStopLeft();
    if (right != player->Right) right ? player->ToRight() : player->ToStopRight();
}
