// Tests of the settings store's memory semantics and save bookkeeping, over the memory backend.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"

namespace pt {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~SettingsStoreTest() override { Log::ResetSink(); }

    // A store over a backend the test keeps a handle on.
    SettingsStore MakeStore(StoredValues saved = {}) {
        auto owned = std::make_unique<MemoryStoreBackend>(std::move(saved));
        backend = owned.get();
        return SettingsStore(std::move(owned), [this] { return now; });
    }

    MemoryStoreBackend* backend = nullptr;
    double now = 1000;
    std::vector<std::string> lines;
};

TEST_F(SettingsStoreTest, ReadsEachKindBack) {
    SettingsStore store = MakeStore();
    store.SetString("text", "10_5_1_12_0_2_1_12_12");
    store.SetInt("int", -7);
    store.SetFloat("float", 57.5f);

    EXPECT_EQ(store.GetString("text"), "10_5_1_12_0_2_1_12_12");
    EXPECT_EQ(store.GetInt("int"), -7);
    EXPECT_EQ(store.GetFloat("float"), 57.5f);
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.KindOf("absent"), std::nullopt);
    EXPECT_EQ(store.KindOf("int"), StoredKind::Int);
    EXPECT_EQ(store.GetString("absent", "def"), "def");
    EXPECT_EQ(store.GetInt("absent", 24), 24);
    EXPECT_EQ(store.GetFloat("absent", 200.0f), 200.0f);
    EXPECT_TRUE(lines.empty());
}

// A value read as another kind: a number of the other number kind is that number, anything
// else the default; either way one line names the key and both kinds.
struct KindCase {
    const char* name;
    StoredValue stored;
    StoredKind read;
    std::string text;  // what the read gives, as text
    std::string line;
};

TEST_F(SettingsStoreTest, AValueOfAnotherKindIsReportedOnceAndReadAsItsNumber) {
    const KindCase cases[] = {
        {"int as float", StoredValue::Int(5000), StoredKind::Float, "5000",
         "store: \"k\" is kept as int but read as float; reading it as 5000"},
        {"large int as float", StoredValue::Int(16777217), StoredKind::Float, "16777216",
         "store: \"k\" is kept as int but read as float; reading it as 16777217"},
        {"whole float as int", StoredValue::Float(-12), StoredKind::Int, "-12",
         "store: \"k\" is kept as float but read as int; reading it as -12"},
        {"lowest int as a float", StoredValue::Float(-2147483648.0f), StoredKind::Int, "-2147483648",
         "store: \"k\" is kept as float but read as int; reading it as -2147483648"},
        {"fraction as int", StoredValue::Float(12.5f), StoredKind::Int, "24",
         "store: \"k\" is kept as float but read as int; it is no whole number in range; reading the default"},
        {"2^31 as int", StoredValue::Float(2147483648.0f), StoredKind::Int, "24",
         "store: \"k\" is kept as float but read as int; it is no whole number in range; reading the default"},
        {"NaN as int", StoredValue::Float(std::numeric_limits<float>::quiet_NaN()), StoredKind::Int, "24",
         "store: \"k\" is kept as float but read as int; it is no whole number in range; reading the default"},
        {"text as int", StoredValue::Text("5000"), StoredKind::Int, "24",
         "store: \"k\" is kept as text but read as int; reading the default"},
        {"text as float", StoredValue::Text("5000"), StoredKind::Float, "200",
         "store: \"k\" is kept as text but read as float; reading the default"},
        {"int as text", StoredValue::Int(1), StoredKind::Text, "def",
         "store: \"k\" is kept as int but read as text; reading the default"},
        {"float as text", StoredValue::Float(1), StoredKind::Text, "def",
         "store: \"k\" is kept as float but read as text; reading the default"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        SettingsStore store = MakeStore({{"k", c.stored}});
        const auto read = [&]() -> std::string {
            switch (c.read) {
                case StoredKind::Text:
                    return store.GetString("k", "def");
                case StoredKind::Int:
                    return std::to_string(store.GetInt("k", 24));
                case StoredKind::Float:
                    return std::to_string(static_cast<int64_t>(store.GetFloat("k", 200.0f)));
            }
            return "";
        };
        EXPECT_EQ(read(), c.text);
        EXPECT_EQ(read(), c.text);
        // Once per key: the main display reads its totals every frame.
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        // Written again, the key may be reported again.
        if (const std::string* t = c.stored.TextIf())
            store.SetString("k", *t);
        else if (const int32_t* i = c.stored.IntIf())
            store.SetInt("k", *i);
        else
            store.SetFloat("k", *c.stored.FloatIf());
        read();
        EXPECT_EQ(lines.size(), 2u);
    }
}

TEST_F(SettingsStoreTest, WriteReplacesTheValueWhateverItsKind) {
    SettingsStore store = MakeStore();
    store.SetInt("k", 3);
    store.SetString("k", "now text");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "now text");
    store.SetFloat("k", 1.5f);
    EXPECT_EQ(store.GetString("k", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("k"), 1.5f);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(backend->Saved().at("k"), StoredValue::Float(1.5f));
}

TEST_F(SettingsStoreTest, StartsFromTheBackendsSavedValues) {
    SettingsStore store = MakeStore({{"Gold", StoredValue::Float(404.0f)}, {"HiLevel", StoredValue::Int(9)}});
    EXPECT_EQ(store.GetFloat("Gold", 200.0f), 404.0f);
    EXPECT_EQ(store.GetInt("HiLevel"), 9);
    EXPECT_EQ(store.Values().size(), 2u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStoreTest, FloatBitPatternsSurviveUnchanged) {
    const uint32_t patterns[] = {0x00000000u,
                                 0x80000000u /* -0 */,
                                 0x00000001u /* smallest subnormal */,
                                 0x7f7fffffu /* max */,
                                 0x7f800000u /* inf */,
                                 0xff800000u /* -inf */,
                                 0x7fc00001u /* quiet NaN with payload */,
                                 0xffa00000u /* negative signalling NaN */};
    SettingsStore store = MakeStore();
    for (uint32_t bits : patterns) {
        store.SetFloat(std::string("f") + std::to_string(bits), std::bit_cast<float>(bits));
    }
    ASSERT_TRUE(store.Save());
    SettingsStore reopened = MemoryStoreBackend::NewStore(backend->Saved());
    for (uint32_t bits : patterns) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(std::bit_cast<uint32_t>(reopened.GetFloat(std::string("f") + std::to_string(bits))), bits);
    }
}

TEST_F(SettingsStoreTest, SaveSendsOnlyWhatChangedSinceTheLastSuccessfulSave) {
    SettingsStore store = MakeStore({{"old", StoredValue::Int(1)}, {"doomed", StoredValue::Int(2)}});
    store.SetFloat("Gold", 10.0f);
    store.SetInt("SHAFTS_COUNT", 2);
    store.DeleteKey("doomed");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(backend->LastChanged(),
              (StoredValues{{"Gold", StoredValue::Float(10.0f)}, {"SHAFTS_COUNT", StoredValue::Int(2)}}));
    EXPECT_EQ(backend->LastDeleted(), StoredKeys{"doomed"});
    EXPECT_FALSE(backend->LastDeletedAll());

    store.SetFloat("Gold", 11.0f);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(backend->LastChanged(), (StoredValues{{"Gold", StoredValue::Float(11.0f)}}));
    EXPECT_TRUE(backend->LastDeleted().empty());
    EXPECT_EQ(backend->Saved(), (StoredValues{{"Gold", StoredValue::Float(11.0f)},
                                              {"SHAFTS_COUNT", StoredValue::Int(2)},
                                              {"old", StoredValue::Int(1)}}));

    // Nothing pending: no transaction at all.
    const int commits = backend->Commits();
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(backend->Commits(), commits);
}

TEST_F(SettingsStoreTest, DeletesAndWritesInOneSaveKeepTheirOrder) {
    SettingsStore store = MakeStore({{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}});

    // Written then deleted before the save: only the delete goes out.
    store.SetInt("a", 5);
    store.DeleteKey("a");
    // Deleted then written: only the write goes out.
    store.DeleteKey("b");
    store.SetString("b", "back");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(backend->LastChanged(), (StoredValues{{"b", StoredValue::Text("back")}}));
    EXPECT_EQ(backend->LastDeleted(), StoredKeys{"a"});
    EXPECT_EQ(backend->Saved(), (StoredValues{{"b", StoredValue::Text("back")}}));

    // Delete-all, then a write: the new key survives the delete-all of the same save.
    store.SetInt("c", 3);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.Values().empty());
    store.SetFloat("Gold", 1.0f);
    store.DeleteKey("c");
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(backend->LastDeletedAll());
    EXPECT_TRUE(backend->LastDeleted().empty());
    EXPECT_EQ(backend->Saved(), (StoredValues{{"Gold", StoredValue::Float(1.0f)}}));
}

TEST_F(SettingsStoreTest, FailedSaveKeepsEverythingForTheNextSave) {
    SettingsStore store = MakeStore({{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}});
    store.SetFloat("Gold", 5.0f);
    store.DeleteKey("a");
    backend->SetFailing(true);
    EXPECT_FALSE(store.Save());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("store: save failed", 0), 0u) << lines[0];
    // Memory is untouched by the failure.
    EXPECT_EQ(store.GetFloat("Gold"), 5.0f);
    EXPECT_FALSE(store.HasKey("a"));

    store.SetFloat("Gold", 6.0f);
    store.DeleteAll();
    store.SetInt("c", 3);
    now += SettingsStore::kFailureLineSeconds;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(lines.size(), 2u);

    backend->SetFailing(false);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(backend->LastDeletedAll());
    EXPECT_EQ(backend->Saved(), (StoredValues{{"c", StoredValue::Int(3)}}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "store: saves work again: everything kept since is saved, after 2 failed save(s)");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(lines.size(), 3u);
}

// Frames run back to back commit at most once per 1/60 s of the store's clock, and each commit
// is the end state of the frame that makes it; what waits goes with the next save phase that
// commits, or when the host stops running frames back to back.
TEST_F(SettingsStoreTest, BackToBackFramesCommitOncePerSixtiethOfTheClock) {
    SettingsStore store = MakeStore();
    // One frame: two keys written with a save after each, as the wallet and a counter are.
    const auto frame = [&](int n, bool saves) {
        store.HoldSaves();
        if (saves) {
            store.SetInt("frame", n);
            store.Save();
            store.SetInt("again", n);
            store.Save();
        }
        now += 1.0 / 256;  // exact in binary: the fifth frame after a commit is the first 1/60 s on
        EXPECT_TRUE(store.CommitHeldSaves());
    };
    const auto committed = [&](int n) {
        return StoredValues{{"again", StoredValue::Int(n)}, {"frame", StoredValue::Int(n)}};
    };
    store.SetBackToBack(true);
    std::vector<int> commitFrames;
    for (int n = 1; n <= 12; ++n) {
        const int before = backend->Commits();
        frame(n, true);
        if (backend->Commits() == before) continue;
        commitFrames.push_back(n);
        EXPECT_EQ(backend->Saved(), committed(n)) << "the commit holds the end of frame " << n;
    }
    EXPECT_EQ(commitFrames, (std::vector<int>{1, 6, 11}));

    // A save between two such frames waits with them; frames that ask for nothing still commit
    // what waits once the time has come.
    store.SetInt("between", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(backend->Commits(), 3);
    for (int n = 0; n < 3; ++n) frame(0, false);
    EXPECT_EQ(backend->Commits(), 3);
    frame(0, false);  // the fifth frame after the commit of frame 11
    EXPECT_EQ(backend->Commits(), 4);
    EXPECT_EQ(backend->Saved().at("frame"), StoredValue::Int(12));
    EXPECT_EQ(backend->Saved().at("between"), StoredValue::Int(1));

    // SaveNow commits at once; stopping commits what waits, and nothing when nothing does.
    frame(13, true);
    store.SetInt("now", 1);
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(backend->Commits(), 5);
    frame(14, true);
    EXPECT_EQ(backend->Commits(), 5);
    store.SetBackToBack(false);
    EXPECT_EQ(backend->Commits(), 6);
    EXPECT_EQ(backend->Saved().at("frame"), StoredValue::Int(14));
    store.SetBackToBack(true);
    store.SetBackToBack(false);
    EXPECT_EQ(backend->Commits(), 6);

    // At real speed every frame that saves commits, however little time passed.
    frame(15, true);
    frame(16, true);
    EXPECT_EQ(backend->Commits(), 8);
    EXPECT_EQ(backend->Saved().at("again"), StoredValue::Int(16));
}

// A saved game that cannot be read is read once more; one that stays unreadable is never
// written over (the player's game may still be in it), and the screen is told so.
TEST_F(SettingsStoreTest, AnUnreadableSavedGameIsReadAgainAndNeverWrittenOver) {
    struct Case {
        const char* name;
        int failingLoads;
    };
    for (const Case c : {Case{"fails once", 1}, Case{"stays unreadable", 1000}}) {
        SCOPED_TRACE(c.name);
        lines.clear();
        auto owned = std::make_unique<MemoryStoreBackend>(StoredValues{{"Gold", StoredValue::Float(9.0f)}});
        MemoryStoreBackend& memory = *owned;
        memory.SetFailingLoads(c.failingLoads);
        SettingsStore store(std::move(owned));
        store.SetInt("HiLevel", 4);
        if (c.failingLoads == 1) {
            EXPECT_EQ(store.GetFloat("Gold", 200.0f), 9.0f);
            EXPECT_TRUE(store.Save());
            EXPECT_EQ(store.Notice(), "");
            EXPECT_FALSE(store.Unsaved());
            continue;
        }
        EXPECT_EQ(store.GetFloat("Gold", 200.0f), 200.0f);
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.SaveAtClose());
        EXPECT_EQ(memory.Commits(), 0);
        EXPECT_EQ(memory.Saved(), (StoredValues{{"Gold", StoredValue::Float(9.0f)}}));
        EXPECT_EQ(store.Notice(),
                  "Your saved game could not be read (memory backend told to fail); it is left untouched and this "
                  "game is not being saved");
        EXPECT_TRUE(store.Unsaved());
        for (const std::string& line : lines) EXPECT_EQ(line.rfind("store: ", 0), 0u) << line;
    }
}

// While saves fail the notice names the cause; the next save that works takes it away, and
// the close says its own failure even right after another line.
TEST_F(SettingsStoreTest, FailingSavesShowANoticeUntilOneWorks) {
    auto owned = std::make_unique<MemoryStoreBackend>();
    MemoryStoreBackend& memory = *owned;
    SettingsStore store(std::move(owned), [this] { return now; });
    EXPECT_EQ(store.Notice(), "");
    const uint64_t quiet = store.NoticeVersion();
    memory.SetFailing(true);
    store.SetFloat("Gold", 5.0f);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.Notice(), "Progress is not being saved: memory backend told to fail");
    EXPECT_NE(store.NoticeVersion(), quiet);
    EXPECT_TRUE(store.Unsaved());
    now += 1;
    lines.clear();
    EXPECT_FALSE(store.SaveAtClose());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("store: save failed", 0), 0u) << lines[0];
    memory.SetFailing(false);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.Notice(), "");
    EXPECT_FALSE(store.Unsaved());
}

// Writes through keys that remember their entries, against the same writes by name, through
// every way the store drops entries: a delete, a delete-all, a commit, a failed commit, and
// another store. Any remembered entry used after it went shows as a difference (or, in the
// sanitizer build, as a use after free).
TEST_F(SettingsStoreTest, WritesThroughAKeyLandWhereWritesByNameDo) {
    const StoreKey gold("Gold"), exact("ExactGold"), counter("Deposit0");
    auto byKey = std::make_unique<MemoryStoreBackend>(StoredValues{{"Deposit0", StoredValue::Float(1.0f)}});
    auto byName = std::make_unique<MemoryStoreBackend>(byKey->Saved());
    MemoryStoreBackend& keyed = *byKey;
    MemoryStoreBackend& named = *byName;
    SettingsStore a(std::move(byKey));
    SettingsStore b(std::move(byName));
    double amount = 0.1;
    auto write = [&] {
        amount *= 3;
        a.SetFloat(gold, static_cast<float>(amount));
        a.SetNumberText(exact, amount);
        a.SetFloat(counter, static_cast<float>(amount / 7));
        b.SetFloat("Gold", static_cast<float>(amount));
        b.SetString("ExactGold", StoredValue::ShortestText(amount));
        b.SetFloat("Deposit0", static_cast<float>(amount / 7));
    };
    auto same = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(a.Values(), b.Values());
        EXPECT_EQ(keyed.Saved(), named.Saved());
        EXPECT_EQ(a.Unsaved(), b.Unsaved());
    };
    const std::vector<std::pair<const char*, std::function<void(SettingsStore&, const char*)>>> steps = {
        {"a save", [](SettingsStore& s, const char*) { s.Save(); }},
        {"a write by name", [](SettingsStore& s, const char*) { s.SetInt("Gold", 7); }},
        {"a delete", [](SettingsStore& s, const char*) { s.DeleteKey("ExactGold"); }},
        {"a delete and a save", [](SettingsStore& s, const char*) { s.DeleteKey("Gold"), s.Save(); }},
        {"a delete-all", [](SettingsStore& s, const char*) { s.DeleteAll(); }},
        {"a delete-all and a save", [](SettingsStore& s, const char*) { s.DeleteAll(), s.Save(); }},
    };
    for (const auto& [what, step] : steps) {
        write();
        step(a, what);
        step(b, what);
        same(what);
        write();
        same(what);
    }
    keyed.SetFailing(true);
    named.SetFailing(true);
    write();
    EXPECT_FALSE(a.Save());
    EXPECT_FALSE(b.Save());
    write();
    keyed.SetFailing(false);
    named.SetFailing(false);
    EXPECT_TRUE(a.Save());
    EXPECT_TRUE(b.Save());
    same("a failed save and one that works");
    EXPECT_EQ(*keyed.Saved().at("ExactGold").TextIf(), StoredValue::ShortestText(amount));

    // The same keys in a store made after another one went.
    for (int round = 0; round < 2; ++round) {
        SettingsStore other = MemoryStoreBackend::NewStore();
        other.SetNumberText(exact, 2.5);
        other.SetFloat(gold, 2.5f);
        EXPECT_EQ(other.GetString("ExactGold"), "2.5");
        EXPECT_EQ(other.Values().size(), 2u);
    }
    write();
    same("the other stores");
}

// A number text is a text in every way a reader can tell: kind, text, equality, what a commit
// hands over and what a reload reads back.
TEST_F(SettingsStoreTest, ANumberTextIsTheShortestTextThatReadsBackToTheNumber) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {12, "12"},
        {123.5, "123.5"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {5e-324, "5e-324"},
        {1e20 + 16384, "1.0000000000000002e+20"},
        {123456789012345.875, "1.2345678901234588e+14"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoredValue::ShortestText(c.value), c.text);
        const StoredValue number = StoredValue::NumberText(c.value);
        EXPECT_EQ(number.Kind(), StoredKind::Text);
        EXPECT_EQ(number, StoredValue::Text(c.text));
        EXPECT_EQ(StoredValue::Text(c.text), StoredValue::NumberText(c.value));
        EXPECT_FALSE(number == StoredValue::Text(std::string(c.text) + "0"));
        ASSERT_NE(number.TextIf(), nullptr);
        EXPECT_EQ(*number.TextIf(), c.text);
        EXPECT_EQ(number.FloatIf(), nullptr);

        SettingsStore store = MakeStore();
        store.SetNumberText("ExactGold", c.value);
        EXPECT_EQ(store.KindOf("ExactGold"), StoredKind::Text);
        EXPECT_EQ(store.GetFloat("ExactGold", -1), -1);
        EXPECT_EQ(store.GetString("ExactGold"), c.text);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(backend->LastChanged(), (StoredValues{{"ExactGold", StoredValue::Text(c.text)}}));
        SettingsStore reopened(std::make_unique<MemoryStoreBackend>(backend->Saved()));
        EXPECT_EQ(reopened.GetString("ExactGold"), c.text);
    }
}

TEST(StoredValue, EqualityIsByKindAndBitPattern) {
    EXPECT_EQ(StoredValue::Float(std::numeric_limits<float>::quiet_NaN()),
              StoredValue::Float(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(StoredValue::Float(0.0f) == StoredValue::Float(-0.0f));
    EXPECT_FALSE(StoredValue::Int(1) == StoredValue::Float(1.0f));
    EXPECT_FALSE(StoredValue::Text("1") == StoredValue::Int(1));
    EXPECT_EQ(StoredValue::Text("x"), StoredValue::Text("x"));
    EXPECT_EQ(StoredValue().Kind(), StoredKind::Text);
}

}  // namespace
}  // namespace pt
