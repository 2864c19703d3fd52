// Every tappable thing is reachable by a finger on an upright phone: 390x844 points at a device
// scale of 2, so the game's screen is 780x1688 pixels and a finger's 44 points are 88 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/GameDataManager.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "platform/TapTargets.h"
#include "production/Shaft.h"
#include "production/ShaftChef.h"
#include "production/ShaftManager.h"
#include "scenes/SceneCatalog.h"
#include "upgrades/ElevetorUI.h"
#include "upgrades/ShaftUi.h"
#include "upgrades/UpgradeManager.h"

namespace {

using pt::GameObject;
using pt::Vec2;

constexpr Vec2 kPhone{780, 1688};
constexpr float kFinger = 88;

GameObject* Named(pt::Engine& e, const std::string& name) {
    for (GameObject* o : e.LiveObjects())
        if (o->Name() == name && o->ActiveInHierarchy()) return o;
    return nullptr;
}

// The rectangle a target is drawn in (or, for a worker, his figure).
bool DrawnRect(pt::Engine& e, const GameObject* o, pt::ScreenRect& out) {
    for (const auto& t : pt::TapTargets::All(e))
        if (t.object == o && t.kind != pt::TapTargets::Target::Cover) return out = t.rect, true;
    return false;
}

// The centre of the target and the four corners of a finger's box about it (just inside).
std::vector<Vec2> FingerPoints(const pt::ScreenRect& r) {
    const Vec2 c{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
    const float h = kFinger / 2 - 0.5f;
    return {c, {c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x - h, c.y + h}, {c.x + h, c.y + h}};
}

void ExpectReachable(pt::Engine& e, const std::vector<GameObject*>& targets) {
    for (GameObject* o : targets) {
        ASSERT_NE(o, nullptr);
        pt::ScreenRect r;
        ASSERT_TRUE(DrawnRect(e, o, r)) << o->Name() << " is no tap target";
        for (Vec2 p : FingerPoints(r)) {
            GameObject* hit = e.ObjectUnderScreenPoint(p);
            EXPECT_EQ(hit, o) << o->Name() << " at (" << p.x << ", " << p.y << ") gives "
                              << (hit ? hit->Name() : std::string("nothing"));
        }
    }
}

GameObject* ButtonObject(const pt::Ref<pt::Button>& b) { return b ? &b->Object() : nullptr; }

// The tower fixture's parts, with the phone's screen set before the first scene loads.
struct PhoneTower {
    PhoneTower()
        : store(std::make_unique<pt::MemoryStoreBackend>()),
          clock(1'700'000'000'000'000),
          engine(store, clock, ads, 1) {
        engine.SetScreen(kPhone, {0, 0, kPhone.x, kPhone.y});
        SceneCatalog::RegisterAll(engine);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // The app closed and opened again: a returning player.
    void Restart() {
        engine.Shutdown();
        engine.DestroyEverything();
        engine.LoadSceneNow(0);
    }
    pt::SettingsStore store;
    pt::SimulatedClock clock;
    pt::HeadlessAdService ads;
    pt::Engine engine;
};

// A real tap (down, up, one frame) at the lower-left corner of the finger's box about it.
void TapBeside(PhoneTower& t, GameObject* o) {
    pt::ScreenRect r;
    ASSERT_TRUE(DrawnRect(t.engine, o, r));
    const Vec2 corner = FingerPoints(r)[1];
    t.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, corner});
    t.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, corner});
    t.Frames(1);
}

class TapReach : public ::testing::Test {
protected:
    PhoneTower t;
};

TEST_F(TapReach, FirstRunTargetsAndTheWaitingCook) {
    t.engine.LoadSceneNow(0);
    t.Seconds(2);
    ASSERT_TRUE(GameDataManager::Instance().GameFirstTime);
    Shaft& first = *ShaftManager::Instance().Shafts().front();
    GameObject* cook = &first.Chefs().front()->Object();
    // The guide shows the floor's buttons after the cook's step; a returning player's are below.
    ExpectReachable(t.engine, {cook, Named(t.engine, "BoostButton"), Named(t.engine, "TowerRewardButton"),
                               Named(t.engine, "MakePizzaButton"), Named(t.engine, "PizzaCatcherButton"),
                               Named(t.engine, "CameraUp"), Named(t.engine, "CameraDown")});

    // The cook answers a finger on his cap, far above the feet that once were his only target.
    pt::ScreenRect figure;
    ASSERT_TRUE(DrawnRect(t.engine, cook, figure));
    EXPECT_GE(figure.max.y - figure.min.y, 100) << "the figure is smaller than drawn";
    const Vec2 cap{(figure.min.x + figure.max.x) / 2, figure.max.y - 4};
    t.engine.GetInput().Queue({pt::PointerEvent::Kind::Down, cap});
    t.engine.GetInput().Queue({pt::PointerEvent::Kind::Up, cap});
    t.Frames(1);
    EXPECT_TRUE(first.Chefs().front()->IsClicked());
}

TEST_F(TapReach, PanelsTakeTheirTapsAndNothingUnderThemIsPressed) {
    t.engine.LoadSceneNow(0);
    t.Seconds(6);                              // the last-play time is written every 5 s
    t.clock.AdvanceBy(pt::RealSeconds(3600));  // an hour away
    t.Restart();
    t.Seconds(2);
    GameObject* earnings = Named(t.engine, "EarningsPanel");
    ASSERT_NE(earnings, nullptr) << "a returning player is offered the time away";
    ExpectReachable(t.engine, {Named(t.engine, "CollectButton"), Named(t.engine, "DoubleButton")});
    // The camera's buttons lie under the panel's right edge: a tap there lands on the panel.
    pt::ScreenRect up;
    ASSERT_TRUE(DrawnRect(t.engine, Named(t.engine, "CameraUp"), up));
    pt::ScreenRect panel = Named(t.engine, "EarningsPanel")->GetComponent<pt::RectTransform>()->ScreenRectangle();
    if (up.min.y < panel.max.y && up.max.y > panel.min.y) {
        const Vec2 underPanel{panel.max.x - 2, (std::max(up.min.y, panel.min.y) + std::min(up.max.y, panel.max.y)) / 2};
        EXPECT_EQ(t.engine.ObjectUnderScreenPoint(underPanel), earnings);
    }
    TapBeside(t, Named(t.engine, "CollectButton"));
    EXPECT_FALSE(earnings->ActiveInHierarchy()) << "Collect, tapped beside its picture, closes the panel";

    ShaftUi& floor = *ShaftManager::Instance().Shafts().front()->Object().GetComponent<ShaftUi>();
    ElevetorUI* elevator = nullptr;
    for (pt::Behaviour* b : t.engine.LiveBehaviours())
        if (auto* e = dynamic_cast<ElevetorUI*>(b)) elevator = e;
    ASSERT_NE(elevator, nullptr);
    ExpectReachable(
        t.engine, {ButtonObject(floor.upgradeButton), ButtonObject(floor.newShaftButton),
                   ButtonObject(elevator->upgradeButton), Named(t.engine, "CameraUp"), Named(t.engine, "CameraDown")});
    TapBeside(t, ButtonObject(floor.upgradeButton));
    UpgradeManager& manager = *t.engine.FindObjectOfType<UpgradeManager>();
    ASSERT_TRUE(manager.UpgradePanel->ActiveInHierarchy()) << "the floor's button, tapped beside it, opens the panel";
    ExpectReachable(t.engine, {ButtonObject(manager.upgradeButton), ButtonObject(manager.closeButton)});
}

TEST_F(TapReach, EveryToppingOfTheMakersBoard) {
    t.engine.LoadSceneNow(1);
    t.Seconds(1);
    std::vector<GameObject*> toppings;
    for (GameObject* o : t.engine.LiveObjects())
        if (o->Name().rfind("Topping_", 0) == 0) toppings.push_back(o);
    ASSERT_EQ(toppings.size(), 4u);
    ExpectReachable(t.engine, toppings);
}

}  // namespace
