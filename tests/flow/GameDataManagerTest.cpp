#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/LastPlayTime.h"
#include "flow/boost.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "upgrades/ShaftUi.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

StoredValues Returning(int32_t floors) {
    StoredValues v{{"START_FIRST_TIME", StoredValue::Text("1")}};
    if (floors >= 0) v["SHAFTS_COUNT"] = StoredValue::Int(floors);
    return v;
}

// The object's own flag, which is what the start and the guide set: some of these sit on the
// main panel, hidden as a whole while loading.
bool Shown(const pt::Ref<pt::GameObject>& o) { return o->ActiveSelf(); }

// What the guide shows, in its order: elevator, delivery men, base-floor interface, upgrade
// button, its arrow, the panel arrow.
std::vector<bool> GuideObjects(const GameDataManager& data) {
    return {Shown(data.Elevetor),
            Shown(data.Delivery),
            Shown(data.BaseFloorUpdateUI),
            Shown(data.FirstFloorUpdateButton),
            Shown(data.FirstFloorUpdateButtonArrow),
            Shown(data.UpgradePanelButtonArrow)};
}

TEST(GameStart, FirstRunWritesItsKeysUnsavedAndHidesWhatTheGuideShows) {
    FlowWorld w;
    const GameDataManager& data = *w.Find<GameDataManager>();
    EXPECT_TRUE(data.GameFirstTime);
    EXPECT_FALSE(data.GameIsStarted);
    EXPECT_EQ(w.store->GetString("START_FIRST_TIME"), "1");
    EXPECT_EQ(w.store->GetInt("TOTAL_BOOSTING"), 4);
    EXPECT_EQ(w.store->GetInt("TOTAL_OFFLINE"), 12);
    EXPECT_FALSE(w.SavedText("START_FIRST_TIME").has_value());  // a later save makes them durable

    EXPECT_TRUE(Shown(data.DataLoadPanel));
    EXPECT_FALSE(Shown(data.MainGamePanel));
    EXPECT_EQ(GuideObjects(data), std::vector<bool>(6, false));
    ASSERT_EQ(data.Arrows.size(), 1u);
    EXPECT_TRUE(Shown(data.Arrows[0]));
    EXPECT_EQ(w.Find<ShaftManager>()->Shafts().size(), 1u);
}

TEST(GameStart, ReturningPlayerGetsStoredFloorsBehindTheLoadingScreen) {
    struct Case {
        int32_t stored;  // -1: absent
        size_t floors;
    } const kCases[] = {{-1, 1}, {0, 1}, {1, 1}, {-7, 1}, {2, 2}, {4, 4}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored);
        FlowWorld w({.saved = Returning(c.stored)});
        const GameDataManager& data = *w.Find<GameDataManager>();
        EXPECT_FALSE(data.GameFirstTime);
        EXPECT_TRUE(Shown(data.DataLoadPanel));
        EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, true, true, true, false, false}));
        EXPECT_FALSE(Shown(data.Arrows.at(0)));

        const auto& floors = w.Find<ShaftManager>()->Shafts();
        ASSERT_EQ(floors.size(), c.floors);
        // One banner request per rebuilt floor, all before the first frame.
        EXPECT_EQ(w.ads->bannersCreated, static_cast<int>(c.floors) - 1);
        // Each rebuilt floor is priced from the one below, as when it was bought: the first
        // floor's own figures are in place before the rebuild reads them.
        int64_t price = 1000;
        for (size_t i = 0; i < floors.size(); ++i) {
            const ShaftUi& widget = *floors[i]->Object().GetComponent<ShaftUi>();
            EXPECT_EQ(widget.shaftSection->ActiveSelf(), i + 1 == floors.size()) << "floor " << i;
            EXPECT_EQ(floors[i]->NewFloorCost(), price) << "floor " << i;
            if (i > 0) {
                EXPECT_EQ(floors[i]->OldFloorCost(), price / 10) << "floor " << i;
            }
            price *= 10;
        }
    }
}

// The scene's prices end the tower at its 16th floor: a larger stored count is rebuilt to that.
TEST(GameStart, AFloorCountAboveTheLastFloorIsClampedWithOneLogLine) {
    struct Case {
        int32_t stored;
        int logs;
    } const kCases[] = {{16, 0}, {17, 1}, {2'000'000'000, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.stored);
        FlowWorld w({.saved = Returning(c.stored)});
        EXPECT_EQ(w.Find<ShaftManager>()->Shafts().size(), 16u);
        EXPECT_EQ(w.LogCount("SHAFTS_COUNT " + std::to_string(c.stored)), c.logs);
        EXPECT_EQ(w.LogCount("rebuilding 16 floors"), c.logs);
        const auto& floors = w.Find<ShaftManager>()->Shafts();
        EXPECT_TRUE(floors.back()->Object().GetComponent<ShaftUi>()->shaftSection->ActiveSelf());
        w.Frames(2);  // and the tower runs
    }
}

TEST(GameStart, LoadingTakesSevenToTwelveStepsOfATenthShowingWholePercents) {
    std::vector<int> lengths;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        FlowWorld w({.saved = Returning(1), .seed = seed});
        const GameDataManager& data = *w.Find<GameDataManager>();
        std::vector<std::string> texts{data.LoadingBarTMP->text};
        const double start = w.engine->GameTime().count();
        const int frames = w.RunUntil([&] {
            if (texts.back() != data.LoadingBarTMP->text) texts.push_back(data.LoadingBarTMP->text);
            return data.GameIsStarted;
        });
        const double seconds = w.engine->GameTime().count() - start;
        EXPECT_GE(seconds, 0.7 - 1e-6);
        EXPECT_LE(seconds, 1.2 + 1e-6);
        lengths.push_back(frames);

        EXPECT_EQ(texts.front(), "0%");
        EXPECT_EQ(texts.size(), static_cast<size_t>(frames / 6));  // one text per step, the last one unshown
        for (const std::string& t : texts) {
            ASSERT_EQ(t.back(), '%');
            const int percent = std::stoi(t);
            EXPECT_EQ(std::to_string(percent) + "%", t);
            EXPECT_LE(percent, 100);
        }
        EXPECT_FALSE(Shown(data.DataLoadPanel));
        EXPECT_TRUE(Shown(data.MainGamePanel));
    }
    EXPECT_LT(*std::min_element(lengths.begin(), lengths.end()), *std::max_element(lengths.begin(), lengths.end()));
}

TEST(GameStart, GuideShowsEachPartWhenItsGoldFirstArrives) {
    // No gold in the wallet either, so each condition can be met on its own.
    FlowWorld w({.saved = {{"Gold", StoredValue::Float(0)}}});
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Seconds(2);
    EXPECT_EQ(GuideObjects(data), std::vector<bool>(6, false));
    EXPECT_TRUE(Shown(data.Arrows.at(0)));  // kept through the guide

    data.FirstFloorDeposit->SetCurrentGold(12);
    w.Frames(1);
    EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, false, false, false, false, false}));
    data.ElevetorDeposit->SetCurrentGold(12);
    w.Frames(1);
    EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, true, true, false, false, false}));
    GoldManager::Instance().SetCurrentGold(1);
    w.Frames(1);
    EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, true, true, true, true, false}));

    // The first floor's upgrade button is what ends it, on the next frame; its arrow has done
    // its work and the panel's arrow takes over.
    data.FirstFloorUpdateButton->GetComponent<pt::Button>()->OnTap();
    EXPECT_TRUE(data.GameFirstTime);
    w.Frames(1);
    EXPECT_FALSE(data.GameFirstTime);
    EXPECT_FALSE(data.ShaftUpdateOpened);
    const std::vector<bool> ended{true, true, true, true, false, true};
    EXPECT_EQ(GuideObjects(data), ended);

    // Nothing it showed is taken back, and a later start is no first run.
    data.FirstFloorDeposit->SetCurrentGold(0);
    w.Frames(3);
    EXPECT_EQ(GuideObjects(data), ended);
    w.Reopen();
    EXPECT_FALSE(w.Find<GameDataManager>()->GameFirstTime);
}

TEST(GameStart, EndingTheGuideEarlyShowsEverythingItHid) {
    FlowWorld w({.saved = {{"Gold", StoredValue::Float(0)}}});
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Frames(3);
    data.ShaftUpdateIsOpened();
    w.Frames(1);
    EXPECT_FALSE(data.GameFirstTime);
    EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, true, true, true, false, true}));
}

// The wallet's 200 at a first run no longer shows the upgrade button first: each step waits
// for the one before, and gold arriving out of order shows nothing ahead of its turn.
TEST(GameStart, GuideStepsTakeEffectInOrder) {
    FlowWorld w;
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Seconds(2);
    ASSERT_GT(GoldManager::Instance().CurrentGold(), 0);
    struct Step {
        const char* what;
        Deposit* counter;  // given gold before the frame; null: none
        std::vector<bool> shown;
    } const kSteps[] = {
        {"wallet only", nullptr, {false, false, false, false, false, false}},
        {"elevator counter before the first", data.ElevetorDeposit.Get(), {false, false, false, false, false, false}},
        {"first counter: the rest follows in order",
         data.FirstFloorDeposit.Get(),
         {true, true, true, true, true, false}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        if (step.counter) step.counter->SetCurrentGold(12);
        w.Frames(1);
        EXPECT_EQ(GuideObjects(data), step.shown);
    }
}

// Opened before anything else, the upgrade ends the guide, and the tower still works: the
// elevator and the men carry the cook's gold into the wallet.
TEST(GameStart, OpeningTheUpgradeFirstLeavesAWorkingTower) {
    FlowWorld w;
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Seconds(2);
    data.FirstFloorUpdateButton->GetComponent<pt::Button>()->OnTap();
    w.Frames(1);
    w.engine->Tap(data.Chef->Object());
    const double before = GoldManager::Instance().CurrentGold();
    w.Seconds(120);
    EXPECT_TRUE(Shown(data.Elevetor));
    EXPECT_TRUE(Shown(data.Delivery));
    EXPECT_GT(GoldManager::Instance().CurrentGold(), before);
}

// Each arrow goes once its step is done: the cook's hint when the cook is tapped, the upgrade
// button's when the guide ends, the panel's when its upgrade button is pressed.
TEST(GameStart, GuideArrowsHideOnceTheirStepIsDone) {
    FlowWorld w;
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Seconds(2);
    ASSERT_TRUE(Shown(data.Arrows.at(0)));
    w.engine->Tap(data.Chef->Object());
    w.Frames(1);
    EXPECT_FALSE(Shown(data.Arrows.at(0)));

    ASSERT_GT(w.RunUntil([&] { return Shown(data.FirstFloorUpdateButtonArrow); }), 0);
    data.FirstFloorUpdateButton->GetComponent<pt::Button>()->OnTap();
    w.Frames(1);
    EXPECT_FALSE(Shown(data.FirstFloorUpdateButtonArrow));
    ASSERT_TRUE(Shown(data.UpgradePanelButtonArrow));
    data.UpgradePanelButtonArrow->Parent()->GetComponent<pt::Button>()->OnTap();
    EXPECT_FALSE(Shown(data.UpgradePanelButtonArrow));
}

TEST(GameStart, AllOfTheGuideCanHappenInOneFrame) {
    FlowWorld w;  // the wallet starts with 200
    GameDataManager& data = *w.Find<GameDataManager>();
    w.Frames(1);  // the counters load their stock first
    data.FirstFloorDeposit->SetCurrentGold(1);
    data.ElevetorDeposit->SetCurrentGold(1);
    w.Frames(1);
    EXPECT_EQ(GuideObjects(data), (std::vector<bool>{true, true, true, true, true, false}));
}

TEST(GameStart, FirstRunPlaysThroughTheGuideFromATapOnTheCook) {
    FlowWorld w;
    GameDataManager& data = *w.Find<GameDataManager>();
    ShaftChef& cook = *data.Chef;
    w.Seconds(3);
    EXPECT_EQ(data.FirstFloorDeposit->CurrentGold(), 0);  // the cook waits for the player
    w.engine->Tap(cook.Object());
    ASSERT_GT(w.RunUntil([&] { return Shown(data.Elevetor); }), 0);
    ASSERT_GT(w.RunUntil([&] { return Shown(data.Delivery); }), 0);
    EXPECT_TRUE(Shown(data.BaseFloorUpdateUI));
    const double before = GoldManager::Instance().CurrentGold();
    ASSERT_GT(w.RunUntil([&] { return GoldManager::Instance().CurrentGold() > before; }), 0);
    data.FirstFloorUpdateButton->GetComponent<pt::Button>()->OnTap();
    w.Frames(1);
    EXPECT_FALSE(data.GameFirstTime);
}

TEST(GameStart, DeveloperKeysActOnlyWhenSwitchedOn) {
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        FlowWorld w({.saved = Returning(3), .devKeys = dev});
        w.Seconds(2);
        pt::Input& input = w.engine->GetInput();
        input.SetKey(pt::Key::Space, true);
        input.SetKey(pt::Key::S, true);
        w.Frames(1);
        EXPECT_EQ(w.store->Values().empty(), dev);
        EXPECT_EQ(w.Find<ShaftManager>()->Shafts().size(), dev ? 4u : 3u);
        // Held: the store is emptied again every frame, whatever was written meanwhile.
        w.store->SetString("START_FIRST_TIME", "1");
        w.Frames(1);
        EXPECT_EQ(w.store->HasKey("START_FIRST_TIME"), !dev);
        input.SetKey(pt::Key::Space, false);
        input.SetKey(pt::Key::S, false);
        w.Frames(1);
        // The next start finds neither the run nor the floors.
        w.Reopen();
        EXPECT_EQ(w.Find<GameDataManager>()->GameFirstTime, dev);
        EXPECT_EQ(w.Find<ShaftManager>()->Shafts().size(), dev ? 1u : 3u);
    }
}

TEST(GameStart, LastPlayTimeIsSavedEveryFiveSecondsOfGameTimeAfterLoading) {
    StoredValues saved = Returning(1);
    saved["TOTAL_BOOSTING"] = StoredValue::Int(100);  // a boost of 25 game seconds
    FlowWorld w({.saved = saved});
    const GameDataManager& data = *w.Find<GameDataManager>();
    ASSERT_GT(w.RunUntil([&] { return data.GameIsStarted; }), 0);
    const double started = w.engine->GameTime().count();
    std::vector<double> writes;
    std::optional<std::string> last;
    auto watch = [&] {
        const auto text = w.SavedText("MyGame_Earnings");
        if (text != last) {
            last = text;
            writes.push_back(w.engine->UnscaledTime().count());
            // What was saved is the clock's own moment.
            const auto moment = LastPlayTime::Parse(*text);
            EXPECT_TRUE(moment.has_value());
            if (moment) {
                EXPECT_EQ(moment->utcTicks, LastPlayTime::FromUtcMicros(w.clock.NowUtcMicros()).utcTicks);
            }
        }
        return false;
    };
    w.RunUntil(watch, 60 * 11);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NEAR(writes[0] - started, 5, 1e-6);
    EXPECT_NEAR(writes[1] - writes[0], 5, 1e-6);

    // Under the boost's time scale the writes come every 2 real seconds.
    writes.clear();
    w.Find<boost>()->boosting();
    w.RunUntil(watch, 60 * 5);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_NEAR(writes[1] - writes[0], 2, 1.0 / 60 + 1e-9);
}

}  // namespace
