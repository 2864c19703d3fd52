// Time away in the real tower: under a minute it is paid at once, seen as the wallet's "+N";
// from a minute on the panel offers it, and nothing under the panel can be pressed meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "common/HeadlessGame.h"
#include "core/Currency.h"
#include "core/GoldManager.h"
#include "core/kTagManager.h"
#include "flow/GameDataManager.h"
#include "flow/GoldPopups.h"
#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"

namespace {

// A returning player at rate 1 (the first run's total), last seen `away` seconds ago.
pt::StoredValues AwayFor(double away) {
    const auto then = HeadlessGame::kStartUtcMicros - static_cast<int64_t>(away * 1e6);
    return {{kTagManager::START_FIRST_TIME_KEY, pt::StoredValue::Text("1")},
            {kTagManager::TOTAL_OFFLINE_KEY, pt::StoredValue::Int(12)},
            {"Gold", pt::StoredValue::Float(100)},
            {kTagManager::OFFLUNE_TIME_KEY, pt::StoredValue::Text(LastPlayTime::ToText(then))}};
}

bool Started() { return GameDataManager::Instance().GameIsStarted; }

bool PopupSays(pt::Engine& e, const std::string& text) {
    for (pt::Behaviour* b : e.LiveBehaviours())
        if (auto* p = dynamic_cast<GoldPopups*>(b))
            for (const auto& t : p->popups)
                if (t && t->text == text) return true;
    return false;
}

pt::GameObject* Named(pt::Engine& e, const std::string& name) {
    for (pt::GameObject* o : e.LiveObjects())
        if (o->Name() == name && !o->InTemplate()) return o;
    return nullptr;
}

void TapCentre(HeadlessGame& g, pt::GameObject* o) {
    const pt::ScreenRect r = o->GetComponent<pt::RectTransform>()->ScreenRectangle();
    const pt::Vec2 c{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
    g.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, c});
    g.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, c});
    g.Frames(2);
}

TEST(ShortAbsence, UnderAMinuteIsPaidAtOnceAndFromAMinuteTheCardOffersIt) {
    struct Case {
        double away;
        bool panel;
    } const kCases[] = {{1, false}, {30, false}, {58, false}, {61, true}, {300, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.away);
        HeadlessGame g(HeadlessGame::Setup{AwayFor(c.away)});
        int frames = 0;
        while (!Started() && frames++ < 180) g.Frames(1);
        g.Frames(1);  // the wallet's "+N" shows the frame after the gold came in
        OfflineEarningManager& offline = OfflineEarningManager::Instance();
        EXPECT_EQ(offline.EarningsPanel->ActiveInHierarchy(), c.panel);
        const double gold = GoldManager::Instance().CurrentGold();
        if (c.panel) {
            EXPECT_EQ(gold, 100);
            EXPECT_GE(offline.Earnings(), c.away);
            continue;
        }
        // The loading screen's second or so counts as time away too.
        EXPECT_GE(gold, 100 + c.away);
        EXPECT_LE(gold, 100 + c.away + 2);
        EXPECT_EQ(offline.Earnings(), 0);
        EXPECT_TRUE(PopupSays(g.engine, "+" + Currency::ToFCurrency(gold - 100))) << "no \"+N\" for the pay";
    }
}

TEST(ShortAbsence, WhileTheCardIsShownNothingUnderItIsPressed) {
    HeadlessGame g(HeadlessGame::Setup{AwayFor(600)});
    int frames = 0;
    while (!Started() && frames++ < 180) g.Frames(1);
    OfflineEarningManager& offline = OfflineEarningManager::Instance();
    ASSERT_TRUE(offline.EarningsPanel->ActiveInHierarchy());
    TapCentre(g, Named(g.engine, "MakePizzaButton"));
    EXPECT_EQ(g.engine.ActiveScene(), 0) << "the Pizza Maker button worked under the card";
    EXPECT_TRUE(offline.EarningsPanel->ActiveInHierarchy());
    TapCentre(g, Named(g.engine, "CollectButton"));
    ASSERT_FALSE(OfflineEarningManager::Instance().EarningsPanel->ActiveInHierarchy());
    TapCentre(g, Named(g.engine, "MakePizzaButton"));
    EXPECT_EQ(g.engine.ActiveScene(), 1) << "with the card gone the button works";
}

}  // namespace
