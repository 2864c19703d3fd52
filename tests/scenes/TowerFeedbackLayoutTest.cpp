// The tower's interface laid out by rectangles on a 9:16, a 9:19.5 and a 9:21 screen: the top
// row clear of the top floor at the highest view, the camera's buttons never on a floor's stars,
// the top bar's plate behind its totals, and the panels over the camera's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ads/AdsManager.h"
#include "camera/CameraControler.h"
#include "core/kTagManager.h"
#include "flow/boost.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Reflection.h"
#include "platform/TapTargets.h"
#include "platform/Text.h"
#include "render/GameView.h"
#include "render/SceneDrawer.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeTower.h"

namespace {

using pt::GameObject;

// Screen rectangles here are in drawn pixels, from the top-left, as the draw list's are.
struct Box {
    float x0, y0, x1, y1;
};

bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool Inside(const Box& in, const Box& out) {
    return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1;
}

GameObject* Named(pt::Engine& e, const std::string& name) {
    for (GameObject* o : e.LiveObjects())
        if (o->Name() == name && !o->InTemplate()) return o;
    return nullptr;
}

Box Interface(pt::Engine& e, const std::string& name) {
    GameObject* o = Named(e, name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    const pt::ScreenRect r = o->GetComponent<pt::RectTransform>()->ScreenRectangle();
    const float h = e.ScreenSize().y;
    return {r.min.x, h - r.max.y, r.max.x, h - r.min.y};
}

// What a frame draws of the floors: every star, and every floor's label and prices as wide as
// their letters and as tall as their font.
struct FloorParts {
    std::vector<Box> stars, texts;
};

FloorParts Drawn(pt::Engine& e, pt::GameView& view) {
    pt::DrawList list;
    pt::SceneDrawer(view.Art()).Draw(e, list, pt::RealSeconds(0));
    const int on = view.Art().Sprite("star_on").image, off = view.Art().Sprite("star_off").image;
    std::vector<std::string> floorTexts;
    for (pt::Behaviour* b : e.LiveBehaviours())
        if (auto* ui = dynamic_cast<ShaftUi*>(b); ui && !ui->Object().InTemplate())
            for (pt::Text* t : {ui->LevelText.Get(), ui->newShaftCost.Get(), ui->ShaftUpgradeCost.Get()})
                if (t && t->Object().ActiveInHierarchy() && !t->text.empty()) floorTexts.push_back(t->text);
    FloorParts out;
    for (const pt::DrawCommand& c : list.Commands()) {
        if (const auto* d = std::get_if<pt::DrawImage>(&c); d && (d->image == on || d->image == off))
            out.stars.push_back({d->x, d->y, d->x + d->w, d->y + d->h});
        if (const auto* d = std::get_if<pt::DrawText>(&c)) {
            bool floorText = false;
            for (const std::string& t : floorTexts) floorText = floorText || t == d->text;
            if (!floorText) continue;
            const float w = view.Glyphs().Measure(d->face, d->text, d->size);
            const float cx = d->x + d->w / 2, cy = d->y + d->h / 2;
            out.texts.push_back({cx - w / 2, cy - d->size / 2, cx + w / 2, cy + d->size / 2});
        }
    }
    return out;
}

class TowerFeedbackLayout : public ::testing::TestWithParam<pt::Vec2> {};

TEST_P(TowerFeedbackLayout, TheInterfaceKeepsOffTheFloorsItMustNotCover) {
    const pt::Vec2 screen = GetParam();
    UpgradeTower t;
    t.engine.SetScreen(screen, {0, 0, screen.x, screen.y});
    t.Restart();
    for (int i = 0; i < 8; ++i) t.BuyFloor();
    t.engine.FindObjectOfType<boost>()->boosting();  // its time plate shows under the button
    pt::GameView view;
    ASSERT_TRUE(view.Glyphs().LoadDefaultFonts());
    GameObject* camera = t.engine.FindWithTag("MainCamera");
    auto viewAt = [&](float share) {
        const pt::Vec3 p = camera->Position();
        camera->SetPosition({p.x, share * CameraControler::MaxHeight(), p.z});
        t.Frames(1);
    };

    // At the highest view the top row and the top bar lie over the sky, clear of every label,
    // price and star of the floors.
    viewAt(1);
    const FloorParts top = Drawn(t.engine, view);
    ASSERT_FALSE(top.texts.empty());
    ASSERT_FALSE(top.stars.empty());
    for (const char* part :
         {"TopBarPlate", "BoostButton", "BoostButtonTimePlate", "SettingsButton", "TowerRewardButton"}) {
        const Box b = Interface(t.engine, part);
        for (const Box& text : top.texts) EXPECT_FALSE(Overlap(b, text)) << part << " covers a floor's text";
        for (const Box& star : top.stars) EXPECT_FALSE(Overlap(b, star)) << part << " covers a star";
    }

    // Wherever the view stands, no star passes under the camera's buttons.
    for (float share : {0.0f, 0.2f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f}) {
        viewAt(share);
        const FloorParts parts = Drawn(t.engine, view);
        for (const char* button : {"CameraUp", "CameraDown"})
            for (const Box& star : parts.stars)
                EXPECT_FALSE(Overlap(Interface(t.engine, button), star)) << button << " on a star at " << share;
    }

    // "+N" at the wallet rises in the row's gap, hiding none of its buttons.
    for (const char* button : {"BoostButton", "SettingsButton", "TowerRewardButton"})
        EXPECT_FALSE(Overlap(Interface(t.engine, "GoldPopup0"), Interface(t.engine, button))) << button;

    // The plate holds the totals and their icons, drawn over it.
    const Box plate = Interface(t.engine, "TopBarPlate");
    for (const char* part :
         {"TotalBoosting", "TotalGoldText", "TotalOffline", "BoostTimeIcon", "GoldIcon", "OfflineRateIcon"})
        EXPECT_TRUE(Inside(Interface(t.engine, part), plate)) << part;
    // The figures at the bar's ends are centred in their own places beside their icons, so however
    // long they grow they never run under them.
    for (const auto& [total, icon] :
         {std::pair{"TotalBoosting", "BoostTimeIcon"}, std::pair{"TotalOffline", "OfflineRateIcon"}})
        EXPECT_FALSE(Overlap(Interface(t.engine, total), Interface(t.engine, icon))) << total;
    // Each figure has its word under it, on the plate, clear of the figures and the icons.
    for (const auto& [total, word] :
         {std::pair{"TotalBoosting", "BoostCaption"}, std::pair{"TotalGoldText", "GoldCaption"},
          std::pair{"TotalOffline", "OfflineCaption"}}) {
        const Box w = Interface(t.engine, word);
        EXPECT_TRUE(Inside(w, plate)) << word;
        EXPECT_GT(w.y0, Interface(t.engine, total).y0) << word << " is not under its figure";
        for (const char* other :
             {"TotalBoosting", "TotalGoldText", "TotalOffline", "BoostTimeIcon", "GoldIcon", "OfflineRateIcon"})
            EXPECT_FALSE(Overlap(w, Interface(t.engine, other))) << word << " on " << other;
    }
    // The ad buttons say what they give, in their own line right of the ad icon.
    for (const char* button : {"BoostButton", "TowerRewardButton"}) {
        const std::string name = button;
        const Box offer = Interface(t.engine, name + "Offer");
        EXPECT_TRUE(Inside(offer, Interface(t.engine, button))) << button;
        EXPECT_FALSE(Overlap(offer, Interface(t.engine, name + "Caption"))) << button;
        EXPECT_FALSE(Overlap(offer, Interface(t.engine, name + "AdIcon"))) << button;
    }
    GameObject* panel = Named(t.engine, "MainPanel");
    ASSERT_NE(panel, nullptr);
    auto order = [&](const std::string& name) {
        const auto& kids = panel->Children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->Name() == name) return static_cast<int>(i);
        ADD_FAILURE() << name << " is not on the main panel";
        return -1;
    };
    EXPECT_LT(order("TopBarPlate"), order("TotalGoldText"));
    // The upgrade panel and the notice are drawn, and hit, after the camera's buttons.
    for (const char* over : {"UpgradeManager", "NoEnoughMoneyPanel"})
        for (const char* under : {"CameraUp", "CameraDown"}) EXPECT_GT(order(over), order(under)) << over;
}

INSTANTIATE_TEST_SUITE_P(Screens, TowerFeedbackLayout,
                         ::testing::Values(pt::Vec2{1080, 1920}, pt::Vec2{780, 1688}, pt::Vec2{1080, 2520}));

// A screen, the part of it clear of notches and bars, and how tall the tower is.
struct NotchCase {
    pt::Vec2 screen;
    pt::SafeArea safe;
    int floors;
};

class TopFloorUnderTheRow : public ::testing::TestWithParam<NotchCase> {};

// At the highest view the top floor's label and both its buttons lie below every part of the
// top row as the safe area places it, and a tap on the buy button buys, not opens Settings.
TEST_P(TopFloorUnderTheRow, AtTheHighestViewEveryPartOfTheTopFloorIsClear) {
    const NotchCase c = GetParam();
    UpgradeTower t;
    t.engine.SetScreen(c.screen, c.safe);
    t.Restart();
    for (int i = 1; i < c.floors; ++i) t.BuyFloor();
    t.engine.FindObjectOfType<boost>()->boosting();
    GameObject* camera = t.engine.FindWithTag("MainCamera");
    const pt::Vec3 p = camera->Position();
    camera->SetPosition({p.x, 1e6f, p.z});
    camera->GetComponent<CameraControler>()->fixPos();
    t.Frames(1);
    ASSERT_GT(camera->Position().y, 0) << "the tower is taller than the screen";

    ShaftUi& top = t.FloorUi(static_cast<size_t>(c.floors - 1));
    std::vector<std::pair<std::string, Box>> floorParts;
    for (const auto& target : pt::TapTargets::All(t.engine)) {
        if (target.object == &top.newShaftButton->Object() || target.object == &top.upgradeButton->Object()) {
            const pt::ScreenRect& r = target.rect;
            const float h = c.screen.y;
            floorParts.push_back({target.object->Name(), {r.min.x, h - r.max.y, r.max.x, h - r.min.y}});
        }
    }
    pt::GameView view;
    ASSERT_TRUE(view.Glyphs().LoadDefaultFonts());
    for (const Box& text : Drawn(t.engine, view).texts) floorParts.push_back({"a floor's text", text});
    ASSERT_GE(floorParts.size(), 4u);
    for (const char* part :
         {"TopBarPlate", "BoostButton", "BoostButtonTimePlate", "SettingsButton", "TowerRewardButton"}) {
        const Box b = Interface(t.engine, part);
        for (const auto& [name, box] : floorParts) EXPECT_FALSE(Overlap(b, box)) << part << " covers " << name;
    }
    pt::ScreenRect buy;
    for (const auto& target : pt::TapTargets::All(t.engine))
        if (target.object == &top.newShaftButton->Object()) buy = target.rect;
    const pt::Vec2 centre{(buy.min.x + buy.max.x) / 2, (buy.min.y + buy.max.y) / 2};
    EXPECT_EQ(t.engine.ObjectUnderScreenPoint(centre), &top.newShaftButton->Object());
}

INSTANTIATE_TEST_SUITE_P(
    Notches, TopFloorUnderTheRow,
    ::testing::Values(NotchCase{{1080, 2400}, {0, 0, 1080, 2280}, 10}, NotchCase{{1080, 1920}, {0, 0, 1080, 1840}, 10},
                      NotchCase{{1170, 2532}, {0, 102, 1170, 2289}, 10}, NotchCase{{1080, 1920}, {0, 0, 1080, 1920}, 6},
                      NotchCase{{1080, 2400}, {0, 0, 1080, 2400}, 6}, NotchCase{{1080, 2520}, {0, 96, 1080, 2304}, 9},
                      NotchCase{{780, 1688}, {0, 68, 780, 1560}, 8}));

}  // namespace

namespace {

// What each ad button says it gives is what watching it gives.
TEST(AdOffers, TheGoldAdsAmountAndTheBoostsSpeedAndLength) {
    UpgradeTower t;
    t.Frames(1);
    auto offer = [&](const std::string& button) {
        return Named(t.engine, button + "Offer")->GetComponent<pt::Text>()->text;
    };
    EXPECT_EQ(offer("TowerRewardButton"), "+1K");
    EXPECT_EQ(offer("BoostButton"), "\u00d72.5 for 8 s");  // the first run's total
    t.BuyFloor();
    t.store.SetInt(kTagManager::TOTAL_BOOSTING_KEY, 4 * 4 * 3600);
    t.Frames(1);
    EXPECT_EQ(offer("TowerRewardButton"), "+6K");
    EXPECT_EQ(offer("BoostButton"), "\u00d72.5 for 4 h");
    // The total alone, and a text written by name: each is said again once the store moves.
    t.store.SetInt(kTagManager::TOTAL_BOOSTING_KEY, 4 * 3600);
    t.Frames(1);
    EXPECT_EQ(offer("BoostButton"), "\u00d72.5 for 1 h");
    pt::Text* boostOffer = Named(t.engine, "BoostButtonOffer")->GetComponent<pt::Text>();
    for (const pt::FieldHandle& f : boostOffer->FieldList()) {
        if (std::string(f.name) == "text") {
            ASSERT_TRUE(f.set(pt::FieldValue(std::string("free"))));
        }
    }
    t.Wallet().AddGold(1);
    t.Frames(1);
    EXPECT_EQ(offer("BoostButton"), "\u00d72.5 for 1 h");

    // Watched: the wallet gains what the button said.
    const double before = t.Wallet().CurrentGold();
    t.engine.FindObjectOfType<AdsManager>()->ShowReward();
    ASSERT_TRUE(t.Ads().FinishShowing(true));
    t.Frames(1);
    EXPECT_EQ(t.Wallet().CurrentGold(), before + 6000);
}

}  // namespace

namespace {

// Where two things meet, the one beneath is not seen: the frame is the same with it hidden.
// `a` in screen pixels from the bottom-left.
bool SameWithout(pt::Engine& e, pt::GameView& view, GameObject& hidden, const pt::ScreenRect& a) {
    const pt::Bitmap with = view.Render(e);
    hidden.SetActive(false);
    const pt::Bitmap without = view.Render(e);
    hidden.SetActive(true);
    const int h = with.Height();
    int differ = 0, looked = 0;
    for (int y = static_cast<int>(a.min.y) + 2; y < static_cast<int>(a.max.y) - 2; ++y)
        for (int x = static_cast<int>(a.min.x) + 2; x < static_cast<int>(a.max.x) - 2; ++x, ++looked)
            if (with.At(x, h - 1 - y) != without.At(x, h - 1 - y)) ++differ;
    return looked > 0 && differ == 0;
}

pt::ScreenRect Meet(const pt::ScreenRect& a, const pt::ScreenRect& b) {
    return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
            {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

class CameraButtonsBeneath : public ::testing::TestWithParam<pt::Vec2> {};

// The ^ and v buttons lie beneath every panel over them and beneath the roof's sign.
TEST_P(CameraButtonsBeneath, PanelsAndTheRoofsSignDrawOverThem) {
    const pt::Vec2 screen = GetParam();
    UpgradeTower t;
    t.engine.SetScreen(screen, {0, 0, screen.x, screen.y});
    t.Restart();
    pt::GameView view;
    ASSERT_TRUE(view.Glyphs().LoadDefaultFonts());
    GameObject& down = *Named(t.engine, "CameraDown");
    GameObject& up = *Named(t.engine, "CameraUp");
    auto rect = [&](GameObject& o) { return o.GetComponent<pt::RectTransform>()->ScreenRectangle(); };

    t.FloorUi(0).OpenUpgrade();
    t.Frames(1);
    const pt::ScreenRect card = rect(*t.Panel().UpgradePanel);
    EXPECT_TRUE(SameWithout(t.engine, view, up, Meet(rect(up), card))) << "^ over the upgrade panel";
    t.Panel().openCloseUpgradePanelAction(false);

    // The view put where the roof's sign stands in front of a button.
    GameObject& sign = *Named(t.engine, "RoofSign");
    GameObject* camera = t.engine.FindWithTag("MainCamera");
    pt::Camera& cam = *camera->GetComponent<pt::Camera>();
    const pt::Vec3 signAt = sign.Position();
    const float unit = sign.LossyScale().x;  // the roof's pictures are in the layout root's units
    const pt::ScreenRect button = rect(down);
    const float want = (button.min.y + button.max.y) / 2;
    for (int i = 0; i < 3; ++i) {  // the view moves the sign on the screen one for one
        const float now = cam.WorldToScreenPoint({signAt.x, signAt.y + 0.23f * unit, 0}).y;
        const pt::Vec3 p = camera->Position();
        camera->SetPosition({p.x, p.y + (now - want) * 2 * cam.orthographicSize / screen.y, p.z});
    }
    t.Frames(1);
    // Where the sign's board (x 0.3 to 0.97, y 0.13 to 0.33 of the roof) lies over the button,
    // only the sign is seen.
    const pt::Vec3 a = cam.WorldToScreenPoint({signAt.x + 0.8f * unit, signAt.y + 0.16f * unit, 0});
    const pt::Vec3 b = cam.WorldToScreenPoint({signAt.x + 0.93f * unit, signAt.y + 0.3f * unit, 0});
    const pt::ScreenRect board = Meet(button, {{a.x, a.y}, {b.x, b.y}});
    ASSERT_LT(board.min.x, board.max.x) << "the sign is not in front of the button";
    ASSERT_LT(board.min.y, board.max.y) << "the sign is not in front of the button";
    EXPECT_TRUE(SameWithout(t.engine, view, down, board)) << "v over the sign";
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraButtonsBeneath,
                         ::testing::Values(pt::Vec2{1080, 1920}, pt::Vec2{1080, 2400}, pt::Vec2{1080, 2520}));

}  // namespace
