// Time in the background: a pause writes the moment the tower left, a return offers the time
// since as a start does, and no stretch of time is paid twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

class BackgroundTime : public ::testing::Test {
protected:
    // A returning player whose tower has finished loading and collected nothing yet.
    void Start(int32_t totalOffline = 12) {
        w.reset();  // one engine at a time
        w = std::make_unique<FlowWorld>(FlowOptions{.saved = {{"START_FIRST_TIME", StoredValue::Text("1")},
                                                              {"TOTAL_OFFLINE", StoredValue::Int(totalOffline)}}});
        ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    }
    OfflineEarningManager& Offline() { return *w->Find<OfflineEarningManager>(); }
    double Wallet() { return GoldManager::Instance().CurrentGold(); }
    bool PanelShown() { return Offline().EarningsPanel->ActiveInHierarchy(); }
    void Away(double seconds) {
        w->engine->Pause();
        w->clock.AdvanceBy(pt::RealSeconds(seconds));
        w->engine->Resume();
    }

    std::unique_ptr<FlowWorld> w;
};

TEST_F(BackgroundTime, APauseMakesTheMomentDurableAndAReturnOffersTheTimeSinceAsAStartDoes) {
    struct Case {
        int32_t total;
        double away;
        float due;   // 0: a glance at another app, nothing
        bool panel;  // a minute or more: offered on the panel; less: paid at once
    } const kCases[] = {{12, 3, 0, false},   {12, 5.5, 0, false}, {12, 6, 6, false},
                        {12, 59, 59, false}, {12, 60, 60, true},  {1000, 300, 1200, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.away);
        Start(c.total);
        w->Seconds(1);
        w->engine->Pause();
        // Saved at once: a phone may end the app in the background without another word.
        EXPECT_EQ(w->SavedText("MyGame_Earnings"), LastPlayTime::ToText(w->clock.NowUtcMicros()));
        w->clock.AdvanceBy(pt::RealSeconds(c.away));
        const double before = Wallet();
        w->engine->Resume();
        EXPECT_EQ(PanelShown(), c.panel);
        if (!c.panel) {
            EXPECT_EQ(Wallet(), before + c.due);
            EXPECT_EQ(Offline().Earnings(), 0);
            if (c.due > 0) {
                EXPECT_EQ(w->SavedFloat("Gold"), before + c.due) << "paid and saved at once";
            }
            continue;
        }
        EXPECT_EQ(Offline().Earnings(), c.due);
        EXPECT_EQ(Offline().EarningsTMP->text, Currency::ToFCurrency(c.due));
        Offline().CollectEarnings();
        Offline().CollectEarnings();
        EXPECT_EQ(Wallet(), before + c.due);
        EXPECT_FALSE(PanelShown());
    }
}

TEST_F(BackgroundTime, TheDoubleAdPaysTheTimeInTheBackgroundTwice) {
    Start();
    const double start = Wallet();
    Away(60);
    Offline().RequestEarnings2x();
    ASSERT_EQ(w->ads->State("reward2X"), "showing");
    ASSERT_TRUE(w->ads->inner.FinishShowing(true));
    w->Frames(1);
    EXPECT_EQ(Wallet(), start + 120);
    EXPECT_FALSE(PanelShown());
}

TEST_F(BackgroundTime, NoStretchOfTimeIsPaidTwice) {
    Start();
    w->Seconds(1);
    // Uncollected earnings of the start stay due and the time in the background adds to them.
    const int64_t then = w->clock.NowUtcMicros() - 300'000'000;
    w->store->SetString("MyGame_Earnings", LastPlayTime::ToText(then));
    Offline().StartCalcuilate();
    ASSERT_EQ(Offline().Earnings(), 300);
    Away(60);
    EXPECT_EQ(Offline().Earnings(), 360);
    EXPECT_EQ(Offline().TotalSecond, 360);
    EXPECT_EQ(Offline().EarningsTMP->text, Currency::ToFCurrency(360.0f));
    const double before = Wallet();
    Offline().CollectEarnings();
    EXPECT_EQ(Wallet(), before + 360);

    // Back from the background and closed before another frame: the close writes the return,
    // not the last frame before the pause, so the next start owes only the 3 s after it.
    // (Under a minute, both are paid at once: the wallet shows what each start owed.)
    Away(50);
    ASSERT_EQ(Offline().Earnings(), 0);
    const double saved = *w->SavedFloat("Gold");
    EXPECT_EQ(saved, before + 360 + 50);
    w->Reopen(3);
    ASSERT_GT(w->RunUntil([&] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    EXPECT_GE(Wallet(), saved + 3);
    EXPECT_LE(Wallet(), saved + 5);

    // Back from the background and killed at once: the next start owes only what came after.
    Away(100);
    ASSERT_EQ(Offline().Earnings(), 100);
    w->Kill(7);
    ASSERT_GT(w->RunUntil([&] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    // Something was still owed from before, so the card offers it all, however short the time.
    EXPECT_TRUE(PanelShown());
    EXPECT_GE(Offline().TotalSecond, 7);
    EXPECT_LE(Offline().TotalSecond, 9);  // the kill's 7 s and the new start's loading
    EXPECT_GE(Offline().Earnings(), 100 + 7);
}

TEST_F(BackgroundTime, APauseDuringLoadingLeavesTheWholeTimeAwayToTheStart) {
    w = std::make_unique<FlowWorld>(
        FlowOptions{.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"TOTAL_OFFLINE", StoredValue::Int(12)}}});
    w->store->SetString("MyGame_Earnings", LastPlayTime::ToText(w->clock.NowUtcMicros() - 100'000'000));
    w->Frames(2);
    Away(60);
    EXPECT_FALSE(PanelShown());
    ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    // 100 + 60 and the loading screen's 0.7 to 1.2 s.
    EXPECT_GE(Offline().TotalSecond, 160);
    EXPECT_LE(Offline().TotalSecond, 161);
}

TEST_F(BackgroundTime, OnlyTheFirstPauseAndTheFirstResumeCount) {
    Start();
    w->engine->Pause();
    const auto written = w->SavedText("MyGame_Earnings");
    w->clock.AdvanceBy(pt::RealSeconds(30));
    w->engine->Pause();  // a second hidden event: the moment stays the first one
    EXPECT_EQ(w->SavedText("MyGame_Earnings"), written);
    w->clock.AdvanceBy(pt::RealSeconds(30));
    w->engine->Resume();
    w->engine->Resume();
    EXPECT_EQ(Offline().Earnings(), 60);
}

}  // namespace
