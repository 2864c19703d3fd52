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

// What was offered and not collected stays owed, across a normal restart, a kill and a trip into
// a mini-game, and the next start offers it together with the new time away. It used to be
// lost: 300 owed and 60 s more away offered only 60.
TEST_F(OfflineEarnings, WhatIsOwedStaysOwedUntilCollected) {
    Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}});
    const double start = Wallet();
    AwayFor(300);
    ASSERT_EQ(Offline().Earnings(), 300);
    double owed = 300;
    auto started = [this] { return w->Find<GameDataManager>()->GameIsStarted; };
    auto back = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_GT(w->RunUntil(started), 0);
        // The minute away and the loading screen, at 1 gold a second, on top of what was owed.
        EXPECT_GE(Offline().TotalSecond, 60);
        EXPECT_LE(Offline().TotalSecond, 62);
        EXPECT_EQ(Offline().Earnings(), owed + Offline().TotalSecond);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(Offline().EarningsTMP->text, Currency::ToFCurrency(Offline().Earnings()));
        owed = Offline().Earnings();
    };
    w->Seconds(2);
    w->Reopen(60);
    back("restart");
    w->Seconds(6);  // the last-play routine has saved
    w->Kill(60);
    back("kill");
    w->Seconds(1);
    w->Find<UIManager>()->PizzaCatcher();
    w->Frames(1);
    w->Seconds(60);
    w->engine->LoadScene(0);
    w->Frames(1);
    back("mini-game");
    EXPECT_GT(owed, 480);

    // Collected, doubled: the whole sum twice, and nothing owed any more.
    const double wallet = Wallet();
    Offline().RequestEarnings2x();
    ASSERT_TRUE(w->ads->inner.FinishShowing(true));
    w->Frames(1);
    EXPECT_EQ(Wallet(), wallet + 2 * owed);
    EXPECT_GT(Wallet(), start + 960);
    EXPECT_FALSE(w->SavedText("MyGame_Earnings_Owed").has_value());
    w->Reopen(10);
    ASSERT_GT(w->RunUntil(started), 0);
    EXPECT_EQ(Offline().Earnings(), Offline().TotalSecond);
    EXPECT_LE(Offline().TotalSecond, 12);
}

// The owed amount and the moment it counts up to are written together, so whatever save makes
// one durable makes the other: a kill right after an offer neither loses it nor offers the same
// time away twice.
TEST_F(OfflineEarnings, AKillRightAfterTheOfferNeitherLosesNorDoublesIt) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        const int64_t then = 1'700'000'000'000'000 - 300 * kMicros;
        Start({{"TOTAL_OFFLINE", StoredValue::Int(12)},
               {"MyGame_Earnings", StoredValue::Text(LastPlayTime::ToText(then))}});
        const double offered = Offline().Earnings();
        ASSERT_GE(offered, 300);
        if (saved) w->store->Save();  // a delivery's save, before the routine's first one
        w->Kill(0);
        ASSERT_GT(w->RunUntil([this] { return w->Find<GameDataManager>()->GameIsStarted; }), 0);
        EXPECT_GE(Offline().Earnings(), offered);
        EXPECT_LE(Offline().Earnings(), offered + 2);
    }
}

// Owed and no time away (a restart within the second) still shows the offer; an owed text the
// game cannot have written is one log line and offers the time away alone.
TEST_F(OfflineEarnings, AnOwedAmountAloneIsOfferedAndADamagedOneIgnored) {
    struct Case {
        const char* text;
        double offered;
        int logLines;
    } const kCases[] = {{"250", 250, 0}, {"1.5e+20", 1.5e20, 0}, {"lots", 0, 1}, {"-5", 0, 1},
                        {"inf", 0, 1},   {"nan", 0, 1},          {" 250", 0, 1}, {"0x10", 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        Start({{"TOTAL_OFFLINE", StoredValue::Int(12)}, {"MyGame_Earnings_Owed", StoredValue::Text(c.text)}});
        EXPECT_EQ(Offline().TotalSecond, 0);
        EXPECT_EQ(Offline().Earnings(), c.offered);
        EXPECT_EQ(PanelShown(), c.offered > 0);
        EXPECT_EQ(w->LogCount("MyGame_Earnings_Owed"), c.logLines);
    }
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
