/*
 * Gathers the rows of an import in a throwaway SQLite file inside the data directory, so that a
 * key given twice is caught by the table's primary key. Open starts one transaction, each Add
 * inserts into it, and Finish commits it. The file lasts only as long as the object.
 */
#include "session/ImportStaging.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/SqliteStoreBackend.h"

namespace {

// An empty directory means the current one: "" gives "./name", while "data" and "data/" both give
// "data/name". The slash is always there, and RemoveAbandoned cuts the path at it.
std::string Joined(const std::string& dir, const std::string& name) {
    std::string path = dir.empty() ? std::string(".") : dir;
    if (path.back() != '/') path += '/';
    return path + name;
}

std::string Describe(sqlite3* db, int rc) {
    return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (SQLite code " + std::to_string(rc) + ")";
}

}  // namespace

ImportStaging::ImportStaging(const std::string& dataDir)
    : path_(Joined(dataDir, ".import-" + std::to_string(getpid()) + ".db")) {}

ImportStaging::~ImportStaging() {
    Close();
    unlink(path_.c_str());
}

// Statements are finalized first, since SQLite refuses to close a connection that still has some.
// The pointers are then cleared, so a second call does nothing.
void ImportStaging::Close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(lineOf_);
    insert_ = lineOf_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

// Working files an import killed on the way left behind: their process is gone.
void ImportStaging::RemoveAbandoned() const {
    const std::string dir = path_.substr(0, path_.rfind('/') + 1);
    std::error_code ec;
    std::vector<std::filesystem::path> gone;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(".import-") || !name.ends_with(".db")) continue;
        int pid = 0;
        const char* digits = name.data() + std::strlen(".import-");
        // The 3 is the length of ".db". The number must fill the whole middle of the name:
        // ".import-12x.db" stops at the x and is left alone. Zero and negative values are skipped
        // because kill would take them as process groups.
        const auto [rest, parsed] = std::from_chars(digits, name.data() + name.size() - 3, pid);
        if (parsed != std::errc() || rest != name.data() + name.size() - 3 || pid <= 0) continue;
        // Signal 0 only asks whether the process exists. A refusal for lack of permission still
        // means it is running, so only ESRCH marks the file as abandoned.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        gone.push_back(it->path());
    }
    for (const auto& path : gone) std::filesystem::remove(path, ec);
}

bool ImportStaging::Open(std::string& error) {
    RemoveAbandoned();
    // A leftover under this process's own number survives the sweep above, because that process is
    // alive.
    unlink(path_.c_str());
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    // Nothing here must survive a crash, so it is written without a journal or a sync.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_,
                          "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                          "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT, num "
                          "INTEGER, line INTEGER NOT NULL) WITHOUT ROWID; BEGIN",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT INTO kv(key, kind, text, num, line) VALUES(?1, ?2, ?3, ?4, ?5)", -1,
                                &insert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "SELECT line FROM kv WHERE key = ?1", -1, &lineOf_, nullptr);
    if (rc != SQLITE_OK) {
        // The message is read from the connection, so it is built before Close.
        error = "cannot make the import's working file " + path_ + ": " + Describe(db_, rc);
        Close();
        return false;
    }
    return true;
}

ImportStaging::Added ImportStaging::Add(const std::string& key, const pt::StoredValue& value, size_t line,
                                        size_t& firstLine, std::string& error) {
    int rc = pt::SqliteStoreBackend::BindRow(insert_, key, value);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert_, 5, static_cast<sqlite3_int64>(line));
    if (rc == SQLITE_OK) rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc == SQLITE_DONE) return Added::Yes;
    // The low byte is the primary result code: 1555, a primary key conflict, gives 19,
    // SQLITE_CONSTRAINT. The lookup then tells a repeated key from another broken constraint.
    if ((rc & 0xff) == SQLITE_CONSTRAINT && key.size() <= static_cast<size_t>(INT_MAX)) {
        sqlite3_bind_text(lineOf_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const bool found = sqlite3_step(lineOf_) == SQLITE_ROW;
        firstLine = found ? static_cast<size_t>(sqlite3_column_int64(lineOf_, 0)) : 0;
        sqlite3_reset(lineOf_);
        sqlite3_clear_bindings(lineOf_);
        if (found) return Added::Again;
    }
    error = "cannot stage the key: " + Describe(db_, rc);
    return Added::Failed;
}

bool ImportStaging::Finish(std::string& error) {
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = "cannot finish the import's working file: " + Describe(db_, rc);
    Close();
    return rc == SQLITE_OK;
}
