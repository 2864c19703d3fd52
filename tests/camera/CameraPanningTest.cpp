#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/Cam.h"
#include "camera/CameraControler.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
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

TEST_F(Panning, TheButtonsStopAtTheGroundAndAtOneAndAHalfPerFloor) {
    // Held through the pointer on the on-screen buttons, which do not count as a drag.
    Pointer(pt::PointerEvent::Kind::Down, 1004, 1017);  // up
    EXPECT_TRUE(Controls().Up);
    t.Seconds(1);
    EXPECT_EQ(Height(), 1.5f);
    Pointer(pt::PointerEvent::Kind::Up, 1004, 1017);
    EXPECT_FALSE(Controls().Up);
    Pointer(pt::PointerEvent::Kind::Down, 1004, 864);  // down
    t.Seconds(1);
    EXPECT_EQ(Height(), 0.0f);
    Pointer(pt::PointerEvent::Kind::Up, 1004, 864);

    ShaftManager::Instance().AddShaft();
    Controls().StartUp();
    t.Seconds(1);
    EXPECT_EQ(Height(), 3.0f);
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
    // A press away from the middle of the screen does not make the view jump.
    Pointer(pt::PointerEvent::Kind::Down, 540, 1500);
    EXPECT_EQ(Height(), 0.0f);
    t.Frames(10);
    EXPECT_EQ(Height(), 0.0f) << "a finger held still leaves the view still";

    // Dragging down by a tenth of the screen (1 world unit): the view rises by 1, and the point
    // of the tower under the finger stays under it.
    const float grabbed = WorldUnder(1500);
    Pointer(pt::PointerEvent::Kind::Move, 540, 1308);
    EXPECT_FLOAT_EQ(Height(), 1.0f);
    EXPECT_NEAR(WorldUnder(1308), grabbed, 1e-5f);

    Pointer(pt::PointerEvent::Kind::Move, 540, 300);
    EXPECT_EQ(Height(), 1.5f) << "one floor: no higher than 1.5";
    Pointer(pt::PointerEvent::Kind::Move, 540, 1900);
    EXPECT_EQ(Height(), 0.0f) << "never below the ground";
    Pointer(pt::PointerEvent::Kind::Up, 540, 1900);

    ShaftManager::Instance().AddShaft();
    Pointer(pt::PointerEvent::Kind::Down, 540, 1900);
    Pointer(pt::PointerEvent::Kind::Move, 540, 0);
    EXPECT_EQ(Height(), 3.0f) << "a second floor lets the view reach 3";
    EXPECT_EQ(View().Position().x, 0.0f);
}

TEST_F(Panning, TheControlersOwnDragHasADeadZoneAndALogLine) {
    std::vector<std::string> lines;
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
    EXPECT_EQ(Height(), 1.5f);
    pt::Log::ResetSink();
}

}  // namespace
