// The saves of the driver's commands that run frames, on a store file in a data directory: spaced
// by the store's clock while the frames run, each a whole frame's end state, and nothing left
// waiting once the command is answered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/HeadlessGame.h"
#include "driver/Driver.h"
#include "platform/Behaviour.h"
#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "session/DataDirStore.h"
#include "session/GameSession.h"

namespace {

// Saves its frame number twice a frame: from its per-frame hook and from a routine, which runs
// later in the same frame. A commit made between the two would hold two different numbers.
class FrameSaver : public pt::Behaviour {
    PT_BEHAVIOUR(FrameSaver)
public:
    int32_t frames = 0;
    double* clock = nullptr;  // the store's clock, moved on by `step` each frame
    double step = 0;

    void Reflect(pt::Fields& f) override { f.Scene("frames", frames); }
    void OnLoad() override { StartRoutine(Late()); }
    void Update() override {
        ++frames;
        *clock += step;
        Save("early");
    }

private:
    void Save(const char* key) {
        GetEngine().Store().SetInt(key, frames);
        GetEngine().Store().Save();
    }
    pt::Routine Late() {
        for (;;) {
            co_await pt::WaitFrame();
            Save("late");
        }
    }
};

class DriverSavesTest : public ::testing::Test {
protected:
    // One directory per process: ctest runs this fixture's tests side by side.
    DriverSavesTest() : dir(std::filesystem::temp_directory_path() / ("pt-driver-saves-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        GameSession::Options o;
        std::string error;
        o.storage = DataDirStore::Open(dir.string(), false, error);
        EXPECT_NE(o.storage, nullptr) << error;
        o.simulatedStartUtcMicros = HeadlessGame::kStartUtcMicros;
        o.seed = 1;
        o.registerScenes = false;
        o.storeClock = [this] { return now; };
        session = GameSession::Open(std::move(o));
        session->Engine().RegisterScene(90, [this](pt::Engine& e) {
            saver = e.CreateObject("Saver")->AddComponent<FrameSaver>();
            saver->clock = &now;
        });
        session->Start(90);
        session->Store().SetCommitWatcher([this](bool done, bool) {
            if (done) return;
            const pt::StoredValues& v = session->Store().Values();
            const auto value = [&](const char* key) {
                const auto it = v.find(key);
                return it == v.end() ? pt::StoredValue::Text("absent") : it->second;
            };
            commits.push_back({value("early"), value("late"), pt::StoredValue::Int(saver->frames)});
        });
        out = std::tmpfile();
        driver = std::make_unique<Driver>(*session, pt::RealSeconds(1.0 / 60), out);
    }
    ~DriverSavesTest() override {
        driver.reset();
        session.reset();
        std::fclose(out);
        std::filesystem::remove_all(dir);
    }

    void Run(const std::string& line) {
        std::string error;
        ASSERT_TRUE(driver->Run(line, error)) << line << ": " << error;
    }
    // The store file as another connection reads it.
    pt::StoredValues OnDisk() const {
        pt::StoredValues values;
        std::string detail;
        EXPECT_EQ(pt::SqliteStoreBackend::ReadFile((dir / pt::SqliteStoreBackend::kFileName).string(), values, detail),
                  pt::SqliteStoreBackend::FileState::Valid)
            << detail;
        return values;
    }
    // Every commit held the end of one frame: both saves of the frame the game had reached.
    void ExpectWholeFrames() const {
        for (const auto& c : commits) {
            EXPECT_EQ(c[0], c[1]) << "a commit between the two saves of a frame";
            EXPECT_EQ(c[0], c[2]) << "a commit of another frame's saves";
        }
    }

    std::filesystem::path dir;
    double now = 100;
    std::unique_ptr<GameSession> session;
    FrameSaver* saver = nullptr;
    std::vector<std::vector<pt::StoredValue>> commits;
    std::FILE* out = nullptr;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverSavesTest, FramesRunBackToBackCommitBySpacingAndLeaveNothingWaiting) {
    // A clock that stands still: frames far faster than real time. The first frame commits, the
    // rest wait for the end of the command.
    Run("frames 600");
    EXPECT_EQ(commits.size(), 2u);
    EXPECT_EQ(OnDisk(), session->Store().Values()) << "the answered command left saves waiting";
    EXPECT_EQ(OnDisk().at("late"), pt::StoredValue::Int(600));
    ExpectWholeFrames();

    // Frames of 1/256 s of the clock: every fifth is the first 1/60 s after a commit, and the
    // command's last frame is one of them, so nothing is left for the end.
    saver->step = 1.0 / 256;
    commits.clear();
    Run("seconds 10");
    EXPECT_EQ(commits.size(), 120u);
    EXPECT_EQ(OnDisk(), session->Store().Values());
    ExpectWholeFrames();

    commits.clear();
    Run("until FrameSaver.frames >= 1502 max 60");
    EXPECT_EQ(commits.size(), 61u) << "every fifth of the 302 frames, then what the last two held";
    EXPECT_EQ(OnDisk(), session->Store().Values());
    EXPECT_EQ(OnDisk().at("early"), pt::StoredValue::Int(1502));
    ExpectWholeFrames();
}

TEST_F(DriverSavesTest, FramesAtRealSpeedCommitEveryFrame) {
    saver->step = 1.0 / 60;
    for (int i = 0; i < 5; ++i) session->Engine().RunFrame();
    EXPECT_EQ(commits.size(), 5u);
    // No clock passes at all: the window still commits every frame it runs.
    saver->step = 0;
    for (int i = 0; i < 5; ++i) session->Engine().RunFrame();
    EXPECT_EQ(commits.size(), 10u);
    EXPECT_EQ(OnDisk().at("late"), pt::StoredValue::Int(10));
    ExpectWholeFrames();
}

}  // namespace

namespace {

// What the game writes is durable before the driver answers and before it waits; what the
// driver's own `store set` writes is no save, as its command language says, until a save comes.
TEST_F(DriverSavesTest, TheGamesWritesAreCommittedBeforeAnAnswerAndStoreSetWaitsForASave) {
    session->Store().SetInt("game", 7);  // as a behaviour writes, asking for the frame's save
    Run("store set marker int 1");
    EXPECT_TRUE(OnDisk().count("game"));
    EXPECT_FALSE(OnDisk().count("marker"));
    Run("store get marker");
    EXPECT_FALSE(OnDisk().count("marker"));
    Run("store save");
    EXPECT_TRUE(OnDisk().count("marker"));
}

}  // namespace
