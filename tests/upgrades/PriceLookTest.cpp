// Every price the player can see is grey while the wallet cannot pay it and in its own colour
// once it can: the floors' upgrade and purchase pills, the elevator's pill, the panel's button.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/Image.h"
#include "platform/SpriteRenderer.h"
#include "render/GameView.h"
#include "render/PropArt.h"
#include "render/SceneDrawer.h"
#include "upgrades/UpgradeTower.h"

namespace {

std::string Look(const pt::Ref<pt::Button>& b) { return b->Object().GetComponent<pt::SpriteRenderer>()->sprite; }

// The picture a frame draws for a world button, by the image the art gave its sprite.
bool DrawnAs(UpgradeTower& t, pt::GameView& view, const std::string& picture) {
    pt::DrawList list;
    pt::SceneDrawer(view.Art()).Draw(t.engine, list, pt::RealSeconds(0));
    const int image = view.Art().Sprite(picture).image;
    for (const pt::DrawCommand& c : list.Commands())
        if (const auto* d = std::get_if<pt::DrawImage>(&c); d && d->image == image) return true;
    return false;
}

TEST(PriceLook, GreyWhileTooDearGreenOnceAffordable) {
    UpgradeTower t;
    t.BuyFloor();  // the top floor sells the third, for 10K
    pt::GameView view;
    ASSERT_TRUE(view.Glyphs().LoadDefaultFonts());
    ShaftUi& top = t.FloorUi(1);
    const double upgrade = t.FloorUpgrade(1).UpgradeCost(), buy = static_cast<double>(t.Floor(1).NewFloorCost());
    const double lift = t.LiftUpgrade().UpgradeCost();
    struct Case {
        double gold;
        bool upgradeOk, buyOk, liftOk;
    } const kCases[] = {{0, false, false, false},
                        {upgrade - 1, false, false, lift <= upgrade - 1},
                        {upgrade, true, false, lift <= upgrade},
                        {lift - 1, upgrade <= lift - 1, false, false},
                        {lift, upgrade <= lift, false, true},
                        {buy - 1, true, false, true},
                        {buy, true, true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gold);
        t.Wallet().SetCurrentGold(c.gold);
        t.Frames(1);
        EXPECT_EQ(Look(top.upgradeButton), c.upgradeOk ? "upgrade_button" : "upgrade_button_grey");
        EXPECT_EQ(Look(top.newShaftButton), c.buyOk ? "new_floor_button" : "new_floor_button_grey");
        EXPECT_EQ(Look(t.LiftUi().upgradeButton), c.liftOk ? "upgrade_button" : "upgrade_button_grey");
        EXPECT_EQ(DrawnAs(t, view, "new_floor_button_grey"), !c.buyOk) << "the frame draws another picture";
    }

    // Both pills an affordable price shows are green; the grey one is not.
    const auto middle = [](const pt::Bitmap& b) { return b.At(b.Width() / 2, b.Height() / 2); };
    EXPECT_EQ(middle(pt::PropArt::WorldButton(false)), middle(pt::PropArt::WorldButton(true)));
    EXPECT_NE(middle(pt::PropArt::WorldButton(false, true)), middle(pt::PropArt::WorldButton(false)));

    // The panel's button follows the wallet while the panel is open.
    top.OpenUpgrade();
    for (const double gold : {upgrade - 1, upgrade}) {
        t.Wallet().SetCurrentGold(gold);
        t.Frames(1);
        EXPECT_EQ(t.Panel().upgradeButton->Object().GetComponent<pt::Image>()->sprite,
                  gold >= upgrade ? "button_green" : "button_grey");
    }
}

}  // namespace
