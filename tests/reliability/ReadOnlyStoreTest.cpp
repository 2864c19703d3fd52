// A store the game may read but not write, played by a user the permissions apply to (nobody, when the tests run as
// root): the player's game is played, never thrown away, and nothing is written over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

class ReadOnlyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.Path() + "/data";
        db = data + "/settings.db";
        const ProcessResult seeded =
            ProcessRunner::Run({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-01T12:00:00"},
                               "store set START_FIRST_TIME string 1\nstore set Gold float 4321\nstore set SHAFTS_COUNT "
                               "int 3\nstore save\n",
                               dir.Path());
        ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
        if (geteuid() == 0) {
            user = kNobody;
            ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
            for (const auto& entry : fs::recursive_directory_iterator(data))
                ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chown(data.c_str(), kNobody, kNobody), 0);
        }
        fifo = dir.Path() + "/in";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    }
    std::string Out() const { return ProcessRunner::ReadFile(dir.Path() + "/out"); }
    std::string Err() const { return ProcessRunner::ReadFile(dir.Path() + "/err"); }
    bool WaitForOutput() const {
        for (int i = 0; i < 3000 && Out().empty(); ++i) usleep(10'000);
        return !Out().empty();
    }

    ScratchDir dir;
    std::string data, db, fifo;
    std::optional<uid_t> user;
};

// The directory is made writable again while the game runs: its first-run values (or any
// others) must still not land on the player's store.
TEST_F(ReadOnlyStoreTest, AReadOnlyDataDirectoryPlaysThePlayersGameAndWritesNothing) {
    ASSERT_EQ(chmod(data.c_str(), 0555), 0);
    ChildProcess game({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-02T12:00:00"},
                      dir.Path() + "/out", dir.Path() + "/err", fifo, {.fileSize = std::nullopt, .user = user});
    std::ofstream commands(fifo);
    commands << "get GoldManager.CurrentGold\n" << std::flush;
    ASSERT_TRUE(WaitForOutput()) << Err();
    EXPECT_EQ(Out(), "4321\n");
    chmod(data.c_str(), 0755);
    commands << "call GoldManager.AddGold 5\nframes 30\nstore save\nquit\n" << std::flush;
    commands.close();
    EXPECT_EQ(game.Wait(), 0) << Err();
    const std::string err = Err();
    EXPECT_NE(err.find("store: the data directory " + data +
                       " cannot be written (Permission denied): playing the saved game read-only; nothing of this "
                       "game will be kept"),
              std::string::npos)
        << err;
    const FileState after = ReadStoreFile(db);
    EXPECT_EQ(after.Float("Gold"), 4321);
    EXPECT_EQ(after.Int("SHAFTS_COUNT"), 3);
}

// A mode-444 store in a writable directory: kept aside, and the game goes on saving in a new
// store that starts from its values.
TEST_F(ReadOnlyStoreTest, AStoreFileThatCannotBeWrittenIsKeptAsideAndPlayGoesOnInACopy) {
    ASSERT_EQ(chmod(db.c_str(), 0444), 0);
    ChildProcess game({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-02T12:00:00"},
                      dir.Path() + "/out", dir.Path() + "/err", fifo, {.fileSize = std::nullopt, .user = user});
    std::ofstream commands(fifo);
    commands << "get GoldManager.CurrentGold\ncall GoldManager.AddGold 5\nstore save\nquit\n" << std::flush;
    commands.close();
    EXPECT_EQ(game.Wait(), 0) << Err();
    EXPECT_EQ(Out(), "4321\n");
    EXPECT_NE(Err().find("cannot be written"), std::string::npos) << Err();
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(data))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("settings.db.unwritable-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadStoreFile(aside[0]).Float("Gold"), 4321);
    const FileState now = ReadStoreFile(db);
    EXPECT_EQ(now.Float("Gold"), 4326);
    EXPECT_EQ(now.Int("SHAFTS_COUNT"), 3);
}

}  // namespace
