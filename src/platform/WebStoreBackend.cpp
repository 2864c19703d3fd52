/*
 * Turns the stored values into one JSON text and back, and moves that text through the read_ and
 * write_ callbacks. Load decodes it into saved_, the copy Commit builds on, so Load must come
 * first or a save would leave out what storage already holds. Commit writes the whole store each
 * time, not just the changes. Text that Load could not decode whole waits in unread_ until a
 * Commit has set it aside.
 */
#include "platform/WebStoreBackend.h"

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/ShownText.h"

namespace pt {

namespace {

// One record into `out`; false for a shape this version never writes.
bool DecodeRecord(const std::string& key, const nlohmann::json& record, StoredValues& out) {
    // The single member's name gives the type, so {"int":5} passes while {"int":5,"text":"a"} is
    // refused as ambiguous.
    if (!record.is_object() || record.size() != 1) return false;
    if (const auto t = record.find("text"); t != record.end() && t->is_string()) {
        out.insert_or_assign(key, StoredValue::Text(t->get<std::string>()));
        return true;
    }
    if (const auto i = record.find("int"); i != record.end() && i->is_number_integer()) {
        const int64_t v = i->get<int64_t>();
        // Read as 64 bits first, so that 2147483648 is refused here instead of wrapping to a
        // negative int32.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out.insert_or_assign(key, StoredValue::Int(static_cast<int32_t>(v)));
        return true;
    }
    const auto f = record.find("float");
    if (f == record.end() || !f->is_string()) return false;
    // strtof, not from_chars (which the browser's C++ library lacks for floats): it reads
    // every form to_chars writes ("-0", "inf", "1e-45") to the same bits.
    const std::string s = f->get<std::string>();
    char* end = nullptr;
    if (s.starts_with("nan:")) {
        // Four characters of prefix and eight hex digits, as in "nan:7fc00000"; the end check
        // below then refuses a stray character among the digits.
        if (s.size() != 12) return false;
        const unsigned long bits = std::strtoul(s.c_str() + 4, &end, 16);
        if (end != s.c_str() + s.size()) return false;
        out.insert_or_assign(key, StoredValue::Float(std::bit_cast<float>(static_cast<uint32_t>(bits))));
        return true;
    }
    const float v = std::strtof(s.c_str(), &end);
    // An empty string needs its own test, since strtof stops at its start, which is also its end.
    // A bare "nan" is refused because Encode writes a NaN only in the prefixed form.
    if (s.empty() || end != s.c_str() + s.size() || std::isnan(v)) return false;
    out.insert_or_assign(key, StoredValue::Float(v));
    return true;
}

}  // namespace

std::string WebStoreBackend::Encode(const StoredValues& values) {
    nlohmann::json records = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const std::string* text = value.TextIf()) {
            records[key] = {{"text", *text}};
        } else if (const int32_t* i = value.IntIf()) {
            records[key] = {{"int", *i}};
        } else {
            // Text, not a JSON number: JSON has no NaN or infinity. The shortest form reads
            // back to the same bits; a NaN keeps its payload as "nan:" and its bits in hex.
            const float f = *value.FloatIf();
            char buf[32];
            if (std::isnan(f)) {
                std::snprintf(buf, sizeof buf, "nan:%08" PRIx32, std::bit_cast<uint32_t>(f));
                records[key] = {{"float", std::string(buf)}};
            } else {
                const auto result = std::to_chars(buf, buf + sizeof buf, f);
                // to_chars writes no terminating zero, so the string is cut at result.ptr.
                records[key] = {{"float", std::string(buf, result.ptr)}};
            }
        }
    }
    return nlohmann::json{{"version", kVersion}, {"records", records}}.dump();
}

// An empty text is a valid store with no records. A malformed record does not fail the call: the
// others are still decoded, and the caller learns of it only by passing `malformed`. When it
// returns false, `out` is empty.
bool WebStoreBackend::Decode(const std::string& text, StoredValues& out, std::string& error,
                             std::vector<std::string>* malformed) {
    out.clear();
    if (text.empty()) return true;
    // With exceptions turned off by the last argument, a syntax error comes back as a discarded
    // value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the saved settings are not JSON";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int>() != kVersion) {
        error = "the saved settings are of another version";
        return false;
    }
    const auto records = doc.find("records");
    if (records == doc.end() || !records->is_object()) {
        error = "the saved settings have no records";
        return false;
    }
    for (const auto& [key, record] : records->items()) {
        if (!DecodeRecord(key, record, out) && malformed)
            malformed->push_back("the saved record \"" + ShownText::Of(key) + "\" is malformed (" +
                                 ShownText::Of(record.dump()) + "); it is left out");
    }
    return true;
}

bool WebStoreBackend::Load(StoredValues& out, std::string& error) {
    std::string text;
    saved_.clear();
    out.clear();
    if (!read_(text)) {
        error = "browser storage cannot be read";
        return false;
    }
    std::vector<std::string> malformed;
    const bool decoded = Decode(text, saved_, error, &malformed);
    for (const std::string& line : malformed) Log::Warn("store", line);
    unread_.clear();
    // One malformed record is enough to keep the whole text: saved_ lacks that record, so the next
    // full write would erase it for good.
    keepUnread_ = !decoded || !malformed.empty();
    if (keepUnread_) unread_ = std::move(text);
    // A text that does not decode is kept aside by the first commit before anything is written,
    // so the game may play on and save; only storage that cannot be read at all is the
    // caller's to protect (Load false: never written over).
    loadNotice_.clear();
    if (!decoded) {
        saved_.clear();
        Log::Warn("store", "could not read the saved settings (" + error +
                               "), starting with an empty store; they are kept aside at the first save");
        loadNotice_ = "Your saved game could not be read (" + error + "); it is kept aside at the first save";
        // The reason now lives in the notice; the call succeeds, so `error` must not look like a
        // failure.
        error.clear();
        return true;
    }
    out = saved_;
    return true;
}

bool WebStoreBackend::Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll,
                             std::string& error) {
    if (keepUnread_) {
        std::string where;
        // On failure keepUnread_ stays set, so the next Commit tries again before it writes
        // anything.
        if (!setAside_ || !setAside_(unread_, where)) {
            error = "the saved settings that could not be read could not be kept aside, so nothing is saved over them";
            return false;
        }
        Log::Warn("store", "the saved settings could not be read whole; they are kept under \"" + where +
                               "\" and this save replaces them");
        keepUnread_ = false;
        unread_.clear();
        unread_.shrink_to_fit();
    }
    // Deletions go before changes, so a key in both ends with its new value: saved {a=1, b=2},
    // deleted {a}, changed {a=3} gives {a=3, b=2}.
    StoredValues next = deletedAll ? StoredValues{} : saved_;
    for (const std::string& key : deleted) next.erase(key);
    for (const auto& [key, value] : changed) next.insert_or_assign(key, value);
    if (!write_(Encode(next))) {
        error = "browser storage refused the save (full or blocked)";
        return false;
    }
    // Replaced only after the write succeeded, so a refused save leaves saved_ as it was, and the
    // caller must pass the same changes again.
    saved_ = std::move(next);
    return true;
}

}  // namespace pt
