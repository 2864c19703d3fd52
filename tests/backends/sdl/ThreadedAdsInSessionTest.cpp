// The window's ads as a player meets them: raised on the ad thread, shown by the drawn card,
// paid once on the game thread, and started afresh when the app reopens.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "backends/sdl/ThreadedAdService.h"
#include "platform/AdService.h"
#include "platform/Engine.h"
#include "render/AdCard.h"
#include "session/GameSession.h"

namespace {

using namespace std::chrono_literals;

// Runs a session whose ads come from a real second thread, while game time still advances only by
// frames. Members are destroyed in reverse order, so the card, whose callback reads the session,
// goes before it.
class ThreadedAdsInSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSession::Options o;
        o.simulatedStartUtcMicros = 1'700'000'000'000'000;
        o.seed = 1;
        o.frameSeconds = pt::RealSeconds(1.0f / 60.0f);
        o.registerScenes = false;
        // Called for each run of the app, so the count is 1 after SetUp and 2 after a restart.
        o.makeAds = [this](pt::AdFill fill) {
            ++made;
            return std::make_unique<pt::ThreadedAdService>(fill, 1ms);
        };
        session = GameSession::Open(std::move(o));
        // The game's own scenes are off, so an empty one is registered for Start to load.
        session->Engine().RegisterScene(90, [](pt::Engine&) {});
        session->Start(90);
        card.SetStandIn([this] { return session->Ads().StandIn(); });
    }
    // Frames until `done` holds, waiting for the ad thread between them; false once `limit` passed.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s) {
        // The limit is wall-clock time because the ad thread does not follow the simulated frames.
        // The condition is tested after the frame and the card's update, so it sees what both have
        // just done.
        for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
            session->Engine().RunFrame();
            card.Update(session->Engine());
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    pt::AdService& Ads() { return session->EngineAds(); }

    int made = 0;
    std::unique_ptr<GameSession> session;
    pt::AdCard card;
};

TEST_F(ThreadedAdsInSessionTest, TheCardShowsAThreadedAdAndItsRewardIsPaidOnce) {
    EXPECT_EQ(made, 1) << "the session's ads are the factory's";
    int rewards = 0, closes = 0;
    const pt::AdId ad = Ads().CreateRewarded("unit", "rewardBoost");
    Ads().OnRewardEarned(ad, [&] { ++rewards; });
    Ads().OnClosed(ad, [&] { ++closes; });
    Ads().Load(ad);
    // Checked before a frame has run since Load.
    EXPECT_FALSE(Ads().IsLoaded(ad)) << "an answer from the ad thread, not at once";
    ASSERT_TRUE(FramesUntil([&] { return Ads().IsLoaded(ad); }));
    Ads().Show(ad);
    ASSERT_TRUE(FramesUntil([&] { return card.Showing(); })) << "the card finds the threaded stand-in";
    EXPECT_EQ(card.Slot(), "rewardBoost");
    // Sits out the countdown in simulated time, without sleeping: at 60 frames a second the extra
    // 0.1 s adds six frames of margin. The card is updated once afterwards, before Close is tried.
    for (int i = 0; i < static_cast<int>((pt::AdCard::kCountdownSeconds + 0.1) * 60); ++i) session->Engine().RunFrame();
    card.Update(session->Engine());
    ASSERT_TRUE(card.Close(session->Engine()));
    ASSERT_TRUE(FramesUntil([&] { return closes == 1; }));
    EXPECT_EQ(rewards, 1);
    // Here running out of time is the pass: frames go on for 100 ms so that a late second callback
    // would still be counted.
    EXPECT_FALSE(FramesUntil([&] { return rewards > 1 || closes > 1; }, 100ms)) << "paid once";
}

TEST_F(ThreadedAdsInSessionTest, AReopenedAppGetsAFreshServiceAndTheOldAdsAreGone) {
    const pt::AdId ad = Ads().CreateRewarded("unit", "reward");
    Ads().Load(ad);
    ASSERT_TRUE(FramesUntil([&] { return Ads().IsLoaded(ad); }));
    session->Restart();
    EXPECT_EQ(made, 2);
    // Asked with the old id before the new service has created an ad, so the answer cannot come
    // from a new one.
    EXPECT_FALSE(Ads().IsLoaded(ad)) << "nothing of the closed app's ads is left";
    const pt::AdId fresh = Ads().CreateRewarded("unit", "reward");
    Ads().Load(fresh);
    EXPECT_TRUE(FramesUntil([&] { return Ads().IsLoaded(fresh); }));
}

}  // namespace
