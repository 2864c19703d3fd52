// Tweens: linear moves over game time, replacement on the same object, chained callbacks, and timed walks that place
// their walkers as stepped ones do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/EngineFixture.h"
#include "platform/SameBits.h"
#include "platform/TweenSystem.h"

namespace pt {
namespace {

class TweenTest : public EngineFixture {
protected:
    // Frames run until `done` is set, at most `limit`.
    int FramesUntil(const bool& done, int limit = 1000) {
        int n = 0;
        // The flag is passed by reference so that the loop sees a callback set it during RunFrame.
        // If it never does, the limit is returned and the caller's comparison fails instead of the
        // test hanging.
        while (!done && n < limit) {
            engine.RunFrame();
            ++n;
        }
        return n;
    }
};

TEST_F(TweenTest, MovesLinearlyOverGameTimeThenCallsBackOnce) {
    struct Case {
        const char* name;
        float frameTime, timeScale, duration;
        int frames;
    };
    const Case cases[] = {
        {"1 s at 60 fps", 1.0f / 60, 1, 1, 60},
        {"2 s at 50 fps", 1.0f / 50, 1, 2, 100},
        {"1 s boosted twice", 1.0f / 60, 2, 1, 30},
        {"zero duration ends next frame", 1.0f / 60, 1, 0, 1},
        {"100 s, longer than the ends kept by slot", 1.0f / 60, 1, 100, 6000},
        {"frames of 70 s", 70, 1, 980, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetFrameTime(pt::RealSeconds(c.frameTime));
        engine.SetTimeScale(c.timeScale);
        GameObject* o = Make("Cook");
        o->SetPosition({2, 1, 5});
        int calls = 0;
        bool done = false;
        engine.MoveTo(*o, {8, -2, 5}, pt::GameSeconds(c.duration), [&] {
            ++calls;
            done = true;
        });
        if (c.frames > 2) {
            Frames(c.frames / 2);
            const Vec3 half = o->Position();
            EXPECT_NEAR(half.x, 5.0f, 1e-3f);
            EXPECT_NEAR(half.y, -0.5f, 1e-3f);
            EXPECT_EQ(half.z, 5.0f);
        }
        const int rest = FramesUntil(done, 10000);
        EXPECT_EQ(c.frames > 2 ? c.frames / 2 + rest : rest, c.frames);
        EXPECT_EQ(o->Position(), (Vec3{8, -2, 5}));
        Frames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(engine.TweenCount(), 0u);
        engine.Destroy(o);
    }
}

TEST_F(TweenTest, NewerTweenOnTheSameObjectReplacesTheOlder) {
    GameObject* o = Make("Cook");
    GameObject* other = Make("Other");
    bool firstCalled = false, secondDone = false, otherDone = false;
    engine.MoveTo(*o, {10, 0, 0}, pt::GameSeconds(1), [&] { firstCalled = true; });
    engine.MoveTo(*other, {0, 10, 0}, pt::GameSeconds(1), [&] { otherDone = true; });
    Frames(30);
    engine.MoveTo(*o, {5, 5, 0}, pt::GameSeconds(0.5f), [&] { secondDone = true; });  // from where it stands now
    // The older tween on this object is gone at once, which leaves one for each object.
    EXPECT_EQ(engine.TweenCount(), 2u);
    Frames(15);
    // The new tween started at (5, 0, 0), so x stays at 5 and y is halfway to 5. The older tween
    // would have brought x to 7.5 by now.
    EXPECT_NEAR(o->Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(o->Position().y, 2.5f, 1e-3f);
    Frames(15);
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(otherDone);  // another object's tween is untouched
    EXPECT_EQ(o->Position(), (Vec3{5, 5, 0}));
    // Runs well past the moment the replaced tween would have ended, so a late callback would be
    // noticed.
    Frames(60);
    EXPECT_FALSE(firstCalled);
}

TEST_F(TweenTest, CallbackMayStartTheNextTweenOnTheSameObject) {
    GameObject* o = Make("Cook");
    std::string legs;
    // Each callback starts a tween on the object whose own tween is just ending, so that ending
    // must not remove the new one. The nested lambdas refer to the test's locals, which outlive
    // them all.
    engine.MoveTo(*o, {1, 0, 0}, pt::GameSeconds(0.5f), [&] {
        legs += "a";
        engine.MoveTo(*o, {1, 1, 0}, pt::GameSeconds(0.5f), [&] {
            legs += "b";
            engine.MoveTo(*o, {0, 0, 0}, pt::GameSeconds(0), [&] { legs += "c"; });
        });
    });
    Frames(30);
    EXPECT_EQ(legs, "a");
    EXPECT_EQ(o->Position(), (Vec3{1, 0, 0}));
    Frames(30);
    EXPECT_EQ(legs, "ab");
    EXPECT_EQ(o->Position(), (Vec3{1, 1, 0}));
    // The zero-length tween was started in the previous frame's callback and needs this further
    // frame to finish.
    Frames(1);
    EXPECT_EQ(legs, "abc");
    EXPECT_EQ(o->Position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(engine.TweenCount(), 0u);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsWithoutItsCallback) {
    GameObject* o = Make("Cook");
    bool called = false;
    engine.MoveTo(*o, {1, 0, 0}, pt::GameSeconds(0.5f), [&] { called = true; });
    Frames(10);
    engine.Destroy(o);
    // The tween had 20 of its 30 frames left, so these 60 pass its planned end.
    Frames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(engine.TweenCount(), 0u);
}

// A walker with a collider of the contact pass is stepped each frame; one without is timed and
// worked out when read. Side by side under the same parent, through a boost, a parent's move, a
// walk replaced half way and a walker that gains a collider, both stand in the same place to the
// bit at every frame, and their walks end in the same frames, in the order they began.
TEST_F(TweenTest, ATimedWalkerStandsWhereASteppedOneWouldToTheBit) {
    engine.SetFrameTime(pt::RealSeconds(1.0f / 60));
    GameObject* floor = Make("Floor");
    floor->SetPosition({0.3f, 1.7f, 0});
    floor->SetLocalScale({0.9f, 1.1f, 1});
    GameObject* stepped = Make("Stepped", floor);
    stepped->AddComponent<Collider2D>();
    GameObject* timed = Make("Timed", floor);
    GameObject* late = Make("Late", floor);  // timed until it gains a collider
    Frames(1);                               // the collider joins the contact pass
    std::vector<std::string> ends;
    // Back and forth for ever, each leg 1.37 s of game time.
    std::function<void(GameObject*, float)> walk = [&](GameObject* o, float x) {
        engine.MoveTo(*o, {x, o->Position().y, 0}, pt::GameSeconds(1.37f), [&, o, x] {
            ends.push_back(o->Name() + "@" + std::to_string(engine.FrameIndex()));
            walk(o, -x);
        });
    };
    for (GameObject* o : {stepped, timed, late}) walk(o, 4.1f);
    const auto alike = [&](const char* when) {
        for (GameObject* o : {timed, late}) {
            EXPECT_TRUE(SameBits(o->Position(), stepped->Position())) << when << " " << o->Name();
            EXPECT_TRUE(SameBits(o->LocalPosition(), stepped->LocalPosition())) << when << " " << o->Name();
        }
    };
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        alike("walking");
    }
    engine.SetTimeScale(2.5f);
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        alike("boosted");
    }
    engine.SetTimeScale(1);
    floor->SetPosition({0.5f, 1.2f, 0});  // the ends are placed again in the floor's new space
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        alike("after the floor moved");
    }
    for (GameObject* o : {stepped, timed, late}) walk(o, -2.3f);  // replaced half way
    late->AddComponent<Collider2D>();
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        alike("replaced");
    }
    // Every leg ended in one frame for all three, in the order the walks began.
    ASSERT_GE(ends.size(), 9u);
    for (size_t i = 0; i + 2 < ends.size(); i += 3) {
        const std::string frame = ends[i].substr(ends[i].find('@'));
        EXPECT_EQ(ends[i], "Stepped" + frame);
        EXPECT_EQ(ends[i + 1], "Timed" + frame);
        EXPECT_EQ(ends[i + 2], "Late" + frame);
    }
    EXPECT_EQ(engine.TweenCount(), 3u);
}

// Two walkers under one parent walk in turn to the same place in the world, something above
// them changing between the walks: the second still ends there, its end worked out in the
// parent's space as it stands then, not as it stood for the first.
TEST_F(TweenTest, AWalkEndsWhereItWasSentWhateverMovedAboveSinceTheLastWalkThere) {
    struct Case {
        const char* what;
        std::function<void(GameObject& top, GameObject& parent, GameObject& other)> change;
    } const kCases[] = {
        {"the parent moved",
         [](GameObject&, GameObject& p, GameObject&) {
             p.SetLocalPosition({3, 1, 0});
         }},
        {"the parent scaled",
         [](GameObject&, GameObject& p, GameObject&) {
             p.SetLocalScale({-1, 1, 1});
         }},
        {"an object above moved",
         [](GameObject& top, GameObject&, GameObject&) {
             top.SetLocalPosition({0, -4, 0});
         }},
        {"the parent given another parent",
         [](GameObject&, GameObject& p, GameObject& other) { p.SetParent(&other, false); }},
    };
    const Vec3 there{5, 2, 0};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        engine.DestroyEverything();
        GameObject* top = Make("Top");
        GameObject* other = Make("Other");
        other->SetLocalPosition({-7, 3, 0});
        GameObject* parent = Make("Parent", top);
        parent->SetLocalScale({2, 2, 1});
        GameObject* a = Make("A", parent);
        GameObject* b = Make("B", parent);
        bool done = false;
        engine.MoveTo(*a, there, GameSeconds(0.25f), [&] { done = true; });
        FramesUntil(done);
        c.change(*top, *parent, *other);
        done = false;
        engine.MoveTo(*b, there, GameSeconds(0.25f), [&] { done = true; });
        FramesUntil(done);
        const Vec3 at = b->Position();
        EXPECT_NEAR(at.x, there.x, 1e-4f);
        EXPECT_NEAR(at.y, there.y, 1e-4f);
    }
}

}  // namespace
}  // namespace pt
