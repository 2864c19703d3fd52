// Timed routines: first step at once, waits in game time, stopping, and ending with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Routine.h"

namespace pt {
namespace {

// Member routines capture `this`: one resumed after its owner was freed reads freed memory,
// which ASan reports.
class Worker : public Behaviour {
    PT_BEHAVIOUR(Worker)
    float delay = 1;
    int ticks = 0;
    RoutineHandle handle;

    void Note(const std::string& what) {
        RecordingBehaviour::log->push_back(Object().Name() + ":" + what + "@" +
                                           std::to_string(GetEngine().FrameIndex()));
    }
    Routine Ticking() {
        for (;;) {
            ++ticks;
            co_await WaitFrame();
        }
    }
    Routine WaitOnce(float seconds) {
        Note("start");
        co_await Wait(pt::GameSeconds(seconds));
        Note("end");
    }
    Routine WaitDelayTwice() {
        co_await Wait(pt::GameSeconds(delay));
        Note("first");
        co_await Wait(pt::GameSeconds(delay));
        Note("second");
    }
    Routine StopsItselfAtThree() {
        for (;;) {
            if (++ticks == 3) StopRoutine(handle);
            co_await WaitFrame();
        }
    }
    Routine Finishes() {
        Note("ran");
        co_return;
    }
};

class RoutineTest : public EngineFixture {
protected:
    Worker* MakeWorker(const std::string& name) { return Make(name)->AddComponent<Worker>(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    Worker* w = MakeWorker("W");
    Frames(3);
    const RoutineHandle h = w->StartRoutine(w->WaitOnce(1));
    EXPECT_EQ(Take(), (Entries{"W:start@3"}));
    EXPECT_TRUE(h);
    EXPECT_EQ(engine.RoutineCount(), 1u);
    // Finished within its first step: nothing to keep, no handle.
    EXPECT_FALSE(w->StartRoutine(w->Finishes()));
    EXPECT_EQ(Take(), (Entries{"W:ran@3"}));
    EXPECT_EQ(engine.RoutineCount(), 1u);
}

TEST_F(RoutineTest, WaitEndsAfterItsGameTimeAndNeverInTheFrameItBegan) {
    struct Case {
        const char* name;
        float frameTime, timeScale, seconds;
        int frames;  // frames run after the start until the routine resumed
    };
    const Case cases[] = {
        {"2 s at 60 fps", 1.0f / 60, 1, 2, 120},
        {"2 s at 50 fps", 1.0f / 50, 1, 2, 100},
        {"2 s at 30 fps", 1.0f / 30, 1, 2, 60},
        {"2 s at 10 fps", 0.1f, 1, 2, 20},
        {"2 s boosted 2.5 times", 1.0f / 60, 2.5f, 2, 48},
        {"half a frame", 1.0f / 60, 1, 1.0f / 120, 1},
        {"2.01 s rounds up to the next frame", 1.0f / 60, 1, 2.01f, 121},
        {"zero", 1.0f / 60, 1, 0, 1},
        {"negative", 1.0f / 60, 1, -3, 1},
        {"zero while time stands still", 1.0f / 60, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetFrameTime(pt::RealSeconds(c.frameTime));
        engine.SetTimeScale(c.timeScale);
        Frames(7);  // the wait need not begin at time 0
        Worker* w = MakeWorker("W");
        w->StartRoutine(w->WaitOnce(c.seconds));
        Take();
        int ran = 0;
        while (log.empty() && ran < 1000) {
            engine.RunFrame();
            ++ran;
        }
        EXPECT_EQ(ran, c.frames);
        engine.Destroy(&w->Object());
        Frames(1);
    }
}

TEST_F(RoutineTest, WaitLengthIsReadWhenTheWaitBeginsAndCountsScaledTime) {
    Worker* w = MakeWorker("W");
    w->delay = 1;
    w->StartRoutine(w->WaitDelayTwice());
    Frames(30);
    w->delay = 0.5f;  // the running wait keeps its second; the next one reads half a second
    Frames(30);
    engine.SetTimeScale(2);  // half a second of game time in 15 frames
    Frames(15);
    EXPECT_EQ(Take(), (Entries{"W:first@60", "W:second@75"}));
}

TEST_F(RoutineTest, WaitFrameResumesOncePerFrame) {
    Worker* w = MakeWorker("W");
    w->StartRoutine(w->Ticking());
    EXPECT_EQ(w->ticks, 1);
    Frames(5);
    EXPECT_EQ(w->ticks, 6);
}

TEST_F(RoutineTest, StoppedRoutineIsNeverResumedWhoeverStopsIt) {
    enum class By { Owner, Itself, AnotherRoutine };
    for (By by : {By::Owner, By::Itself, By::AnotherRoutine}) {
        SCOPED_TRACE(static_cast<int>(by));
        Worker* w = MakeWorker("W");
        w->handle = w->StartRoutine(by == By::Itself ? w->StopsItselfAtThree() : w->Ticking());
        Frames(2);
        ASSERT_EQ(w->ticks, 3);
        if (by == By::Owner) w->StopRoutine(w->handle);
        if (by == By::AnotherRoutine) {
            Worker* other = MakeWorker("Other");
            // Resumed after w's routine in the next pass, so w ticks once more before the stop.
            other->StartRoutine([](Worker& target) -> Routine {
                co_await WaitFrame();
                target.StopRoutine(target.handle);
            }(*w));
            Frames(1);
            EXPECT_EQ(w->ticks, 4);
        }
        const int ticks = w->ticks;
        Frames(3);
        EXPECT_EQ(w->ticks, ticks);
        EXPECT_EQ(engine.RoutineCount(), 0u);
        w->StopRoutine(w->handle);  // stopping again is harmless
        engine.Destroy(&w->Object());
        Frames(1);
    }
}

TEST_F(RoutineTest, RoutineEndsWithItsOwner) {
    Worker* killer = MakeWorker("Killer");
    Worker* doomed = MakeWorker("Doomed");
    Worker* hidden = MakeWorker("Hidden");
    // Both waits end in frame 18; the killer comes first in the pass and destroys the owner of
    // the second, which must then not run.
    killer->StartRoutine([](Engine& e, GameObject* target) -> Routine {
        co_await Wait(pt::GameSeconds(0.3f));
        e.Destroy(target);
    }(engine, &doomed->Object()));
    doomed->StartRoutine(doomed->WaitOnce(0.3f));
    doomed->StartRoutine(doomed->Ticking());
    hidden->StartRoutine(hidden->Ticking());
    Frames(15);
    EXPECT_EQ(doomed->ticks, 16);
    hidden->Object().SetActive(false);  // an inactive owner's routines pause
    Frames(5);
    EXPECT_EQ(engine.RoutineCount(), 1u);
    Frames(60);  // ASan reports a resumed routine of the freed owner here
    EXPECT_EQ(Take(), (Entries{"Doomed:start@0"}));
    EXPECT_EQ(hidden->ticks, 16);
    hidden->Object().SetActive(true);
    Frames(1);
    EXPECT_EQ(hidden->ticks, 17);
}

TEST_F(RoutineTest, RoutinesEndWithTheSceneThatOwnsThem) {
    engine.RegisterScene(0, [](Engine& e) { e.CreateObject("Scene0")->AddComponent<Worker>(); });
    engine.RegisterScene(1, [](Engine&) {});
    engine.LoadSceneNow(0);
    Worker* w = engine.FindObjectOfType<Worker>();
    w->StartRoutine(w->Ticking());
    w->StartRoutine(w->WaitOnce(1));
    Frames(1);
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    Frames(90);  // ASan reports any resumption of the freed behaviour
    EXPECT_EQ(Take(), (Entries{"Scene0:start@0"}));
}

TEST_F(RoutineTest, RoutineStartedInsideAnotherWaitsLikeAnyOther) {
    Worker* w = MakeWorker("W");
    w->StartRoutine([](Worker& self) -> Routine {
        co_await WaitFrame();
        self.Note("outer");
        self.StartRoutine(self.WaitOnce(0));  // its first step runs here, within the outer resumption
        self.StartRoutine(self.WaitOnce(1));
        self.Note("outer again");
    }(*w));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"W:outer@1", "W:start@1", "W:start@1", "W:outer again@1"}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"W:end@2"}));
    Frames(58);
    EXPECT_EQ(Take(), (Entries{}));
    Frames(1);
    EXPECT_EQ(Take(), (Entries{"W:end@61"}));
}

}  // namespace
}  // namespace pt
