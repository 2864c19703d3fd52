#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/UIManager.h"
#include "minigames/catcher/PizzaCatcherManager.h"
#include "minigames/maker/PizzaMaker.h"
#include "production/ShaftManager.h"

namespace {

using pt::StoredValue;

// The tower's keys that a trip must leave alone: all but the counters' stocks (which the
// tower's end puts back), the last-play time and what it owes (which only the tower rewrites), the wallet
// (which a mini-game may pay into), the maker's best level and the play time (which counts on).
pt::StoredValues TowerKeys(const pt::SettingsStore& store) {
    pt::StoredValues out;
    for (const auto& [key, value] : store.Values())
        if (!key.starts_with("Deposit") && !key.starts_with("MyGame_Earnings") && key != "HiLevel" && key != "Gold" &&
            key != "ExactGold" && key != "PLAY_SECONDS")
            out.emplace(key, value);
    return out;
}

int Count(const pt::Engine& engine, std::string_view type) {
    int n = 0;
    for (pt::Behaviour* b : engine.LiveBehaviours())
        if (type == b->TypeName()) ++n;
    return n;
}

TEST(MiniGameTrip, TheTowerComesBackWithItsTimeAwayAndTheSameKeptManagers) {
    for (const int scene : {1, 2}) {
        SCOPED_TRACE(scene);
        FlowWorld w({.saved = {{"START_FIRST_TIME", StoredValue::Text("1")},
                               {"SHAFTS_COUNT", StoredValue::Int(3)},
                               {"TOTAL_OFFLINE", StoredValue::Int(12)}}});
        auto started = [&] { return w.Find<GameDataManager>()->GameIsStarted; };
        ASSERT_GT(w.RunUntil(started), 0);
        w.Seconds(6);
        AdsManager* ads = w.Find<AdsManager>();
        Sounds* sounds = w.Find<Sounds>();
        const double gold = GoldManager::Instance().CurrentGold();
        const pt::StoredValues keys = TowerKeys(*w.store);

        UIManager& ui = *w.Find<UIManager>();
        scene == 1 ? ui.MakePizza() : ui.PizzaCatcher();
        w.Frames(1);
        ASSERT_EQ(w.engine->ActiveScene(), scene);
        w.Seconds(60);
        // The mini-game's own way home.
        if (scene == 1)
            w.Find<PizzaMaker>()->HomeScene();
        else
            w.Find<PizzaCatcherManager>()->HomeScene();
        w.Frames(1);
        ASSERT_EQ(w.engine->ActiveScene(), 0);
        EXPECT_EQ(w.Find<ShaftManager>()->Shafts().size(), 3u);
        ASSERT_GT(w.RunUntil(started), 0);

        const OfflineEarningManager& offline = *w.Find<OfflineEarningManager>();
        // The minute in the game and the loading screen: the tower wrote its moment as it left.
        EXPECT_GE(offline.TotalSecond, 60);
        EXPECT_LE(offline.TotalSecond, 62);
        EXPECT_TRUE(offline.EarningsPanel->ActiveInHierarchy());
        // Nothing lost: the catcher's idle cook may catch a pizza or two, which pays at once.
        const double now = GoldManager::Instance().CurrentGold();
        EXPECT_GE(now, gold);
        EXPECT_LE(now, gold + 20);
        EXPECT_EQ(w.SavedFloat("Gold"), now);
        EXPECT_EQ(TowerKeys(*w.store), keys);
        EXPECT_EQ(w.Find<AdsManager>(), ads);
        EXPECT_EQ(w.Find<Sounds>(), sounds);
        EXPECT_EQ(Count(*w.engine, "AdsManager"), 1);
        EXPECT_EQ(Count(*w.engine, "Sounds"), 1);
    }
}

}  // namespace
