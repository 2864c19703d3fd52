#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/GameDataManager.h"
#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/UIManager.h"
#include "platform/AudioSource.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

constexpr int64_t kMicros = 1'000'000;

class OfflineEarnings : public ::testing::Test {
protected:
    // A returning player whose tower has finished loading.
    void Start(StoredValues saved = {}, pt::AdFill fill = pt::AdFill::Fill) {
        saved.emplace("START_FIRST_TIME", StoredValue::Text("1"));
        w.reset();  // one engine at a time
        w = std::make_unique<FlowWorld>(FlowOptions{.saved = std::move(saved), .fill = fill});
        ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    }
    OfflineEarningManager& Offline() { return *w->Find<OfflineEarningManager>(); }
    double Wallet() { return GoldManager::Instance().CurrentGold(); }
    bool PanelShown() { return Offline().EarningsPanel->ActiveInHierarchy(); }
    int32_t CollectSounds() { return Sounds::Instance().OfflineMoneyClim->playCount; }
    // Stores a last-play time `seconds` before now and measures again, as the end of loading does.
    void AwayFor(double seconds) {
        const int64_t then = w->clock.NowUtcMicros() - static_cast<int64_t>(seconds * kMicros);
        w->store->SetString("MyGame_Earnings", LastPlayTime::ToText(then));
        Offline().StartCalcuilate();
    }

    std::unique_ptr<FlowWorld> w;
};

TEST_F(OfflineEarnings, RateIsAFortiethOfTheStoredTotalPerSixSecondsAtLeastOne) {
    struct Case {
        int32_t total;
        float rate;
    } const kCases[] = {{0, 1}, {24, 1}, {479, 1}, {480, 2}, {719, 2}, {720, 3}, {1000, 4}, {-5000, 1}};
    for (const Case& c : kCases) EXPECT_EQ(OfflineEarningManager::RateFor(c.total), c.rate) << c.total;
}

TEST_F(OfflineEarnings, PaysWholeSecondsAwayTimesTheRate) {
    struct Case {
        int32_t total;  // -1: absent, which counts as 24
        double away;
        float second, earnings;
    } const kCases[] = {{12, 300, 300, 300}, {1000, 100, 100, 400}, {-1, 61.7, 61, 61}, {12, 0.9, 0, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.away);
        StoredValues saved;
        if (c.total >= 0) saved["TOTAL_OFFLINE"] = StoredValue::Int(c.total);
        Start(std::move(saved));
        ASSERT_FALSE(PanelShown());
        AwayFor(c.away);
        EXPECT_EQ(Offline().TotalSecond, c.second);
        EXPECT_EQ(Offline().Earnings(), c.earnings);
        EXPECT_EQ(PanelShown(), c.earnings > 0);
        if (c.earnings > 0) {
            EXPECT_EQ(Offline().EarningsTMP->text, Currency::ToFCurrency(c.earnings));
        }
    }
}

TEST_F(OfflineEarnings, TheTimeAwayRunsFromTheLastFrameToTheEndOfLoading) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    w->Seconds(6);
    const int64_t left = w->clock.NowUtcMicros();
    w->Reopen(300);
    // Closing wrote the moment of the tower's last frame, not the routine's last write a second before.
    const auto written = LastPlayTime::Parse(*w->SavedText("MyGame_Earnings"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->utcTicks, LastPlayTime::FromUtcMicros(left).utcTicks);
    OfflineEarningManager& offline = *w->Find<OfflineEarningManager>();
    EXPECT_EQ(offline.TotalSecond, 0);  // nothing before loading ends
    ASSERT_GT(w->RunUntil([&] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    // Five minutes and the loading screen.
    const double away =
        static_cast<double>(LastPlayTime::FromUtcMicros(w->clock.NowUtcMicros()).utcTicks - written->utcTicks) / 1e7;
    EXPECT_GT(away, 300.6);
    EXPECT_LT(away, 301.3);
    EXPECT_EQ(offline.TotalSecond, std::floor(away));
    EXPECT_EQ(offline.Earnings(), offline.TotalSecond);
    EXPECT_TRUE(offline.EarningsPanel->ActiveInHierarchy());
}

// Leaving within the routine's five seconds after a collect used to lose the whole next
// absence: the collect deleted the moment and nothing wrote it before the scene ended.
TEST_F(OfflineEarnings, LeavingSoonAfterACollectKeepsTheNextAbsence) {
    struct Case {
        const char* how;
        bool restart;  // else a trip into Pizza Maker and back
        double away;   // seconds between leaving and coming back
    } const kCases[] = {{"restart", true, 28'800}, {"mini-game", false, 60}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
        AwayFor(300);
        Offline().CollectEarnings();
        w->Seconds(3);
        if (c.restart) {
            w->Reopen(c.away);
        } else {
            w->Find<UIManager>()->MakePizza();
            w->Frames(1);
            w->Seconds(c.away);
            w->engine->LoadScene(0);
            w->Frames(1);
        }
        ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
        EXPECT_GE(Offline().TotalSecond, c.away);
        EXPECT_LE(Offline().TotalSecond, c.away + 2);
        EXPECT_TRUE(PanelShown());
    }
}

// Before the offline calculation has run, the stored moment is still the previous absence:
// closing during the loading screen must not overwrite it.
TEST_F(OfflineEarnings, ClosingDuringTheLoadingScreenKeepsTheAbsenceStillToPay) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    w->Seconds(6);
    w->Reopen(600);
    w->Frames(3);  // still loading
    w->Reopen(600);
    ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    EXPECT_GE(Offline().TotalSecond, 1200);
    EXPECT_LE(Offline().TotalSecond, 1202);
}

TEST_F(OfflineEarnings, NoStoredTimeOrAFutureOneIsNoTimeAway) {
    Start();
    EXPECT_EQ(Offline().TotalSecond, 0);
    EXPECT_FALSE(PanelShown());
    AwayFor(-3600);  // the device clock was set back
    EXPECT_EQ(Offline().TotalSecond, 0);
    EXPECT_EQ(Offline().Earnings(), 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(w->LogCount("MyGame_Earnings"), 0);
}

TEST_F(OfflineEarnings, ADamagedStoredTimeIsNoTimeAwayWithOneLogLine) {
    const char* const kDamaged[] = {"yesterday", "99999999999999999999", "638448912000000000", "-1",
                                    "-4611686018427387905"};
    for (const char* text : kDamaged) {
        SCOPED_TRACE(text);
        Start({{"MyGame_Earnings", StoredValue::Text(text)}});
        EXPECT_EQ(Offline().TotalSecond, 0);
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(w->LogCount("MyGame_Earnings \"" + std::string(text) + "\""), 1);
        // And a good moment replaces it at the next write.
        w->Seconds(5);
        EXPECT_TRUE(LastPlayTime::Parse(*w->SavedText("MyGame_Earnings")).has_value());
    }
}

TEST_F(OfflineEarnings, EachTimeAwayIsPaidOnce) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    const double start = Wallet();
    AwayFor(300);
    Offline().CollectEarnings();
    Offline().CollectEarnings();    // a double tap
    Offline().CollectEarnings2x();  // the doubled reward arriving late
    EXPECT_EQ(Wallet(), start + 300);
    EXPECT_EQ(Offline().TotalSecond, 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(CollectSounds(), 1);

    AwayFor(100);
    Offline().CollectEarnings2x();
    Offline().CollectEarnings();
    EXPECT_EQ(Wallet(), start + 300 + 200);
    EXPECT_EQ(CollectSounds(), 2);
}

TEST_F(OfflineEarnings, ACollectMakesTheWalletAndTheMomentPaidUpToDurableTogether) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    w->Seconds(5);  // the routine has saved a last-play time
    ASSERT_TRUE(w->SavedText("MyGame_Earnings").has_value());
    AwayFor(300);
    const double paid = Wallet() + 300;
    const int commits = w->backend->Commits();
    Offline().CollectEarnings();
    EXPECT_EQ(w->backend->Commits(), commits + 1);  // one save for both
    EXPECT_EQ(w->SavedText("MyGame_Earnings"), LastPlayTime::ToText(w->clock.NowUtcMicros()));
    EXPECT_EQ(w->SavedFloat("Gold"), paid);
    // Killed right after the collect: the next start owes only the second since, and the
    // loading, paid at once (under a minute).
    w->Kill(1);
    ASSERT_GT(w->RunUntil([&] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
    EXPECT_GE(GoldManager::Instance().CurrentGold(), paid + 1);
    EXPECT_LE(GoldManager::Instance().CurrentGold(), paid + 2);
}

TEST_F(OfflineEarnings, TheDoubleAdPaysTwiceTheAmountAndAClosedOneNothing) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    const double start = Wallet();
    AwayFor(300);
    Offline().RequestEarnings2x();
    ASSERT_EQ(w->ads->State("reward2X"), "showing");
    ASSERT_TRUE(w->ads->inner.FinishShowing(false));
    w->Frames(2);
    EXPECT_EQ(Wallet(), start);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(w->ads->State("reward2X"), "loaded");  // a fresh one for the next try

    Offline().RequestEarnings2x();
    ASSERT_TRUE(w->ads->inner.FinishShowing(true));
    w->Frames(1);
    EXPECT_EQ(Wallet(), start + 600);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(w->store->GetString("MyGame_Earnings"), LastPlayTime::ToText(w->clock.NowUtcMicros()));
}

TEST_F(OfflineEarnings, WithNoAdsTheDoubleControlDoesNothingAndTheSingleCollectStays) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}}, pt::AdFill::Empty);
    const double start = Wallet();
    AwayFor(300);
    Offline().RequestEarnings2x();
    w->Frames(3);
    EXPECT_FALSE(w->ads->inner.FinishShowing(true));
    EXPECT_TRUE(PanelShown());
    Offline().CollectEarnings();
    EXPECT_EQ(Wallet(), start + 300);
}

}  // namespace
