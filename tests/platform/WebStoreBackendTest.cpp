// The browser's store: records through its JSON text bit for bit, saves all or nothing, foreign texts refused.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/WebStoreBackend.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;
using pt::WebStoreBackend;

// The page's localStorage slot: one text, and a switch that makes writes fail as a full store does.
struct Page {
    // Starts empty, which stands for a browser with nothing saved yet; Load succeeds on it. It
    // changes only when a write is accepted, or when a test sets it directly.
    std::string text;
    int readFailures = 0;  // reads that throw before they work again
    // Counts the throwing reads too, so a test can see how many attempts one Load makes.
    int reads = 0;
    // Fails writes to the main slot only; reads and side copies still work.
    bool full = false;
    // Separate from `full`, so that a failed side copy can be told from a failed save.
    bool asideRefused = false;
    std::vector<std::string> aside;  // the side keys' texts, in the order they were kept
    // Each call gives a new backend over the same slot, so a second call acts as a page reload:
    // only `text` carries over, none of the first backend's memory. The three callbacks hold
    // `this`, so the Page must outlive its backends and stay where it is.
    std::unique_ptr<WebStoreBackend> Backend() {
        return std::make_unique<WebStoreBackend>(
            [this](std::string& out, std::string& cause) {
                ++reads;
                if (readFailures > 0) {
                    // One failure is used up per read, so a count of N makes the next N reads fail
                    // and read N + 1 succeed.
                    --readFailures;
                    cause = "SecurityError: the operation is insecure";
                    return false;
                }
                out = text;
                return true;
            },
            [this](const std::string& in, std::string& cause) {
                // Refused before `text` is touched, so a full store still holds its previous save
                // whole.
                if (full) {
                    cause = "QuotaExceededError: the quota has been exceeded";
                    return false;
                }
                text = in;
                return true;
            },
            [this](const std::string& in, std::string& where) {
                if (asideRefused) return false;
                // Pushed before the name is made from the size, so the first copy is "side 1", the
                // name the tests look for in notices and log lines.
                aside.push_back(in);
                where = "side " + std::to_string(aside.size());
                return true;
            });
    }
};

// The store's log lines while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        // The sink holds `this`, so a LogLines must not be copied or moved while it is installed.
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // Without this the log would go on calling a sink whose object is gone.
    ~LogLines() { pt::Log::ResetSink(); }
    // Counts lines, not occurrences: a line holding `part` twice still adds one.
    size_t Count(std::string_view part) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

// One backend writes and a fresh one reads, so equality can come only from the JSON text. The
// values are those a decimal text loses most easily: the sign of zero, a denormal, infinities, and
// NaNs that differ only in their bits.
TEST(WebStoreBackendTest, EveryKindRoundTripsBitExactThroughTheText) {
    const StoredValues values = {
        {"text", StoredValue::Text("Tony's \"Pizza\" \xc3\xa9\n")},
        {"empty", StoredValue::Text("")},
        {"int min", StoredValue::Int(std::numeric_limits<int32_t>::min())},
        {"int max", StoredValue::Int(std::numeric_limits<int32_t>::max())},
        {"tenth", StoredValue::Float(0.1f)},
        {"negative zero", StoredValue::Float(-0.0f)},
        {"smallest denormal", StoredValue::Float(std::numeric_limits<float>::denorm_min())},
        {"largest", StoredValue::Float(std::numeric_limits<float>::max())},
        {"minus infinity", StoredValue::Float(-std::numeric_limits<float>::infinity())},
        {"nan payload", StoredValue::Float(std::bit_cast<float>(0x7fc00123u))},
        {"negative nan", StoredValue::Float(std::bit_cast<float>(0xffc00000u))},
        {"number text", StoredValue::NumberText(1e20 + 16384)},
    };
    Page page;
    std::string error;
    ASSERT_TRUE(page.Backend()->Commit(values, {}, false, error)) << error;
    StoredValues loaded;
    ASSERT_TRUE(page.Backend()->Load(loaded, error)) << error;
    EXPECT_EQ(loaded, values);  // floats compare by bits, a number text by its text
    // Doubles near 1e20 lie 16384 apart, so 1e20 + 16384 is the very next one and needs all 17
    // digits. A float could not hold it, which is why it has to come back as text.
    EXPECT_EQ(loaded.at("number text").Kind(), pt::StoredKind::Text);
    // The shortest digits that give the same float back, not the widened 0.10000000149011612.
    EXPECT_NE(page.text.find(R"("tenth":{"float":"0.1"})"), std::string::npos) << page.text;
    EXPECT_NE(page.text.find(R"("number text":{"text":"1.0000000000000002e+20"})"), std::string::npos) << page.text;
}

TEST(WebStoreBackendTest, CommitAppliesDeleteAllThenDeletesThenChangesAndARefusedWriteKeepsTheLastSave) {
    Page page;
    auto backend = page.Backend();
    std::string error;
    StoredValues loaded;
    ASSERT_TRUE(backend->Load(loaded, error));
    ASSERT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}}, {}, false, error));
    // Names only what changes: "b" is in neither list and must survive from the commit before.
    ASSERT_TRUE(backend->Commit({{"c", StoredValue::Int(3)}}, {"a"}, false, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded, (StoredValues{{"b", StoredValue::Int(2)}, {"c", StoredValue::Int(3)}}));

    page.full = true;
    // Asks for everything to be deleted as well, so a backend that changed its own records before
    // the write was accepted would lose "b" and "c" from the next save.
    EXPECT_FALSE(backend->Commit({{"d", StoredValue::Int(4)}}, {}, true, error));
    EXPECT_FALSE(error.empty());
    page.full = false;
    // The refused save changed nothing: the next one builds on the last that was written.
    ASSERT_TRUE(backend->Commit({{"e", StoredValue::Int(5)}}, {}, false, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded,
              (StoredValues{{"b", StoredValue::Int(2)}, {"c", StoredValue::Int(3)}, {"e", StoredValue::Int(5)}}));

    // "f" is both deleted and set in one commit. It stays because changes are applied last, while
    // "b", "c" and "e" go with the delete-all.
    ASSERT_TRUE(backend->Commit({{"f", StoredValue::Int(6)}}, {"f"}, true, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded, (StoredValues{{"f", StoredValue::Int(6)}}));
}

// What cannot be read is copied aside at load, once, and the new game then saves in its place;
// the notice names the copy.
TEST(WebStoreBackendTest, TextsThatAreNotAStoreOfThisVersionAreKeptAsideAtLoadAndNamedInTheNotice) {
    // The brackets balance, so the text is well-formed JSON and only its depth can be the reason
    // for refusing it.
    const std::string deep =
        R"({"version":1,"records":{"Gold":)" + std::string(10000, '[') + std::string(10000, ']') + "}}";
    const struct {
        const char* name;
        std::string text;
        // The words the notice must contain, or null for a text that must load normally.
        const char* why;
    } cases[] = {
        {"not JSON", "{\"version\":1,", "not JSON"},
        {"not an object", "[1]", "not JSON"},
        {"another version", R"({"version":2,"records":{}})", "another version"},
        {"no records", R"({"version":1})", "no records"},
        {"nested 10,000 deep", deep, "nested deeper than 32 levels"},
        {"nested in a string is not nesting",
         R"({"version":1,"records":{"a":{"text":")" + std::string(100, '[') + "\"}}}", nullptr},
    };
    for (const auto& c : cases) {
        Page page;
        page.text = c.text;
        // Holds a record beforehand to show that Load replaces its output: merging would give 2
        // records in the case that loads and a non-empty map in the others.
        StoredValues loaded{{"left over", StoredValue::Int(1)}};
        std::string error;
        LogLines log;
        auto backend = page.Backend();
        ASSERT_TRUE(backend->Load(loaded, error)) << c.name << ": " << error;
        // The 100 brackets here are far past the limit of 32 but sit inside a string, so they must
        // not count as nesting.
        if (!c.why) {
            EXPECT_EQ(loaded.size(), 1u) << c.name;
            EXPECT_TRUE(page.aside.empty()) << c.name;
            EXPECT_EQ(backend->LoadNotice(), "") << c.name;
            continue;
        }
        EXPECT_TRUE(loaded.empty()) << c.name;
        EXPECT_EQ(page.aside, std::vector<std::string>{c.text}) << c.name;
        EXPECT_EQ(page.text, c.text) << c.name << ": nothing written yet";
        EXPECT_NE(backend->LoadNotice().find("kept as \"side 1\""), std::string::npos) << backend->LoadNotice();
        EXPECT_NE(backend->LoadNotice().find(c.why), std::string::npos) << backend->LoadNotice();
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.Count("kept under \"side 1\""), 1u) << c.name;
        // The first commit writes over the unreadable text, which is allowed because Load has
        // already copied it; the second must not copy the new save aside as well.
        ASSERT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error)) << c.name << error;
        ASSERT_TRUE(backend->Commit({{"b", StoredValue::Int(2)}}, {}, false, error)) << c.name << error;
        EXPECT_EQ(page.aside.size(), 1u) << c.name << ": copied once";
        ASSERT_TRUE(page.Backend()->Load(loaded, error)) << c.name;
        EXPECT_EQ(loaded, (StoredValues{{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}})) << c.name;
    }
    // A browser that refuses the copy gets no save over the text either, until it takes one.
    Page refused;
    refused.text = R"({"version":9,"records":{}})";
    refused.asideRefused = true;
    auto backend = refused.Backend();
    StoredValues loaded;
    std::string error;
    EXPECT_FALSE(backend->Load(loaded, error));
    EXPECT_NE(backend->LoadNotice().find("nothing is saved over it"), std::string::npos) << backend->LoadNotice();
    EXPECT_FALSE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(refused.text, R"({"version":9,"records":{}})");
    refused.asideRefused = false;
    // No new Load is needed: Commit itself tries the copy again and writes only once that has
    // succeeded.
    EXPECT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error)) << error;
    EXPECT_EQ(refused.aside, std::vector<std::string>{R"({"version":9,"records":{}})"});
}

// getItem throwing: tried again; while it keeps throwing the save is left as it is and nothing
// is written, and a save that reads again later is still not written over.
TEST(WebStoreBackendTest, StorageThatCannotBeReadIsTriedAgainAndNeverWrittenOver) {
    // Floats of this size lie 8 apart and 123453152 is a multiple of 8, so the comparison below is
    // exact.
    const std::string saved = R"({"version":1,"records":{"Gold":{"float":"123453152"}}})";
    {
        Page page;
        page.text = saved;
        // Leaves just the last attempt to succeed, the most failures one Load can get over.
        page.readFailures = WebStoreBackend::kReadAttempts - 1;
        StoredValues loaded;
        std::string error;
        ASSERT_TRUE(page.Backend()->Load(loaded, error)) << error;
        EXPECT_EQ(loaded.at("Gold"), StoredValue::Float(123453152.0f));
    }
    Page page;
    page.text = saved;
    // Load uses up all its attempts and one failure is left over, so the first Commit below still
    // meets a read that throws.
    page.readFailures = WebStoreBackend::kReadAttempts + 1;
    auto backend = page.Backend();
    StoredValues loaded;
    std::string error;
    EXPECT_FALSE(backend->Load(loaded, error));
    EXPECT_EQ(page.reads, WebStoreBackend::kReadAttempts);
    EXPECT_NE(error.find("SecurityError"), std::string::npos) << error;
    EXPECT_NE(backend->LoadNotice().find("left as it is"), std::string::npos) << backend->LoadNotice();
    EXPECT_TRUE(loaded.empty());
    // Still unreadable, then readable with the save in it: neither writes.
    for (int i = 0; i < 2; ++i) {
        // Even a commit that deletes everything may not write, since what it would replace was
        // never loaded.
        EXPECT_FALSE(backend->Commit({{"Gold", StoredValue::Float(200)}}, {}, true, error)) << i;
        EXPECT_EQ(page.text, saved) << i;
    }
    // The error of the second pass, where the slot could be read again but held a save this
    // backend had not loaded.
    EXPECT_NE(error.find("reload"), std::string::npos) << error;
    EXPECT_TRUE(page.aside.empty());
    // Nothing saved there after all (the player cleared it meanwhile): this game saves.
    page.text.clear();
    // Commit reads the slot again, finds it empty and so has nothing to lose by writing; the
    // notice from the failed Load then goes away.
    EXPECT_TRUE(backend->Commit({{"Gold", StoredValue::Float(200)}}, {}, false, error)) << error;
    EXPECT_EQ(backend->LoadNotice(), "");
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded, (StoredValues{{"Gold", StoredValue::Float(200)}}));
}

// The browser's reason for a refused save reaches the store, and so its notice.
TEST(WebStoreBackendTest, ARefusedSaveSaysTheBrowsersReason) {
    Page page;
    pt::SettingsStore store(page.Backend());
    // Set after the store is built, so only the save fails, not the load.
    page.full = true;
    store.SetInt("a", 1);
    EXPECT_FALSE(store.SaveNow());
    EXPECT_EQ(store.Notice(),
              "Progress is not being saved: browser storage refused the save (QuotaExceededError: the quota has been "
              "exceeded)");
    page.full = false;
    // Once a save gets through, the notice is cleared without any further call.
    EXPECT_TRUE(store.SaveNow());
    EXPECT_EQ(store.Notice(), "");
}

// Each case puts one record under test beside a good one. The bad bytes are near misses of valid
// forms: C0 AF would decode to "/", ED A0 80 to U+D800, and F4 90 80 80 to U+110000, one past the
// last code point.
TEST(WebStoreBackendTest, TextThatIsNotUtf8IsFoundAndNeverStopsTheEncoder) {
    const struct {
        const char* name;
        std::string key, text;
        bool utf8;
    } cases[] = {
        {"ASCII", "SHAFT0", "10_5_1", true},
        {"UTF-8 of every length", "k\xC3\xA9", "\xE2\x80\x94\xF0\x9F\x8D\x95", true},
        {"a lone continuation byte", "k", "\x80", false},
        {"an overlong slash", "k", "\xC0\xAF", false},
        {"a surrogate", "k", "\xED\xA0\x80", false},
        {"past U+10FFFF", "k", "\xF4\x90\x80\x80", false},
        {"cut short", "k", "\xE2\x80", false},
        {"in the key", "\xFF", "x", false},
    };
    for (const auto& c : cases) {
        const StoredValues values{{"a", StoredValue::Int(1)}, {c.key, StoredValue::Text(c.text)}};
        // Null when every record is valid; otherwise it points at the key of the bad record, even
        // when the fault is in its text.
        const std::string* bad = WebStoreBackend::FirstNotUtf8(values);
        EXPECT_EQ(bad == nullptr, c.utf8) << c.name;
        if (bad) {
            EXPECT_EQ(*bad, c.key) << c.name;
        }
        StoredValues back;
        std::string error;
        // Encoding has to give readable JSON for bad bytes too, with neither record dropped. The
        // contents are compared only for valid UTF-8, as bad bytes are not expected to come back
        // unchanged.
        ASSERT_TRUE(WebStoreBackend::Decode(WebStoreBackend::Encode(values), back, error)) << c.name;
        EXPECT_EQ(back.size(), 2u) << c.name;
        if (c.utf8) {
            EXPECT_EQ(back, values) << c.name;
        }
    }
}

TEST(WebStoreBackendTest, RecordsOfAnUnknownShapeAreLoggedAndSkippedTheRestLoadAndTheTextIsKeptAside) {
    Page page;
    // Two good records among seven malformed ones: an int of 2^32, two kinds in one record,
    // trailing characters after a number, a nan with no bits or too few, an unknown kind, and an
    // array where an object belongs.
    page.text = R"({"version":1,"records":{"ok":{"int":7},"too big":{"int":4294967296},"two":{"int":1,"text":"x"},)"
                R"("bad float":{"float":"1.5x"},"nan text":{"float":"nan"},"kind":{"bool":true},"g":{"float":"2.5"},)"
                R"("short nan":{"float":"nan:7fc"},"ctl\u0001":[]}})";
    // Copied now because the commit below may write over `page.text`.
    const std::string original = page.text;
    StoredValues loaded;
    std::string error;
    LogLines log;
    auto backend = page.Backend();
    ASSERT_TRUE(backend->Load(loaded, error)) << error;
    EXPECT_EQ(loaded, (StoredValues{{"g", StoredValue::Float(2.5f)}, {"ok", StoredValue::Int(7)}}));
    // The control character in the last key must appear in the log escaped, as the four characters
    // \x01.
    for (const char* key : {"too big", "two", "bad float", "nan text", "kind", "short nan", "ctl\\x01"})
        EXPECT_EQ(log.Count(std::string("\"") + key + "\" is malformed"), 1u) << key;
    // Seven malformed records at one line each, plus one line for the copy kept aside.
    EXPECT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(log.Count("kept under \"side 1\""), 1u);
    EXPECT_EQ(page.aside, std::vector<std::string>{original});
    EXPECT_NE(backend->LoadNotice().find("7 record(s) left out"), std::string::npos) << backend->LoadNotice();
    // The copy was made at Load, so a commit must not add a second one.
    ASSERT_TRUE(backend->Commit({}, {}, false, error)) << error;
    EXPECT_EQ(page.aside, std::vector<std::string>{original});
    // A text that loaded whole is never copied.
    Page clean;
    clean.text = R"({"version":1,"records":{"ok":{"int":7}}})";
    auto cleanBackend = clean.Backend();
    ASSERT_TRUE(cleanBackend->Load(loaded, error));
    ASSERT_TRUE(cleanBackend->Commit({{"b", StoredValue::Int(1)}}, {}, false, error));
    EXPECT_TRUE(clean.aside.empty());
}

TEST(WebStoreBackendTest, TheSettingsStoreSavesThroughIt) {
    Page page;
    {
        // Scoped so that the first store is gone before the second opens; the two share nothing
        // but the page's text.
        pt::SettingsStore store(page.Backend());
        store.SetString("Gold", "1200");
        store.SetFloat("speed", 1.25f);
        EXPECT_TRUE(store.Save());
    }
    pt::SettingsStore reopened(page.Backend());
    EXPECT_EQ(reopened.GetString("Gold"), "1200");
    // 1.25 is exact in binary, so plain equality is enough here.
    EXPECT_EQ(reopened.GetFloat("speed"), 1.25f);
}

}  // namespace
