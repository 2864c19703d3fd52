/*
 * Checks that a game session ends and starts again cleanly, and that a data directory carries its
 * store from one session to the next. The session tests drive a headless game and look at its
 * input, ads, clock and commit count after a reopen or a repeated close. The directory tests open
 * real paths under the system's temporary directory, with the process id in each name so that test
 * processes running at once do not share them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/HeadlessGame.h"
#include "platform/Input.h"
#include "session/DataDirStore.h"
#include "session/GameSession.h"

namespace {

TEST(GameSession, RestartLeavesNothingOfTheClosedAppBehind) {
    HeadlessGame game;
    game.Seconds(3);
    pt::Input& input = game.engine.GetInput();
    input.Apply({pt::PointerEvent::Kind::Down, {500, 500}});
    input.SetKey(pt::Key::S, true);
    game.Ads().CreateBanner("unit", "banner");
    game.store.SetInt("probe", 7);
    // Read just before reopening, because the difference below must be exactly 60 s, or 60,000,000
    // microseconds: starting again may add no time of its own.
    const int64_t before = game.clock.NowUtcMicros();

    game.session->Reopen(pt::RealSeconds(60));

    EXPECT_FALSE(input.PointerHeld()) << "a reopened app has no finger on the screen";
    EXPECT_FALSE(input.KeyHeld(pt::Key::S));
    for (const auto& [slot, state] : game.Ads().Status()) EXPECT_NE(state, "showing") << slot;
    EXPECT_EQ(game.backend->Saved().count("probe"), 1u) << "closing saved the store";
    EXPECT_EQ(game.clock.NowUtcMicros() - before, 60'000'000) << "the time away passed on the clock";
    EXPECT_EQ(game.engine.ActiveScene(), 0);
}

TEST(GameSession, CloseEndsTheSceneOnceHoweverOftenItIsCalled) {
    HeadlessGame game;
    game.Seconds(1);
    game.session->Close();
    // Counted after the first close, so that close's own saving is left out and one further commit
    // by either later call fails the test.
    const int commits = game.backend->Commits();
    game.session->Close();
    game.session->Finish();
    EXPECT_EQ(game.backend->Commits(), commits) << "a second close saved again";
}

TEST(DataDirStore, RefusesAPathThatIsAFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pt-session-not-a-dir-" + std::to_string(getpid()));
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the store is opened on its path.
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_EQ(DataDirStore::Open(file.string(), false, error), nullptr);
    EXPECT_EQ(error, "--data-dir " + file.string() + " is not a directory");
    std::filesystem::remove(file);
}

TEST(DataDirStore, PlaysTheStoreInTheDirectoryAcrossSessions) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pt-session-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    for (int run = 0; run < 2; ++run) {
        GameSession::Options o;
        std::string error;
        o.storage = DataDirStore::Open(dir.string(), false, error);
        ASSERT_NE(o.storage, nullptr) << error;
        o.simulatedStartUtcMicros = HeadlessGame::kStartUtcMicros;
        o.seed = 3;
        // The options are moved away here, so each run builds its own, with a newly opened store.
        auto session = GameSession::Open(std::move(o));
        session->Start();
        if (run == 0) {
            session->Store().SetInt("probe", 41);
        } else {
            EXPECT_EQ(session->Store().GetInt("probe", 0), 41) << "the first session's close saved to disk";
        }
        session->Finish();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
