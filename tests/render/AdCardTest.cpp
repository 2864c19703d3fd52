/*
 * Drives a card that stands in for an ad through loading, showing, countdown and closing, and
 * counts what the game is told. The fixture's engine and ad service move in simulated frames, and
 * the card learns of changes only when it is updated. Closing a card takes a further frame before
 * the reward and close callbacks are counted. The tests cover rewarded ads, interstitials and
 * banners, along with pointer input and the mode in which something else draws the card.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/EngineFixture.h"
#include "render/AdCard.h"

namespace pt {
namespace {

// A loaded ad of each kind shown on the stand-in, as the advertising manager would.
class AdCardTest : public EngineFixture {
protected:
    // The callbacks are set before loading, and one frame passes so that the ad is loaded when
    // Show is called. The last update lets the card pick up the ad now showing.
    AdId Shown(bool rewarded, const char* slot) {
        const AdId ad = rewarded ? ads.CreateRewarded("unit", slot) : ads.CreateInterstitial("unit", slot);
        ads.OnRewardEarned(ad, [this] { ++rewards; });
        ads.OnClosed(ad, [this] { ++closes; });
        ads.Load(ad);
        Frames(1);
        ads.Show(ad);
        card.Update(engine);
        return ad;
    }
    // Sixty frames make a second, and a fraction of a frame is cut off: 0.5 s is 30 frames. The
    // card is updated once at the end, not on each frame.
    void Seconds(double s) {
        Frames(static_cast<int>(s * 60));
        card.Update(engine);
    }
    AdCard card;
    // Both counts add up over every ad shown in one test.
    int rewards = 0, closes = 0;
};

TEST_F(AdCardTest, RewardedAdPaysWhenClosedAfterItsCountdown) {
    Shown(true, "rewardBoost");
    ASSERT_TRUE(card.Showing());
    EXPECT_EQ(card.Slot(), "rewardBoost");
    // The extra 0.1 s is six frames, which puts the end of the countdown clearly behind.
    Seconds(AdCard::kCountdownSeconds + 0.1);
    EXPECT_TRUE(card.Close(engine));
    Frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    card.Update(engine);
    EXPECT_FALSE(card.Showing());
}

TEST_F(AdCardTest, RewardedAdSkippedEarlyPaysNothing) {
    Shown(true, "reward2X");
    Seconds(1);
    // A rewarded ad can be closed at any time. Doing so early still counts as a close but pays no
    // reward.
    EXPECT_TRUE(card.Close(engine));
    Frames(1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(AdCardTest, InterstitialWaitsForItsCountdown) {
    Shown(false, "interstitial");
    Seconds(1);
    // An interstitial refuses to close before its time and stays up.
    EXPECT_FALSE(card.Close(engine));
    EXPECT_TRUE(card.Showing());
    Seconds(AdCard::kCountdownSeconds);
    EXPECT_TRUE(card.Close(engine));
    Frames(1);
    EXPECT_EQ(closes, 1);
}

TEST_F(AdCardTest, TakesThePointerWhileShownAndClosesFromItsButton) {
    engine.SetScreen({540, 960}, {0, 0, 540, 960});
    // With no ad up, the card leaves the pointer to the game.
    EXPECT_FALSE(card.HandlePointer(engine, {PointerEvent::Kind::Down, {100, 100}}));
    Shown(true, "reward");
    Seconds(AdCard::kCountdownSeconds + 0.1);
    const AdCard::Layout l = AdCard::LayoutFor({540, 960});
    // The layout measures y from the top and the pointer from the bottom, so the button's centre
    // is taken from the height of 960.
    const Vec2 button{l.closeX + l.closeW / 2, 960 - (l.closeY + l.closeH / 2)};
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Down, {10, 10}}));  // off the button: taken, no close
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Up, {10, 10}}));
    EXPECT_TRUE(card.Showing());
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Down, button}));
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Up, button}));
    Frames(1);
    EXPECT_EQ(rewards, 1);
}

// The words both cards show (the pixel one and the browser's HTML one) follow the countdown.
TEST_F(AdCardTest, ContentFollowsTheCountdown) {
    using B = AdCard::Content::Button;
    struct Case {
        bool rewarded;
        const char* slot;
        double seconds;
        B kind;
        const char* button;
        const char* count;
        bool paysSomething;
    };
    // The count is the time left, rounded up: with a countdown of 5 s, 1.5 s in leaves 3.5 and
    // shows 4, and 0.5 s in leaves 4.5 and shows 5.
    const Case cases[] = {
        {true, "rewardBoost", 0.5, B::Skip, "Skip (no reward)", "5", true},
        {true, "reward2X", AdCard::kCountdownSeconds + 0.1, B::Close, "Collect \u00D7", "\u2713", true},
        {false, "interstitial", 1.5, B::Wait, "Close in 4 s", "4", false},
        {false, "interstitial", AdCard::kCountdownSeconds + 0.1, B::Close, "Close \u00D7", "\u2713", false},
    };
    for (const Case& c : cases) {
        Shown(c.rewarded, c.slot);
        Seconds(c.seconds);
        const AdCard::Content content = card.Describe(engine);
        EXPECT_EQ(content.kind, c.kind) << c.slot << " after " << c.seconds << " s";
        EXPECT_EQ(content.button, c.button) << c.slot;
        EXPECT_EQ(content.count, c.count) << c.slot;
        EXPECT_EQ(!content.reward.empty(), c.paysSomething) << c.slot;
        // Progress stops at 1 once the countdown is over; the tolerance leaves room for whole
        // frames.
        EXPECT_NEAR(content.progress, std::min(1.0, c.seconds / AdCard::kCountdownSeconds), 0.02) << c.slot;
        // Closed as the player would once the button may be pressed, so the next case starts clear.
        Seconds(AdCard::kCountdownSeconds);
        ASSERT_TRUE(card.Close(engine));
        Frames(1);
    }
    // Both rewarded cases pay, including the one described at 0.5 s, because each is closed only
    // after a further full countdown.
    EXPECT_EQ(rewards, 2);
}

// A backend that shows the card itself (the browser) gets no pixels and no button presses
// from it, but the game still sees no pointer while the card is up; Close is the way out.
TEST_F(AdCardTest, CardShownByTheBackendStillHoldsThePointerBack) {
    engine.SetScreen({540, 960}, {0, 0, 540, 960});
    card.SetDrawn(false);
    Shown(true, "reward");
    Seconds(AdCard::kCountdownSeconds + 0.1);
    DrawList list;
    card.Draw(engine, list);
    EXPECT_EQ(list.Size(), 0u);
    const AdCard::Layout l = AdCard::LayoutFor({540, 960});
    const Vec2 button{l.closeX + l.closeW / 2, 960 - (l.closeY + l.closeH / 2)};
    // The press is taken, so the game does not see it, but the card stays up and pays nothing
    // until Close is called.
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Down, button}));
    EXPECT_TRUE(card.HandlePointer(engine, {PointerEvent::Kind::Up, button}));
    Frames(1);
    card.Update(engine);
    EXPECT_TRUE(card.Showing());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(card.Close(engine));
    Frames(1);
    EXPECT_EQ(rewards, 1);
    card.Update(engine);
    EXPECT_FALSE(card.HandlePointer(engine, {PointerEvent::Kind::Down, button}));
}

TEST_F(AdCardTest, ShowsALoadedBanner) {
    const AdId banner = ads.CreateBanner("unit", "banner");
    card.Update(engine);
    EXPECT_FALSE(card.BannerShown());
    ads.Load(banner);
    Frames(1);
    card.Update(engine);
    EXPECT_TRUE(card.BannerShown());
    // Destroying the banner takes effect at the next update, with no frame in between, while
    // loading it needed one.
    ads.Destroy(banner);
    card.Update(engine);
    EXPECT_FALSE(card.BannerShown());
}

}  // namespace
}  // namespace pt
