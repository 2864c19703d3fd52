// "+N" in the mini-games: a payment shows over what paid, and spending shows nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/GoldManager.h"
#include "flow/GoldPopups.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "upgrades/UpgradeTower.h"

namespace {

// One board to check: the scene index to load and the name of the parentless object its popup must
// appear over.
struct Case {
    int scene;
    const char* payer;
};

class MiniGamePopups : public ::testing::TestWithParam<Case> {};

TEST_P(MiniGamePopups, APaymentRisesOverWhatPaid) {
    UpgradeTower t;
    t.engine.LoadSceneNow(GetParam().scene);
    t.Seconds(1);
    const auto popups = t.All<GoldPopups>();
    ASSERT_EQ(popups.size(), 1u);
    pt::GameObject* payer = nullptr;
    // Children that share the name are passed over; if several roots matched, the last one found
    // would be used.
    for (pt::GameObject* o : t.engine.LiveObjects())
        if (o->Name() == GetParam().payer && !o->Parent()) payer = o;
    ASSERT_NE(payer, nullptr);
    const pt::Vec3 at = t.engine.MainCamera()->WorldToScreenPoint(payer->Position());

    // Spending comes first, while no payment has been made, so any text found after this frame can
    // only come from the spending.
    GoldManager::Instance().RemoveGold(1);
    t.Frames(1);
    for (auto& p : popups[0]->popups) EXPECT_EQ(p->text, "");
    GoldManager::Instance().AddGold(36);
    t.Frames(1);
    const pt::Text* shown = nullptr;
    for (auto& p : popups[0]->popups)
        if (!p->text.empty()) shown = p.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "+36");
    // It starts over the payer and rises from there.
    const pt::ScreenRect r = shown->Object().GetComponent<pt::RectTransform>()->ScreenRectangle();
    // Sideways the popup's centre must match the payer within 2 pixels. Screen y grows upwards, so
    // after one frame the centre may already have climbed, but by no more than 5% of the screen
    // height: 96 pixels on a screen 1920 high.
    EXPECT_NEAR((r.min.x + r.max.x) / 2, at.x, 2.0f);
    EXPECT_GE((r.min.y + r.max.y) / 2, at.y - 2.0f);
    EXPECT_LE((r.min.y + r.max.y) / 2, at.y + 0.05f * t.engine.ScreenSize().y);
    t.Seconds(1);
    EXPECT_EQ(shown->text, "") << "gone once it has risen";
}

INSTANTIATE_TEST_SUITE_P(Boards, MiniGamePopups, ::testing::Values(Case{1, "Pizza"}, Case{2, "Player"}),
                         [](const auto& c) { return c.param.scene == 1 ? "Maker" : "Catcher"; });

}  // namespace
