#include <gtest/gtest.h>

#include <string>

#include "minigames/MiniGameFixture.h"
#include "minigames/maker/PizzaMaker.h"
#include "minigames/maker/PozzaComponent.h"
#include "platform/Camera.h"
#include "platform/Input.h"

namespace {

class Maker : public MiniGameFixture {
protected:
    PizzaMaker& Game() { return *t.engine.FindObjectOfType<PizzaMaker>(); }

    PozzaComponent* Topping(int32_t kind) {
        for (pt::Behaviour* b : t.engine.LiveBehaviours())
            if (auto* p = dynamic_cast<PozzaComponent*>(b); p && p->id == kind) return p;
        ADD_FAILURE() << "no topping of kind " << kind;
        return nullptr;
    }
    // A real tap: the pointer goes down and up over the topping on the board.
    void Tap(int32_t kind) {
        const pt::Vec3 at = t.engine.MainCamera()->WorldToScreenPoint(Topping(kind)->Object().Position());
        t.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, {at.x, at.y}});
        t.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, {at.x, at.y}});
        t.Frames(1);
    }
    int32_t Wrong(int32_t kind) { return (kind + 1) % static_cast<int32_t>(Game().ResoursesPizzaSpricons.size()); }
    int Placed() {
        int n = 0;
        for (auto& slot : Game().PizzaSprites) n += slot->sprite.empty() ? 0 : 1;
        return n;
    }
    // Reads the order on the board and taps it.
    void MakeOnePizza() {
        const std::vector<int32_t> order = Game().RandomNums;
        for (int32_t kind : order) Tap(kind);
    }
    void WaitForTheNextPizza() {
        ASSERT_TRUE(RunUntil([&] { return !Game().click; }, 5));
    }
};

TEST_F(Maker, TheRightOrderFinishesAPizzaAndPaysAtOnce) {
    Enter(1, 200);  // 200 / 60 = 3 gold per unit
    ASSERT_EQ(Game().offlineRevenu, 3.0f);
    const std::vector<int32_t> order = Game().RandomNums;
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Game().TopSprites[i]->sprite, Game().ResoursesPizzaSpricons[static_cast<size_t>(order[i])]);
    const int32_t clicks = Played(&Sounds::Click);
    const double before = Wallet();

    Tap(order[0]);
    Tap(order[1]);
    EXPECT_EQ(Placed(), 2);
    EXPECT_EQ(Game().pizzaIndex, 2);
    const float left = Game().CurrentTime;  // the last tap lands before this frame's clock step
    Tap(order[2]);
    const double paid = Wallet() - before;
    const float whole = static_cast<float>(static_cast<int>(left));
    EXPECT_GE(paid, (2 + whole) * 3);
    EXPECT_LE(paid, (4 + whole) * 3);
    EXPECT_EQ(StoredGold(), Wallet());
    EXPECT_EQ(Game().Coins, paid);
    EXPECT_EQ(Game().pizzaIndex, 0);
    EXPECT_TRUE(Game().click);
    EXPECT_EQ(Played(&Sounds::Correct), 1);
    EXPECT_EQ(Played(&Sounds::Click), clicks + 3);
    EXPECT_FLOAT_EQ(Game().CurrentTime, Game().iniTime - 1.0f / 60) << "the full time starts at once";

    // The finished pizza slides out; a plain one with a new order comes to rest in the middle.
    WaitForTheNextPizza();
    EXPECT_EQ(Placed(), 0);
    ASSERT_TRUE(RunUntil(
        [&] {
            return Game().PizzaGB->Position() == pt::Vec3{0, Game().MoveTopos->Position().y, 0};
        },
        2));
    const std::vector<int32_t> next = Game().RandomNums;
    for (size_t i = 0; i < next.size(); ++i)
        EXPECT_EQ(Game().TopSprites[i]->sprite, Game().ResoursesPizzaSpricons[static_cast<size_t>(next[i])]);
}

TEST_F(Maker, AWrongTapScrapesThePizzaAndKeepsTheOrder) {
    Enter(1);
    Game().RandomNums = {2, 2, 0};  // an order may repeat a topping
    Tap(2);
    Tap(2);
    EXPECT_EQ(Placed(), 2);
    const double wallet = Wallet();
    const float clock = Game().CurrentTime;
    Tap(1);
    EXPECT_EQ(Placed(), 0);
    EXPECT_EQ(Game().pizzaIndex, 0);
    EXPECT_EQ(Game().RandomNums, (std::vector<int32_t>{2, 2, 0}));
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_LT(Game().CurrentTime, clock) << "the clock keeps running";
    EXPECT_FALSE(Game().sauce->sprite.empty()) << "a fresh sauce on the scraped pizza";
    // It shows: the pizza flashes red and the wrong sound plays, once.
    EXPECT_EQ(Played(&Sounds::Wrong), 1);
    EXPECT_LT(Game().pizzaBase->color.g, 0.6f) << "red";
    EXPECT_EQ(Game().pizzaBase->color.r, 1.0f);
    t.Seconds(0.4);
    EXPECT_EQ(Game().pizzaBase->color, (pt::Color{1, 1, 1, 1})) << "and back to its own colour";

    Tap(2);
    Tap(2);
    Tap(0);
    EXPECT_GT(Wallet(), wallet);
    // While the finished pizza slides out no tap touches it, right or wrong, and none pays,
    // flashes or buzzes: the next pizza is not on the board yet.
    ASSERT_TRUE(Game().click);
    const double paid = Wallet();
    const int32_t buzzes = Played(&Sounds::Wrong);
    for (int32_t kind : {2, 1, 3}) {
        Tap(kind);
        EXPECT_EQ(Placed(), 3) << "tap on " << kind << " reached the finished pizza";
        EXPECT_EQ(Game().pizzaIndex, 0);
    }
    EXPECT_EQ(Wallet(), paid);
    EXPECT_EQ(Played(&Sounds::Wrong), buzzes);
    WaitForTheNextPizza();
    EXPECT_EQ(Placed(), 0) << "the next pizza comes in plain";
}

TEST_F(Maker, LevelsGrowByAFifthAndTheBestLevelIsKept) {
    t.store.SetInt("HiLevel", 1);
    Enter(1);
    EXPECT_EQ(Game().HiScoreLevelTxt->text, "Best: LV.2");
    EXPECT_EQ(Game().CurrentLevelTXT->text, "LV. 1");

    // Nearly 10 s left: well past the 3 needed. The level rises in the frame of the last tap.
    MakeOnePizza();
    EXPECT_EQ(Game().levels, 1);
    EXPECT_EQ(Game().CurrentLevel, 0.0f) << "the excess is dropped";
    EXPECT_FLOAT_EQ(Game().levelValue, 3.6f);
    EXPECT_EQ(Game().CurrentLevelTXT->text, "LV. 1");
    t.Frames(1);
    EXPECT_EQ(Game().CurrentLevelTXT->text, "LV. 2");
    EXPECT_EQ(t.store.GetInt("HiLevel", -1), 1) << "level 1 does not beat the stored best";

    WaitForTheNextPizza();
    MakeOnePizza();
    t.Frames(1);
    EXPECT_EQ(Game().levels, 2);
    EXPECT_FLOAT_EQ(Game().levelValue, 3.6f * 1.2f);
    EXPECT_EQ(t.store.GetInt("HiLevel", -1), 2);
    EXPECT_EQ(Game().HiScoreLevel, 2);
    t.Frames(1);
    EXPECT_EQ(Game().HiScoreLevelTxt->text, "Best: LV.3");

    // A new game starts from level 1 and does not lower the best.
    Game().ResetScene();
    t.Frames(2);
    EXPECT_EQ(Game().levels, 0);
    EXPECT_EQ(Game().HiScoreLevelTxt->text, "Best: LV.3");
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 3 + 11)) << "the count, then the clock";
    EXPECT_EQ(t.store.GetInt("HiLevel", -1), 2);
}

TEST_F(Maker, ANewBestLevelIsDurableInTheFrameOfTheLevelUp) {
    Enter(1);
    // Nearly 10 s left on the first pizza: the level rises in the frame of its last tap, and a
    // kill straight after (nothing more saved) must still find the new best in storage.
    MakeOnePizza();
    ASSERT_EQ(Game().levels, 1);
    const auto& durable = t.backend->Saved();
    const auto it = durable.find("HiLevel");
    ASSERT_NE(it, durable.end()) << "the best level reached storage";
    ASSERT_NE(it->second.IntIf(), nullptr);
    EXPECT_EQ(*it->second.IntIf(), 1);
}

TEST_F(Maker, TheClockRunningOutLosesAndARevivePlaysOn) {
    Enter(1);
    // Left alone: lost when the 10 s are up, with the sound once and the panel shown.
    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 10.2));
    EXPECT_GT(t.engine.GameTime().count(), 12.0) << "not before 10 s in the game";
    EXPECT_TRUE(Game().GameOverPanel->ActiveSelf());
    t.Seconds(1);
    EXPECT_EQ(Played(&Sounds::LoseMini), 1);

    // Lost: taps click but change nothing, and the pizza stays where it is.
    const std::vector<int32_t> order = Game().RandomNums;
    const int32_t clicks = Played(&Sounds::Click);
    const double wallet = Wallet();
    Tap(order[0]);
    EXPECT_EQ(Placed(), 0);
    EXPECT_EQ(Played(&Sounds::Click), clicks + 1);
    EXPECT_EQ(Wallet(), wallet);

    ReviveThroughAnAd("GameOverPanelRevive");
    EXPECT_FALSE(Game().GameOver);
    EXPECT_FALSE(Game().GameOverPanel->ActiveSelf());
    EXPECT_EQ(Game().GameOverPanel->Name(), "GameOverPanel2");
    // The pizza on the board slides out and a new order comes in.
    EXPECT_TRUE(Game().click);
    WaitForTheNextPizza();

    // A second reward for the same loss is not a second revive: the new pizza stays.
    Tap(Game().RandomNums[0]);
    Game().Rivive();
    EXPECT_FALSE(Game().click);
    EXPECT_EQ(Placed(), 1);

    ASSERT_TRUE(RunUntil([&] { return Game().GameOver; }, 11));
    EXPECT_EQ(Game().GameOverPanel->Name(), "GameOverPanel2");
    EXPECT_TRUE(Game().GameOverPanel->ActiveSelf());
    t.Frames(1);
    EXPECT_EQ(Played(&Sounds::LoseMini), 2);
    EXPECT_EQ(Wallet(), wallet);
}

TEST_F(Maker, ATapBeforeTheFirstFrameIsIgnoredAndHomeKeepsThePay) {
    t.Seconds(2);
    t.engine.LoadScene(1);
    t.Frames(1);
    ASSERT_EQ(t.engine.ActiveScene(), 1);
    // Between the switch and the game's first frame no order is on the board yet.
    const double wallet = Wallet();
    t.engine.Tap(Topping(Game().RandomNums[0])->Object());
    t.engine.Tap(Topping(Game().RandomNums[1])->Object());
    EXPECT_EQ(Game().pizzaIndex, 0);
    EXPECT_EQ(Placed(), 0);
    t.Frames(1);
    // During the count before play the order is shown, but taps place nothing and the clock waits.
    ASSERT_FALSE(Flow().Started());
    MakeOnePizza();
    EXPECT_EQ(Placed(), 0);
    EXPECT_EQ(Wallet(), wallet);
    EXPECT_EQ(Game().CurrentTime, Game().iniTime);
    ASSERT_TRUE(RunUntil([&] { return Flow().Started(); }, 3.1));
    t.Frames(1);

    MakeOnePizza();
    const double paid = Wallet();
    EXPECT_GT(paid, wallet);
    Game().HomeScene();
    t.Frames(2);
    EXPECT_EQ(t.engine.ActiveScene(), 0);
    EXPECT_EQ(Wallet(), paid);
    EXPECT_EQ(StoredGold(), paid);
}

}  // namespace
