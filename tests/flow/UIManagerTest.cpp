/*
 * Checks what the tower's main display shows and what its controls set off. Each test builds a
 * FlowWorld from saved values, finds the managers by type and runs time forward before it reads
 * texts, panels or the active scene. Text is read only after a frame has run, since the display is
 * refreshed frame by frame.
 */
#include <gtest/gtest.h>

#include "core/Currency.h"
#include "core/GoldManager.h"
#include "flow/FlowWorld.h"
#include "flow/OfflineEarningManager.h"
#include "flow/Sounds.h"
#include "flow/UIManager.h"
#include "platform/AudioSource.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

TEST(MainDisplay, ShowsTheWalletAndBothTotalsEveryFrame) {
    // Offline pay counts whole 240s in the total, at least one, as gold a second: 479 gives 1
    // (60/min), 480 gives 2 (120/min), 80000 gives 333 (19.98K/min). A boost is a quarter of its
    // total from 36 up, so 1000 gives 250 s, shown as 4m 10s.
    struct Case {
        int32_t boosting, offline;  // -1: absent
        const char* boostText;
        const char* offlineText;
    } const kCases[] = {
        // What a boost started now lasts in game seconds, and what time away pays per minute.
        {4, 12, "8s", "60/min"},         {-1, -1, "8s", "60/min"},  // an absent offline total pays as 24
        {35, 479, "8s", "60/min"},       {36, 480, "9s", "120/min"}, {1000, 1000, "4m 10s", "240/min"},
        {36, 80000, "9s", "19.98K/min"}, {-9, -17, "8s", "60/min"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.boostText);
        StoredValues saved{{"START_FIRST_TIME", StoredValue::Text("1")}};
        // A -1 leaves the key out rather than being stored, so the row with -9 and -17 is the one
        // that covers negative totals.
        if (c.boosting != -1) saved["TOTAL_BOOSTING"] = StoredValue::Int(c.boosting);
        if (c.offline != -1) saved["TOTAL_OFFLINE"] = StoredValue::Int(c.offline);
        FlowWorld w({.saved = saved});
        w.Frames(1);
        const UIManager& ui = *w.Find<UIManager>();
        EXPECT_EQ(ui.TotalBoosting->text, c.boostText);
        EXPECT_EQ(ui.TotalOffline->text, c.offlineText);
        GoldManager::Instance().AddGold(12345);
        w.Frames(1);
        EXPECT_EQ(ui.TotalGoldText->text, Currency::ToFCurrency(GoldManager::Instance().CurrentGold()));
        // The totals follow the store as it is written and emptied.
        w.store->SetInt("TOTAL_BOOSTING", 1000);
        w.Frames(1);
        EXPECT_EQ(ui.TotalBoosting->text, "4m 10s");
        w.store->DeleteKey("TOTAL_BOOSTING");
        w.store->SetInt("TOTAL_OFFLINE", 1000);
        w.Frames(1);
        EXPECT_EQ(ui.TotalBoosting->text, "8s");
        EXPECT_EQ(ui.TotalOffline->text, "240/min");
    }
}

TEST(MainDisplay, TheNoMoneyNoticeStaysASecondAfterTheLastShortfall) {
    FlowWorld w({.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}}});
    w.Seconds(2);
    UIManager& ui = *w.Find<UIManager>();
    const int32_t sounds = Sounds::Instance().NoMoney->playCount;
    ui.ShowNoEnoughMoney();
    w.Seconds(0.5);
    ui.ShowNoEnoughMoney();
    EXPECT_EQ(Sounds::Instance().NoMoney->playCount, sounds + 2);
    // The second call came at 0.5 s, so the notice is due to go at 1.5 s: still up at 1.45 s, when
    // the first call's second has long run out, and gone at 1.55 s.
    w.Seconds(0.95);
    EXPECT_TRUE(ui.NoEnoughMoneyPanel->ActiveSelf());
    w.Seconds(0.1);
    EXPECT_FALSE(ui.NoEnoughMoneyPanel->ActiveSelf());
}

TEST(MainDisplay, MiniGameControlsLeaveTheTowerAfterTheFrame) {
    struct Case {
        void (UIManager::*control)();
        int scene;
        float OfflineEarningManager::*counter;
    } const kCases[] = {{&UIManager::MakePizza, 1, &OfflineEarningManager::TotalMini1},
                        {&UIManager::PizzaCatcher, 2, &OfflineEarningManager::TotalMini2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scene);
        FlowWorld w({.saved = {{"START_FIRST_TIME", StoredValue::Text("1")}}});
        w.Seconds(2);
        OfflineEarningManager& offline = *w.Find<OfflineEarningManager>();
        (w.Find<UIManager>()->*c.control)();
        // Still the tower until the frame's scene switch; the counter is lowered at once.
        EXPECT_EQ(w.engine->ActiveScene(), 0);
        // This has to be read before the next frame: the scene switch removes the manager, and the
        // reference must not be used after that.
        EXPECT_EQ(offline.*c.counter, -1);
        w.Frames(1);
        EXPECT_EQ(w.engine->ActiveScene(), c.scene);
        EXPECT_EQ(w.Find<OfflineEarningManager>(), nullptr);
    }
}

}  // namespace
