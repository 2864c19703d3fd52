// The store's files attacked before the game opens them: what cannot be written, what is not a file, what leads out of
// the data directory, and what only looks damaged. Each case says one line, keeps what the player saved and saves
// again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "reliability/StoreReader.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they lie on disk, so an offset such as 18 in a case below is the
// file's own offset. A path that cannot be opened gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes are written out before the next statement opens the file.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Works through a connection of its own, past the game's store, to put in rows the store itself
// would not write. It is closed again before the store under test opens the file. A failed ASSERT
// leaves only this helper, not the calling test.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Attack::make takes the fixture by reference while the fixture is parameterised over Attack, so
// one of the two has to be declared ahead.
class StoreAttackTest;

struct Attack {
    const char* name;
    // Runs after SetUp, when the data directory exists but holds no store. A case that needs a
    // saved game therefore makes one first, and a case without one expects Gold to be 0.
    std::function<void(StoreAttackTest&)> make;
    const char* line;              // found in the one line the store says at open
    const char* asideTag;          // a file named settings.db*.TAG-... appears; null for none
    bool keepsThePlayers;          // the player's Gold (5000) is what the game starts with
    const char* untouched;         // a path outside the data directory that must keep its bytes; may be null
    bool saidAtEveryOpen = false;  // what stays (a row left alone) is said again at the next open
};

class StoreAttackTest : public ::testing::TestWithParam<Attack> {
public:
    // The file outside lies beside the data directory, not in it, and exists before any case links
    // to it. The sink is set last and holds this fixture, so every line logged from here on lands
    // in lines.
    void SetUp() override {
        data = dir.Path() + "/data";
        db = data + "/settings.db";
        outside = dir.Path() + "/outside";
        fs::create_directories(data);
        WriteBytes(outside, "");
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink writes into a member of this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { pt::Log::ResetSink(); }

    // Each call builds a new store over the same directory, which is how the tests play the next
    // start of the game.
    std::unique_ptr<pt::SettingsStore> Open() {
        return std::make_unique<pt::SettingsStore>(std::make_unique<pt::SqliteStoreBackend>(data));
    }
    // The store is destroyed on return, so a case changes the files of a game that has ended, not
    // of one still running.
    void SavePlayers() {
        auto store = Open();
        store->SetFloat("Gold", 5000);
        store->SetString("START_FIRST_TIME", "1");
        ASSERT_TRUE(store->Save());
    }
    // The player's store with its last saves still in the -wal, as after a killed game.
    void SavePlayersLeavingTheLog() {
        // Closing the last connection normally makes SQLite fold the -wal into the database and
        // delete it. The store therefore runs in another directory, and its files are copied while
        // it is still open.
        const std::string elsewhere = dir.Path() + "/running";
        auto store = std::make_unique<pt::SettingsStore>(std::make_unique<pt::SqliteStoreBackend>(elsewhere));
        store->SetString("START_FIRST_TIME", "1");
        store->SetFloat("Gold", 5000);
        ASSERT_TRUE(store->Save());
        // A second commit on top of the first: when its frame is damaged, the log still holds the
        // 5000 to fall back to.
        store->SetFloat("Gold", 7000);
        ASSERT_TRUE(store->Save());
        fs::copy_file(elsewhere + "/settings.db", db);
        fs::copy_file(elsewhere + "/settings.db-wal", db + "-wal");
    }
    // The dot before the tag and the dash after it make the whole tag match, whichever of the
    // store's files was moved: settings.db and settings.db-shm both count.
    std::vector<std::string> Aside(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(data))
            if (entry.path().filename().string().find("." + tag + "-") != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

    ScratchDir dir;
    std::string data, db, outside;
    std::vector<std::string> lines;
};

TEST_P(StoreAttackTest, OneLineNothingLostAndSavesWorkAfter) {
    const Attack& a = GetParam();
    a.make(*this);
    // Read after the attack and before the store opens, so that a difference at the end can only
    // come from the store's own work.
    const std::string outsideBefore = Bytes(outside);
    // Preparing a case may have opened stores too; what they logged does not count towards the one
    // line.
    lines.clear();

    auto store = Open();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
    EXPECT_NE(lines[0].find(a.line), std::string::npos) << lines[0];
    EXPECT_EQ(store->GetFloat("Gold"), a.keepsThePlayers ? 5000 : 0);
    // All the tags are checked, so a file set aside under the wrong tag fails as well. The null
    // test comes first because a std::string must not be built from a null pointer.
    for (const char* tag : {"damaged", "unwritable", "not-a-file", "leftover"}) {
        const bool wanted = a.asideTag && std::string(a.asideTag) == tag;
        EXPECT_EQ(Aside(tag).size(), wanted ? 1u : 0u) << tag;
    }

    // 6000 is neither the player's 5000 nor the 0 of a new store, so reading it back below proves
    // that this save reached the disk.
    store->SetFloat("Gold", 6000);
    ASSERT_TRUE(store->Save());
    store.reset();
    // symlink_status does not follow links, so a settings.db that is still a link fails here even
    // when its target is a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db)));
    EXPECT_EQ(ReadStoreFile(db).integrity, "ok");
    lines.clear();
    // The temporary store lives until the end of this statement, so its opening lines are in
    // before they are counted.
    EXPECT_EQ(Open()->GetFloat("Gold"), 6000);
    EXPECT_EQ(lines.size(), a.saidAtEveryOpen ? 1u : 0u);
    EXPECT_EQ(Bytes(outside), outsideBefore);
    if (a.untouched) {
        EXPECT_TRUE(fs::exists(a.untouched));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAttackTest,
    ::testing::Values(
        Attack{"DamagedWriteVersionByte",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   std::string bytes = Bytes(at.db);
                   // Offset 18 of the SQLite header is the write version. A value above 2 lets
                   // SQLite read the file but not write it, so Gold can still be recovered
                   // although saving in place is impossible.
                   bytes[18] = 3;
                   WriteBytes(at.db, bytes);
               },
               "cannot be written", "unwritable", true, nullptr},
        Attack{"ShmIsADirectory",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   fs::create_directory(at.db + "-shm");
               },
               "settings.db-shm is a directory; moved it to", "not-a-file", true, nullptr},
        Attack{"StoreIsADirectory", [](StoreAttackTest& at) { fs::create_directory(at.db); },
               "settings.db is a directory; moved it to", "not-a-file", false, nullptr},
        Attack{"StoreLinksToDevNull", [](StoreAttackTest& at) { fs::create_symlink("/dev/null", at.db); },
               "settings.db is a symbolic link; moved it to", "not-a-file", false, "/dev/null"},
        Attack{"StoreLinksOutOfTheDataDir", [](StoreAttackTest& at) { fs::create_symlink(at.outside, at.db); },
               "settings.db is a symbolic link; moved it to", "not-a-file", false, nullptr},
        Attack{"WalLinksOutOfTheDataDir",
               [](StoreAttackTest& at) {
                   // A log written through this link would change the file outside, which the byte
                   // comparison at the end of the test would show.
                   at.SavePlayers();
                   fs::create_symlink(at.outside, at.db + "-wal");
               },
               "settings.db-wal is a symbolic link; moved it to", "not-a-file", true, nullptr},
        Attack{"ShmLinksOutOfTheDataDir",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   fs::create_symlink(at.outside, at.db + "-shm");
               },
               "settings.db-shm is a symbolic link; moved it to", "not-a-file", true, nullptr},
        Attack{"GarbageJournalBesideTheWalStore",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   // One repeated byte cannot form the header of a rollback journal, so there is
                   // nothing in it to roll back.
                   WriteBytes(at.db + "-journal", std::string(3000, '\x5a'));
               },
               "a leftover rollback journal lay beside the WAL store", "leftover", true, nullptr},
        Attack{"RowOfAnUnknownKind",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   // The kinds in use are 0 to 2. The row stays in the file, so the same line
                   // comes again at the second open.
                   Sql(at.db, "INSERT INTO kv VALUES('FromANewerGame', 7, NULL, NULL)");
               },
               "1 row(s) the game does not know, left alone and not read (the first under key \"FromANewerGame\")",
               nullptr, true, nullptr, true},
        Attack{"IntegerBeyondItsKind",
               [](StoreAttackTest& at) {
                   at.SavePlayers();
                   // One more than 2147483647, the largest 32-bit int: it fits SQLite's 64-bit
                   // column but not the value that kind 1 stands for.
                   Sql(at.db, "INSERT INTO kv VALUES('big', 1, NULL, 2147483648)");
               },
               "row(s) the game does not know", nullptr, true, nullptr, true},
        Attack{"DamagedWal",
               [](StoreAttackTest& at) {
                   at.SavePlayersLeavingTheLog();
                   // The last commit's page: Gold 7000 is lost, 5000 before it stays.
                   std::string wal = Bytes(at.db + "-wal");
                   // The file ends with the page of its last frame, and a page is at least 512
                   // bytes, so 100 from the end is inside it. XOR with a nonzero value is sure to
                   // change the byte, which breaks the frame's checksum, and SQLite takes no frame
                   // from there on.
                   wal[wal.size() - 100] ^= 0x55;
                   WriteBytes(at.db + "-wal", wal);
               },
               "settings.db-wal is damaged (frame", "damaged", true, nullptr},
        Attack{"EmptyStoreFile", [](StoreAttackTest& at) { WriteBytes(at.db, ""); },
               "settings.db is empty (0 bytes): no saved game in it, starting a new one", nullptr, false, nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

// A row the game does not know stays in the file through later saves: it may be a newer game's.
TEST_F(StoreAttackTest, AnUnknownRowOutlivesTheSaves) {
    // Run with TEST_F, the fixture has no parameter here, so GetParam must not be called.
    SavePlayers();
    Sql(db, "INSERT INTO kv VALUES('FromANewerGame', 7, NULL, NULL)");
    auto store = Open();
    store->SetFloat("Gold", 1);
    ASSERT_TRUE(store->Save());
    store.reset();
    const FileState file = ReadStoreFile(db);
    // Stops the test when the row is gone, since the next line follows the pointer.
    ASSERT_NE(file.Find("FromANewerGame"), nullptr);
    EXPECT_EQ(file.Find("FromANewerGame")->kind, 7);
}

}  // namespace
