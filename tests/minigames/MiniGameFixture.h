// Enters a mini-game the way a player does: the tower runs first, then its scene switch loads the game.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GoldManager.h"
#include "flow/Sounds.h"
#include "minigames/MiniGameFlow.h"
#include "platform/AudioSource.h"
#include "production/TowerFixture.h"

class MiniGameFixture : public ::testing::Test {
protected:
    explicit MiniGameFixture(uint64_t seed = 11) : t(seed) {}

    // The tower runs long enough for the kept managers (sounds, ads) to start, as they do in
    // play; the offline total, when given, is stored just before the switch (it sets the rate).
    // Unless told otherwise it waits out the count before play, so the test starts at play.
    void Enter(int scene, int32_t totalOffline = -1, double towerSeconds = 2, bool passCount = true) {
        t.Seconds(towerSeconds);
        if (totalOffline >= 0) t.store.SetInt("TOTAL_OFFLINE", totalOffline);
        t.engine.LoadScene(scene);
        t.Frames(1);  // the switch happens at the end of this frame
        ASSERT_EQ(t.engine.ActiveScene(), scene);
        enteredAt = t.engine.UnscaledTime().count();
        t.Frames(1);  // the game's first frame
        if (!passCount) return;
        ASSERT_TRUE(RunUntil([&] { return Flow().Started(); }, 4)) << "the count before play ends";
        t.Frames(1);  // the games see it at their next step
    }
    MiniGameFlow& Flow() { return *t.engine.FindObjectOfType<MiniGameFlow>(); }
    // Runs frames until the condition holds; false if it does not within the limit.
    template <class Condition>
    bool RunUntil(Condition done, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            t.Frames(1);
        }
        return done();
    }

    pt::GameObject* Named(const std::string& name) {
        for (pt::GameObject* o : t.engine.LiveObjects())
            if (o->Name() == name) return o;
        ADD_FAILURE() << "no object named " << name;
        return nullptr;
    }
    // The player taps the lost panel's revive button and watches the rewarded ad to its end.
    void ReviveThroughAnAd(const std::string& reviveButton) {
        t.engine.Tap(*Named(reviveButton));
        ASSERT_TRUE(t.Ads().FinishShowing(true)) << "the revive button shows the rewarded ad";
        t.Frames(1);  // the reward arrives at the frame's advertising phase
    }

    double Wallet() { return GoldManager::Instance().CurrentGold(); }
    float StoredGold() { return t.store.GetFloat("Gold", -1); }
    static int32_t Played(pt::Ref<pt::AudioSource> Sounds::*source) { return (Sounds::Instance().*source)->playCount; }

    TowerFixture t;
    double enteredAt = 0;  // unscaled seconds at the switch into the mini-game
};
