// The first run's guide with words, laid out by rectangles on a 9:16, a 9:20 and a 9:21 screen:
// each arrow's caption shows with it, on the screen and clear of what the player must see and
// tap; until the third floor a line names the next floor and its price.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/HeadlessGame.h"
#include "core/Deposit.h"
#include "core/GoldManager.h"
#include "flow/GameDataManager.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/TapTargets.h"
#include "production/Elevetor.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "render/GameView.h"
#include "render/SceneDrawer.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeManager.h"

namespace {

using pt::GameObject;

// Screen pixels from the bottom-left, as the engine's rectangles are.
bool Overlap(const pt::ScreenRect& a, const pt::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class Guide : public ::testing::TestWithParam<pt::Vec2> {
protected:
    void SetUp() override {
        const pt::Vec2 s = GetParam();
        g.engine.SetScreen(s, {0, 0, s.x, s.y});
        ASSERT_TRUE(view.Glyphs().LoadDefaultFonts());
        for (int i = 0; i < 180 && !GameDataManager::Instance().GameIsStarted; ++i) g.Frames(1);
        g.Frames(1);
    }

    // Where a text is drawn this frame, as wide as its letters; none when it is not drawn.
    std::optional<pt::ScreenRect> Drawn(const std::string& text) {
        pt::DrawList list;
        pt::SceneDrawer(view.Art()).Draw(g.engine, list, pt::RealSeconds(0));
        const float h = g.engine.ScreenSize().y;
        for (const pt::DrawCommand& c : list.Commands())
            if (const auto* d = std::get_if<pt::DrawText>(&c); d && d->text == text) {
                const float w = std::min(d->w, view.Glyphs().Measure(d->face, d->text, d->size));
                const float cx = d->x + d->w / 2, cy = h - (d->y + d->h / 2);
                return pt::ScreenRect{{cx - w / 2, cy - d->size / 2}, {cx + w / 2, cy + d->size / 2}};
            }
        return std::nullopt;
    }

    // Every button and every floor text on the screen now, but the arrow's own. The walkers
    // pass everywhere on their floors: words beside an arrow cannot keep off their way.
    std::vector<std::pair<std::string, pt::ScreenRect>> Seen(const std::string& except) {
        std::vector<std::pair<std::string, pt::ScreenRect>> out;
        for (const auto& t : pt::TapTargets::All(g.engine))
            if (t.kind != pt::TapTargets::Target::Cover && t.object->GetComponent<pt::Button>())
                out.push_back({t.object->Name(), t.rect});
        ShaftUi& ui = *ShaftManager::Instance().Shafts().front()->Object().GetComponent<ShaftUi>();
        for (pt::Text* t : {ui.LevelText.Get(), ui.newShaftCost.Get(), ui.ShaftUpgradeCost.Get()})
            if (auto r = t->Object().ActiveInHierarchy() ? Drawn(t->text) : std::nullopt) out.push_back({t->text, *r});
        std::erase_if(out, [&](const auto& p) { return p.first == except; });
        return out;
    }

    void ExpectClear(const std::string& caption, const std::string& except) {
        const auto box = Drawn(caption);
        ASSERT_TRUE(box.has_value()) << caption << " is not shown";
        const pt::Vec2 s = g.engine.ScreenSize();
        EXPECT_TRUE(box->min.x >= 0 && box->max.x <= s.x && box->min.y >= 0 && box->max.y <= s.y) << caption;
        for (const auto& [name, rect] : Seen(except))
            EXPECT_FALSE(Overlap(*box, rect)) << caption << " covers " << name;
    }

    GameObject* Named(const std::string& name) {
        for (GameObject* o : g.engine.LiveObjects())
            if (o->Name() == name && !o->InTemplate()) return o;
        return nullptr;
    }

    HeadlessGame g;
    pt::GameView view;
};

TEST_P(Guide, EveryArrowSaysWhatToDoBesideIt) {
    Shaft& first = *ShaftManager::Instance().Shafts().front();
    ShaftUi& ui = *first.Object().GetComponent<ShaftUi>();
    ExpectClear("Tap the cook to start cooking", "Cook1");
    EXPECT_FALSE(Drawn("Upgrade the kitchen"));

    g.engine.Tap(first.Chefs().front()->Object());
    for (int i = 0; i < 60 * 120 && !Named("FirstFloorUpdateButtonArrow")->ActiveSelf(); ++i) g.Frames(1);
    g.Frames(1);
    EXPECT_FALSE(Drawn("Tap the cook to start cooking")) << "the first step's words outlive it";
    ExpectClear("Upgrade the kitchen", "UpgradeButton");

    ui.OpenUpgrade();
    GameDataManager::Instance().ShaftUpdateIsOpened();
    g.Frames(2);
    UpgradeManager& panel = *g.engine.FindObjectOfType<UpgradeManager>();
    ASSERT_TRUE(panel.UpgradePanel->ActiveInHierarchy());
    // In the panel: inside it, clear of its buttons.
    const auto words = Drawn("Upgrade the kitchen");
    ASSERT_TRUE(words.has_value());
    const pt::ScreenRect card = panel.UpgradePanel->GetComponent<pt::RectTransform>()->ScreenRectangle();
    EXPECT_TRUE(words->min.x >= card.min.x && words->max.x <= card.max.x && words->min.y >= card.min.y &&
                words->max.y <= card.max.y);
    for (const char* button : {"UpgradeButton", "Buyx1", "Buyx10", "BuyMax", "CloseButton"})
        for (const auto& t : pt::TapTargets::All(g.engine))
            if (t.object->Name() == button && t.object->GetComponent<pt::RectTransform>()) {
                EXPECT_FALSE(Overlap(*words, t.rect)) << "covers " << button;
            }

    GoldManager::Instance().SetCurrentGold(100);
    // The panel's button as a press runs it: the upgrade, then the guide's note of it.
    for (auto& click : panel.upgradeButton->onClick) click();
    panel.openCloseUpgradePanelAction(false);
    g.Frames(1);
    EXPECT_FALSE(Drawn("Upgrade the kitchen"));
    ExpectClear("Buy a new floor", "NewShaftButton");

    // Bought: the purchase section goes, and the arrow with its words.
    GoldManager::Instance().SetCurrentGold(1000);
    ui.AddShaft();
    g.Frames(1);
    EXPECT_FALSE(Drawn("Buy a new floor"));
}

TEST_P(Guide, UntilTheThirdFloorALineNamesTheNextOneAndItsPrice) {
    EXPECT_TRUE(Drawn("Next goal: Floor 2 for 1K"));
    const pt::ScreenRect line = Named("NextGoalPlate")->GetComponent<pt::RectTransform>()->ScreenRectangle();
    for (const char* part : {"BoostButton", "SettingsButton", "TowerRewardButton"})
        EXPECT_FALSE(Overlap(line, Named(part)->GetComponent<pt::RectTransform>()->ScreenRectangle())) << part;
    auto buy = [&] {
        Shaft& top = *ShaftManager::Instance().Shafts().back();
        GoldManager::Instance().SetCurrentGold(static_cast<float>(top.NewFloorCost()));
        top.Object().GetComponent<ShaftUi>()->AddShaft();
        g.Frames(2);
    };
    buy();
    EXPECT_TRUE(Drawn("Next goal: Floor 3 for 10K"));
    // However high the view goes, the line stays over the sky, clear of the top floor.
    for (const auto& t : pt::TapTargets::All(g.engine))
        if (t.kind == pt::TapTargets::Target::World) {
            EXPECT_FALSE(Overlap(line, t.rect)) << t.object->Name();
        }
    buy();
    EXPECT_FALSE(Named("NextGoalPlate")->ActiveInHierarchy());
    EXPECT_FALSE(Drawn("Next goal: Floor 4 for 100K"));
}

TEST_P(Guide, ThePileUpHintStandsClearOfTheButtonsNearIt) {
    g.Restart();  // a returning player's tower, the elevator's widget shown
    for (int i = 0; i < 180 && !GameDataManager::Instance().GameIsStarted; ++i) g.Frames(1);
    for (pt::Behaviour* b : g.engine.LiveBehaviours())
        if (auto* lift = dynamic_cast<Elevetor*>(b)) lift->elevetorDeposit->SetCurrentGold(1e6f);
    g.Seconds(11);
    ExpectClear("More delivery men: upgrade", "");
}

INSTANTIATE_TEST_SUITE_P(Screens, Guide,
                         ::testing::Values(pt::Vec2{1080, 1920}, pt::Vec2{1080, 2400}, pt::Vec2{1080, 2520}));

}  // namespace
