// The store under a full disk and a file deleted or replaced while the game runs: one log line, play goes on, nothing
// saved is lost.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"

namespace fs = std::filesystem;

namespace {

class StorageFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.Path() + "/data";
        db = data + "/settings.db";
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { pt::Log::ResetSink(); }

    std::unique_ptr<pt::SettingsStore> Open() {
        return std::make_unique<pt::SettingsStore>(std::make_unique<pt::SqliteStoreBackend>(data));
    }
    static void RemoveStoreFiles(const std::string& path) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    }

    ScratchDir dir;
    std::string data, db;
    std::vector<std::string> lines;
};

// What happens to the file while the game holds it open; after it, the next save must hold
// every value saved before as well as the new one.
enum class Swap { Deleted, ReplacedByAnotherStore, ReplacedByGarbage };

class FileSwapTest : public StorageFaultTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(FileSwapTest, NextSaveHoldsEverythingWithOneLogLine) {
    // Another game's store, to stand in for an old copy put back by hand.
    {
        auto other =
            std::make_unique<pt::SettingsStore>(std::make_unique<pt::SqliteStoreBackend>(dir.Path() + "/other"));
        other->SetFloat("Gold", 1);
        other->SetString("Stale", "from the other game");
        ASSERT_TRUE(other->Save());
    }
    auto store = Open();
    store->SetFloat("Gold", 1500);
    store->SetString("SHAFT0", "10_5_1_12_0_2_3_12_12");
    store->SetInt("SHAFTS_COUNT", 2);
    ASSERT_TRUE(store->Save());
    store->SetFloat("Gold", 1600);
    ASSERT_TRUE(store->Save());

    switch (GetParam()) {
        case Swap::Deleted:
            RemoveStoreFiles(db);
            break;
        case Swap::ReplacedByAnotherStore:
            RemoveStoreFiles(db);
            fs::copy_file(dir.Path() + "/other/settings.db", db);
            break;
        case Swap::ReplacedByGarbage:
            RemoveStoreFiles(db);
            std::ofstream(db) << std::string(5000, 'x');
            break;
    }
    lines.clear();
    store->SetInt("SHAFTS_COUNT", 3);
    EXPECT_TRUE(store->Save());
    store->SetFloat("Gold", 1700);
    EXPECT_TRUE(store->Save());

    const std::string swapLine =
        "store: settings file " + db + " was deleted or replaced while the game ran; saving every value into a new one";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], swapLine);
    // Garbage is also moved aside, which says so on a line of its own.
    EXPECT_EQ(lines.size(), GetParam() == Swap::ReplacedByGarbage ? 2u : 1u);

    store.reset();
    const FileState file = ReadStoreFile(db);
    EXPECT_EQ(file.integrity, "ok");
    EXPECT_EQ(file.Float("Gold"), 1700);
    EXPECT_EQ(file.Int("SHAFTS_COUNT"), 3);
    EXPECT_EQ(file.Text("SHAFT0"), "10_5_1_12_0_2_3_12_12");
    // Never two games mixed in one file.
    EXPECT_EQ(file.Find("Stale"), nullptr);
    EXPECT_EQ(file.values.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSwapTest,
                         ::testing::Values(Swap::Deleted, Swap::ReplacedByAnotherStore, Swap::ReplacedByGarbage));

// A full disk, made with a file size limit on the running game (soft, so the test can lift
// it again with prlimit). The store was made by an earlier run.
class FullDiskTest : public StorageFaultTest {
protected:
    void SetUp() override {
        StorageFaultTest::SetUp();
        // A returning player's store.
        std::ofstream(fifo) << "store set START_FIRST_TIME string 1\nstore set Gold float 1234\nstore save\n";
        ChildProcess setup({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-01T12:00:00"}, out,
                           err, fifo);
        ASSERT_EQ(setup.Wait(), 0) << ProcessRunner::ReadFile(err);
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> l;
        std::istringstream in(ProcessRunner::ReadFile(out));
        for (std::string s; std::getline(in, s);) l.push_back(s);
        return l;
    }
    bool WaitForLines(size_t count) const {
        for (int i = 0; i < 3000; ++i) {
            if (OutLines().size() >= count) return true;
            usleep(10'000);
        }
        return false;
    }
    std::vector<std::string> MovedAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename().string().find("damaged") != std::string::npos) found.push_back(entry.path());
        return found;
    }
    std::string out = dir.Path() + "/out", err = dir.Path() + "/err", fifo = dir.Path() + "/in";
};

// Full while playing: each failed save is one log line, play goes on, and once space is back
// the next save holds every change made meanwhile.
TEST_F(FullDiskTest, FillingUpDuringPlayLosesNothingOnceSpaceIsBack) {
    // Room for the file, its shared memory and a few WAL frames: saves begin to fail mid-play.
    ChildProcess game({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-02T12:00:00"}, out, err,
                      fifo, {.fileSize = 48 * 1024, .user = std::nullopt});
    std::ofstream commands(fifo);
    ASSERT_TRUE(commands.is_open());
    std::string play = "until GameDataManager.GameIsStarted == true max 30\n";
    for (int i = 0; i < 40; ++i) play += "call GoldManager.AddGold 25\nframes 2\n";
    commands << play << "get GoldManager.CurrentGold\n" << std::flush;
    ASSERT_TRUE(WaitForLines(2)) << ProcessRunner::ReadFile(err);
    const std::string errWhileFull = ProcessRunner::ReadFile(err);
    EXPECT_NE(errWhileFull.find("store: save failed"), std::string::npos) << errWhileFull;
    std::istringstream errLines(errWhileFull);
    // Game lines may come between; the store says nothing but its failed saves.
    for (std::string line; std::getline(errLines, line);)
        if (line.starts_with("store:")) {
            EXPECT_TRUE(line.starts_with("store: save failed")) << line;
        }
    const float held = std::strtof(OutLines()[1].c_str(), nullptr);
    EXPECT_LT(ReadStoreFile(db).Float("Gold"), held) << "the disk never filled up";

    rlimit unlimited{};
    ASSERT_EQ(prlimit(game.Pid(), RLIMIT_FSIZE, nullptr, &unlimited), 0);
    unlimited.rlim_cur = unlimited.rlim_max;
    ASSERT_EQ(prlimit(game.Pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0) << std::strerror(errno);
    commands << "call GoldManager.AddGold 1\nquit\n" << std::flush;
    commands.close();
    ASSERT_EQ(game.Wait(), 0) << ProcessRunner::ReadFile(err);
    // Dozens of failed saves within the minute: one line for them, and one once they work again
    // (a line per save made 1,278 lines an hour).
    size_t failedLines = 0, workAgain = 0;
    std::istringstream all(ProcessRunner::ReadFile(err));
    for (std::string line; std::getline(all, line);) {
        failedLines += line.starts_with("store: save failed") ? 1 : 0;
        workAgain += line.starts_with("store: saves work again") ? 1 : 0;
    }
    EXPECT_EQ(failedLines, 1u);
    EXPECT_EQ(workAgain, 1u);
    const FileState after = ReadStoreFile(db);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.Float("Gold"), held + 1);
    EXPECT_TRUE(MovedAside().empty());
}

// Full before the game starts: the store cannot even be read. The player's file is never taken
// for a damaged one, and never written over by the fresh game the start plays instead: it is
// kept untouched under a name of its own, and the close says nothing of this game was saved.
TEST_F(FullDiskTest, FullAtStartKeepsThePlayersFile) {
    const std::string bytes = ProcessRunner::ReadFile(db);
    const float gold = ReadStoreFile(db).Float("Gold");
    ASSERT_GT(gold, 0);
    ChildProcess game({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-02T12:00:00"}, out, err,
                      fifo, {.fileSize = 3000, .user = std::nullopt});
    std::ofstream commands(fifo);
    commands << "frames 30\nget GoldManager.CurrentGold\nquit\n" << std::flush;
    commands.close();
    EXPECT_EQ(game.Wait(), 2) << ProcessRunner::ReadFile(err);
    EXPECT_TRUE(MovedAside().empty()) << ProcessRunner::ReadFile(err);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(data))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("settings.db.unreadable-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << ProcessRunner::ReadFile(err);
    EXPECT_EQ(ProcessRunner::ReadFile(kept[0]), bytes);
    EXPECT_EQ(ReadStoreFile(kept[0]).Float("Gold"), gold);
    EXPECT_NE(ProcessRunner::ReadFile(err).find("kept it untouched as " + kept[0]), std::string::npos)
        << ProcessRunner::ReadFile(err);
}

// A new player on a disk already full: the store is made at the first save, so that save is
// where it shows. It fails with the store's one line (never a silent loss), play goes on, and
// once space is back the next save holds everything the game kept meanwhile.
TEST_F(FullDiskTest, FullAtAFirstStartFailsTheFirstSaveAndLosesNothing) {
    fs::remove_all(data);
    ChildProcess game({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-02T12:00:00"}, out, err,
                      fifo, {.fileSize = 3000, .user = std::nullopt});
    std::ofstream commands(fifo);
    ASSERT_TRUE(commands.is_open());
    commands << "until GameDataManager.GameIsStarted == true max 30\ncall GoldManager.AddGold 25\nstore save\n"
             << "get GoldManager.CurrentGold\n"
             << std::flush;
    ASSERT_TRUE(WaitForLines(2)) << ProcessRunner::ReadFile(err);
    const std::string errWhileFull = ProcessRunner::ReadFile(err);
    EXPECT_NE(errWhileFull.find("store: save failed"), std::string::npos) << errWhileFull;
    const float held = std::strtof(OutLines()[1].c_str(), nullptr);
    ASSERT_GT(held, 0);
    EXPECT_NE(ReadStoreFile(db).Float("Gold"), held) << "the save did not fail";

    rlimit unlimited{};
    ASSERT_EQ(prlimit(game.Pid(), RLIMIT_FSIZE, nullptr, &unlimited), 0);
    unlimited.rlim_cur = unlimited.rlim_max;
    ASSERT_EQ(prlimit(game.Pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0) << std::strerror(errno);
    commands << "store save\nquit\n" << std::flush;
    commands.close();
    ASSERT_EQ(game.Wait(), 0) << ProcessRunner::ReadFile(err);
    const std::string errAll = ProcessRunner::ReadFile(err);
    EXPECT_NE(errAll.find("store: saves work again"), std::string::npos) << errAll;
    const FileState after = ReadStoreFile(db);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.Float("Gold"), held);
    EXPECT_TRUE(MovedAside().empty());
}

}  // namespace
