#include "session/StoreSnapshotJob.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/SqliteStoreBackend.h"

namespace {

// About ten seconds of frames at 60 a second, or as many quick retries when taken at once.
constexpr int kMaxBusySteps = 600;

// SQLite calls a full disk met while sizing a file "disk I/O error"; the system's own answer
// says what the player can do about it.
std::string WithCause(sqlite3* db, int rc, std::string text) {
    text += " (SQLite code " + std::to_string(rc) + ")";
    const int cause = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_FULL || cause == ENOSPC || cause == EDQUOT) return "the disk is full: " + text;
    return text;
}

std::string Describe(sqlite3* db, int rc) { return WithCause(db, rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

// Every row of a pragma's first column, joined; "ok" alone for a sound file.
int Pragma(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* statement = nullptr;
    value.clear();
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!value.empty()) value += "; ";
        value += text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// sqlite3_backup_step records its error on neither connection, whose messages then say
// "not an error": the code itself names the cause (the copy's disk full, the store unreadable).
std::string StepFailure(sqlite3* copy, int rc) { return WithCause(copy, rc, sqlite3_errstr(rc)); }

bool Sync(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        error = std::string(errno == ENOSPC || errno == EDQUOT ? "the disk is full: " : "") +
                "cannot write the snapshot to disk: " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    close(fd);
    return true;
}

}  // namespace

StoreSnapshotJob::StoreSnapshotJob(StoreSnapshots snapshots, StoreSnapshots::Reason reason, std::string tempPath)
    : snapshots_(std::move(snapshots)), reason_(reason), tempPath_(std::move(tempPath)) {}

StoreSnapshotJob::~StoreSnapshotJob() {
    Close();
    if (state_ != State::Done) RemoveTemp();
}

void StoreSnapshotJob::RemoveTemp() {
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) unlink((tempPath_ + companion).c_str());
}

void StoreSnapshotJob::Close() {
    if (backup_) sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    sqlite3_close(copy_);
    copy_ = nullptr;
    // Closing ends the read transaction, so the game's WAL can be checkpointed again.
    sqlite3_close(source_);
    source_ = nullptr;
}

bool StoreSnapshotJob::Open(std::string& error) {
    const std::string& store = snapshots_.StorePath();
    int rc = sqlite3_open_v2(store.c_str(), &source_, SQLITE_OPEN_READONLY, nullptr);
    // Starting a read can meet a moment's lock (another process recovering the WAL).
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(source_, 2000);
    // The first read inside BEGIN fixes the view the whole copy is taken from.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(source_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot read " + store + ": " + Describe(source_, rc);
        Close();
        return false;
    }
    rc = sqlite3_open_v2(tempPath_.c_str(), &copy_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        backup_ = sqlite3_backup_init(copy_, "main", source_, "main");
        if (!backup_) rc = sqlite3_errcode(copy_);
    }
    if (rc != SQLITE_OK) {
        error = "cannot start a snapshot in " + tempPath_ + ": " + Describe(copy_, rc);
        Close();
        return false;
    }
    return true;
}

StoreSnapshotJob::State StoreSnapshotJob::Fail(std::string message, std::string& error) {
    Close();
    RemoveTemp();
    state_ = State::Failed;
    error = std::move(message);
    return state_;
}

StoreSnapshotJob::State StoreSnapshotJob::Step(std::string& error) {
    if (state_ != State::Copying) return state_;
    int rc = sqlite3_backup_step(backup_, kPagesPerStep);
    if (rc == SQLITE_OK) {
        busySteps_ = 0;
        return state_;
    }
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (++busySteps_ < kMaxBusySteps) return state_;
        return Fail("the store stayed locked while copying it", error);
    }
    if (rc != SQLITE_DONE) return Fail("cannot copy the store: " + StepFailure(copy_, rc), error);
    rc = sqlite3_backup_finish(backup_);
    backup_ = nullptr;
    if (rc != SQLITE_OK) return Fail("cannot copy the store: " + StepFailure(copy_, rc), error);
    std::string message;
    if (!Finish(message)) return Fail(message, error);
    state_ = State::Done;
    return state_;
}

bool StoreSnapshotJob::Finish(std::string& error) {
    sqlite3_close(source_);
    source_ = nullptr;
    // The copy carries the store's WAL mark in its header. A snapshot is a file on its own:
    // reading it must not need (or leave) a -wal and a -shm beside it.
    sqlite3_close(copy_);
    copy_ = nullptr;
    int rc = sqlite3_open_v2(tempPath_.c_str(), &copy_, SQLITE_OPEN_READWRITE, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) rc = Pragma(copy_, "PRAGMA journal_mode=DELETE", mode);
    if (rc == SQLITE_OK && mode != "delete") {
        error = "cannot take the snapshot out of WAL mode (it stays in " + mode + " mode)";
        return false;
    }
    std::string check;
    if (rc == SQLITE_OK) rc = Pragma(copy_, "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) {
        error = "cannot check the snapshot: " + Describe(copy_, rc);
        return false;
    }
    if (check != "ok") {
        error = "the snapshot fails its integrity check: " + check;
        return false;
    }
    rc = sqlite3_close(copy_);
    copy_ = nullptr;
    if (rc != SQLITE_OK) {
        error = "cannot close the snapshot: " + std::string(sqlite3_errstr(rc));
        return false;
    }
    if (!Sync(tempPath_, error)) return false;
    // Sound as a database is not yet a store: it must read back the way a restore reads it.
    // Row by row, so a store of any size is checked in a row's memory.
    std::string detail;
    const auto state = pt::SqliteStoreBackend::ForEach(
        tempPath_, [](const std::string&, const pt::StoredValue&) {}, detail);
    if (state != pt::SqliteStoreBackend::FileState::Valid) {
        error = "the copy is not a readable store" + (detail.empty() ? std::string() : ": " + detail);
        return false;
    }
    return snapshots_.Publish(tempPath_, reason_, made_, error);
}
