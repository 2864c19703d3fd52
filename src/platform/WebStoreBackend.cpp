#include "platform/WebStoreBackend.h"

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/Log.h"
#include "platform/ShownText.h"

namespace pt {

namespace {

// One record into `out`; false for a shape this version never writes.
bool DecodeRecord(const std::string& key, const nlohmann::json& record, StoredValues& out) {
    if (!record.is_object() || record.size() != 1) return false;
    if (const auto t = record.find("text"); t != record.end() && t->is_string()) {
        out.insert_or_assign(key, StoredValue::Text(t->get<std::string>()));
        return true;
    }
    if (const auto i = record.find("int"); i != record.end() && i->is_number_integer()) {
        const int64_t v = i->get<int64_t>();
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
        if (s.size() != 12) return false;
        const unsigned long bits = std::strtoul(s.c_str() + 4, &end, 16);
        if (end != s.c_str() + s.size()) return false;
        out.insert_or_assign(key, StoredValue::Float(std::bit_cast<float>(static_cast<uint32_t>(bits))));
        return true;
    }
    const float v = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || std::isnan(v)) return false;
    out.insert_or_assign(key, StoredValue::Float(v));
    return true;
}

// Whether the text's brackets nest at most kMaxDepth deep (strings skipped).
bool WithinDepth(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > WebStoreBackend::kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Well-formed UTF-8 as JSON requires: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view t) {
    for (size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > t.size()) return false;
        const auto b1 = static_cast<unsigned char>(t[i + 1]);
        const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        if (b1 < low || b1 > high) return false;
        for (size_t k = 2; k < n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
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
                records[key] = {{"float", std::string(buf, result.ptr)}};
            }
        }
    }
    // Text that is not UTF-8 cannot be JSON: FirstNotUtf8 keeps it out of the store (an import
    // is refused), and should any reach here it is written with U+FFFD in its place, never
    // stopping the module.
    return nlohmann::json{{"version", kVersion}, {"records", records}}.dump(-1, ' ', false,
                                                                            nlohmann::json::error_handler_t::replace);
}

bool WebStoreBackend::Decode(const std::string& text, StoredValues& out, std::string& error,
                             std::vector<std::string>* malformed) {
    out.clear();
    if (text.empty()) return true;
    if (!WithinDepth(text)) {
        error = "the saved settings are nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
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
                                 ShownText::Of(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) +
                                 "); it is left out");
    }
    return true;
}

const std::string* WebStoreBackend::FirstNotUtf8(const StoredValues& values) {
    for (const auto& [key, value] : values) {
        const std::string* text = value.TextIf();
        if (!IsUtf8(key) || (text && !IsUtf8(*text))) return &key;
    }
    return nullptr;
}

bool WebStoreBackend::Load(StoredValues& out, std::string& error) {
    saved_.clear();
    out.clear();
    unread_.clear();
    keepUnread_ = partial_ = readFailed_ = false;
    unreadWhy_.clear();
    loadNotice_.clear();
    std::string text, cause;
    bool read = false;
    // A storage error can be passing (another tab in the middle of a write, a busy disk).
    for (int attempt = 0; attempt < kReadAttempts && !read; ++attempt) read = read_(text, cause);
    if (!read) {
        readFailed_ = true;
        error = "browser storage cannot be read (" + cause + ")";
        loadNotice_ =
            "Your saved game could not be read (" + cause + "): it is left as it is and this game is not saved";
        return false;
    }
    std::vector<std::string> malformed;
    const bool decoded = Decode(text, saved_, error, &malformed);
    for (const std::string& line : malformed) Log::Warn("store", line);
    if (decoded && malformed.empty()) {
        out = saved_;
        return true;
    }
    if (!decoded) saved_.clear();
    unread_ = std::move(text);
    keepUnread_ = true;
    partial_ = decoded;
    unreadWhy_ = decoded ? std::to_string(malformed.size()) + " record(s) left out" : error;
    std::string keepError;
    if (!KeepUnread(keepError)) {
        loadNotice_ =
            "Your saved game could not be read whole (" + unreadWhy_ + ") nor kept aside: nothing is saved over it";
        if (!decoded) {
            error += "; " + keepError;
            return false;
        }
    }
    out = saved_;
    return true;
}

bool WebStoreBackend::KeepUnread(std::string& error) {
    if (!keepUnread_) return true;
    std::string where;
    if (!setAside_ || !setAside_(unread_, where)) {
        error = "the saved game that could not be read could not be kept aside, so nothing is saved over it";
        return false;
    }
    Log::Warn("store", "the saved settings could not be read whole (" + unreadWhy_ + "); they are kept under \"" +
                           where + "\" and the next save replaces them");
    loadNotice_ = partial_ ? "Part of your saved game could not be read (" + unreadWhy_ +
                                 "); the save as it was is kept as \"" + where + "\""
                           : "Your saved game could not be read (" + unreadWhy_ + "); it is kept as \"" + where +
                                 "\" and a new game starts";
    keepUnread_ = false;
    unread_.clear();
    unread_.shrink_to_fit();
    return true;
}

bool WebStoreBackend::Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll,
                             std::string& error) {
    if (readFailed_) {
        // Whatever the storage holds is still the player's: only an absent save may be written.
        std::string text, cause;
        if (!read_(text, cause)) {
            error = "the saved game could not be read (" + cause + "), so nothing is saved over it";
            return false;
        }
        if (!text.empty()) {
            error = "the saved game can be read again; it is not saved over (reload the page to play it)";
            return false;
        }
        readFailed_ = false;
        loadNotice_.clear();
        saved_.clear();
    }
    if (!KeepUnread(error)) {
        return false;
    }
    StoredValues next = deletedAll ? StoredValues{} : saved_;
    for (const std::string& key : deleted) next.erase(key);
    for (const auto& [key, value] : changed) next.insert_or_assign(key, value);
    std::string cause;
    if (!write_(Encode(next), cause)) {
        error = "browser storage refused the save (" + cause + ")";
        return false;
    }
    saved_ = std::move(next);
    return true;
}

}  // namespace pt
