// What the tower's interface answers: ad waits, a running boost, "+N" at the wallet, the time
// away and a tap on the camera's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "camera/CameraControler.h"
#include "camera/CameraStep.h"
#include "core/Deposit.h"
#include "core/DurationText.h"
#include "core/GoldManager.h"
#include "flow/AdButtonLook.h"
#include "flow/GoldPopups.h"
#include "flow/UIManager.h"
#include "flow/boost.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeTower.h"

namespace {

using pt::GameObject;

// Returns null when no live object bears the name, and the first match when several do. Tests that
// want a readable message assert on the result before they use it.
GameObject* Named(pt::Engine& e, const std::string& name) {
    for (GameObject* o : e.LiveObjects())
        if (o->Name() == name) return o;
    return nullptr;
}

// A missing object records a failure and yields an empty rectangle, so the test goes on. It has to
// be EXPECT here: a gtest ASSERT returns without a value and cannot stand in a function that
// returns one.
pt::ScreenRect RectOf(pt::Engine& e, const std::string& name) {
    GameObject* o = Named(e, name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<pt::RectTransform>()->ScreenRectangle() : pt::ScreenRect{};
}

// Clock rounds part seconds up, while Words and Units cut them off: 59.5 gives "1:00" but "59 s".
// Words names the largest unit and at most the one right below it, so 3605 is "1 h" with its 5 s
// dropped, where Units lists each unit that is not zero, "1h 5s". Clock has no days, so 90061 runs
// on to 25 hours. Negative time reads as zero in all three.
TEST(DurationText, ClockWordsAndUnits) {
    struct Case {
        float seconds;
        const char* clock;
        const char* words;
        const char* units;
    };
    const Case cases[] = {{0, "0:00", "0 s", "0s"},
                          {0.2f, "0:01", "0 s", "0s"},
                          {8, "0:08", "8 s", "8s"},
                          {59.5f, "1:00", "59 s", "59s"},
                          {419.9f, "7:00", "6 min 59 s", "6m 59s"},
                          {664, "11:04", "11 min 4 s", "11m 4s"},
                          {3600, "1:00:00", "1 h", "1h"},
                          {3605, "1:00:05", "1 h", "1h 5s"},
                          {3725, "1:02:05", "1 h 2 min", "1h 2m 5s"},
                          {14400, "4:00:00", "4 h", "4h"},
                          {90061, "25:01:01", "1 d 1 h", "1d 1h 1m 1s"},
                          {-5, "0:00", "0 s", "0s"}};
    for (const Case& c : cases) {
        EXPECT_EQ(DurationText::Clock(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(DurationText::Words(c.seconds), c.words) << c.seconds;
        EXPECT_EQ(DurationText::Units(c.seconds), c.units) << c.seconds;
    }
}

class Feedback : public ::testing::Test {
protected:
    AdButtonLook& Look(const std::string& button) { return *Named(t.engine, button)->GetComponent<AdButtonLook>(); }
    UpgradeTower t;
};

TEST_F(Feedback, AnAdButtonGreysWithItsWaitAndTheBoostShowsItsTimeLeft) {
    AdButtonLook& gift = Look("TowerRewardButton");
    t.Frames(1);
    EXPECT_EQ(gift.look->sprite, "button");
    EXPECT_EQ(gift.timeText->text, "");
    EXPECT_FALSE(gift.timePlate->ActiveSelf());

    // The tap starts a wait of 420 s. One frame later slightly less is left, and it still reads
    // "7:00" because the clock text rounds up.
    Named(t.engine, "TowerRewardButton")->GetComponent<pt::Button>()->OnTap();
    t.Frames(1);
    EXPECT_EQ(gift.look->sprite, "button_grey");
    EXPECT_EQ(gift.timeText->text, "7:00");
    EXPECT_TRUE(gift.timePlate->ActiveSelf());
    t.Seconds(60);
    EXPECT_EQ(gift.timeText->text, "6:00");
    // 60 + 361 s is 421 s since the tap, just past the 420 s wait, so the button must be back to
    // its first look.
    t.Seconds(361);
    EXPECT_EQ(gift.look->sprite, "button");
    EXPECT_EQ(gift.timeText->text, "");

    // The boost: 8 game seconds at 2.5 times speed are 3.2 of the player's.
    AdButtonLook& speed = Look("BoostButton");
    t.engine.FindObjectOfType<boost>()->boosting();
    // After one frame a little under 3.2 s is left, which rounds up to "0:04". A running boost is
    // no wait, so its button keeps the normal sprite.
    t.Frames(1);
    EXPECT_EQ(speed.timeText->text, "x2.5 0:04");
    EXPECT_EQ(speed.look->sprite, "button");
    t.Seconds(4);
    EXPECT_EQ(speed.timeText->text, "");
}

TEST_F(Feedback, GoldEnteringTheWalletRisesAsPlusNAndFades) {
    GoldPopups& popups = *t.All<GoldPopups>().at(0);
    t.Frames(1);
    t.Wallet().AddGold(1500);
    t.Frames(1);
    std::vector<std::string> shown;
    // An empty text marks a popup that is not in use, so only the others are collected.
    for (auto& p : popups.popups)
        if (!p->text.empty()) shown.push_back(p->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"+1.5K"}));
    t.Wallet().RemoveGold(100);
    t.Seconds(1);
    for (auto& p : popups.popups) EXPECT_EQ(p->text, "") << "spending shows nothing; the rise is over";
}

// Gains close together, however close, never draw two "+N" over each other: each text is
// drawn centred in its rectangle, so two shown texts stand at least a line apart.
TEST_F(Feedback, GoldPopupsThatComeTogetherNeverOverlap) {
    GoldPopups& popups = *t.All<GoldPopups>().at(0);
    // The rectangles below are in screen units, so the font size is scaled by the screen's width
    // over 1080: on a screen 540 wide, a size of 40 makes a line of 20.
    const float line = popups.popups.at(0)->fontSize * t.engine.ScreenSize().x / 1080.0f;
    t.Frames(1);
    for (const int gap : {1, 3, 6, 12, 20, 30, 40}) {  // frames between two gains
        SCOPED_TRACE(gap);
        t.Seconds(2);  // the last texts are gone
        // The six gains fall on frames 0 to 5 * gap, and at least 60 more frames follow to watch
        // the last texts rise and fade. With a gap of 40 the last gain comes at frame 200 of 300.
        for (int frame = 0; frame < gap * 6 + 60; ++frame) {
            if (frame % gap == 0 && frame < gap * 6) t.Wallet().AddGold(224);
            t.Frames(1);
            std::vector<pt::ScreenRect> shown;
            // A text faded to zero alpha cannot be seen, so it may share its place with another.
            for (auto& p : popups.popups)
                if (!p->text.empty() && p->color.a > 0)
                    shown.push_back(p->Object().GetComponent<pt::RectTransform>()->ScreenRectangle());
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    const float ci = (shown[i].min.y + shown[i].max.y) / 2, cj = (shown[j].min.y + shown[j].max.y) / 2;
                    EXPECT_GE(std::fabs(ci - cj), line) << "two texts at frame " << frame;
                }
        }
    }
    // Six gains in a tenth of a second read as one text with all of them; gains further apart
    // than a line's rise each have their own.
    auto shown = [&] {
        std::vector<std::string> out;
        for (auto& p : t.All<GoldPopups>().at(0)->popups)
            if (!p->text.empty() && p->color.a > 0) out.push_back(p->text);
        return out;
    };
    t.Seconds(2);
    // 6 * 224 is 1344, shown as "+1.34K". Anything less would mean that a gain was lost in the
    // merging.
    for (int i = 0; i < 6; ++i) {
        t.Wallet().AddGold(224);
        t.Frames(1);
    }
    EXPECT_EQ(shown(), (std::vector<std::string>{"+1.34K"}));
    t.Seconds(2);
    t.Wallet().AddGold(224);
    // Long enough for the first text to rise clear of a line, and short enough that it is still
    // visible when the second appears.
    t.Seconds(0.7);
    t.Wallet().AddGold(224);
    t.Frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"+224", "+224"}));
}

// Gold piling up on the ground counter for ten seconds points at the elevator's upgrade;
// a counter the men keep down, or a moment's heap, does not.
TEST_F(Feedback, GoldPilingUpOnTheGroundCounterPointsAtTheElevatorsUpgrade) {
    GameObject* hint = Named(t.engine, "PileUpArrow");
    ASSERT_NE(hint, nullptr);
    Deposit& counter = *t.Lift().elevetorDeposit;
    // Longer than the ten seconds the hint waits for, so its absence means that the counter is
    // kept down and not that it is too early to tell.
    t.Seconds(12);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "the men keep up with a fresh tower";
    counter.SetCurrentGold(1e6f);
    // 9 s stays short of the ten, and the next 1.5 s make it 10.5, so the two checks stand on
    // either side of the limit.
    t.Seconds(9);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "shown for a moment's heap";
    t.Seconds(1.5);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_EQ(hint->Parent(), &t.LiftUi().upgradeButton->Object()) << "it points at the elevator's upgrade";
    EXPECT_EQ(Named(t.engine, "PileUpCaption")->GetComponent<pt::Text>()->text, "More delivery men: upgrade");
    counter.SetCurrentGold(0);
    t.Frames(1);
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "the heap is gone";
}

TEST_F(Feedback, TheOfflinePanelSaysHowLongThePlayerWasAway) {
    t.Seconds(6);
    // 7500 s away. The words leave out seconds once there are hours, so the little time the
    // restart itself takes does not change the text.
    t.clock.AdvanceBy(pt::RealSeconds(2 * 3600 + 5 * 60));
    t.Restart();
    t.Frames(2);
    GameObject* away = Named(t.engine, "AwayText");
    ASSERT_NE(away, nullptr);
    ASSERT_TRUE(away->ActiveInHierarchy());
    // rfind from position 0 succeeds only at the very start, so this checks how the text begins
    // and leaves the rest of it open.
    EXPECT_EQ(away->GetComponent<pt::Text>()->text.rfind("Away for 2 h 5 min", 0), 0u)
        << away->GetComponent<pt::Text>()->text;
}

TEST_F(Feedback, ATapOnTheCameraButtonsMovesOneFloorAndAHoldStillScrolls) {
    // Gives the camera enough height for the taps and the long scroll below.
    for (int i = 0; i < 8; ++i) t.BuyFloor();
    GameObject* view = t.engine.FindWithTag("MainCamera");
    const float floor = t.Floor(1).Object().Position().y - t.Floor(0).Object().Position().y;
    auto centre = [&](const char* name) {
        const pt::ScreenRect r = RectOf(t.engine, name);
        return pt::Vec2{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
    };
    // Events are only queued here and take effect when frames run. With 0 s held, Down and Up wait
    // in the queue together, the shortest possible tap. The second after the release lets the step
    // finish before a position is read.
    auto press = [&](const char* name, double heldSeconds) {
        const pt::Vec2 c = centre(name);
        t.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, c});
        t.Seconds(heldSeconds);
        t.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, c});
        t.Seconds(1);
    };
    const float start = view->Position().y;
    press("CameraUp", 0);
    EXPECT_NEAR(view->Position().y - start, floor, 1e-3f);
    press("CameraUp", 0.1);
    EXPECT_NEAR(view->Position().y - start, 2 * floor, 1e-3f);
    press("CameraDown", 0);
    EXPECT_NEAR(view->Position().y - start, floor, 1e-3f);

    // Held for a second it scrolls as before, and stops with the finger.
    const float before = view->Position().y;
    press("CameraUp", 1);
    EXPECT_GT(view->Position().y - before, 3 * floor);
    // Read a full second after the finger lifted, so any movement in the next second would be
    // scrolling that never stopped.
    const float held = view->Position().y;
    t.Seconds(1);
    EXPECT_EQ(view->Position().y, held);

    // At the ground a tap down stays there and leaves nothing running.
    press("CameraDown", 5);
    EXPECT_EQ(view->Position().y, 0.0f);
    press("CameraDown", 0);
    // A downward movement left over from the tap at the ground would pull against this step, and
    // the camera would miss the height of one floor.
    press("CameraUp", 0);
    EXPECT_NEAR(view->Position().y, floor, 1e-3f);
}

// A tap the other way while a step runs ends it: neither direction may stay held.
TEST_F(Feedback, AnOppositeTapDuringAStepLeavesNoDirectionHeld) {
    for (int i = 0; i < 8; ++i) t.BuyFloor();
    auto* controls = t.All<CameraControler>().at(0);
    auto* step = t.All<CameraStep>().at(0);
    step->PressUp();
    step->Release();
    t.Frames(3);
    step->PressDown();
    step->Release();
    // Twice the second in which a single tap's step completes in the test above, so a direction
    // still set here belongs to no running step.
    t.Seconds(2);
    EXPECT_FALSE(controls->Up);
    EXPECT_FALSE(controls->Down);
}

}  // namespace
