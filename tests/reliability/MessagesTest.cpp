// Messages at the extremes: what an error line echoes, what a failed snapshot and an empty reference say.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "common/ProcessRunner.h"
#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/Ref.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "session/StoreSnapshotJob.h"
#include "session/StoreSnapshots.h"

namespace {

struct Echo {
    const char* name;
    std::string line;   // the script line
    std::string shown;  // the whole error line
};

// A script line is echoed in its error line with its control bytes escaped (a NUL cut the
// message short) and cut to 200 bytes (a 200 MB token was echoed whole).
TEST(MessagesTest, ErrorLinesEscapeAndCutWhatTheyEcho) {
    const std::string x300(300, 'x');
    const Echo cases[] = {
        {"NUL in a command", std::string("get\0Gold", 8), "error: line 1: unknown command 'get\\x00Gold'\n"},
        {"escape sequence", "frames \x1b[2J", "error: line 1: frames: '\\x1b[2J' is not a whole number of frames\n"},
        {"long command", "z" + x300,
         "error: line 1: unknown command 'z" + std::string(199, 'x') + "... (301 bytes)'\n"},
        {"long number", "frames " + std::string(1'000'000, '9'),
         "error: line 1: frames: '" + std::string(200, '9') + "... (1000000 bytes)' is not a whole number of frames\n"},
        {"long expression", "get A" + x300 + "\x01",
         "error: line 1: unexpected '\\x01' in 'A" + std::string(199, 'x') + "... (302 bytes)'\n"},
    };
    ScratchDir home;
    for (const Echo& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult r = ProcessRunner::Run({"--headless", "--data-dir", home.Path() + "/d", "--seed", "1"},
                                                   c.line + "\n", home.Path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.shown);
    }
}

// The copy's disk fills up half way: the line says so, not "not an error".
TEST(MessagesTest, AFailedSnapshotNamesItsCause) {
    ScratchDir home;
    const std::string data = home.Path() + "/data";
    {
        pt::SqliteStoreBackend game(data);
        pt::StoredValues values;
        std::string error;
        ASSERT_TRUE(game.Load(values, error)) << error;
        for (int i = 0; i < 200; ++i)
            values.emplace("key" + std::to_string(i), pt::StoredValue::Text(std::string(2000, 'a')));
        ASSERT_TRUE(game.Commit(values, {}, false, error)) << error;
    }
    std::string error;
    std::unique_ptr<StoreSnapshotJob> job = StoreSnapshots(data).Begin(StoreSnapshots::Reason::Hourly, error);
    ASSERT_NE(job, nullptr) << error;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    StoreSnapshotJob::State state;
    for (int steps = 0; (state = job->Step(error)) == StoreSnapshotJob::State::Copying && steps < 1000; ++steps) {
    }
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(state, StoreSnapshotJob::State::Failed);
    EXPECT_EQ(error.find("not an error"), std::string::npos) << error;
    EXPECT_TRUE(error.find("disk I/O error") != std::string::npos || error.find("disk is full") != std::string::npos)
        << error;
}

class UsesAnEmptyReference final : public pt::Behaviour {
    PT_BEHAVIOUR(UsesAnEmptyReference)
public:
    pt::Ref<pt::Camera> view;
    void Update() override { view->Object(); }
};

// The fault says which class held the reference, which hook ran and on which object.
TEST(MessagesTest, AnEmptyReferenceSaysWhereItWasUsed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>());
    pt::SimulatedClock clock(1'700'000'000'000'000);
    pt::HeadlessAdService ads;
    pt::Engine engine(store, clock, ads, 1);
    engine.SetFrameTime(pt::RealSeconds(1.0f / 60.0f));
    pt::GameObject* tower = engine.CreateObject("Tower", nullptr);
    pt::GameObject* floor = engine.CreateObject("Floor 2", tower);
    floor->AddBehaviour(std::make_unique<UsesAnEmptyReference>());
    EXPECT_DEATH(
        {
            engine.RunFrame();
            engine.RunFrame();
        },
        "engine: a reference to pt::Camera is empty in UsesAnEmptyReference's Update on Tower/Floor 2: a scene "
        "reference was not set or its target is gone");
}

}  // namespace
