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
    std::string text;
    bool readable = true;
    bool full = false;
    bool asideRefused = false;
    std::vector<std::string> aside;  // the side keys' texts, in the order they were kept
    std::unique_ptr<WebStoreBackend> Backend() {
        return std::make_unique<WebStoreBackend>(
            [this](std::string& out) {
                out = text;
                return readable;
            },
            [this](const std::string& in) {
                if (full) return false;
                text = in;
                return true;
            },
            [this](const std::string& in, std::string& where) {
                if (asideRefused) return false;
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
        pt::Log::SetSink([this](pt::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { pt::Log::ResetSink(); }
    size_t Count(std::string_view part) const {
        size_t n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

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
    };
    Page page;
    std::string error;
    ASSERT_TRUE(page.Backend()->Commit(values, {}, false, error)) << error;
    StoredValues loaded;
    ASSERT_TRUE(page.Backend()->Load(loaded, error)) << error;
    EXPECT_EQ(loaded, values);  // floats compare by bits
    EXPECT_NE(page.text.find(R"("tenth":{"float":"0.1"})"), std::string::npos) << page.text;
}

TEST(WebStoreBackendTest, CommitAppliesDeleteAllThenDeletesThenChangesAndARefusedWriteKeepsTheLastSave) {
    Page page;
    auto backend = page.Backend();
    std::string error;
    StoredValues loaded;
    ASSERT_TRUE(backend->Load(loaded, error));
    ASSERT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}}, {}, false, error));
    ASSERT_TRUE(backend->Commit({{"c", StoredValue::Int(3)}}, {"a"}, false, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded, (StoredValues{{"b", StoredValue::Int(2)}, {"c", StoredValue::Int(3)}}));

    page.full = true;
    EXPECT_FALSE(backend->Commit({{"d", StoredValue::Int(4)}}, {}, true, error));
    EXPECT_FALSE(error.empty());
    page.full = false;
    // The refused save changed nothing: the next one builds on the last that was written.
    ASSERT_TRUE(backend->Commit({{"e", StoredValue::Int(5)}}, {}, false, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded,
              (StoredValues{{"b", StoredValue::Int(2)}, {"c", StoredValue::Int(3)}, {"e", StoredValue::Int(5)}}));

    ASSERT_TRUE(backend->Commit({{"f", StoredValue::Int(6)}}, {"f"}, true, error));
    ASSERT_TRUE(page.Backend()->Load(loaded, error));
    EXPECT_EQ(loaded, (StoredValues{{"f", StoredValue::Int(6)}}));
}

// What cannot be read is refused at load and copied aside, once, before the first save replaces it.
TEST(WebStoreBackendTest, TextsThatAreNotAStoreOfThisVersionAreRefusedAndKeptAsideBeforeTheFirstSave) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"version\":1,"},
        {"not an object", "[1]"},
        {"another version", R"({"version":2,"records":{}})"},
        {"no records", R"({"version":1})"},
    };
    for (const auto& c : cases) {
        Page page;
        page.text = c.text;
        StoredValues loaded{{"left over", StoredValue::Int(1)}};
        std::string error;
        auto backend = page.Backend();
        // Read, as nothing: the first save keeps the text aside, and the screen is told so.
        EXPECT_TRUE(backend->Load(loaded, error)) << c.name;
        EXPECT_TRUE(loaded.empty()) << c.name;
        EXPECT_NE(backend->LoadNotice().find("could not be read"), std::string::npos) << c.name;
        EXPECT_TRUE(page.aside.empty()) << c.name << ": kept aside before anything was written";
        LogLines log;
        ASSERT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error)) << c.name << error;
        ASSERT_TRUE(backend->Commit({{"b", StoredValue::Int(2)}}, {}, false, error)) << c.name << error;
        EXPECT_EQ(page.aside, std::vector<std::string>{c.text}) << c.name;
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_EQ(log.Count("kept under \"side 1\""), 1u) << c.name;
        ASSERT_TRUE(page.Backend()->Load(loaded, error)) << c.name;
        EXPECT_EQ(loaded, (StoredValues{{"a", StoredValue::Int(1)}, {"b", StoredValue::Int(2)}})) << c.name;
    }
    // A browser that refuses the copy gets no save over the text either, until it takes one.
    Page refused;
    refused.text = R"({"version":9,"records":{}})";
    refused.asideRefused = true;
    {
        auto backend = refused.Backend();
        StoredValues loaded;
        std::string error;
        EXPECT_TRUE(backend->Load(loaded, error));
        EXPECT_FALSE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(refused.text, R"({"version":9,"records":{}})");
        refused.asideRefused = false;
        EXPECT_TRUE(backend->Commit({{"a", StoredValue::Int(1)}}, {}, false, error)) << error;
        EXPECT_EQ(refused.aside, std::vector<std::string>{R"({"version":9,"records":{}})"});
    }
    Page unreadable;
    unreadable.readable = false;
    StoredValues loaded;
    std::string error;
    EXPECT_FALSE(unreadable.Backend()->Load(loaded, error));
}

TEST(WebStoreBackendTest, RecordsOfAnUnknownShapeAreLoggedAndSkippedTheRestLoadAndTheTextIsKeptAside) {
    Page page;
    page.text = R"({"version":1,"records":{"ok":{"int":7},"too big":{"int":4294967296},"two":{"int":1,"text":"x"},)"
                R"("bad float":{"float":"1.5x"},"nan text":{"float":"nan"},"kind":{"bool":true},"g":{"float":"2.5"},)"
                R"("short nan":{"float":"nan:7fc"},"ctl\u0001":[]}})";
    const std::string original = page.text;
    StoredValues loaded;
    std::string error;
    LogLines log;
    auto backend = page.Backend();
    ASSERT_TRUE(backend->Load(loaded, error)) << error;
    EXPECT_EQ(loaded, (StoredValues{{"g", StoredValue::Float(2.5f)}, {"ok", StoredValue::Int(7)}}));
    for (const char* key : {"too big", "two", "bad float", "nan text", "kind", "short nan", "ctl\\x01"})
        EXPECT_EQ(log.Count(std::string("\"") + key + "\" is malformed"), 1u) << key;
    EXPECT_EQ(log.lines.size(), 7u);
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
        pt::SettingsStore store(page.Backend());
        store.SetString("Gold", "1200");
        store.SetFloat("speed", 1.25f);
        EXPECT_TRUE(store.Save());
    }
    pt::SettingsStore reopened(page.Backend());
    EXPECT_EQ(reopened.GetString("Gold"), "1200");
    EXPECT_EQ(reopened.GetFloat("speed"), 1.25f);
}

}  // namespace
