// Tests of the desktop settings file: round trips, damaged files, failing saves and killed processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
// then fails instead of throwing.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content and creates a missing file, but not a missing directory: callers that
// write before any store was opened create dataDir first.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same count and seed give the same bytes in each run, so a failure can be repeated. Different
// seeds keep a database and its journal from holding equal content.
std::string RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A fatal assertion returns from this helper only, and the calling code goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    // The message stays null when the SQL succeeds, and sqlite3_free accepts null, so no check is
    // needed.
    sqlite3_free(message);
    sqlite3_close(db);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Without SQLITE_OPEN_CREATE a missing file is an error here. With it, SQLite would make a new
    // empty database, and that would pass the check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // The statement must be finalized before sqlite3_close, which refuses to close a
        // connection that still has one. Finalizing null does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Collects the four bytes of one number, because read may return fewer than asked. Returns false
// at the end of the pipe or on an error, and value may then be partly overwritten, so callers copy
// it only after true.
bool ReadFull(int fd, int32_t& value) {
    char* at = reinterpret_cast<char*>(&value);
    size_t left = sizeof value;
    while (left > 0) {
        const ssize_t got = read(fd, at, left);
        if (got <= 0) return false;
        at += got;
        left -= static_cast<size_t>(got);
    }
    return true;
}

// Gives each test a temporary directory of its own and collects the log lines, so tests can check
// both what the file holds and how much was said about it.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pt-store-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Two levels that do not exist yet: opening must create them.
        dataDir = root + "/share/pizza-tower/";
        dbPath = dataDir + "settings.db";
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed; TearDown does that first.
        Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }

    void TearDown() override {
        Log::ResetSink();
        std::error_code ec;
        // A test may have left a directory without write permission, as the 0555 case does when it
        // stops early. The owner's rights are added back first, or remove_all could not delete
        // what lies inside.
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root, ec);
    }

    // Each call builds a new backend on the same directory, so what a second store shows has come
    // through the file and not from the first store's memory.
    std::unique_ptr<SettingsStore> Open() {
        return std::make_unique<SettingsStore>(std::make_unique<SqliteStoreBackend>(dataDir));
    }

    // Waits for a forked child that had to end by SIGKILL.
    static void ExpectKilled(pid_t child) {
        int status = 0;
        // The assertions return from this helper only, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that found a fault ends by _exit with a small code instead of the signal. The
        // raw status carries that code in its second byte: _exit(2) prints as 512.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    }

    // Paths moved aside, each named once without its journal suffix.
    std::vector<std::string> DamagedFiles() const {
        // The set joins a database and its journals into one entry: names ending in "damaged-X"
        // and "damaged-X-wal" both become "damaged-X". It also gives the result a sorted order.
        std::set<std::string> found;
        // With an error code a missing directory yields no entries instead of throwing, so the
        // result is then empty.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
            std::string path = entry.path().string();
            if (!entry.path().filename().string().starts_with("settings.db.damaged-")) continue;
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                if (path.ends_with(suffix)) path.resize(path.size() - std::string(suffix).size());
            }
            found.insert(path);
        }
        return {found.begin(), found.end()};
    }

    // The directory from mkdtemp, without a trailing slash. dataDir does end in one, so that file
    // names can be appended to it directly.
    std::string root;
    std::string dataDir;
    std::string dbPath;
    // The log lines received since SetUp or the last clear(). Tests compare the exact count, so
    // one additional message fails them too.
    std::vector<std::string> lines;
};

TEST_F(SqliteStoreTest, EveryKindRoundTripsBitExactThroughTheFile) {
    // The length is passed explicitly, because the constructor would otherwise stop at the NUL and
    // keep only "a".
    std::string withNul("a\0b", 3);
    // The expected content, and also the input of the loop below. The keys include an empty one,
    // quotes with SQL in them, and bytes that are not UTF-8. The floats include values that a
    // detour through decimal text or a plain == could lose, such as -0, a subnormal and NaNs with
    // different bits.
    const StoredValues values = {
        {"", StoredValue::Text("empty key")},
        {"'); DROP TABLE kv; --", StoredValue::Text("x'); DELETE FROM kv; --")},
        {"Elevetor", StoredValue::Text("0.5_1_1_304_3_1_0_2_627")},
        {"empty", StoredValue::Text("")},
        {"nul", StoredValue::Text(withNul)},
        {"utf8 ключ", StoredValue::Text("pizza \xF0\x9F\x8D\x95")},
        {"not utf8", StoredValue::Text("\xff\xfe")},
        {"long", StoredValue::Text(std::string(100000, 'x'))},
        {"int max", StoredValue::Int(INT32_MAX)},
        {"int min", StoredValue::Int(INT32_MIN)},
        {"int zero", StoredValue::Int(0)},
        {"int -1", StoredValue::Int(-1)},
        {"float 0.1", StoredValue::Float(0.1f)},
        {"float -0", StoredValue::Float(-0.0f)},
        {"float subnormal", StoredValue::Float(std::bit_cast<float>(0x00000001u))},
        {"float max", StoredValue::Float(std::bit_cast<float>(0x7f7fffffu))},
        {"float inf", StoredValue::Float(std::bit_cast<float>(0x7f800000u))},
        {"float -inf", StoredValue::Float(std::bit_cast<float>(0xff800000u))},
        {"float nan payload", StoredValue::Float(std::bit_cast<float>(0x7fc00123u))},
        {"float negative nan", StoredValue::Float(std::bit_cast<float>(0xffc00000u))},
        {"float top bit pattern", StoredValue::Float(std::bit_cast<float>(0xffffffffu))},
        {"number text", StoredValue::Text("1.0000000000000002e+20")},
    };
    {
        auto store = Open();
        for (const auto& [key, value] : values) {
            // The loop stores "number text" as ordinary text first. The SetNumberText call after
            // it replaces that with a double: near 1e20 neighbouring doubles are 16384 apart, so
            // 1e20 + 16384 is the very next one, and it takes all 17 digits of
            // 1.0000000000000002e+20 to tell them apart.
            if (const std::string* text = value.TextIf()) store->SetString(key, *text);
            if (const int32_t* number = value.IntIf()) store->SetInt(key, *number);
            if (const float* real = value.FloatIf()) store->SetFloat(key, *real);
        }
        // Kept as the number until the commit makes its text.
        store->SetNumberText("number text", 1e20 + 16384);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(fs::is_directory(dataDir));
    auto reopened = Open();
    EXPECT_EQ(reopened->Values(), values);  // StoredValue compares floats by bit pattern
    // Compared as bits because a NaN is not equal to itself, and because the payload 0x123 has to
    // survive as well.
    EXPECT_EQ(std::bit_cast<uint32_t>(reopened->GetFloat("float nan payload")), 0x7fc00123u);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
}

TEST_F(SqliteStoreTest, DeletesAndDeleteAllPersistAcrossReopen) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Save());
        // A delete and an overwrite go into the same save, on top of rows that an earlier save has
        // already put in the file.
        store->DeleteKey("b");
        store->SetInt("c", 30);
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Values(), (StoredValues{{"a", StoredValue::Int(1)}, {"c", StoredValue::Int(30)}}));
        // Order matters within one save: Gold is set after DeleteAll and must survive it, while
        // "a" and "c" from the file must go.
        store->DeleteAll();
        store->SetFloat("Gold", 200.0f);
        ASSERT_TRUE(store->Save());
    }
    {
        auto store = Open();
        EXPECT_EQ(store->Values(), (StoredValues{{"Gold", StoredValue::Float(200.0f)}}));
        // This time nothing follows DeleteAll, so the save has only the removal to carry, and the
        // reopened store must be empty.
        store->DeleteAll();
        ASSERT_TRUE(store->Save());
    }
    EXPECT_TRUE(Open()->Values().empty());
    EXPECT_TRUE(lines.empty());
}

// A save that only sets keys to what the file holds writes nothing (no WAL frame); a changed
// key is written, also when it changes only in its bits (-0 after +0).
TEST_F(SqliteStoreTest, KeysSetAgainToTheirValueAreNotWrittenAgain) {
    auto store = Open();
    // Sets both keys in each call, whether or not they changed, and returns the size of the
    // write-ahead log. The store stays open throughout, because closing the last connection would
    // fold the log into the database and leave nothing to measure.
    const auto save = [&](float gold) {
        store->SetInt("a", 1);
        store->SetFloat("Gold", gold);
        EXPECT_TRUE(store->Save());
        return fs::file_size(dbPath + "-wal");
    };
    const auto first = save(0.0f);
    EXPECT_EQ(save(0.0f), first) << "an unchanged save wrote to the log";
    // -0.0f == 0.0f is true for floats, so a store that compared with == would skip this write and
    // lose the sign.
    const auto changed = save(-0.0f);
    EXPECT_GT(changed, first);
    StoredValues onDisk;
    std::string detail;
    // Reads the database while the store is still open, so the result comes from what was
    // committed and not from the store's memory.
    ASSERT_EQ(SqliteStoreBackend::ReadFile(dbPath, onDisk, detail), SqliteStoreBackend::FileState::Valid) << detail;
    EXPECT_EQ(onDisk, (StoredValues{{"Gold", StoredValue::Float(-0.0f)}, {"a", StoredValue::Int(1)}}));
    EXPECT_TRUE(lines.empty());
}

// Ways a data directory can refuse writes. Root ignores permission bits, so the chmod
// cases only run for other users; a file in the way of the directory works for root too.
struct UnwritableCase {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    const char* blocker;  // a file put at root + this path; null for a read-only directory instead
    bool savedBefore;     // a store already in the directory, which must not be taken for damaged
    // Without this, GoogleTest would print the parameter as raw bytes in its messages.
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritableDataDirTest : public SqliteStoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

// Opening logs one line in each case. Then the paths part: a directory with a readable store is
// played read-only and its saves report success, while without a store the saves fail, keep their
// values and go through once the obstacle is gone.
TEST_P(UnwritableDataDirTest, SavesFailWithOneLineEachAndSucceedOnceWritable) {
    const UnwritableCase& c = GetParam();
    if (!c.blocker && geteuid() == 0) GTEST_SKIP() << "running as root, which writes into read-only directories";
    if (c.savedBefore) {
        auto store = Open();
        store->SetString("kept", "from before");
        ASSERT_TRUE(store->Save());
    }
    std::function<void()> restore;
    if (!c.blocker) {
        fs::create_directories(dataDir);
        // 0555 still allows listing and entering the directory, so an existing store can be found
        // and read, but no file can be created in it.
        ASSERT_EQ(chmod(dataDir.c_str(), 0555), 0);
        restore = [this] { chmod(dataDir.c_str(), 0755); };
    } else {
        const std::string blocker = root + c.blocker;
        // For "/share" the parent is the existing temporary directory. For "/share/pizza-tower"
        // this creates "share", so that only the last step of the path is blocked.
        fs::create_directories(fs::path(blocker).parent_path());
        WriteBytes(blocker, "a file where the data directory should be");
        // The path is captured by value because the local string is gone by the time restore is
        // called.
        restore = [blocker] { fs::remove(blocker); };
    }
    // Drops what the preparation may have logged, so the counts below start with the opening of
    // the store under test.
    lines.clear();

    auto store = Open();
    EXPECT_EQ(lines.size(), 1u);
    if (c.savedBefore && !c.blocker) {
        // The player's game is played as saved, and nothing is written over it, even once the
        // directory can be written again.
        EXPECT_NE(lines[0].find("playing the saved game read-only; nothing of this game will be kept"),
                  std::string::npos)
            << lines[0];
        EXPECT_EQ(store->GetString("kept"), "from before");
        store->SetFloat("Gold", 250.0f);
        // Save returns true although nothing reaches the file: in read-only play there is no
        // failure to report again and again.
        EXPECT_TRUE(store->Save());
        restore();
        store->SetInt("SHAFTS_COUNT", 2);
        EXPECT_TRUE(store->Save());
        store.reset();
        // Neither Gold nor SHAFTS_COUNT may appear, although the second was set after the
        // directory had become writable.
        EXPECT_EQ(Open()->Values(), (StoredValues{{"kept", StoredValue::Text("from before")}}));
        EXPECT_TRUE(DamagedFiles().empty());
        return;
    }
    store->SetFloat("Gold", 250.0f);
    store->SetInt("SHAFTS_COUNT", 2);
    EXPECT_FALSE(store->Save());
    // The second failure within a minute of the first says nothing.
    EXPECT_FALSE(store->Save());
    // One line from opening and one from the first failed save; the second failed save adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("store: save failed", 0), 0u) << lines[1];
    // A failed save takes nothing away from the running game: the value can still be read from
    // memory.
    EXPECT_EQ(store->GetFloat("Gold"), 250.0f);

    restore();
    // The same store object must recover without being reopened. Nothing is set again before this
    // call, so it succeeds only with the changes kept from the failed saves.
    ASSERT_TRUE(store->Save());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("store: saves work again", 0), 0u) << lines[2];
    store.reset();

    StoredValues expected = {{"Gold", StoredValue::Float(250.0f)}, {"SHAFTS_COUNT", StoredValue::Int(2)}};
    if (c.savedBefore) expected.emplace("kept", StoredValue::Text("from before"));
    EXPECT_EQ(Open()->Values(), expected);
    EXPECT_TRUE(DamagedFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableDataDirTest,
                         ::testing::Values(UnwritableCase{"FileInThePath", "/share", false},
                                           UnwritableCase{"DataDirIsAFile", "/share/pizza-tower", false},
                                           UnwritableCase{"ReadOnlyEmptyDir", nullptr, false},
                                           UnwritableCase{"ReadOnlyDirWithAStore", nullptr, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SqliteStoreTest, SaveBlockedByAnotherWriterIsRetriedByTheNextSave) {
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without having to change anything, so the
    // store's save finds another writer in its way.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("a", 2);
    store->SetString("b", "two");
    // Deleting a key that does not exist joins the pending changes and must not disturb the later
    // retry.
    store->DeleteKey("missing");
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("store: save failed", 0), 0u) << lines[0];
    EXPECT_EQ(store->GetInt("a"), 2);
    // Ending the transaction releases the lock. It changed nothing, so the file still holds a = 1
    // at this point.
    EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // No setter runs between the failed save and this one, so a = 2 and b can only come from the
    // changes that stayed pending.
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(Open()->Values(), (StoredValues{{"a", StoredValue::Int(2)}, {"b", StoredValue::Text("two")}}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("store: saves work again", 0), 0u) << lines[1];
}

// A file that is not a valid store is renamed aside with its journals, bytes untouched.
class DamagedFileTest;
// Defined ahead of the fixture, which takes it as its parameter type. The forward declaration is
// enough because make only mentions the fixture by reference.
struct DamagedCase {
    const char* name;
    std::function<void(DamagedFileTest&)> make;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// The cases' functions stand outside the class and cannot reach the protected members of the base
// fixture, so the path and a way to fill the store are offered publicly here.
class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamagedCase> {
public:
    const std::string& Path() const { return dbPath; }
    void SaveSomeKeys(int count) {
        // The store is local, so it is closed on return and a case can then change the file
        // without a connection open on it.
        auto store = Open();
        for (int i = 0; i < count; ++i) store->SetString(std::string("key") + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store->Save());
    }
};

// Our own store, damaged inside: it is set aside as it is, what still reads of it goes on in a
// new store, and the screen is told where the old one is. A key whose byte flipped puts its row
// out of key order, which only the full integrity check sees.
struct RecoveredCase {
    const char* name;
    // Takes the file's bytes and returns the damaged ones. A plain function pointer is enough, as
    // the lambdas used for it capture nothing.
    std::string (*damage)(std::string bytes);
    // True when the damage leaves each row readable, so that the test can demand exact counts.
    // Otherwise it only asks that something was recovered.
    bool everyRowReads;
    friend void PrintTo(const RecoveredCase& c, std::ostream* os) { *os << c.name; }
};

class RecoveredStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<RecoveredCase> {};

TEST_P(RecoveredStoreTest, IsSetAsideAndWhatReadsGoesOn) {
    StoredValues saved;
    {
        auto store = Open();
        // The values alone take 300 * 60 = 18000 bytes, more than four blocks of 4096, so the case
        // that overwrites a whole block has a file large enough for it.
        for (int i = 0; i < 300; ++i) store->SetString("SHAFT" + std::to_string(i), std::string(60, 'v'));
        store->SetFloat("Gold", 1234.0f);
        ASSERT_TRUE(store->Save());
        saved = store->Values();
    }
    // The last connection's close folded the log into the file.
    ASSERT_FALSE(fs::exists(dbPath + "-wal"));
    // The undamaged bytes are read only after the first store is closed and its log is gone; until
    // then part of the content could still be in the log.
    const std::string before = GetParam().damage(ReadBytes(dbPath));
    WriteBytes(dbPath, before);
    lines.clear();

    auto store = Open();
    const std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(damaged[0]), before);
    EXPECT_NE(store->Notice().find("recovered from it, and it is kept as " + fs::path(damaged[0]).filename().string()),
              std::string::npos)
        << store->Notice();
    EXPECT_FALSE(store->Values().empty());
    // Counts the recovered rows that match a saved one in both key and value. count() is tested
    // first because at() throws for a key that was not saved.
    size_t same = 0;
    for (const auto& [key, value] : store->Values()) same += saved.count(key) && saved.at(key) == value;
    if (GetParam().everyRowReads) {
        EXPECT_EQ(store->Values().size(), saved.size());
        // There are 301 saved rows, 300 shafts and Gold. All 301 come back, but the one whose key
        // was altered matches no saved key, which leaves 300 equal ones.
        EXPECT_EQ(same, saved.size() - 1);
        EXPECT_EQ(store->GetString("SHAF\\"
                                   "150"),
                  std::string(60, 'v'));
    }
    // What was recovered is in the new store, which is sound.
    const StoredValues recovered = store->Values();
    // Closed first, so that the integrity check and the reopened store both see the finished file.
    store.reset();
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
    EXPECT_EQ(Open()->Values(), recovered);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoveredStoreTest,
                         ::testing::Values(RecoveredCase{"KeyOutOfOrder",
                                                         [](std::string bytes) {
                                                             // SHAF\150 sorts after SHAFT3..., so its row is out of
                                                             // order.
                                                             const size_t at = bytes.find("SHAFT150");
                                                             // Index 4 is the last letter of "SHAFT". 'T' is 0x54
                                                             // and the backslash 0x5c, so a single bit changes
                                                             // and the key keeps its length. If the key were not
                                                             // found, the bytes would stay intact and the test
                                                             // would fail for want of a damaged file.
                                                             if (at != std::string::npos) bytes[at + 4] = '\\';
                                                             return bytes;
                                                         },
                                                         true},
                                           RecoveredCase{"DamagedPage",
                                                         [](std::string bytes) {
                                                             // Overwrites the third block of 4096 bytes, offsets
                                                             // 8192 to 12287, and keeps the file's length. The
                                                             // rows in it are lost, so only part of the store can
                                                             // come back.
                                                             if (bytes.size() >= 4 * 4096u)
                                                                 bytes.replace(2 * 4096, 4096,
                                                                               std::string(4096, '\xab'));
                                                             return bytes;
                                                         },
                                                         false}),
                         [](const auto& c) { return std::string(c.param.name); });

// Unlike a damaged store of our own, these files give nothing to the new store. Each file that
// exists beforehand must turn up under the new name with the same bytes, and must stay that way
// while the new store is used.
TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    fs::create_directories(dataDir);
    GetParam().make(*this);
    // A case may have used a store to make its file, and lines from that do not count.
    lines.clear();
    std::map<std::string, std::string> before;  // suffix after "settings.db" -> bytes
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (fs::exists(dbPath + suffix)) before[suffix] = ReadBytes(dbPath + suffix);
    }
    // Guards against a case that makes no file at all, for which the loops over before would check
    // nothing.
    ASSERT_FALSE(before.empty());

    auto store = Open();
    EXPECT_TRUE(store->Values().empty());
    const std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("store: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("moved it to " + damaged[0]), std::string::npos) << lines[0];
    for (const auto& [suffix, bytes] : before) {
        SCOPED_TRACE(suffix);
        // Journals keep their suffix behind the new name, so the set still belongs together. When
        // only a "-wal" existed, damaged[0] is the name its database would have had, and appending
        // the suffix leads back to the journal.
        EXPECT_EQ(ReadBytes(damaged[0] + suffix), bytes);
    }

    // The new file works, and using it leaves the damaged one alone.
    store->SetFloat("Gold", 200.0f);
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(Open()->Values(), (StoredValues{{"Gold", StoredValue::Float(200.0f)}}));
    // Still the single line from the move: saving to the new file and opening it again must give
    // nothing to report.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(DamagedFiles(), damaged);
    for (const auto& [suffix, bytes] : before) EXPECT_EQ(ReadBytes(damaged[0] + suffix), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"RandomBytesWithAJournal",
                    [](DamagedFileTest& test) {
                        WriteBytes(test.Path(), RandomBytes(8192, 1));
                        WriteBytes(test.Path() + "-wal", RandomBytes(1000, 2));
                    }},
        DamagedCase{"TextFile", [](DamagedFileTest& test) { WriteBytes(test.Path(), "Gold=200\nHiLevel=3\n"); }},
        DamagedCase{"ForeignDatabase",
                    [](DamagedFileTest& test) {
                        // A sound SQLite database, but with another program's table in it: being
                        // readable by SQLite is not enough to be taken for a store.
                        Exec(test.Path(),
                             "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('ann', 3);");
                    }},
        DamagedCase{"NewerFormatVersion",
                    [](DamagedFileTest& test) {
                        test.SaveSomeKeys(3);
                        // Only the version number changes and the rows stay readable, so this
                        // shows that the number alone decides. The old file must be kept and not
                        // rewritten.
                        Exec(test.Path(), "PRAGMA user_version=2");
                    }},
        DamagedCase{"JournalWithoutItsDatabase",
                    [](DamagedFileTest& test) { WriteBytes(test.Path() + "-wal", RandomBytes(4096, 3)); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SqliteStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    fs::create_directories(dataDir);
    // SQLite itself accepts a file of zero bytes as an empty database, so this needs no moving
    // aside.
    WriteBytes(dbPath, "");
    auto store = Open();
    // A new game, but not without a word: a player's store that lost its bytes looks like this.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "store: " + dbPath + " is empty (0 bytes): no saved game in it, starting a new one");
    store->SetInt("HiLevel", 3);
    ASSERT_TRUE(store->Save());
    store.reset();
    EXPECT_EQ(Open()->GetInt("HiLevel"), 3);
    EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(SqliteStoreTest, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
    fs::create_directories(dataDir);
    // Every name the next few seconds could produce is taken already.
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    // Covers seven seconds, from one before now to five after, so the name is still taken if the
    // clock moves on before the store is opened.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        // The stamp has 15 characters, eight for the date, a dash and six for the time, so it fits
        // with its terminating NUL.
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        earlier.push_back(dbPath + ".damaged-" + stamp);
        WriteBytes(earlier.back(), "earlier damaged file");
    }
    const std::string bytes = RandomBytes(4096, 4);
    WriteBytes(dbPath, bytes);

    auto store = Open();
    EXPECT_EQ(lines.size(), 1u);
    for (const std::string& path : earlier) EXPECT_EQ(ReadBytes(path), "earlier damaged file") << path;
    const std::vector<std::string> damaged = DamagedFiles();
    // Seven earlier files and the new one make eight. A smaller number would mean that one of them
    // had been replaced.
    ASSERT_EQ(damaged.size(), earlier.size() + 1);
    int matches = 0;
    for (const std::string& path : damaged) matches += ReadBytes(path) == bytes ? 1 : 0;
    // Exactly one of the files holds the random bytes, so they were moved once and whole.
    EXPECT_EQ(matches, 1);
}

TEST_F(SqliteStoreTest, ReturnedSaveSurvivesAKillRightAfterIt) {
    {
        // This store is closed before the fork, because an open SQLite connection must not be
        // carried into a child process.
        auto store = Open();
        store->SetInt("MyGame_Earnings", 1);
        store->SetString("START_FIRST_TIME", "1");
        ASSERT_TRUE(store->Save());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(std::make_unique<SqliteStoreBackend>(dataDir));
        store.DeleteKey("MyGame_Earnings");
        store.SetFloat("Gold", 123.25f);
        store.SetString("SHAFT0", "10_5_1_12_0_2_1_12_12");
        // The child leaves by _exit, which skips the exit handlers and buffered output copied from
        // the parent. The code tells the parent which step failed.
        if (!store.Save()) _exit(2);
        // SIGKILL cannot be caught, so no destructor runs and the database is never closed
        // properly. What the parent finds must have been handed to the system before Save
        // returned.
        raise(SIGKILL);
        _exit(3);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectKilled(child));

    // The deleted key is gone, the two new ones are there, and START_FIRST_TIME from the first
    // save is untouched.
    EXPECT_EQ(Open()->Values(), (StoredValues{{"Gold", StoredValue::Float(123.25f)},
                                              {"SHAFT0", StoredValue::Text("10_5_1_12_0_2_1_12_12")},
                                              {"START_FIRST_TIME", StoredValue::Text("1")}}));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
}

// A new game reads defaults without making a store; the first save makes it, and that save
// survives a kill right after it returns like any other.
TEST_F(SqliteStoreTest, EmptyDataDirGetsItsStoreAtTheFirstSave) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(std::make_unique<SqliteStoreBackend>(dataDir));
        // Nothing may lie in the directory before there is something to keep.
        std::error_code ec;
        // Opening must already have created the directory. If it is missing, is_empty returns
        // false and sets ec, which ends the child with the same code.
        if (!fs::is_empty(dataDir, ec) || ec) _exit(4);
        // Reading a default must not turn it into a pending change, so this save has nothing to
        // write: it succeeds, and the directory stays empty.
        if (store.GetFloat("Gold", 7.5f) != 7.5f || !store.Save()) _exit(5);
        if (!fs::is_empty(dataDir, ec)) _exit(6);
        store.SetFloat("Gold", 123.25f);
        store.SetString("START_FIRST_TIME", "1");
        if (!store.Save()) _exit(2);
        raise(SIGKILL);
        _exit(3);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectKilled(child));

    // Gold is the value that was set, not the default 7.5 that was read before it.
    EXPECT_EQ(Open()->Values(),
              (StoredValues{{"Gold", StoredValue::Float(123.25f)}, {"START_FIRST_TIME", StoredValue::Text("1")}}));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
}

// The store is made at the first save, so that is where a directory that cannot hold it
// shows: the save fails with one line, and keeps its values for the save that works.
TEST_F(SqliteStoreTest, StoreThatCannotBeMadeAtTheFirstSaveFailsItAndKeepsTheValues) {
    auto store = Open();
    ASSERT_TRUE(lines.empty());
    // A file where the data directory was: binds root as well as any user.
    fs::remove_all(dataDir);
    // dataDir ends in a slash, so parent_path() only removes that slash and gives the data
    // directory's own path, not the one above it.
    const std::string blocker = fs::path(dataDir).parent_path().string();
    WriteBytes(blocker, "a file where the data directory should be");
    store->SetFloat("Gold", 250.0f);
    EXPECT_FALSE(store->Save());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("store: save failed, 1 pending change(s) kept", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("cannot create the data directory"), std::string::npos) << lines[0];

    fs::remove(blocker);
    // Adds a second change after the failure, so the next save has to carry both the kept one and
    // the new one.
    store->SetInt("SHAFTS_COUNT", 2);
    ASSERT_TRUE(store->Save());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("store: saves work again", 0), 0u) << lines[1];
    store.reset();
    EXPECT_EQ(Open()->Values(),
              (StoredValues{{"Gold", StoredValue::Float(250.0f)}, {"SHAFTS_COUNT", StoredValue::Int(2)}}));
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
}

// The child saves a counter and three values derived from it in each save, and reports
// each save that returned through a pipe; the parent kills it at a random moment.
TEST_F(SqliteStoreTest, KillAtAnyMomentKeepsTheLastReturnedSaveOrTheOneInFlight) {
    // The fixed seed repeats the same choices of report counts and delays, though the exact moment
    // of each kill still depends on the scheduler.
    std::mt19937 random(20240611);
    // The trials share one directory, so each child continues counting from what the last killed
    // one left. Damage that a kill leaves behind would therefore also show in later trials.
    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(trial);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SettingsStore store(std::make_unique<SqliteStoreBackend>(dataDir));
            int32_t n = store.GetInt("n");
            // The limit is far above the 200 reports the parent waits for at most, but it ends a
            // child whose parent has gone away.
            for (int i = 0; i < 100000; ++i) {
                ++n;
                store.SetInt("n", n);
                store.SetFloat("half", static_cast<float>(n) * 0.5f);
                store.SetString("text", std::to_string(n));
                // Makes each save either delete or set "odd", so a mix of two saves would show: 7
                // leaves odd = 7, and 8 leaves no such key.
                if (n % 2 == 0) {
                    store.DeleteKey("odd");
                } else {
                    store.SetInt("odd", n);
                }
                // The save comes before its report, so each number in the pipe stands for a save
                // that had already returned.
                if (!store.Save()) _exit(2);
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
            }
            _exit(4);
        }
        // The parent must close its copy of the write end. Otherwise the pipe would never report
        // its end, and the loop that drains it after the kill would wait forever.
        close(fds[1]);
        const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 200)(random);
        // Up to 400 microseconds more, so that the kill falls at different points within a save or
        // between two.
        const auto delay = static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 400)(random));
        int32_t last = 0;
        int32_t report = 0;
        for (int got = 0; got < reportsBeforeKill && ReadFull(fds[0], report); ++got) last = report;
        usleep(delay);
        // Reports written before the kill may still lie in the pipe, so the loop after this reads
        // until the end. Without that, last would be too small and the comparison below would fail
        // wrongly.
        kill(child, SIGKILL);
        while (ReadFull(fds[0], report)) last = report;
        close(fds[0]);
        // Waiting here also makes sure that the child is gone, and its file locks with it, before
        // the parent opens the store.
        ASSERT_NO_FATAL_FAILURE(ExpectKilled(child));

        auto store = Open();
        const int32_t n = store->GetInt("n");
        // The child can die after its commit but before its report. With 41 as the last report,
        // the file may hold 41 or 42; 40 would be a lost save.
        EXPECT_TRUE(n == last || n == last + 1) << "saved " << n << ", last reported " << last;
        // All values of one save or none: never a mix of two saves.
        EXPECT_EQ(store->GetFloat("half"), static_cast<float>(n) * 0.5f);
        EXPECT_EQ(store->GetString("text"), std::to_string(n));
        EXPECT_EQ(store->HasKey("odd"), n % 2 != 0);
        if (n % 2 != 0) {
            EXPECT_EQ(store->GetInt("odd"), n);
        }
    }
    // The sink in the child fills the child's own copy of lines, so this covers the parent's
    // openings: a store left behind by a kill must open without a word.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(DamagedFiles().empty());
    EXPECT_EQ(IntegrityCheck(dbPath), "ok");
}

struct DataDirCase {
    const char* name;
    // nullopt means that the variable is not set at all, which is a different case from an empty
    // string.
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
    friend void PrintTo(const DataDirCase& c, std::ostream* os) { *os << c.name; }
};

// Needs no files, only the environment. That belongs to the whole process, so the two variables
// are saved and put back for the tests that follow.
class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may become invalid
            // once the variable is changed.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) Set(name, value);
    }
    // Sets the variable, replacing an existing value, or removes it for nullopt. SetUp's record
    // and the cases use the same form, so this serves both the test and the restoring.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_P(DefaultDataDirTest, FollowsTheXdgRules) {
    Set("XDG_DATA_HOME", GetParam().xdg);
    Set("HOME", GetParam().home);
    EXPECT_EQ(SqliteStoreBackend::DefaultDataDir(), GetParam().expected);
}

// An empty or relative XDG_DATA_HOME counts as not set and HOME decides. With neither, the result
// is relative to the working directory. Each result ends in one slash, and one already at the end
// of XDG_DATA_HOME is not doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"Xdg", "/x/data", "/home/p", "/x/data/pizza-tower/"},
                      DataDirCase{"XdgWithSlash", "/x/data/", "/home/p", "/x/data/pizza-tower/"},
                      DataDirCase{"NoXdg", std::nullopt, "/home/p", "/home/p/.local/share/pizza-tower/"},
                      DataDirCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/pizza-tower/"},
                      DataDirCase{"RelativeXdgIsIgnored", "data", "/home/p", "/home/p/.local/share/pizza-tower/"},
                      DataDirCase{"NoHomeEither", std::nullopt, std::nullopt, "pizza-tower/"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pt
