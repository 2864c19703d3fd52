// The real game under reads, writes and locks that fail on demand (the fault shim, tests/shim/):
// the player's store is never written over, failing saves are on screen, and no second writer plays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"

namespace fs = std::filesystem;

namespace {

class DiskFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.Path() + "/data";
        db = data + "/settings.db";
        rules = dir.Path() + "/rules";
        std::ofstream(rules) << "";
    }
    // A returning player's store, made by a run without faults.
    void SaveAGame(float gold) {
        std::ofstream(dir.Path() + "/setup") << "store set START_FIRST_TIME string 1\nstore set Gold float " << gold
                                             << "\nstore set SHAFTS_COUNT int 3\nstore save\n";
        ChildProcess setup({"--headless", "--data-dir", data, "--seed", "1"}, out, err, dir.Path() + "/setup");
        ASSERT_EQ(setup.Wait(), 0) << ProcessRunner::ReadFile(err);
    }
    // The game with the shim preloaded, its faults read from `rules` while it runs, its commands
    // from a FIFO the test writes as it goes.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args = {}) {
        fs::remove(fifo);
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::vector<std::string> all = {"--headless", "--data-dir", data, "--seed", "1"};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<ChildProcess>(all, out, err, fifo, ChildProcess::Limits{}, ShimEnv());
    }
    std::vector<std::string> ShimEnv() const {
        return {std::string("LD_PRELOAD=") + PT_FAULT_SHIM, "PT_FAULTS_FILE=" + rules,
                "ASAN_OPTIONS=verify_asan_link_order=0"};
    }
    void Rules(const std::string& text) {
        // A new file each time, so its change is seen however fast it comes.
        std::ofstream(rules + ".new") << text;
        fs::rename(rules + ".new", rules);
    }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(ProcessRunner::ReadFile(out));
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }
    bool WaitForLines(size_t count) const {
        for (int i = 0; i < 3000; ++i) {
            if (OutLines().size() >= count) return true;
            usleep(10'000);
        }
        return false;
    }
    std::vector<std::string> Kept(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(data))
            if (const std::string name = entry.path().filename().string();
                name.starts_with("settings.db." + tag + "-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    ScratchDir dir;
    std::string data, db, rules;
    std::string out = dir.Path() + "/out", err = dir.Path() + "/err", fifo = dir.Path() + "/in";
};

// A read that fails once is read again: the player's game plays, nothing is set aside.
TEST_F(DiskFaultTest, AReadThatFailsOnceIsReadAgain) {
    SaveAGame(1234.5f);
    Rules("read EIO 1 settings.db\n");
    auto game = Start();
    std::ofstream(fifo) << "get GoldManager.CurrentGold\nstore get SHAFTS_COUNT\nquit\n";
    EXPECT_EQ(game->Wait(), 0) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(OutLines(), (std::vector<std::string>{"1234.5", "3"}));
    EXPECT_TRUE(Kept("unreadable").empty());
}

// A store that stays unreadable is kept untouched under a name of its own, the notice names it,
// and the fresh game goes into a new file: the player's gold and floors are never saved over.
TEST_F(DiskFaultTest, AStoreThatStaysUnreadableIsKeptAndTheFreshGameSavedBesideIt) {
    SaveAGame(1234.5f);
    const std::string bytes = ProcessRunner::ReadFile(db);
    Rules("read EIO -1 settings.db\n");
    auto game = Start();
    std::ofstream commands(fifo);
    commands << "scene\n" << std::flush;
    ASSERT_TRUE(WaitForLines(1)) << ProcessRunner::ReadFile(err);
    // The fresh game's own file reads and writes as any.
    Rules("");
    commands << "seconds 1\nframes 1\nget StoreNotice.NoticePanel.active\nget StoreNotice.NoticeText.text\n"
                "get GoldManager.CurrentGold\nquit\n"
             << std::flush;
    commands.close();
    EXPECT_EQ(game->Wait(), 0) << ProcessRunner::ReadFile(err);
    const std::vector<std::string> kept = Kept("unreadable");
    ASSERT_EQ(kept.size(), 1u) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(ProcessRunner::ReadFile(kept[0]), bytes);
    const std::vector<std::string> lines = OutLines();
    ASSERT_EQ(lines.size(), 4u) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(lines[1], "true");
    EXPECT_NE(lines[2].find("could not be read"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(fs::path(kept[0]).filename().string()), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "200");
    EXPECT_EQ(ReadStoreFile(kept[0]).Float("Gold"), 1234.5f);
    EXPECT_EQ(ReadStoreFile(kept[0]).Int("SHAFTS_COUNT"), 3);
    // A first run's own keys, in a file of its own.
    const FileState fresh = ReadStoreFile(db);
    EXPECT_EQ(fresh.Int("TOTAL_OFFLINE"), 12);
    EXPECT_EQ(fresh.Find("SHAFTS_COUNT"), nullptr);
}

// While saves fail the notice says so with its cause and goes after the next save that works;
// a save that fails at the close is said even right after another failure line, and the exit
// status says so.
TEST_F(DiskFaultTest, FailingSavesAreOnScreenAndAFailedCloseIsReported) {
    SaveAGame(1000.0f);
    auto game = Start();
    std::ofstream commands(fifo);
    commands << "seconds 1\nget StoreNotice.NoticePanel.active\n" << std::flush;
    ASSERT_TRUE(WaitForLines(1));
    Rules("write ENOSPC -1 settings.db\n");
    commands << "call GoldManager.AddGold 5\nframes 1\nget StoreNotice.NoticeText.text\n" << std::flush;
    ASSERT_TRUE(WaitForLines(2)) << ProcessRunner::ReadFile(err);
    Rules("");
    commands << "call GoldManager.AddGold 5\nframes 1\nget StoreNotice.NoticePanel.active\n" << std::flush;
    ASSERT_TRUE(WaitForLines(3)) << ProcessRunner::ReadFile(err);
    Rules("write ENOSPC -1 settings.db\n");
    commands << "call GoldManager.AddGold 5\nframes 1\ncall GoldManager.AddGold 5\nquit\n" << std::flush;
    commands.close();
    EXPECT_EQ(game->Wait(), 2) << ProcessRunner::ReadFile(err);
    const std::vector<std::string> lines = OutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "false");
    EXPECT_EQ(lines[1], "Progress is not being saved: the disk is full");
    EXPECT_EQ(lines[2], "false");
    const std::string errors = ProcessRunner::ReadFile(err);
    EXPECT_NE(errors.find("pizza-tower: progress since the last save that worked was not saved"), std::string::npos)
        << errors;
    // The close's failure has its own line, though the one before came within the minute.
    size_t failed = 0;
    std::istringstream all(errors);
    for (std::string line; std::getline(all, line);) failed += line.starts_with("store: save failed") ? 1 : 0;
    EXPECT_EQ(failed, 3u) << errors;
    EXPECT_EQ(ReadStoreFile(db).Float("Gold"), 1010.0f);
}

// A new game on a full disk: no empty settings.db is left behind for the next start to take for
// a store with no game in it, and the lines say the disk is full.
TEST_F(DiskFaultTest, ANewGameOnAFullDiskLeavesNoEmptyStore) {
    Rules("write ENOSPC -1 settings.db\n");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto game = Start();
        std::ofstream(fifo) << "seconds 1\ncall GoldManager.AddGold 5\nquit\n";
        EXPECT_EQ(game->Wait(), 2) << ProcessRunner::ReadFile(err);
        const std::string errors = ProcessRunner::ReadFile(err);
        EXPECT_NE(errors.find("the disk is full"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("is empty (0 bytes)"), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(db)) << errors;
    }
    Rules("");
    auto game = Start();
    std::ofstream(fifo) << "call GoldManager.AddGold 5\nquit\n";
    EXPECT_EQ(game->Wait(), 0) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(ReadStoreFile(db).Float("Gold"), 205.0f);
}

// The snapshot an import keeps first, on a full disk: the line says the disk is full, and
// nothing is imported.
TEST_F(DiskFaultTest, ASnapshotOnAFullDiskSaysTheDiskIsFull) {
    SaveAGame(1000.0f);
    const std::string bytes = ProcessRunner::ReadFile(db);
    Rules("write ENOSPC -1 .snapshot-\nfsync ENOSPC -1 .snapshot-\n");
    const std::string save = dir.Path() + "/import.txt";
    std::ofstream(save) << "pizza-tower-save 1\nfloat \"Gold\" 5\nend 1\n";
    ChildProcess import({"saves", "--data-dir", data, "import", save}, out, err, "/dev/null", ChildProcess::Limits{},
                        ShimEnv());
    EXPECT_EQ(import.Wait(), 2);
    const std::string errors = ProcessRunner::ReadFile(err);
    EXPECT_NE(errors.find("the disk is full"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("disk I/O error (SQLite code 10)\n"), std::string::npos) << errors;
    EXPECT_EQ(ProcessRunner::ReadFile(db), bytes);
}

// A restore that fails, whether while the chosen snapshot is copied aside or while the store is
// replaced, leaves the game as it was.
TEST_F(DiskFaultTest, AFailedRestoreLeavesTheGameAsItWas) {
    SaveAGame(1000.0f);
    // The 1000-gold game becomes snapshot 1 as another replaces it.
    const std::string save = dir.Path() + "/import.txt";
    std::ofstream(save) << "pizza-tower-save 1\nfloat \"Gold\" 5\nend 1\n";
    ChildProcess import({"saves", "--data-dir", data, "import", save}, out, err, "/dev/null");
    ASSERT_EQ(import.Wait(), 0) << ProcessRunner::ReadFile(err);
    const std::string bytes = ProcessRunner::ReadFile(db);
    // The working copy beside the store, then the store's own log, which its one transaction writes.
    for (const char* rule : {"write ENOSPC -1 .import-\n", "write ENOSPC -1 settings.db-wal\n"}) {
        Rules(rule);
        ChildProcess restore({"saves", "--data-dir", data, "restore", "1"}, out, err, "/dev/null",
                             ChildProcess::Limits{}, ShimEnv());
        EXPECT_EQ(restore.Wait(), 2) << rule;
        const std::string errors = ProcessRunner::ReadFile(err);
        EXPECT_TRUE(errors.starts_with("pizza-tower saves: restore: ")) << errors;
        EXPECT_TRUE(errors.ends_with("; nothing was restored\n") || errors.ends_with("; the game is as it was\n"))
            << errors;
        EXPECT_EQ(ProcessRunner::ReadFile(db), bytes) << rule;
        EXPECT_EQ(ReadStoreFile(db).Float("Gold"), 5.0f) << rule;
    }
    // The failure at the store kept the game first, so the 1000-gold one is now snapshot 2.
    Rules("");
    ChildProcess restore({"saves", "--data-dir", data, "restore", "2"}, out, err, "/dev/null");
    ASSERT_EQ(restore.Wait(), 0) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(ReadStoreFile(db).Float("Gold"), 1000.0f);
}

// Where the directory cannot be locked, no writer can be sure it is alone: each is refused at
// once with one line, and the store is as it was.
TEST_F(DiskFaultTest, WithoutLocksEveryWriterIsRefused) {
    SaveAGame(1000.0f);
    const std::string bytes = ProcessRunner::ReadFile(db);
    Rules("flock ENOLCK\n");
    const std::string save = dir.Path() + "/import.txt";
    std::ofstream(save) << "pizza-tower-save 1\nfloat \"Gold\" 5\nend 1\n";
    const std::vector<std::vector<std::string>> writers = {
        {"--headless", "--data-dir", data},
        {"simulate", "--hours", "0.01", "--data-dir", data},
        {"saves", "--data-dir", data, "import", save},
    };
    for (const auto& args : writers) {
        SCOPED_TRACE(args[0]);
        ChildProcess writer(args, out, err, "/dev/null", ChildProcess::Limits{}, ShimEnv());
        EXPECT_EQ(writer.Wait(), 2);
        const std::string errors = ProcessRunner::ReadFile(err);
        EXPECT_NE(errors.find("No locks available"), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(ProcessRunner::ReadFile(db), bytes);
    }
}

}  // namespace
