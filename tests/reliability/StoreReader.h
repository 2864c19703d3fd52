// Reads a game's settings file straight through SQLite, as an outside check of what a run left behind.
#pragma once

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// One saved value as the file keeps it: kind 0 text, 1 int, 2 float as its bit pattern.
struct FileValue {
    int64_t kind = -1;
    std::string text;
    int64_t num = 0;
    float AsFloat() const { return std::bit_cast<float>(static_cast<uint32_t>(num)); }
};

struct FileState {
    bool opened = false;
    std::string integrity;  // "ok" for an undamaged file
    std::map<std::string, FileValue> values;

    const FileValue* Find(const std::string& key) const {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    float Float(const std::string& key, float def = 0) const {
        const FileValue* v = Find(key);
        return v && v->kind == 2 ? v->AsFloat() : def;
    }
    int64_t Int(const std::string& key, int64_t def = 0) const {
        const FileValue* v = Find(key);
        return v && v->kind == 1 ? v->num : def;
    }
    std::optional<std::string> Text(const std::string& key) const {
        const FileValue* v = Find(key);
        if (!v || v->kind != 0) return std::nullopt;
        return v->text;
    }
};

// Read-only, so the check itself neither checkpoints nor repairs what the game left.
inline FileState ReadStoreFile(const std::string& path) {
    FileState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return state;
    }
    state.opened = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!state.integrity.empty()) state.integrity += "; ";
            state.integrity += t ? t : "";
        }
    } else {
        state.integrity = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT key, kind, text, num FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            FileValue v;
            v.kind = sqlite3_column_int64(st, 1);
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            if (t) v.text = t;
            v.num = sqlite3_column_int64(st, 3);
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            state.values[k ? k : ""] = v;
        }
    } else if (state.integrity == "ok") {
        state.integrity = std::string("no kv table: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return state;
}
