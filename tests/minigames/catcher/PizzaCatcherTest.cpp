#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "flow/OfflineEarningManager.h"
#include "minigames/MiniGameFixture.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace {

class Catcher : public MiniGameFixture {
protected:
    PizzaCatcherManager& Game() { return *t.engine.FindObjectOfType<PizzaCatcherManager>(); }
    PlayerMove& Cook() { return *t.engine.FindObjectOfType<PlayerMove>(); }

    std::vector<pt::GameObject*> Falling() {
        std::vector<pt::GameObject*> out;
        for (pt::GameObject* o : t.engine.LiveObjects())
            if (o->Tag() == "Pizza" && o->ActiveInHierarchy()) out.push_back(o);
        return out;
    }
    int Stacked() {
        return static_cast<int>(std::count_if(Cook().Pizzas.begin(), Cook().Pizzas.end(),
                                              [](const pt::Ref<pt::GameObject>& p) { return p->ActiveSelf(); }));
    }
    // What a driver does between frames: read the lowest pizza's position and put the cook under
    // it, either centred (the pizza meets the catch area) or with the stack beneath it.
    void FollowLowest(bool underStack) {
        auto pizzas = Falling();
        if (pizzas.empty()) return;
        auto lowest = *std::min_element(pizzas.begin(), pizzas.end(),
                                        [](auto* a, auto* b) { return a->Position().y < b->Position().y; });
        pt::GameObject& cook = Cook().Object();
        cook.SetLocalScale({1, 1, 1});  // unmirrored: the stack hangs 0.35 to the left
        cook.SetPosition({lowest->Position().x + (underStack ? 0.35f : 0.0f), cook.Position().y, 0});
    }
    // Counts pizzas that appeared since the last call.
    int NewPizzas() {
        int fresh = 0;
        std::vector<pt::Ref<pt::GameObject>> now;
        for (pt::GameObject* o : Falling()) {
            const bool known = std::any_of(seen_.begin(), seen_.end(), [o](auto& r) { return r.Get() == o; });
            if (!known) ++fresh;
            now.emplace_back(o);
        }
        seen_ = std::move(now);
        return fresh;
    }
    void Press(pt::Vec2 screen) { t.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, screen}); }
    void Release() { t.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, t.engine.GetInput().PointerPosition()}); }

    std::vector<pt::Ref<pt::GameObject>> seen_;
};

TEST_F(Catcher, EveryCatchIsPaidIntoTheStoreAndTheStackWrapsAt49) {
    Enter(2, 150);  // 150 / 60 = 2 gold per unit
    ASSERT_EQ(Cook().offlineRevenu, 2.0f);
    int caught = 0, triggerCatches = 0, collisionCatches = 0;
    while (caught < 50) {
        FollowLowest(caught % 2 == 1);
        const double before = Wallet();
        const int correct = Played(&Sounds::Correct), update = Played(&Sounds::Update);
        t.Frames(1);
        ASSERT_LT(t.engine.GameTime().count(), 400.0) << "the cook should have caught 50 pizzas by now";
        const int n = Cook().PizzaCount;
        if (n == caught) continue;
        const int onArea = Played(&Sounds::Correct) - correct;
        const int onStack = Played(&Sounds::Update) - update;
        ASSERT_EQ(onArea + onStack, n - caught) << "each catch plays the sound of its path";
        // Catch area 1 to 3 units, stack 3 to 5, at 2 gold per unit; stored at once.
        const double paid = Wallet() - before;
        EXPECT_GE(paid, static_cast<float>(2 * (onArea * 1 + onStack * 3)));
        EXPECT_LE(paid, static_cast<float>(2 * (onArea * 3 + onStack * 5)));
        EXPECT_EQ(StoredGold(), Wallet());
        triggerCatches += onArea;
        collisionCatches += onStack;
        caught = n;
        EXPECT_EQ(Stacked(), caught % 49) << "after catch " << caught;
        EXPECT_FLOAT_EQ(Cook().collider2D->Size().y, 0.08f * static_cast<float>(caught % 49));
        EXPECT_FLOAT_EQ(Cook().collider2D->Offset().y, 0.035f * static_cast<float>(caught % 49));
    }
    EXPECT_EQ(Cook().PizzaCountMultiplayer, 1);
    EXPECT_EQ(Game().lives, 3) << "no pizza got past the cook";
    EXPECT_GT(triggerCatches, 0);
    EXPECT_GT(collisionCatches, 0);
    EXPECT_EQ(Cook().gold, Wallet() - 200.0f) << "the shown total is what this game paid";
    t.Frames(1);
    EXPECT_EQ(Cook().pizzaCount->text, "50");
}

TEST_F(Catcher, DelayShrinksByATenthEverySixSeconds) {
    Enter(2);
    auto playFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            FollowLowest(false);
            t.Frames(1);
        }
    };
    playFor(5.9);
    EXPECT_EQ(Game().InstantiateDeliay(), 3.0f);
    playFor(0.2);
    EXPECT_EQ(Game().InstantiateDeliay(), 3.0f - 0.1f);
    playFor(54);  // 60.1 s: ten steps down, the float sum ends just above 2
    EXPECT_GT(Game().InstantiateDeliay(), 2.0f);
    EXPECT_LT(Game().InstantiateDeliay(), 2.0001f);
    ASSERT_FALSE(Game().GameOver);
}

// A player who walks perfectly: holds the button toward the lowest pizza still above the tray
// and lets go when it is over him, at the cook's own speed.
TEST_F(Catcher, ThePizzasNeverComeFasterThanACookWhoWalksWellCanCatchThemAll) {
    Enter(2);
    const float shortest = PizzaCatcherManager::ShortestFairDelay(Game().worled.x, Cook().speed);
    EXPECT_NEAR(shortest, (2 * (Game().worled.x - 0.5f)) / Cook().speed, 1e-6f);
    EXPECT_GT(shortest, 1.0f) << "a 9:16 board is 4.6 units wide, crossed at 4 a second";
    // Start near the floor, as a long or revived game is: within a few steps it is reached.
    Game().SetInstantiateDeliay(shortest + 0.25f);
    pt::GameObject& cook = Cook().Object();
    const float trayY = cook.Position().y;
    double lastSpawn = -1, shortestGap = 1e9;
    int seen = 0;
    for (int frame = 0; frame < 150 * 60; ++frame) {
        pt::GameObject* next = nullptr;
        for (pt::GameObject* p : Falling())
            if (p->Position().y > trayY - 0.2f && (!next || p->Position().y < next->Position().y)) next = p;
        const float dx = next ? next->Position().x - cook.Position().x : 0;
        const bool wantRight = dx > 0.1f, wantLeft = dx < -0.1f;
        if (wantRight != Cook().Right) wantRight ? Cook().ToRight() : Cook().ToStopRight();
        if (wantLeft != Cook().left) wantLeft ? Cook().ToLeft() : Cook().ToStopLeft();
        t.Frames(1);
        if (NewPizzas() > 0) {
            const double now = t.engine.GameTime().count();
            if (lastSpawn >= 0) shortestGap = std::min(shortestGap, now - lastSpawn);
            lastSpawn = now;
            ++seen;
        }
        ASSERT_EQ(Game().lives, 3) << "a pizza got past a cook who walked well, at " << t.engine.GameTime().count()
                                   << " s with a delay of " << Game().InstantiateDeliay();
    }
    EXPECT_EQ(Game().InstantiateDeliay(), shortest) << "150 s later the delay rests on its floor";
    EXPECT_GE(shortestGap, shortest - 1.0 / 60) << "no two pizzas closer than the floor";
    EXPECT_GT(seen, 100);
    // A delay set below the floor from outside still spaces the pizzas by the floor.
    Game().SetInstantiateDeliay(-1);
    NewPizzas();
    int spawned = 0;
    for (int i = 0; i < 10 * 60; ++i) {
        t.Frames(1);
        spawned += NewPizzas();
    }
    EXPECT_LE(spawned, static_cast<int>(10 / shortest) + 1);
}

// Every pizza, the first one too, appears by falling in from above the screen's top edge.
class CatcherOnScreen : public MiniGameFixture, public ::testing::WithParamInterface<pt::Vec2> {};

TEST_P(CatcherOnScreen, EveryPizzaStartsAboveTheVisibleTop) {
    const pt::Vec2 screen = GetParam();
    t.engine.SetScreen(screen, {0, 0, screen.x, screen.y});
    t.Restart();
    Enter(2, -1, 2, false);
    auto* game = t.engine.FindObjectOfType<PizzaCatcherManager>();
    const pt::Camera& camera = *t.engine.MainCamera();
    const float top = camera.ScreenToWorldPoint({0, screen.y, camera.Object().Position().z}).y;
    std::vector<pt::Ref<pt::GameObject>> checked;
    int pizzas = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        t.Frames(1);
        for (pt::GameObject* o : t.engine.LiveObjects()) {
            if (o->Tag() != "Pizza" || !o->ActiveInHierarchy()) continue;
            if (std::any_of(checked.begin(), checked.end(), [o](auto& r) { return r.Get() == o; })) continue;
            checked.emplace_back(o);
            ++pizzas;
            // Its picture is 0.66 across: all of it above the edge.
            EXPECT_GT(o->Position().y - 0.33f, top) << "pizza " << pizzas << " at " << o->Position().y;
        }
        game->lives = 3;
    }
    EXPECT_GE(pizzas, 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, CatcherOnScreen,
                         ::testing::Values(pt::Vec2{1080, 1920}, pt::Vec2{1080, 2400}, pt::Vec2{1080, 2520}),
                         [](const ::testing::TestParamInfo<pt::Vec2>& p) {
                             return "Ratio9x" + std::to_string(static_cast<int>(p.param.y * 9 / p.param.x + 0.5f));
                         });

TEST_F(Catcher, ALostGameStopsAndARevivePlaysOnWithTheDelayKept) {
    Enter(2);
    // Left alone the cook stands in the middle: pizzas elsewhere get past it.
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 120));
    EXPECT_EQ(Game().lives, 0);
    EXPECT_TRUE(Game().GameOvePanel->ActiveSelf());
    EXPECT_EQ(Played(&Sounds::LoseMini), 1);
    const int caught = Cook().PizzaCount;
    const double wallet = Wallet();

    // Lost: nothing spawns, nothing costs a life, a pizza on the cook is neither caught nor paid.
    t.Seconds(1);
    pt::GameObject& cook = Cook().Object();
    t.engine.Instantiate(*Game().PizzaPrefab, nullptr, {cook.Position().x, cook.Position().y + 0.5f, 0});
    NewPizzas();
    t.Seconds(8);
    EXPECT_EQ(NewPizzas(), 0);
    EXPECT_TRUE(Falling().empty()) << "the line clears the pizzas still falling";
    EXPECT_EQ(Cook().PizzaCount, caught);
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_EQ(Game().lives, 0);
    EXPECT_EQ(Game().liveTXT->text, "0");
    Cook().ToRight();
    const float x = cook.Position().x;
    t.Frames(10);
    EXPECT_EQ(cook.Position().x, x) << "the cook is frozen";
    Cook().ToStopRight();

    const float delay = Game().InstantiateDeliay();
    ReviveThroughAnAd("GameOverPanelRevive");
    EXPECT_EQ(Game().lives, 3);
    EXPECT_FALSE(Game().GameOver);
    EXPECT_EQ(NewPizzas(), 1) << "a revive drops a pizza at once";
    NewPizzas();
    EXPECT_EQ(Game().InstantiateDeliay(), delay);
    EXPECT_EQ(Game().GameOvePanel->Name(), "GameOverPanel2");
    EXPECT_FALSE(Game().GameOvePanel->ActiveSelf());
    EXPECT_EQ(Cook().PizzaCount, caught) << "the stack and count survive a revive";

    // Exactly one spawn routine: one pizza per delay, and the delay's next step 6 s on.
    int spawned = 0;
    for (int i = 0; i < 354; ++i) {  // 5.9 s
        FollowLowest(false);
        t.Frames(1);
        spawned += NewPizzas();
    }
    EXPECT_EQ(spawned, static_cast<int>(5.9f / delay));
    EXPECT_EQ(Game().InstantiateDeliay(), delay);
    t.Frames(12);
    EXPECT_EQ(Game().InstantiateDeliay(), delay - 0.1f);

    // A second reward for the same showing is not a second revive.
    Game().lives = 2;
    Game().Rivive();
    EXPECT_EQ(Game().lives, 2);

    // The next loss shows the second panel, and so does the one after another revive.
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 120));
    EXPECT_EQ(Game().GameOvePanel->Name(), "GameOverPanel2");
    EXPECT_TRUE(Game().GameOvePanel->ActiveSelf());
    EXPECT_EQ(Played(&Sounds::LoseMini), 2);
    Game().Rivive();
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 120));
    EXPECT_EQ(Game().GameOvePanel->Name(), "GameOverPanel2");
}

TEST_F(Catcher, TheCookWalksByItsButtonsWithinTheScreen) {
    Enter(2);
    pt::GameObject& cook = Cook().Object();
    const float y = cook.Position().y;
    Press({900, 130});  // the right button
    t.Frames(30);
    EXPECT_TRUE(Cook().Right);
    EXPECT_NEAR(cook.Position().x, 4.0f * 30 / 60, 1e-4f) << "4 world units a second, from the frame of the press";
    EXPECT_EQ(cook.LocalScale(), (pt::Vec3{-1, 1, 1}));
    EXPECT_EQ(Cook().animator->lastTrigger, "Move");

    Cook().ToLeft();  // both held: the moves cancel and the cook ends unmirrored
    const float x = cook.Position().x;
    t.Frames(10);
    EXPECT_NEAR(cook.Position().x, x, 1e-5f);
    EXPECT_EQ(cook.LocalScale(), (pt::Vec3{1, 1, 1}));
    Cook().ToStopLeft();

    t.Seconds(2);
    EXPECT_EQ(cook.Position().x, Game().worled.x - Cook().edgeMargin) << "held his width inside the right edge";
    EXPECT_EQ(cook.Position().y, y);
    Release();
    t.Frames(1);
    EXPECT_FALSE(Cook().Right);
    EXPECT_EQ(Cook().animator->lastTrigger, "Idle");
}

TEST_F(Catcher, NewGameStartsAfreshAndHomeKeepsEveryPayment) {
    Enter(2, -1, 8);  // long enough in the tower for its last-play time to be written
    while (Cook().PizzaCount < 3) {
        FollowLowest(false);
        t.Frames(1);
    }
    Game().lives = 1;
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 60));
    const double wallet = Wallet();
    ASSERT_GT(wallet, 200.0f);

    Game().ResetScene();
    t.Frames(2);
    EXPECT_EQ(t.engine.ActiveScene(), 2);
    EXPECT_EQ(Game().lives, 3);
    EXPECT_FALSE(Game().GameOver);
    EXPECT_EQ(Game().InstantiateDeliay(), 3.0f);
    EXPECT_EQ(Cook().PizzaCount, 0);
    EXPECT_EQ(Cook().gold, 0.0f);
    EXPECT_EQ(Wallet(), wallet);

    while (Cook().PizzaCount < 2) {
        FollowLowest(false);
        t.Frames(1);
    }
    Game().lives = 1;
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 60));
    const double paid = Wallet();
    const double away = t.engine.UnscaledTime().count() - enteredAt;
    // The player asks for a revive, then goes home before the reward comes in.
    t.engine.Tap(*Named("GameOverPanelRevive"));
    Game().HomeScene();
    t.Frames(1);
    ASSERT_EQ(t.engine.ActiveScene(), 0);
    ASSERT_TRUE(t.Ads().FinishShowing(true));
    t.Frames(2);
    EXPECT_EQ(Wallet(), paid) << "the tower's wallet holds every catch, and the stray reward paid nothing";
    EXPECT_EQ(StoredGold(), paid);

    // Once the tower has loaded again, the time spent in the mini-game (under a minute) is paid
    // at once as time away, at the first run's rate of 1 a second.
    t.Seconds(2);
    const OfflineEarningManager& offline = OfflineEarningManager::Instance();
    EXPECT_GE(Wallet(), paid + static_cast<float>(away) - 1);
    EXPECT_LE(Wallet(), paid + static_cast<float>(away) + 6) << "written every 5 s in the tower";
    EXPECT_FALSE(offline.EarningsPanel->ActiveSelf());
}

}  // namespace
