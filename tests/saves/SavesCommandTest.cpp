// Tests of `pizza-tower saves` through the real program: snapshots of a played game, export and import, restore, and
// refusals.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/SqliteStoreBackend.h"
#include "reliability/ChildProcess.h"
#include "session/StoreSnapshots.h"

namespace {

namespace fs = std::filesystem;
using pt::SqliteStoreBackend;
using pt::StoredValue;
using pt::StoredValues;

// Runs the real program as a separate process on a data directory inside a scratch home, then
// looks at what it left on disk through SqliteStoreBackend and StoreSnapshots in the test's own
// process. Seed and Snapshot set up a store directly, where Play gets there by playing. gtest
// builds a new fixture for each test, so no store or snapshot passes from one test to the next.
class SavesCommandTest : public ::testing::Test {
protected:
    std::string Data() const { return home.Path() + "/data"; }
    std::string File(const std::string& name) const { return home.Path() + "/" + name; }
    std::string Db() const { return Data() + "/settings.db"; }

    // The option goes in front of the command, so {"list"} runs as `saves --data-dir <home>/data
    // list`. Tests that need another directory, or the bare arguments, call ProcessRunner::Run
    // themselves.
    ProcessResult Saves(std::vector<std::string> args) {
        args.insert(args.begin(), {"saves", "--data-dir", Data()});
        return ProcessRunner::Run(args, "", home.Path());
    }
    // Each call is one whole run of the game. The store and its snapshots stay in Data() for the
    // next call, while anything the game counts in memory starts again.
    ProcessResult Play(const std::string& script) {
        return ProcessRunner::Run({"--headless", "--data-dir", Data(), "--seed", "1", "--dt", "1"}, script,
                                  home.Path());
    }
    // The whole store replaced by `values`, as a game that saved them would leave it.
    void Seed(const StoredValues& values) {
        // The backend is local, so it is gone before the test starts the program, which refuses to
        // import or restore while another holds the store. A failed ASSERT here leaves only this
        // helper; the test itself goes on.
        SqliteStoreBackend backend(Data());
        StoredValues ignored;
        std::string error;
        ASSERT_TRUE(backend.Load(ignored, error)) << error;
        ASSERT_TRUE(backend.Commit(values, {}, true, error)) << error;
    }
    // ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
    // the caller still gets a map, perhaps an empty one, on which `at` throws.
    static StoredValues Stored(const std::string& path) {
        StoredValues values;
        std::string detail;
        EXPECT_EQ(SqliteStoreBackend::ReadFile(path, values, detail), SqliteStoreBackend::FileState::Valid) << detail;
        return values;
    }
    // Makes an hourly snapshot of the store as it stands, without playing an hour.
    void Snapshot() {
        StoreSnapshots::Entry made;
        std::string error;
        ASSERT_TRUE(StoreSnapshots(Data()).Take(StoreSnapshots::Reason::Hourly, made, error)) << error;
    }
    // Keeps the order of List, newest first, which the tests count on: index 0 is what the command
    // calls snapshot 1, and index 9 is snapshot 10.
    std::vector<std::string> Snapshots() const {
        std::vector<std::string> paths;
        for (const auto& e : StoreSnapshots(Data()).List()) paths.push_back(e.path);
        return paths;
    }
    // `getline` drops the line ends, and a last line without one still counts: "a" and "a\n" both
    // give one line. Tests that care about the final newline check it apart from this.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // "YYYY-MM-DD HH:MM:SS"
    static bool IsLocalTime(std::string_view t) {
        const std::string_view shape = "0000-00-00 00:00:00";
        if (t.size() != shape.size()) return false;
        // A '0' in the shape stands for any digit and every other character must match itself.
        // Only the form is checked, so a month of 99 would pass.
        for (size_t i = 0; i < t.size(); ++i)
            if (shape[i] == '0' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i]) return false;
        return true;
    }
    // Refused: exit 2, one line on standard error, nothing on standard output.
    static void ExpectRefused(const ProcessResult& r, const std::string& err, const std::string& what) {
        // EXPECT rather than ASSERT, so a wrong exit code does not hide the message that explains
        // it. `what` tells the cases apart, since a failure is reported at these lines and not at
        // the caller's.
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_EQ(r.err, err) << what;
        EXPECT_EQ(r.out, "") << what;
    }

    ScratchDir home;
};

TEST_F(SavesCommandTest, AHeadlessGameKeepsASnapshotForEachHourPlayed) {
    // Half an hour of play is too short for a snapshot, and listing none is a success with a plain
    // message, not a refusal.
    ASSERT_EQ(Play("store set Probe int 1\nseconds 1800\n").exitCode, 0);
    EXPECT_TRUE(Snapshots().empty());
    ProcessResult list = Saves({"list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, "no snapshots in " + Data() + "/snapshots yet\n");

    // The half hour before does not carry over: play time counts within one run of the game.
    const ProcessResult hour = Play("store set Probe int 2\nseconds 3600\nframes 1\nstore set Probe int 3\n");
    ASSERT_EQ(hour.exitCode, 0) << hour.err;
    EXPECT_EQ(hour.err, "");
    ASSERT_EQ(Snapshots().size(), 1u);
    // Taken at the hour: before the change made after it.
    EXPECT_TRUE(Stored(Snapshots()[0]).at("Probe") == StoredValue::Int(2));

    // Time away is not play.
    ASSERT_EQ(Play("clock advance 7200\nframes 1\n").exitCode, 0);
    // The clock moved on two hours, but the run played a single frame, so the count stays at one.
    EXPECT_EQ(Snapshots().size(), 1u);
    // 7200 seconds within one run pass the hour twice, which takes the count from one to three.
    ASSERT_EQ(Play("call GoldManager.AddGold 1500\nseconds 7200\n").exitCode, 0);
    ASSERT_EQ(Snapshots().size(), 3u);

    list = Saves({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    ASSERT_EQ(lines.size(), 3u) << list.out;
    // " N  YYYY-MM-DD HH:MM:SS  hourly          [gold G, ]K keys", newest first.
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_TRUE(line.starts_with(" " + std::to_string(i + 1) + "  ")) << line;
        EXPECT_TRUE(IsLocalTime(std::string_view(line).substr(4, 19))) << line;
        // The fixed columns: four characters of number, 19 of time up to column 22, then two
        // spaces and the reason padded to 16. "hourly" is therefore followed by ten spaces.
        EXPECT_EQ(line.substr(23, 18), "  hourly          ") << line;
        // The plural holds because each of these snapshots has more than one key; a store with one
        // key is listed as "1 key".
        EXPECT_TRUE(line.ends_with(" keys")) << line;
    }
}

// Export, then a different game, then import: exactly the exported game, every byte of every
// key, with nothing of the game it replaced, which is kept as a snapshot.
TEST_F(SavesCommandTest, ImportBringsBackExactlyTheExportedGame) {
    // Values that a careless text format would change: the largest float and the smallest above
    // zero, a negative zero, a NaN with its own payload bits, the lowest int, an empty key, and
    // bytes that are not UTF-8. The length is given for "bytes" because the literal starts with a
    // zero byte. Comparing whole maps with a NaN inside needs an equality on StoredValue that does
    // not go by float ==, under which a NaN differs from itself.
    const StoredValues exported = {
        {"", StoredValue::Text("")},
        {"Gold", StoredValue::Float(std::numeric_limits<float>::max())},
        {"zero", StoredValue::Float(-0.0f)},
        {"tiny", StoredValue::Float(std::numeric_limits<float>::denorm_min())},
        {"nan", StoredValue::Float(std::bit_cast<float>(0x7fa12345u))},
        {"SHAFTS_COUNT", StoredValue::Int(std::numeric_limits<int32_t>::min())},
        {"SHAFT0", StoredValue::Text("a\nb\tc\r\"d\" \\ é 🍕")},
        {"bytes", StoredValue::Text(std::string("\0\xff\xc3", 3))},
        {"key\nwith newline", StoredValue::Int(7)},
    };
    Seed(exported);
    const ProcessResult out = Saves({"export", File("save.txt")});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, "exported 9 keys to " + File("save.txt") + "\n");
    EXPECT_TRUE(ProcessRunner::ReadFile(File("save.txt")).starts_with("pizza-tower-save 1\n"));

    // "Other game" is a key the export lacks, so an import that merged instead of replacing would
    // leave it behind and fail the comparison below.
    const StoredValues other = {{"Gold", StoredValue::Float(5)}, {"Other game", StoredValue::Text("x")}};
    Seed(other);
    const ProcessResult in = Saves({"import", File("save.txt")});
    ASSERT_EQ(in.exitCode, 0) << in.err;
    EXPECT_EQ(in.out, "imported 9 keys from " + File("save.txt") + "; the game it replaced is kept as snapshot 1\n");
    EXPECT_EQ(in.err, "");
    EXPECT_TRUE(Stored(Db()) == exported);
    ASSERT_EQ(Snapshots().size(), 1u);
    // The snapshot holds the replaced game, so it must be taken before the imported values are
    // written.
    EXPECT_TRUE(Stored(Snapshots()[0]) == other);
    EXPECT_NE(Saves({"list"}).out.find("before-import   gold 5, 2 keys"), std::string::npos);

    // Into a fresh data directory there is no game to keep.
    const ProcessResult fresh =
        ProcessRunner::Run({"saves", "--data-dir", File("new"), "import", File("save.txt")}, "", home.Path());
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.out, "imported 9 keys from " + File("save.txt") + "; there was no saved game to keep\n");
    EXPECT_TRUE(Stored(File("new") + "/settings.db") == exported);

    // Over a damaged store, which the store renames aside rather than lose.
    fs::create_directory(File("damaged"));
    std::ofstream(File("damaged") + "/settings.db") << "not a database";
    const ProcessResult over =
        ProcessRunner::Run({"saves", "--data-dir", File("damaged"), "import", File("save.txt")}, "", home.Path());
    ASSERT_EQ(over.exitCode, 0) << over.err;
    EXPECT_EQ(over.out,
              "imported 9 keys from " + File("save.txt") + "; the damaged store it replaced was renamed aside\n");
    EXPECT_TRUE(Stored(File("damaged") + "/settings.db") == exported);
    // The rest of the new name is not fixed, so the file is found by its prefix. It counts only if
    // it still holds the original bytes, and there must be exactly one.
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(File("damaged")))
        if (entry.path().filename().string().starts_with("settings.db.damaged-"))
            aside += ProcessRunner::ReadFile(entry.path()) == "not a database";
    EXPECT_EQ(aside, 1u);
}

TEST_F(SavesCommandTest, ABadFileIsRefusedAndTheGameIsUntouched) {
    Seed({{"Gold", StoredValue::Float(77)}});
    // The raw bytes of the database are compared at the end, so even a rewrite with equal values
    // would show.
    const std::string before = ProcessRunner::ReadFile(Db());
    const std::string good = "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\n";
    fs::create_directory(File("dir"));
    // Nothing ever writes to this fifo. Opening it to read in the usual blocking way would wait
    // for a writer, so the command has to refuse it by its type.
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string text;  // written to the file unless empty
        std::string error;
    };
    // In garbage.bin the literal is split after \x7f because the E that follows is a hex digit and
    // would join the escape. Its length is given because it contains zero bytes.
    const std::vector<Case> cases = {
        {"foreign.txt", "Gold=1\n", "line 1: not a Pizza Tower save file"},
        {"garbage.bin",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "line 1: not a Pizza Tower save file"},
        {"future.txt", "pizza-tower-save 9\nend 0\n", "line 1: save format 9 is newer than this game reads (1)"},
        {"cut.txt", good.substr(0, good.size() - 4), "line 3: the file is cut short in this line"},
        {"no-end.txt", good.substr(0, good.size() - 6), "the file ends without its end line: it was cut short"},
        {"type.txt", "pizza-tower-save 1\ndouble \"Gold\" 1\nend 1\n", "line 2: unknown type 'double'"},
        {"escape.txt", "pizza-tower-save 1\nstring \"a\" \"\\u00e9\"\nend 1\n",
         "line 2: the value: unknown escape \\u"},
        {"twice.txt", "pizza-tower-save 1\nfloat \"Gold\" 1\nfloat \"Gold\" 2\nend 2\n",
         "line 3: the key \"Gold\" again (first on line 2)"},
        {"missing.txt", "", "cannot read " + File("missing.txt") + ": No such file or directory"},
        {"dir", "", File("dir") + " is not a file"},
        {"fifo", "", File("fifo") + " is not a file"},
    };
    for (const Case& c : cases) {
        // With no text nothing is written: "dir" and "fifo" were made above, and missing.txt must
        // stay missing.
        if (!c.text.empty()) std::ofstream(File(c.name), std::ios::binary) << c.text;
        const ProcessResult r = Saves({"import", File(c.name)});
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(r.err.starts_with("pizza-tower saves: import: ")) << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.ends_with("; nothing was imported\n")) << r.err;
    }
    EXPECT_EQ(ProcessRunner::ReadFile(Db()), before);
    // The game is snapshotted only once the file has been read and accepted. Otherwise each
    // refused import would add a snapshot and could push out an old one.
    EXPECT_FALSE(fs::exists(Data() + "/snapshots"));
}

// Snapshot 10 is the oldest: the snapshot of the game it replaces rotates it away, so it must
// have been read before.
TEST_F(SavesCommandTest, RestoreBringsBackASnapshotEvenTheOldest) {
    // Each game has a key of its own besides Gold, so a restore that mixed two games would show.
    // After the loop snapshot 1 holds gold 10 and snapshot 10 holds gold 1.
    for (int gold = 1; gold <= 10; ++gold) {
        Seed({{"Gold", StoredValue::Float(static_cast<float>(gold))},
              {"Game " + std::to_string(gold), StoredValue::Int(gold)}});
        Snapshot();
    }
    Seed({{"Gold", StoredValue::Float(99)}, {"Latest", StoredValue::Int(1)}});
    const ProcessResult r = Saves({"restore", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string taken = "restored snapshot 10, taken ";
    ASSERT_TRUE(r.out.starts_with(taken)) << r.out;
    // The time differs from run to run, so its 19 characters are checked for form only, and the
    // exact comparison resumes after them.
    EXPECT_TRUE(IsLocalTime(r.out.substr(taken.size(), 19))) << r.out;
    EXPECT_EQ(r.out.substr(taken.size() + 19), " (2 keys); the game it replaced is kept as snapshot 1\n");
    EXPECT_TRUE(Stored(Db()) == (StoredValues{{"Gold", StoredValue::Float(1)}, {"Game 1", StoredValue::Int(1)}}));
    const std::vector<std::string> kept = Snapshots();
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_TRUE(Stored(kept[0]).at("Gold") == StoredValue::Float(99));
    // Ten are kept: gold 99 came in at the front, 10 down to 2 moved back one place, and gold 1,
    // the one just restored, was rotated out.
    EXPECT_TRUE(Stored(kept[9]).at("Gold") == StoredValue::Float(2));

    const std::string before = ProcessRunner::ReadFile(Db());
    // 11 is a proper number with no snapshot behind it, while 0 is below the first. The last one
    // does not fit in 64 bits and must be refused rather than wrapped or clamped to a valid
    // number.
    for (const char* n : {"0", "11", "-1", "x", "1.5", "99999999999999999999"}) {
        const ProcessResult bad = Saves({"restore", n});
        EXPECT_EQ(bad.exitCode, 2) << n;
        EXPECT_EQ(Lines(bad.err).size(), 1u) << bad.err;
        EXPECT_EQ(bad.out, "") << n;
    }
    ExpectRefused(Saves({"restore", "11"}),
                  "pizza-tower saves: restore: there is no snapshot 11; saves list shows 1 to 10\n", "11");
    ExpectRefused(Saves({"restore", "0"}),
                  "pizza-tower saves: restore: '0' is not a snapshot number (1 is the newest)\n", "0");
    EXPECT_EQ(ProcessRunner::ReadFile(Db()), before);
    EXPECT_EQ(Snapshots().size(), 10u);

    ExpectRefused(ProcessRunner::Run({"saves", "--data-dir", File("empty"), "restore", "1"}, "", home.Path()),
                  "pizza-tower saves: restore: there are no snapshots in " + File("empty") + "/snapshots\n", "none");
}

// Anyone can put a file of a snapshot's name in the folder. Only one that reads as a store of
// ours and passes its checks is numbered and restored; every other one is named with the
// reason, skipped and left as it is.
TEST_F(SavesCommandTest, AFileNamedAsASnapshotIsRestoredOnlyIfItIsOne) {
    Seed({{"Gold", StoredValue::Float(1)}});
    Snapshot();
    const std::string real = Snapshots().at(0);
    // A sound SQLite database with a `kv` table and a Gold key, but not made by the game. Being
    // readable by SQLite and having familiar names must not be enough.
    const std::string foreignDb = File("other.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreignDb.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(key, value); INSERT INTO kv VALUES('Gold', 1e30)", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string realBytes = ProcessRunner::ReadFile(real);
    struct Forged {
        std::string bytes, why;
    };
    // The order matters below. The last entry, half of a real snapshot, keeps a genuine header and
    // fails only when its contents are read; the three before it already fail on their header.
    const std::vector<Forged> forged = {
        {std::string("\x13\x37 random bytes \xff\x00\x01", 20), "file is not a database (SQLite code 26)"},
        {ProcessRunner::ReadFile(foreignDb), "not a Pizza Tower settings file"},
        {"", "an empty file"},
        {realBytes.substr(0, realBytes.size() / 2), "database disk image is malformed (SQLite code 11)"},
    };
    // Newer than the real one, so each would be snapshot 1 by its name alone.
    std::vector<std::string> paths;
    // The names carry the numbers 000002 to 000005 and a date in 2030, so the last forged file
    // sorts as the newest.
    for (size_t i = 0; i < forged.size(); ++i) {
        paths.push_back(Data() + "/snapshots/snapshot-00000" + std::to_string(i + 2) + "-20300101T000000Z-hourly.db");
        std::ofstream(paths.back(), std::ios::binary) << forged[i].bytes;
    }
    Seed({{"Gold", StoredValue::Float(99)}});
    std::string said;
    // The complaints come newest first, so the expected text is built backwards. `i-- > 0` tests
    // before it decrements, which gives 3, 2, 1, 0 without an unsigned index wrapping inside the
    // body.
    for (size_t i = forged.size(); i-- > 0;)
        said += "pizza-tower: " + paths[i] + " is not a snapshot of this game (" + forged[i].why +
                "); skipped, never restored\n";

    const ProcessResult list = Saves({"list"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.err, said);
    ASSERT_EQ(Lines(list.out).size(), 1u) << list.out;
    // The real snapshot is number 1 although four names sort ahead of it: skipped files take no
    // number.
    EXPECT_TRUE(list.out.starts_with(" 1  ")) << list.out;
    EXPECT_TRUE(list.out.ends_with("  hourly          gold 1, 1 key\n")) << list.out;

    const ProcessResult restored = Saves({"restore", "1"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    // Keeping the game it replaced tells them by their header: the cut copy has ours, and
    // ages out among the ten; the other three are named again and left alone.
    std::string kept;
    // Starting one lower gives 2, 1, 0 and leaves out index 3, the cut copy, whose header passes.
    for (size_t i = forged.size() - 1; i-- > 0;)
        kept +=
            "snapshots: " + paths[i] + " is not a snapshot of this game (its header is not our store's); left alone\n";
    EXPECT_EQ(restored.err, said + kept);
    EXPECT_TRUE(restored.out.starts_with("restored snapshot 1, taken ")) << restored.out;
    EXPECT_TRUE(Stored(Db()) == (StoredValues{{"Gold", StoredValue::Float(1)}}));
    // Now the game it replaced and the one restored; the forged files are as they were.
    const ProcessResult none = Saves({"restore", "3"});
    EXPECT_EQ(none.exitCode, 2);
    // Two snapshots can be restored, so 3 is one past the end. The four complaints appear again
    // because the forged files are still in the folder.
    EXPECT_EQ(none.err, said + "pizza-tower saves: restore: there is no snapshot 3; saves list shows 1 to 2\n");
    EXPECT_TRUE(Stored(Db()) == (StoredValues{{"Gold", StoredValue::Float(1)}}));
    for (size_t i = 0; i < forged.size(); ++i) EXPECT_EQ(ProcessRunner::ReadFile(paths[i]), forged[i].bytes) << i;
}

// A running game writes its own values back at its next save: replacing the store under it
// would mix two games. Reading beside it is fine.
TEST_F(SavesCommandTest, ReplacingTheStoreIsRefusedWhileTheGameRuns) {
    Seed({{"Gold", StoredValue::Float(10)}});
    Snapshot();
    std::ofstream(File("save.txt")) << "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\n";
    // The game reads its commands from a fifo, so it stays alive, waiting for the next one, until
    // the test sends quit.
    const std::string fifo = File("in"), out = File("out"), err = File("err");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess game({"--headless", "--data-dir", Data(), "--seed", "1"}, out, err, fifo);
    // Opening a fifo for writing waits until some process opens it for reading, so the game has to
    // be started first.
    std::ofstream commands(fifo);
    ASSERT_TRUE(commands.is_open());
    commands << "scene\n" << std::flush;
    // The answer to `scene` shows that the game is up and taking commands; before that a refusal
    // could not be expected. The wait is at most 3000 times 10 ms, about 30 seconds, and a game
    // that failed to start is then reported with its own errors.
    for (int i = 0; i < 3000 && ProcessRunner::ReadFile(out).empty(); ++i) usleep(10'000);
    ASSERT_EQ(ProcessRunner::ReadFile(out), "0\n") << ProcessRunner::ReadFile(err);
    ExpectRefused(
        Saves({"import", File("save.txt")}),
        "pizza-tower saves: the store in " + Data() +
            " is in use by another game, simulation or saves command; close it first (nothing was imported)\n",
        "import");
    ExpectRefused(
        Saves({"restore", "1"}),
        "pizza-tower saves: the store in " + Data() +
            " is in use by another game, simulation or saves command; close it first (nothing was restored)\n",
        "restore");
    // The refusal comes before the current game is kept, so the count is still the one made at the
    // start.
    EXPECT_EQ(Snapshots().size(), 1u);
    EXPECT_TRUE(Stored(Db()).at("Gold") == StoredValue::Float(10));
    const ProcessResult list = Saves({"list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(Lines(list.out).size(), 1u);
    const ProcessResult exported = Saves({"export", File("beside.txt")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;

    commands << "quit\n" << std::flush;
    commands.close();
    // The store is free only when the process has ended, so the import must wait for it. The same
    // file is accepted now, which shows that the running game was the reason for the refusal.
    ASSERT_EQ(game.Wait(), 0) << ProcessRunner::ReadFile(err);
    const ProcessResult in = Saves({"import", File("save.txt")});
    EXPECT_EQ(in.exitCode, 0) << in.err;
    EXPECT_TRUE(Stored(Db()) == (StoredValues{{"Gold", StoredValue::Float(1)}}));
}

TEST_F(SavesCommandTest, ExportRefusesToWriteOverWhatIsNotASave) {
    ExpectRefused(Saves({"export", File("save.txt")}),
                  "pizza-tower saves: export: there is no saved game in " + Data() + "\n", "no game");
    EXPECT_FALSE(fs::exists(File("save.txt")));
    Seed({{"Gold", StoredValue::Float(3)}});
    const std::string store = ProcessRunner::ReadFile(Db());
    // Naming the store as the target would destroy the game being exported. It is refused because
    // the existing file is not a save file, the same rule that protects notes.txt below.
    ExpectRefused(Saves({"export", Db()}),
                  "pizza-tower saves: export: " + Db() + " exists and is not a save file; not overwriting it\n",
                  "the store itself");
    EXPECT_EQ(ProcessRunner::ReadFile(Db()), store);
    std::ofstream(File("notes.txt")) << "my notes\n";
    EXPECT_EQ(Saves({"export", File("notes.txt")}).exitCode, 2);
    EXPECT_EQ(ProcessRunner::ReadFile(File("notes.txt")), "my notes\n");
    ExpectRefused(Saves({"export", home.Path()}), "pizza-tower saves: export: " + home.Path() + " is a directory\n",
                  "directory");

    // An earlier export is replaced whole, and no temporary file stays beside it.
    std::ofstream(File("save.txt")) << "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\n";
    ASSERT_EQ(Saves({"export", File("save.txt")}).exitCode, 0);
    // The earlier file held gold 1 and the store holds 3. The old file could be replaced because
    // it was itself a save.
    EXPECT_EQ(ProcessRunner::ReadFile(File("save.txt")), "pizza-tower-save 1\nfloat \"Gold\" 3\nend 1\n");
    size_t files = 0;
    // Matching by prefix also counts a leftover named after the target with something added, so
    // one match means only save.txt itself remains.
    for (const auto& entry : fs::directory_iterator(home.Path()))
        files += entry.path().filename().string().starts_with("save.txt");
    EXPECT_EQ(files, 1u);
}

TEST_F(SavesCommandTest, BadArgumentsGiveOneLineAndExitTwo) {
    std::ofstream(File("file")) << "x";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // These run without the helper that adds --data-dir, since the options themselves are under
    // test. In the last case the newline in the argument must come back as the four characters
    // \x0a, or the message would break into two lines.
    const Case cases[] = {
        {{"saves"}, "say what to do: list, restore N, export FILE or import FILE (see saves --help)"},
        {{"saves", "lsit"}, "unknown command 'lsit': list, restore N, export FILE or import FILE"},
        {{"saves", "list", "all"}, "usage: saves list"},
        {{"saves", "restore"}, "usage: saves restore N"},
        {{"saves", "export"}, "usage: saves export FILE"},
        {{"saves", "import", "a", "b"}, "usage: saves import FILE"},
        {{"saves", "import", ""}, "import needs a file"},
        {{"saves", "--data-dir"}, "--data-dir needs a directory"},
        {{"saves", "--fast", "list"}, "unknown option '--fast' (see saves --help)"},
        {{"saves", "--data-dir", File("file"), "list"}, "--data-dir " + File("file") + " is not a directory"},
        {{"saves", "restore", "1\n2"}, "restore: '1\\x0a2' is not a snapshot number (1 is the newest)"},
    };
    for (const Case& c : cases)
        ExpectRefused(ProcessRunner::Run(c.args, "", home.Path()), "pizza-tower saves: " + c.err + "\n", c.err);

    const ProcessResult help = ProcessRunner::Run({"saves", "--help"}, "", home.Path());
    EXPECT_EQ(help.exitCode, 0);
    // Help that was asked for goes to standard output with exit 0, unlike the usage lines above,
    // which are refusals on standard error.
    EXPECT_TRUE(help.out.starts_with("usage: pizza-tower saves [--data-dir DIR] list\n")) << help.out;
    EXPECT_NE(help.out.find("Snapshot 1 is the newest"), std::string::npos);
    // Without --data-dir the player's own directory, as for the game.
    const ProcessResult list = ProcessRunner::Run({"saves", "list"}, "", home.Path());
    // The default directory falls under the scratch home given to Run, so the test does not read
    // the saves of whoever runs it.
    EXPECT_EQ(list.out, "no snapshots in " + home.Path() + "/xdg/pizza-tower/snapshots yet\n");
}

}  // namespace
