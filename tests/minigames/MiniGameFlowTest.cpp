// The count before play, the pause card and leaving, in both mini-games; and the catcher's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/MiniGameFixture.h"
#include "minigames/MiniGameFlow.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/catcher/PlayerMove.h"
#include "minigames/maker/PizzaMaker.h"
#include "minigames/maker/PozzaComponent.h"
#include "platform/Input.h"

namespace {

class MiniGameFlowTest : public MiniGameFixture {
protected:
    // Inactive objects that carry the tag are left out, so the count holds just the pizzas in
    // play.
    int Pizzas() {
        int n = 0;
        for (pt::GameObject* o : t.engine.LiveObjects()) n += o->Tag() == "Pizza" && o->ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    PizzaCatcherManager& Catcher() { return *t.engine.FindObjectOfType<PizzaCatcherManager>(); }
    PlayerMove& Cook() { return *t.engine.FindObjectOfType<PlayerMove>(); }
    PizzaMaker& Maker() { return *t.engine.FindObjectOfType<PizzaMaker>(); }
    // A key stays down until it is set up again, so a test that presses one must also release it
    // before it can press it anew.
    void Key(pt::Key k, bool down) { t.engine.GetInput().SetKey(k, down); }
};

TEST_F(MiniGameFlowTest, TheCatcherDropsNothingUntilItsCountOfThreeIsOver) {
    // The last argument makes Enter return after the game's first frame, with the count still
    // running; by default it would wait the count out.
    Enter(2, -1, 2, false);
    ASSERT_TRUE(Flow().IntroCard->ActiveSelf());
    EXPECT_EQ(Flow().CountText->text, "3");
    // The text is the time left rounded up: after 1.5 s, 1.5 s remain and it reads 2; after 2.5 s,
    // half a second remains and it reads 1.
    t.Seconds(1.5);
    EXPECT_EQ(Flow().CountText->text, "2");
    t.Seconds(1);
    EXPECT_EQ(Flow().CountText->text, "1");
    EXPECT_EQ(Pizzas(), 0) << "nothing falls during the count";
    EXPECT_EQ(Catcher().InstantiateDeliay(), 3.0f);
    // This brings the total to 3.05 s, just past the end of the count.
    t.Seconds(0.55);
    EXPECT_FALSE(Flow().IntroCard->ActiveSelf());
    EXPECT_EQ(Pizzas(), 1) << "the first pizza drops as play starts";
    // The delay's first step comes 6 s after play began, not after the scene did.
    t.Seconds(5.8);
    EXPECT_EQ(Catcher().InstantiateDeliay(), 3.0f);
    // Play is about 5.85 s old before this wait and 6.15 s after it, so the step at 6 s falls in
    // between.
    t.Seconds(0.3);
    EXPECT_EQ(Catcher().InstantiateDeliay(), 2.9f);
}

TEST_F(MiniGameFlowTest, TheMakersClockWaitsForItsCount) {
    Enter(1, -1, 2, false);
    const std::vector<int32_t> order = Maker().RandomNums;
    EXPECT_FALSE(Maker().TopSprites[0]->sprite.empty()) << "the order is shown during the count";
    // Stops just short of the three seconds, so both the clock and the tap below are tried while
    // the count still runs.
    t.Seconds(2.9);
    EXPECT_EQ(Maker().CurrentTime, Maker().iniTime) << "no clock runs during the count";
    t.engine.Tap(t.engine.FindObjectOfType<PozzaComponent>()->Object());
    EXPECT_EQ(Maker().pizzaIndex, 0) << "a tap during the count places nothing";
    ASSERT_TRUE(RunUntil([&] { return Flow().Started(); }, 0.2));
    // The maker notices the start at its next step, so its clock needs a frame or two before it
    // has moved.
    t.Frames(2);
    EXPECT_LT(Maker().CurrentTime, Maker().iniTime);
}

// Paused, game time stands: nothing falls further, nothing drops, no clock, no delay step.
TEST_F(MiniGameFlowTest, APauseStopsTheCatcherAndResumePlaysOnFromThere) {
    Enter(2);
    t.Seconds(1);
    // Exactly one pizza is expected: the first drops as play starts and the next is 3 s behind it.
    ASSERT_EQ(Pizzas(), 1);
    pt::GameObject* pizza = nullptr;
    for (pt::GameObject* o : t.engine.LiveObjects())
        if (o->Tag() == "Pizza" && o->ActiveInHierarchy()) pizza = o;
    ASSERT_NE(pizza, nullptr);
    t.engine.Tap(*Named("PauseButton"));
    ASSERT_TRUE(Flow().IsPaused);
    EXPECT_TRUE(Flow().PauseCard->ActiveSelf());
    const pt::Vec3 at = pizza->Position();
    const double game = t.engine.GameTime().count();
    // The walk is asked for during the pause, and the position is noted before any frame runs, so
    // a cook who still moved would show.
    Cook().ToRight();
    const float x = Cook().Object().Position().x;
    // Far longer than the 3 s between pizzas and the 6 s between delay steps, so a timer that ran
    // on would change the values below.
    t.Seconds(30);
    EXPECT_EQ(pizza->Position(), at);
    EXPECT_EQ(Pizzas(), 1);
    EXPECT_EQ(Catcher().InstantiateDeliay(), 3.0f);
    EXPECT_EQ(Catcher().lives, 3);
    EXPECT_EQ(t.engine.GameTime().count(), game);
    EXPECT_EQ(Cook().Object().Position().x, x) << "the cook stands too";
    // Let go before resuming, or the cook would set off as soon as time runs again.
    Cook().ToStopRight();

    t.engine.Tap(*Named("ResumeButton"));
    EXPECT_FALSE(Flow().IsPaused);
    EXPECT_FALSE(Flow().PauseCard->ActiveSelf());
    EXPECT_EQ(t.engine.TimeScale(), 1.0f);
    t.Frames(5);
    EXPECT_LT(pizza->Position().y, at.y) << "it falls on from where it stood";
}

TEST_F(MiniGameFlowTest, EscapeOpensThePauseAndASecondEscapeResumes) {
    Enter(1);
    Key(pt::Key::Escape, true);
    t.Frames(1);
    EXPECT_TRUE(Flow().IsPaused);
    const float clock = Maker().CurrentTime;
    // The key must come up here so that the later press counts as a new one; the two seconds after
    // it show that the release alone leaves the game paused.
    Key(pt::Key::Escape, false);
    t.Seconds(2);
    EXPECT_EQ(Maker().CurrentTime, clock) << "the maker's clock stands while paused";
    EXPECT_TRUE(Flow().IsPaused) << "holding or letting go does not resume";
    // A topping tapped through the cover's place (as a driver can) changes nothing.
    t.engine.Tap(t.engine.FindObjectOfType<PozzaComponent>()->Object());
    EXPECT_EQ(Maker().pizzaIndex, 0);
    Key(pt::Key::Escape, true);
    t.Frames(1);
    Key(pt::Key::Escape, false);
    EXPECT_FALSE(Flow().IsPaused);
    t.Frames(1);
    EXPECT_LT(Maker().CurrentTime, clock);
}

// Leave from the pause card: back in the tower with what was won, and time runs there again.
TEST_F(MiniGameFlowTest, LeaveReturnsToTheTowerKeepingEveryPayment) {
    Enter(1);
    // The loop walks a copy of the order, so it keeps to the same kinds even if the taps change
    // the maker's own list.
    for (int32_t kind : std::vector<int32_t>(Maker().RandomNums)) {
        for (pt::Behaviour* b : t.engine.LiveBehaviours())
            if (auto* topping = dynamic_cast<PozzaComponent*>(b); topping && topping->id == kind) {
                // One tap for each entry, on the first topping with its id; a kind that occurs
                // twice in the order is tapped twice.
                t.engine.Tap(topping->Object());
                break;
            }
    }
    const double won = Wallet();
    // The wallet starts at 200, so this makes sure something was won; otherwise the comparisons
    // after leaving would prove nothing.
    ASSERT_GT(won, 200.0);
    t.engine.Tap(*Named("PauseButton"));
    t.engine.Tap(*Named("LeaveButton"));
    // Leaving only asks for the tower; the scene switch comes at the end of this frame.
    t.Frames(1);
    ASSERT_EQ(t.engine.ActiveScene(), 0);
    EXPECT_EQ(t.engine.TimeScale(), 1.0f) << "the tower does not start frozen";
    t.Frames(1);
    EXPECT_EQ(Wallet(), won);
    EXPECT_EQ(StoredGold(), won);
}

TEST_F(MiniGameFlowTest, ArrowKeysAndADSteerTheCook) {
    Enter(2);
    pt::GameObject& cook = Cook().Object();
    struct Case {
        pt::Key key;
        float direction;
    };
    for (const Case& c :
         {Case{pt::Key::Right, 1}, Case{pt::Key::Left, -1}, Case{pt::Key::D, 1}, Case{pt::Key::A, -1}}) {
        // Each key starts from the middle, so the distance walked can be read straight from x and
        // no screen edge cuts it short.
        cook.SetPosition({0, cook.Position().y, 0});
        Key(c.key, true);
        t.Frames(15);
        // Fifteen frames are a quarter of a second, so at a speed of 4 the cook ends one unit to
        // the side.
        EXPECT_NEAR(cook.Position().x, c.direction * Cook().speed * 15 / 60, 1e-4f) << static_cast<int>(c.key);
        EXPECT_EQ(Cook().animator->lastTrigger, "Move");
        EXPECT_EQ(cook.LocalScale().x, c.direction > 0 ? -1.0f : 1.0f) << "faces where he walks";
        Key(c.key, false);
        // Noted after the release but before a frame has run, so even one more step of walking
        // would fail the check.
        const float x = cook.Position().x;
        t.Frames(5);
        EXPECT_EQ(cook.Position().x, x) << "stops when the key is let go";
        EXPECT_EQ(Cook().animator->lastTrigger, "Idle");
    }
}

}  // namespace
