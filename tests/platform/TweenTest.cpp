// Tweens: linear moves over game time, replacement on the same object, and chained callbacks.
#include <gtest/gtest.h>

#include <string>

#include "platform/EngineFixture.h"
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
    // The expected count is duration / (frameTime * timeScale), so the boosted case gives 1 / (2 /
    // 60) = 30 frames. Zero duration still needs one frame, because the tween does not end inside
    // MoveTo.
    const Case cases[] = {
        {"1 s at 60 fps", 1.0f / 60, 1, 1, 60},
        {"2 s at 50 fps", 1.0f / 50, 1, 2, 100},
        {"1 s boosted twice", 1.0f / 60, 2, 1, 30},
        {"zero duration ends next frame", 1.0f / 60, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one engine, so each sets both values and none inherits the scale of 2
        // from another.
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
        // Halfway from (2, 1, 5) to (8, -2, 5) is (5, -0.5, 5). Only z, which does not change, is
        // compared exactly. A case of one frame has no middle to look at.
        if (c.frames > 2) {
            Frames(c.frames / 2);
            const Vec3 half = o->Position();
            EXPECT_NEAR(half.x, 5.0f, 1e-3f);
            EXPECT_NEAR(half.y, -0.5f, 1e-3f);
            EXPECT_EQ(half.z, 5.0f);
        }
        const int rest = FramesUntil(done);
        EXPECT_EQ(c.frames > 2 ? c.frames / 2 + rest : rest, c.frames);
        // The end is compared exactly: the last step must land on the target, not on a sum of
        // rounded steps.
        EXPECT_EQ(o->Position(), (Vec3{8, -2, 5}));
        // Extra frames give a finished tween the chance to call back again, which would raise the
        // count above 1.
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

}  // namespace
}  // namespace pt
