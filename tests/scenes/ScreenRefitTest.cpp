// A change of the screen (a window resized, a browser resized, a phone turned) fits the tower
// again exactly as a start at the new size fits it, and what walks meanwhile keeps to its floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraControler.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/TapTargets.h"
#include "production/Delivery_Man.h"
#include "production/ShaftChef.h"
#include "upgrades/UpgradeTower.h"

namespace {

using pt::GameObject;

struct Screen {
    pt::Vec2 size;
    pt::SafeArea safe;
};

struct Placed {
    std::string name;
    pt::ScreenRect rect;
};

// Everything of the layout that does not walk: every interface rectangle, every button in the
// world, the world root, the view and its upper bound.
struct Layout {
    std::vector<Placed> parts;
    pt::Vec3 rootScale, rootPosition, view;
    float highest = 0;
};

Layout Measure(pt::Engine& e) {
    Layout out;
    for (GameObject* o : e.LiveObjects()) {
        if (o->InTemplate()) continue;
        if (const auto* rect = o->GetComponent<pt::RectTransform>())
            out.parts.push_back({o->Name(), rect->ScreenRectangle()});
        if (o->Name() == "World") out.rootScale = o->LocalScale(), out.rootPosition = o->Position();
    }
    for (const auto& t : pt::TapTargets::All(e))
        if (t.kind == pt::TapTargets::Target::World && t.object->GetComponent<pt::Button>())
            out.parts.push_back({t.object->Name(), t.rect});
    out.view = e.FindWithTag("MainCamera")->Position();
    out.highest = CameraControler::MaxHeight();
    return out;
}

void ExpectSame(const pt::Vec3& a, const pt::Vec3& b, const char* what) {
    EXPECT_FLOAT_EQ(a.x, b.x) << what;
    EXPECT_FLOAT_EQ(a.y, b.y) << what;
    EXPECT_FLOAT_EQ(a.z, b.z) << what;
}

// A returning player's tower of four floors on a screen.
void Open(UpgradeTower& t, const Screen& s) {
    t.engine.SetScreen(s.size, s.safe);
    t.Restart();
    for (int i = 0; i < 3; ++i) t.BuyFloor();
}

struct Change {
    Screen from, to;
};

class ScreenRefit : public ::testing::TestWithParam<Change> {};

TEST_P(ScreenRefit, AResizeLaysOutAsAFreshStartAtTheNewSize) {
    const Change c = GetParam();
    UpgradeTower resized, fresh;
    Open(resized, c.from);
    Open(fresh, c.to);
    resized.engine.SetScreen(c.to.size, c.to.safe);
    const Layout a = Measure(resized.engine), b = Measure(fresh.engine);
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < a.parts.size(); ++i) {
        ASSERT_EQ(a.parts[i].name, b.parts[i].name);
        EXPECT_FLOAT_EQ(a.parts[i].rect.min.x, b.parts[i].rect.min.x) << a.parts[i].name;
        EXPECT_FLOAT_EQ(a.parts[i].rect.min.y, b.parts[i].rect.min.y) << a.parts[i].name;
        EXPECT_FLOAT_EQ(a.parts[i].rect.max.x, b.parts[i].rect.max.x) << a.parts[i].name;
        EXPECT_FLOAT_EQ(a.parts[i].rect.max.y, b.parts[i].rect.max.y) << a.parts[i].name;
    }
    ExpectSame(a.rootScale, b.rootScale, "the world root's scale");
    ExpectSame(a.rootPosition, b.rootPosition, "the world root's place");
    ExpectSame(a.view, b.view, "the view");
    EXPECT_FLOAT_EQ(a.highest, b.highest);
}

INSTANTIATE_TEST_SUITE_P(Changes, ScreenRefit,
                         ::testing::Values(Change{{{540, 960}, {0, 0, 540, 960}}, {{360, 840}, {0, 0, 360, 840}}},
                                           Change{{{360, 840}, {0, 0, 360, 840}}, {{540, 960}, {0, 0, 540, 960}}},
                                           Change{{{1080, 1920}, {0, 0, 1080, 1920}},
                                                  {{1080, 2400}, {0, 0, 1080, 2280}}}));

TEST(ScreenRefitInPlay, WalkersKeepToTheirFloorsAndTheViewToItsBounds) {
    UpgradeTower t;
    Open(t, {{540, 960}, {0, 0, 540, 960}});
    for (int i = 0; i < 6; ++i) t.BuyFloor();  // taller than either screen
    ShaftChef& cook = *t.Floor(3).Chefs().front();
    const float floorLine = cook.Object().LocalPosition().y;
    const Delivery_Man& man = *t.Lift().Chefs().front();
    const float streetLine = man.Object().LocalPosition().y;
    GameObject* camera = t.engine.FindWithTag("MainCamera");
    camera->SetPosition({0, CameraControler::MaxHeight(), camera->Position().z});
    t.Frames(20);  // the cooks are on their way
    ASSERT_GT(t.engine.TweenCount(), 0u);

    t.engine.SetScreen({360, 840}, {0, 0, 360, 840});
    EXPECT_GT(camera->Position().y, 0) << "the view still shows the upper floors";
    EXPECT_LE(camera->Position().y, CameraControler::MaxHeight());
    t.Seconds(6);  // walks begun before the change end, and new ones begin
    EXPECT_NEAR(cook.Object().LocalPosition().y, floorLine, 1e-4f) << "the cook left his floor's line";
    EXPECT_NEAR(man.Object().LocalPosition().y, streetLine, 1e-4f) << "the delivery man left the street";
}

}  // namespace
