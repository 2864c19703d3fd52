// Tests of the store's snapshots: whole consistent copies, the newest ten kept, nothing half made left behind.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/SqliteStoreBackend.h"
#include "session/StoreSnapshotJob.h"
#include "session/StoreSnapshots.h"

namespace {

namespace fs = std::filesystem;
using pt::SqliteStoreBackend;
using pt::StoredValue;
using pt::StoredValues;
using Reason = StoreSnapshots::Reason;

class StoreSnapshotsTest : public ::testing::Test {
protected:
    std::string Data() const { return home.Path() + "/data"; }
    std::string SnapshotDir() const { return Data() + "/snapshots"; }

    // The game's own connection, left open as a running game leaves it.
    SqliteStoreBackend& Game() {
        if (!game) {
            game = std::make_unique<SqliteStoreBackend>(Data());
            StoredValues ignored;
            std::string error;
            EXPECT_TRUE(game->Load(ignored, error)) << error;
        }
        return *game;
    }
    void Save(const StoredValues& changed, bool deleteAll = false) {
        std::string error;
        ASSERT_TRUE(Game().Commit(changed, {}, deleteAll, error)) << error;
    }
    // Twelve hourly snapshots numbered 1 to 12, each of the store holding its number as "Gold".
    void TakeTwelve(const StoreSnapshots& snapshots) {
        for (int gold = 1; gold <= 12; ++gold) {
            Save({{"Gold", StoredValue::Float(static_cast<float>(gold))}});
            StoreSnapshots::Entry made;
            std::string error;
            ASSERT_TRUE(snapshots.Take(Reason::Hourly, made, error)) << error;
            EXPECT_EQ(made.sequence, static_cast<uint64_t>(gold));
        }
    }
    static StoredValues Read(const std::string& path) {
        StoredValues values;
        std::string detail;
        EXPECT_EQ(SqliteStoreBackend::ReadFile(path, values, detail), SqliteStoreBackend::FileState::Valid) << detail;
        return values;
    }
    std::set<std::string> FilesIn(const std::string& dir) const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename().string());
        return names;
    }

    ScratchDir home;
    std::unique_ptr<SqliteStoreBackend> game;
};

// Saves of a running game sit in its WAL until a checkpoint: the copy must have them, and be a
// file of its own that reads without a WAL or shared memory beside it.
TEST_F(StoreSnapshotsTest, ACopyHoldsEverySavedValueAndStandsAlone) {
    const StoreSnapshots snapshots(Data());
    std::string error;
    EXPECT_EQ(snapshots.Begin(Reason::Hourly, error), nullptr);
    EXPECT_EQ(error, "there is no saved game at " + Data() + "/settings.db");

    const StoredValues values = {{"Gold", StoredValue::Float(-0.0f)},
                                 {"SHAFTS_COUNT", StoredValue::Int(4)},
                                 {"SHAFT0", StoredValue::Text("line\nbreak ü")}};
    Save(values);
    StoreSnapshots::Entry made;
    ASSERT_TRUE(snapshots.Take(Reason::BeforeImport, made, error)) << error;
    EXPECT_EQ(made.sequence, 1u);
    EXPECT_EQ(made.reason, Reason::BeforeImport);
    EXPECT_NEAR(static_cast<double>(made.takenUtcSeconds), static_cast<double>(time(nullptr)), 60);
    const auto listed = snapshots.List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, made.path);
    EXPECT_EQ(listed[0].takenUtcSeconds, made.takenUtcSeconds);
    EXPECT_EQ(listed[0].reason, Reason::BeforeImport);

    EXPECT_TRUE(Read(made.path) == values);
    EXPECT_EQ(FilesIn(SnapshotDir()), std::set<std::string>{fs::path(made.path).filename().string()});
    // A file SQLite sees in rollback mode: opening it needs nothing beside it.
    std::ifstream file(made.path, std::ios::binary);
    char header[20];
    file.read(header, sizeof header);
    EXPECT_EQ(header[18], 1);
    EXPECT_EQ(header[19], 1);
}

// Rotation deletes by number, the oldest first, and only files that are snapshots.
TEST_F(StoreSnapshotsTest, KeepsTheNewestTen) {
    fs::create_directories(SnapshotDir());
    const std::set<std::string> foreign = {"notes.txt", "snapshot-1-now-hourly.db", "snapshot-000000-x.db"};
    for (const std::string& name : foreign) std::ofstream(SnapshotDir() + "/" + name) << "mine";
    const StoreSnapshots snapshots(Data());
    TakeTwelve(snapshots);
    const auto listed = snapshots.List();
    ASSERT_EQ(listed.size(), StoreSnapshots::kKept);
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].sequence, 12 - i);
        EXPECT_TRUE(Read(listed[i].path).at("Gold") == StoredValue::Float(static_cast<float>(12 - i))) << i;
    }
    const std::set<std::string> files = FilesIn(SnapshotDir());
    EXPECT_EQ(files.size(), StoreSnapshots::kKept + foreign.size());
    for (const std::string& name : foreign) EXPECT_EQ(files.count(name), 1u) << name;
}

// Names the game does not give hide nothing: never numbered after, never listed, never
// rotated, and the newest snapshot the game made is number 1. At the end of the range the kept
// ones are numbered again from 1, in their order.
TEST_F(StoreSnapshotsTest, ForgedNamesHideNothingAndNumbersStayInRange) {
    struct Case {
        const char* name;
        std::string planted;  // in snapshots/, holding a copy of a store
        bool listed;          // a name of the game's own form
        uint64_t firstMade;   // the number the next snapshot gets
    };
    const Case cases[] = {
        {"19 digits", "snapshot-999999999999999999-20250102T140311Z-hourly.db", false, 1},
        {"7 digits", "snapshot-1000000-20250102T140311Z-hourly.db", false, 1},
        {"number 0", "snapshot-000000-20250102T140311Z-hourly.db", false, 1},
        {"the last number", "snapshot-999999-20250102T140311Z-hourly.db", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        fs::remove_all(Data());
        Save({{"Gold", StoredValue::Float(7.0f)}});
        game.reset();  // closed, so the file itself holds the store
        fs::create_directories(SnapshotDir());
        fs::copy_file(Data() + "/settings.db", SnapshotDir() + "/" + c.planted);
        const StoreSnapshots snapshots(Data());
        std::vector<std::string> ignored;
        EXPECT_EQ(snapshots.List(&ignored).size(), c.listed ? 1u : 0u);
        EXPECT_EQ(ignored.size(), c.listed ? 0u : 1u);
        for (int gold = 1; gold <= 11; ++gold) {
            Save({{"Gold", StoredValue::Float(static_cast<float>(gold))}});
            StoreSnapshots::Entry made;
            std::string error;
            ASSERT_TRUE(snapshots.Take(Reason::Hourly, made, error)) << error;
            EXPECT_LE(made.sequence, StoreSnapshots::kMaxSequence);
            if (gold == 1) {
                EXPECT_EQ(made.sequence, c.firstMade);
            }
            // The newest one made is number 1 of the list.
            const auto listed = snapshots.List();
            ASSERT_FALSE(listed.empty());
            EXPECT_EQ(listed.front().path, made.path);
            EXPECT_TRUE(Read(listed.front().path).at("Gold") == StoredValue::Float(static_cast<float>(gold)));
        }
        EXPECT_EQ(snapshots.List().size(), StoreSnapshots::kKept);
        // Left alone, never rotated away.
        EXPECT_EQ(fs::exists(SnapshotDir() + "/" + c.planted), !c.listed);
    }
}

// Files merely named as snapshots, with numbers above the real ones: they neither set the next
// number nor count among the ten kept, so no real snapshot is deleted for them, and they stay.
TEST_F(StoreSnapshotsTest, FilesThatAreNotSnapshotsPushNoRealOneOut) {
    fs::create_directories(SnapshotDir());
    const std::string foreign = SnapshotDir() + "/snapshot-900003-20300101T000000Z-hourly.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(key, value)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::vector<std::pair<std::string, std::string>> planted = {
        {SnapshotDir() + "/snapshot-900001-20300101T000000Z-hourly.db", "not a store"},
        {SnapshotDir() + "/snapshot-900002-20300101T000000Z-before-import.db", ""},
        {foreign, ProcessRunner::ReadFile(foreign)},
    };
    for (const auto& [path, bytes] : planted) std::ofstream(path, std::ios::binary) << bytes;
    const StoreSnapshots snapshots(Data());
    TakeTwelve(snapshots);
    std::vector<float> kept;
    for (const auto& entry : snapshots.List())
        if (StoreSnapshots::WhyNotASnapshot(entry.path).empty()) kept.push_back(*Read(entry.path).at("Gold").FloatIf());
    EXPECT_EQ(kept, (std::vector<float>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    for (const auto& [path, bytes] : planted) EXPECT_EQ(ProcessRunner::ReadFile(path), bytes) << path;
}

// The game goes on saving between the copy's steps; the copy is still one moment of one game.
TEST_F(StoreSnapshotsTest, ACopyIsTheStoreAsItWasWhenItBegan) {
    StoredValues before;
    for (int i = 0; i < 200; ++i) before.emplace("key" + std::to_string(i), StoredValue::Text(std::string(2000, 'a')));
    before.emplace("Gold", StoredValue::Float(100));
    Save(before);

    std::string error;
    std::unique_ptr<StoreSnapshotJob> job = StoreSnapshots(Data()).Begin(Reason::Hourly, error);
    ASSERT_NE(job, nullptr) << error;
    ASSERT_EQ(job->Step(error), StoreSnapshotJob::State::Copying) << "the store must take several steps to copy";
    Save({{"Gold", StoredValue::Float(200)}, {"Another game", StoredValue::Int(1)}}, true);
    int steps = 1;
    StoreSnapshotJob::State state;
    // Bounded: a copy that restarted at every save would never end.
    while ((state = job->Step(error)) == StoreSnapshotJob::State::Copying && steps < 1000) {
        ++steps;
        Save({{"Gold", StoredValue::Float(static_cast<float>(300 + steps))}});
    }
    ASSERT_EQ(state, StoreSnapshotJob::State::Done) << error;
    EXPECT_GT(steps, 2);
    EXPECT_TRUE(Read(job->Made().path) == before);
}

// A copy dropped half way (the game closed) removes its file; one that a dead process left is
// cleaned up by the next copy, while a live process's copy in progress is left alone.
TEST_F(StoreSnapshotsTest, LeavesNoHalfMadeFilesBehind) {
    StoredValues big;
    for (int i = 0; i < 200; ++i) big.emplace("key" + std::to_string(i), StoredValue::Text(std::string(2000, 'b')));
    Save(big);
    const StoreSnapshots snapshots(Data());
    std::string error;
    {
        std::unique_ptr<StoreSnapshotJob> job = snapshots.Begin(Reason::Hourly, error);
        ASSERT_NE(job, nullptr) << error;
        ASSERT_EQ(job->Step(error), StoreSnapshotJob::State::Copying);
        // The copy and its journal, both under a temporary name.
        const std::set<std::string> during = FilesIn(SnapshotDir());
        EXPECT_FALSE(during.empty());
        for (const std::string& name : during) EXPECT_TRUE(name.starts_with(".snapshot-")) << name;
    }
    EXPECT_TRUE(FilesIn(SnapshotDir()).empty());

    // Above any pid the kernel hands out, so no such process.
    const std::string dead = ".snapshot-999999999-1.tmp", alive = ".snapshot-" + std::to_string(getppid()) + "-1.tmp";
    std::ofstream(SnapshotDir() + "/" + dead) << "half";
    std::ofstream(SnapshotDir() + "/" + dead + "-journal") << "half";
    std::ofstream(SnapshotDir() + "/" + alive) << "in progress";
    StoreSnapshots::Entry made;
    ASSERT_TRUE(snapshots.Take(Reason::Hourly, made, error)) << error;
    EXPECT_EQ(FilesIn(SnapshotDir()), (std::set<std::string>{alive, fs::path(made.path).filename().string()}));
}

}  // namespace
