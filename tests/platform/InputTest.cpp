// Pointer and keys through the input queue: taps on colliders and buttons, button press, release and click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Collider2D.h"
#include "platform/EngineFixture.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"

namespace pt {
namespace {

using Kind = PointerEvent::Kind;

// Screen 1080 x 1920, camera at the origin showing 5 units above and below: 192 pixels per
// world unit, world (0, 0) at pixel (540, 960).
class InputTest : public EngineFixture {
protected:
    // Builds one scene for all tests: a world collider in the open, another lying behind a button,
    // and empty space elsewhere. The recorders and the button callbacks share one log, so the
    // tests can check their order against each other.
    InputTest() {
        GameObject* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 0, -10});
        // The size is half the visible height, so 1920 pixels span 10 units, which gives the 192
        // pixels per unit.
        cam->AddComponent<Camera>()->orthographicSize = 5;

        cook = Make("Cook");
        cook->SetPosition({1, 1, 0});
        cook->AddComponent<Collider2D>();
        // Silences only the per-frame entries; taps and enable or disable hooks are still logged,
        // and an action set for Update still runs.
        Record(cook)->logUpdates = false;

        // A world object lying under the button.
        ground = Make("Ground");
        // The centre lands on kOnButton: 540 - 1.40625 * 192 = 270 and 960 - 4.5 * 192 = 96. At 3
        // x 1 units the collider spans pixels -18..558 x 0..192, so it lies behind the whole
        // button.
        ground->SetPosition({-1.40625f, -4.5f, 0});
        ground->AddComponent<Collider2D>()->SetSize({3, 1});
        Record(ground)->logUpdates = false;

        GameObject* panel = Make("Panel");
        auto* panelRect = panel->AddComponent<RectTransform>();
        panelRect->anchorMax = {0.5f, 0.1f};  // pixels 0..540 x 0..192
        buy = Make("Buy", panel);
        auto* rect = buy->AddComponent<RectTransform>();
        rect->offsetMin = {10, 10};
        rect->offsetMax = {-10, -10};  // pixels 10..530 x 10..182
        button = buy->AddComponent<Button>();
        button->onPress.push_back([this] { log.push_back("Buy:press"); });
        button->onRelease.push_back([this] { log.push_back("Buy:release"); });
        button->onClick.push_back([this] { log.push_back("Buy:click"); });
        Record(buy)->logUpdates = false;
        // The first frame lets the start-up hooks write their entries, and Take discards them so
        // that each test begins with an empty log.
        Frames(1);
        Take();
    }
    // Runs a frame after each event, so successive calls land in successive frames. A test that
    // needs two events in one frame has to queue them itself.
    void Pointer(Kind kind, Vec2 at) {
        engine.GetInput().Queue({kind, at});
        Frames(1);
    }

    // The cook's centre at world (1, 1): 540 + 192 = 732 and 960 + 192 = 1152.
    static constexpr Vec2 kOnCook{732, 1152};
    static constexpr Vec2 kOnButton{270, 96};
    // World (1.875, 4.375), clear of both colliders and of the panel.
    static constexpr Vec2 kNowhere{900, 1800};
    GameObject *cook = nullptr, *ground = nullptr, *buy = nullptr;
    Button* button = nullptr;
};

TEST_F(InputTest, TapNeedsDownAndUpOnTheSameObject) {
    struct Case {
        const char* name;
        std::vector<PointerEvent> events;
        Entries expected;
    };
    const Case cases[] = {
        {"tap on a collider", {{Kind::Down, kOnCook}, {Kind::Up, kOnCook}}, {"Cook:Tap"}},
        {"moved off before up", {{Kind::Down, kOnCook}, {Kind::Move, kNowhere}, {Kind::Up, kNowhere}}, {}},
        {"came down elsewhere", {{Kind::Down, kNowhere}, {Kind::Up, kOnCook}}, {}},
        {"button over the world",
         {{Kind::Down, kOnButton}, {Kind::Up, kOnButton}},
         {"Buy:press", "Buy:release", "Buy:click", "Buy:Tap"}},
        {"button left before up", {{Kind::Down, kOnButton}, {Kind::Up, kOnCook}}, {"Buy:press", "Buy:release"}},
        {"up and down within one frame", {}, {"Cook:Tap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty event list marks the single-frame case: both events are queued before the frame
        // runs, and the loop below then has nothing to send.
        if (c.events.empty()) {
            engine.GetInput().Queue({Kind::Down, kOnCook});
            engine.GetInput().Queue({Kind::Up, kOnCook});
            Frames(1);
        }
        for (const PointerEvent& e : c.events) Pointer(e.kind, e.position);
        EXPECT_EQ(Take(), c.expected);
    }
}

// The slop on a 1080 x 1920 screen: 2 % of 1080 pixels.
TEST_F(InputTest, APressThatStraysBeyondTheSlopIsADragAndTapsNothing) {
    const float slop = Input::DragSlop({1080, 1920});
    ASSERT_FLOAT_EQ(slop, 21.6f);
    EXPECT_FLOAT_EQ(Input::DragSlop({2520, 1080}), 21.6f);  // the short side, either way up
    struct Case {
        const char* name;
        Vec2 start;
        std::vector<Vec2> moves;  // then the release where the last move left the pointer
        bool drag;
        Entries expected;
    };
    const Vec2 c = kOnCook, b = kOnButton;
    // The slop is measured as a distance: 15 pixels on both axes make about 21.2, just inside
    // 21.6, while 22 on one axis is outside. The strayed releases at +22 and +40 pixels are still
    // over the object pressed, so only the drag can be what withholds the tap or click. Coming
    // back to the start does not undo a drag.
    const Case cases[] = {
        {"still tap on a collider", c, {}, false, {"Cook:Tap"}},
        {"jitter within the slop", c, {{c.x + 15, c.y + 15}}, false, {"Cook:Tap"}},
        {"up just beyond the slop", c, {{c.x, c.y + 22}}, true, {}},
        {"dragged away and back", c, {{c.x, c.y - 150}, c}, true, {}},
        {"still button", b, {}, false, {"Buy:press", "Buy:release", "Buy:click", "Buy:Tap"}},
        {"button within the slop", b, {{b.x + 20, b.y}}, false, {"Buy:press", "Buy:release", "Buy:click", "Buy:Tap"}},
        // The held button is still let go, or a held scroll button would never stop.
        {"button dragged", b, {{b.x + 40, b.y}}, true, {"Buy:press", "Buy:release"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Pointer(Kind::Down, k.start);
        for (Vec2 m : k.moves) Pointer(Kind::Move, m);
        Pointer(Kind::Up, k.moves.empty() ? k.start : k.moves.back());
        EXPECT_EQ(Take(), k.expected);
        // The drag result is still readable after the release, and the next press clears it: the
        // still button case follows a dragged one and expects false.
        EXPECT_EQ(engine.GetInput().PointerDragging(), k.drag);
    }
}

TEST_F(InputTest, APressDuringWhichTheViewMovedTapsNothing) {
    Pointer(Kind::Down, kOnCook);
    // Whatever moved it (a scroll button, a pan): the object under the finger is not the one pressed.
    engine.MainCamera()->Object().SetPosition({0, 0.5f, -10});
    // The cook rises by the same 0.5 units as the camera, so it stays under the same pixel.
    // Pointer and object both match the press, which leaves the moved view as the only reason to
    // refuse the tap.
    cook->SetPosition({1, 1.5f, 0});
    Pointer(Kind::Up, kOnCook);
    EXPECT_EQ(Take(), (Entries{}));

    // The next still press taps again.
    Pointer(Kind::Down, kOnCook);
    Pointer(Kind::Up, kOnCook);
    EXPECT_EQ(Take(), (Entries{"Cook:Tap"}));
}

TEST_F(InputTest, HiddenOrDisabledButtonsAndHiddenObjectsTakeNoTaps) {
    button->interactable = false;
    Pointer(Kind::Down, kOnButton);
    Pointer(Kind::Up, kOnButton);
    EXPECT_EQ(Take(), (Entries{"Buy:Tap"}));  // the button itself fires nothing; it still covers the world

    buy->SetActive(false);
    // Hiding the object logs its Disable entry, which is dropped here so that only the taps are
    // compared.
    Take();
    Pointer(Kind::Down, kOnButton);
    Pointer(Kind::Up, kOnButton);
    EXPECT_EQ(Take(), (Entries{"Ground:Tap"}));

    Pointer(Kind::Down, kOnCook);
    // Hidden between down and up, so the press began on a valid target that is gone by the
    // release.
    cook->SetActive(false);
    Take();
    Pointer(Kind::Up, kOnCook);
    EXPECT_EQ(Take(), (Entries{}));
}

TEST_F(InputTest, PointerAndKeyFlagsLastOneFrame) {
    std::vector<std::string> seen;
    // Samples the flags from inside Update, where game code would read them. Each frame adds one
    // string, with a dash for every flag that is false.
    cook->GetComponent<RecordingBehaviour>()->Do("Update", [&] {
        const Input& in = engine.GetInput();
        seen.push_back(std::string(in.PointerWentDown() ? "D" : "-") + (in.PointerHeld() ? "H" : "-") +
                       (in.PointerWentUp() ? "U" : "-") + (in.KeyWentDown(Key::S) ? "S" : "-") +
                       (in.KeyHeld(Key::S) ? "s" : "-") + (in.KeyHeld(Key::Space) ? "_" : "-"));
    });
    // Set before the frame that Pointer runs, so the key and the pointer both go down in the first
    // sample, "DH-Ss-".
    engine.GetInput().SetKey(Key::S, true);
    Pointer(Kind::Down, {100, 200});
    EXPECT_EQ(engine.GetInput().PointerPosition(), (Vec2{100, 200}));
    // A frame without input: the went-down flags clear while the held ones stay, giving "-H--s-".
    Frames(1);
    engine.GetInput().SetKey(Key::S, false);
    engine.GetInput().SetKey(Key::Space, true);
    // In the frame of the release the pointer already counts as not held, hence "--U--_".
    Pointer(Kind::Up, {300, 400});
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"DH-Ss-", "-H--s-", "--U--_", "-----_"}));
    EXPECT_EQ(engine.GetInput().PointerPosition(), (Vec2{300, 400}));
}

TEST_F(InputTest, CameraMapsScreenPixelsToTheWorldAndBack) {
    const Camera* cam = engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    // The z passed in is the distance from the camera: 10 units ahead of z = -10 is the plane z =
    // 0.
    const Vec3 w = cam->ScreenToWorldPoint({kOnCook.x, kOnCook.y, 10});
    EXPECT_NEAR(w.x, 1, 1e-5f);
    EXPECT_NEAR(w.y, 1, 1e-5f);
    EXPECT_NEAR(w.z, 0, 1e-5f);
    const Vec3 s = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(s.x, kOnCook.x, 1e-3f);
    EXPECT_NEAR(s.y, kOnCook.y, 1e-3f);
    // Viewport coordinates are fractions of the screen: 270 / 1080 = 0.25 and 1440 / 1920 = 0.75.
    const Vec3 v = cam->ScreenToViewportPoint({270, 1440, 0});
    EXPECT_NEAR(v.x, 0.25f, 1e-6f);
    EXPECT_NEAR(v.y, 0.75f, 1e-6f);
    EXPECT_EQ(engine.ObjectUnderScreenPoint(kOnCook), cook);
    // The ground's collider covers this pixel too, so this also checks that the button wins over
    // the world behind it.
    EXPECT_EQ(engine.ObjectUnderScreenPoint(kOnButton), buy);
    EXPECT_EQ(engine.ObjectUnderScreenPoint(kNowhere), nullptr);
}

}  // namespace
}  // namespace pt
