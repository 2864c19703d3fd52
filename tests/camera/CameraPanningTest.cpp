#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/Cam.h"
#include "camera/CameraControler.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "production/Shaft.h"
#include "production/ShaftManager.h"
#include "production/TowerFixture.h"

namespace {

class Panning : public ::testing::Test {
protected:
    Panning() { t.Seconds(2); }  // past the loading screen, which hides the main interface

    pt::GameObject& View() { return t.engine.MainCamera()->Object(); }
    float Height() { return View().Position().y; }
    CameraControler& Controls() { return *View().GetComponent<CameraControler>(); }
    void Pointer(pt::PointerEvent::Kind kind, float x, float y) {
        t.engine.GetInput().Queue({kind, {x, y}});
        t.Frames(1);
    }
    // The world height under a screen height, as the view stands now.
    float WorldUnder(float screenY) { return t.engine.MainCamera()->ScreenToWorldPoint({540, screenY, 0}).y; }

    TowerFixture t;
};

TEST_F(Panning, BothControlsSitOnTheMainCamera) {
    EXPECT_EQ(View().Tag(), "MainCamera");
    EXPECT_NE(View().GetComponent<Cam>(), nullptr);
    EXPECT_NE(View().GetComponent<CameraControler>(), nullptr);
}

TEST_F(Panning, TheButtonsStopAtTheGroundAndWhereTheTopFloorShows) {
    for (int i = 0; i < 5; ++i) ShaftManager::Instance().AddShaft();
    const float top = CameraControler::MaxHeight();
    ASSERT_GT(top, 2.0f);
    // Held through the pointer on the on-screen buttons, which do not count as a drag.
    Pointer(pt::PointerEvent::Kind::Down, 1004, 1017);  // up
    EXPECT_TRUE(Controls().Up);
    t.Seconds(3);
    EXPECT_EQ(Height(), top);
    Pointer(pt::PointerEvent::Kind::Up, 1004, 1017);
    EXPECT_FALSE(Controls().Up);
    Pointer(pt::PointerEvent::Kind::Down, 1004, 864);  // down
    t.Seconds(3);
    EXPECT_EQ(Height(), 0.0f);
    Pointer(pt::PointerEvent::Kind::Up, 1004, 864);

    // One floor more reaches one floor spacing (1.5 world units on this screen) higher.
    ShaftManager::Instance().AddShaft();
    Controls().StartUp();
    t.Seconds(4);
    EXPECT_FLOAT_EQ(Height(), top + 1.5f);
    EXPECT_EQ(View().Position().x, 0.0f);
    EXPECT_EQ(View().Position().z, -10.0f);

    // Both held: the two steps cancel.
    Controls().EndUp();
    Controls().StartDown();
    t.Frames(6);
    const float y = Height();
    Controls().StartUp();
    t.Frames(30);
    EXPECT_FLOAT_EQ(Height(), y);
}

TEST_F(Panning, ADragMovesTheViewByTheFingersMovementWithinTheBounds) {
    for (int i = 0; i < 5; ++i) ShaftManager::Instance().AddShaft();
    const float top = CameraControler::MaxHeight();
    // A press away from the middle of the screen does not make the view jump.
    Pointer(pt::PointerEvent::Kind::Down, 540, 1500);
    EXPECT_EQ(Height(), 0.0f);
    t.Frames(10);
    EXPECT_EQ(Height(), 0.0f) << "a finger held still leaves the view still";

    // Within the slop the press is still a tap and the view waits.
    Pointer(pt::PointerEvent::Kind::Move, 540, 1485);
    EXPECT_EQ(Height(), 0.0f);

    // Dragging down by a tenth of the screen (1 world unit): the view rises by 1, and the point
    // of the tower under the finger stays under it.
    const float grabbed = WorldUnder(1500);
    Pointer(pt::PointerEvent::Kind::Move, 540, 1308);
    EXPECT_FLOAT_EQ(Height(), 1.0f);
    EXPECT_NEAR(WorldUnder(1308), grabbed, 1e-5f);

    Pointer(pt::PointerEvent::Kind::Move, 540, 1308 - 192 * 20);
    EXPECT_EQ(Height(), top) << "no higher than the buttons go";
    Pointer(pt::PointerEvent::Kind::Move, 540, 1900);
    Pointer(pt::PointerEvent::Kind::Move, 540, 1900 + 192 * 20);
    EXPECT_EQ(Height(), 0.0f) << "never below the ground";
    Pointer(pt::PointerEvent::Kind::Up, 540, 1900);
    EXPECT_EQ(View().Position().x, 0.0f);
}

// The highest view on each screen shape the game fills: the top floor, its roof included, lies
// between the row of buttons along the bottom and the row of figures along the top, and the
// view shows no more sky above it than that margin.
TEST(CameraReach, AtTheUpperLimitTheTopFloorIsFullyInView) {
    struct Screen {
        const char* name;
        float width, height;
    } const kScreens[] = {{"9:16", 1080, 1920}, {"9:20", 1080, 2400}, {"9:21", 1080, 2520}};
    // 16 floors is the complete tower.
    for (const Screen& s : kScreens) {
        for (const int floors : {1, 5, 16}) {
            SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(floors) + " floors");
            TowerFixture t;
            t.engine.SetScreen({s.width, s.height}, {0, 0, s.width, s.height});
            for (int i = 1; i < floors; ++i) ShaftManager::Instance().AddShaft();
            t.Seconds(2);
            pt::Camera& camera = *t.engine.MainCamera();
            CameraControler& controls = *camera.Object().GetComponent<CameraControler>();
            controls.StartUp();
            t.Seconds(8);
            const float limit = camera.Object().Position().y;
            EXPECT_EQ(limit, CameraControler::MaxHeight());

            const Shaft& top = *ShaftManager::Instance().Shafts().back();
            const float base = camera.WorldToScreenPoint(top.Object().Position()).y / s.height;
            const float roof = camera.WorldToScreenPoint(top.NewFloorPos().Position()).y / s.height;
            EXPECT_GE(base, 0.08f) << "below the bottom row of buttons";
            EXPECT_LE(roof, 0.86f) << "behind the top row of figures";
            if (limit > 0) {
                EXPECT_GE(roof, 0.8f) << "more sky than the margin above the top floor";
            }
        }
    }
}

TEST_F(Panning, TheControlersOwnDragHasADeadZoneAndALogLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) ShaftManager::Instance().AddShaft();
    pt::Log::SetSink([&](pt::LogLevel, std::string_view line) { lines.emplace_back(line); });
    Pointer(pt::PointerEvent::Kind::Down, 540, 960);  // held at the middle of the screen
    View().SetPosition({0, 1, -10});

    // Its step is the press point's viewport height less the pointer's world height.
    Controls().dragOrigin = {0.5f, 0.5f, 0};
    Controls().PanCamera();
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    EXPECT_EQ(lines, (std::vector<std::string>{"(0.0, -0.5, 0.0) : (0.5, 0.5, 0.0)"}));

    lines.clear();
    Controls().dragOrigin = {0.5f, 0.7f, 0};  // a step of 0.2 is inside the dead zone
    Controls().PanCamera();
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    EXPECT_TRUE(lines.empty());

    // The clamp applies whether or not the pointer is held.
    Pointer(pt::PointerEvent::Kind::Up, 540, 960);
    View().SetPosition({0, 4, -10});
    Controls().PanCamera();
    EXPECT_EQ(Height(), CameraControler::MaxHeight());
    pt::Log::ResetSink();
}

}  // namespace
