#include "platform/SqliteStoreBackend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileKind.h"
#include "platform/Log.h"
#include "platform/WalCheck.h"

namespace pt {
namespace {

// "PTst" in the file header tells our files from any other SQLite database.
constexpr int64_t kApplicationId = 0x50547374;
constexpr int64_t kFormatVersion = 1;

// Compared verbatim with the text the file keeps in sqlite_master, so any other layout
// counts as a foreign file. A float is kept as its 32-bit pattern (0 to 2^32-1) in `num`:
// a REAL column would read back every finite float exactly but turns NaN into NULL, and
// the pattern also keeps NaN payloads.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT, num INTEGER) "
    "WITHOUT ROWID";

// Kind numbers as written in the file; never renumber.
constexpr int64_t kKindText = 0;
constexpr int64_t kKindInt = 1;
constexpr int64_t kKindFloat = 2;

// A store that cannot be read is read again after these pauses before it is set aside.
constexpr int kRereadMillis[] = {20, 100};

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files SQLite opens beside the store by itself.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Stays in the file only inside a transaction that is always rolled back.
constexpr const char* kProbeKey = "\x01write probe";

enum class FileCheck { Valid, Empty, Damaged, Unavailable };

std::string Describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    text += " (SQLite code " + std::to_string(rc) + ")";
    // SQLite calls a full disk met while sizing its shared memory "disk I/O error"; the
    // system's own answer says what the player can do about it.
    const int cause = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_FULL || cause == ENOSPC || cause == EDQUOT) return "the disk is full: " + text;
    if (cause != 0 && (rc & 0xff) == SQLITE_IOERR) text += ": " + std::string(std::strerror(cause));
    return text;
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// What is at the path without following a link: nullopt when nothing is.
std::optional<struct stat> Look(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

bool IsOther(const std::optional<struct stat>& info) { return info && !S_ISREG(info->st_mode); }

std::string Stamp() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Renames `from` (and `from` + each companion suffix that exists) to `from.TAG-STAMP`, never
// over an earlier file: a second one in the same second gets a number. The suffixes stay, so
// SQLite still pairs a moved store with its journals.
bool RenameAside(const std::string& from, const char* tag, std::span<const char* const> companions, std::string& target,
                 std::string& error) {
    const std::string stamp = Stamp();
    for (int n = 1;; ++n) {
        if (n > 1000) {
            error = "no free name was found to move " + from + " aside";
            return false;
        }
        target = from;
        target += '.';
        target += tag;
        target += '-';
        target += stamp;
        if (n > 1) target += '-' + std::to_string(n);
        bool taken = Exists(target);
        for (const char* companion : companions) taken = taken || Exists(target + companion);
        if (!taken) break;
    }
    if (std::rename(from.c_str(), target.c_str()) != 0 && errno != ENOENT) {
        error = "could not move " + from + " to " + target + ": " + std::strerror(errno);
        return false;
    }
    for (const char* companion : companions) {
        const std::string path = from + companion;
        if (!*companion || !Exists(path)) continue;
        if (std::rename(path.c_str(), (target + companion).c_str()) != 0) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
            error = "could not move " + path + " to " + target + companion + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Bytes 18 and 19 of a database header are 2 in WAL mode.
bool HeaderSaysWal(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    unsigned char header[20] = {};
    const bool wal =
        read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header) && header[18] == 2 && header[19] == 2;
    close(fd);
    return wal;
}

// A path for sqlite3_open_v2 with SQLITE_OPEN_URI: the characters a URI gives a meaning escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Errors that come from the moment (another process holds the file, memory ran out, the
// disk is full or failing), not from the file's contents: such a file must not be renamed
// as damaged. A full disk shows as an I/O error while SQLite sizes its shared-memory file.
bool SaysNothingAboutTheFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
            return true;
        default:
            return false;
    }
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

// The first column of the first row of a one-row query such as a pragma.
int QueryText(sqlite3* db, const char* sql, std::string& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        value = rc == SQLITE_ROW ? ColumnText(statement, 0) : std::string();
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        value = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// False for a row that is not one of ours (an unknown kind, a value outside its kind): such a
// row is left alone and not read, as if another program had added it.
bool ReadRow(sqlite3_stmt* statement, StoredValues& out, std::string& key) {
    key = ColumnText(statement, 0);
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT || sqlite3_column_type(statement, 1) != SQLITE_INTEGER)
        return false;
    const int textType = sqlite3_column_type(statement, 2);
    const int numType = sqlite3_column_type(statement, 3);
    const int64_t kind = sqlite3_column_int64(statement, 1);
    const int64_t num = numType == SQLITE_INTEGER ? sqlite3_column_int64(statement, 3) : 0;
    if (kind == kKindText && textType == SQLITE_TEXT && numType == SQLITE_NULL) {
        out.insert_or_assign(std::move(key), StoredValue::Text(ColumnText(statement, 2)));
    } else if (kind == kKindInt && textType == SQLITE_NULL && numType == SQLITE_INTEGER && num >= INT32_MIN &&
               num <= INT32_MAX) {
        out.insert_or_assign(std::move(key), StoredValue::Int(static_cast<int32_t>(num)));
    } else if (kind == kKindFloat && textType == SQLITE_NULL && numType == SQLITE_INTEGER && num >= 0 &&
               num <= UINT32_MAX) {
        out.insert_or_assign(std::move(key), StoredValue::Float(std::bit_cast<float>(static_cast<uint32_t>(num))));
    } else {
        return false;
    }
    return true;
}

FileCheck Failure(sqlite3* db, int rc, std::string& detail) {
    detail = Describe(db, rc);
    return SaysNothingAboutTheFile(rc) ? FileCheck::Unavailable : FileCheck::Damaged;
}

// Everything is checked before anything is written: the read-only connection can neither
// switch a foreign file's journal mode nor checkpoint a foreign WAL into it when it
// closes, so a file that gets moved aside keeps the bytes it had.
// From the last key down to the first one already read, stopping at a page that cannot be read.
void ReadBackwards(sqlite3* db, StoredValues& out, std::vector<std::string>& foreign) {
    sqlite3_stmt* statement = nullptr;
    std::string last;
    if (!out.empty()) last = out.rbegin()->first;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, text, num FROM kv WHERE key > ?1 ORDER BY key DESC", -1,
                                &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(statement, 1, last.data(), static_cast<int>(last.size()), SQLITE_STATIC);
    while (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        std::string key;
        if (!ReadRow(statement, out, key)) foreign.push_back(std::move(key));
    }
    sqlite3_finalize(statement);
}

// An SQL text literal.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

// The full check, not quick_check: a store is a few pages, and damage that only the full one
// sees (rows out of key order, a key whose bytes changed) would otherwise be played and saved on.
// With a `sink`, each row goes to it in key order instead of into `out`, and a damaged file is
// only said to be damaged: nothing of it is handed on.
FileCheck ReadStore(sqlite3* db, StoredValues& out, std::string& detail, bool& recovered,
                    const SqliteStoreBackend::RowSink* sink) {
    recovered = false;
    std::string check;
    int rc = QueryText(db, "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) return Failure(db, rc, detail);
    const bool sound = check == "ok";
    if (!sound && sink) {
        detail = "integrity_check: " + check;
        return FileCheck::Damaged;
    }
    int64_t applicationId = 0;
    int64_t version = 0;
    rc = QueryInt(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return Failure(db, rc, detail);

    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &statement, nullptr);
    int objects = 0;
    bool ourTable = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++objects;
        ourTable = ourTable || (ColumnText(statement, 0) == "table" && ColumnText(statement, 1) == "kv" &&
                                ColumnText(statement, 2) == kCreateTable);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return Failure(db, rc, detail);

    // A file that SQLite created but that never got its first transaction.
    if (objects == 0 && applicationId == 0 && version == 0) return FileCheck::Empty;
    if (applicationId != kApplicationId) {
        detail = "not a Pizza Tower settings file";
        return FileCheck::Damaged;
    }
    if (version != kFormatVersion) {
        detail = "unknown format version " + std::to_string(version);
        return FileCheck::Damaged;
    }
    if (objects != 1 || !ourTable) {
        detail = "unexpected tables";
        return FileCheck::Damaged;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, kind, text, num FROM kv ORDER BY key", -1, &statement, nullptr);
    std::vector<std::string> foreign;
    StoredValues one;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key;
        rc = SQLITE_OK;
        if (!ReadRow(statement, sink ? one : out, key)) {
            foreign.push_back(std::move(key));
            continue;
        }
        if (!sink) continue;
        auto row = one.extract(one.begin());
        (*sink)(row.key(), row.mapped());
    }
    sqlite3_finalize(statement);
    if (!sound) {
        // Ours, but damaged: what reads of it is all of the player's game there is left. A scan
        // stops at the first page it cannot read, so the rows beyond it are read from the far end.
        if (rc != SQLITE_DONE) ReadBackwards(db, out, foreign);
        detail = "integrity_check: " + check;
        recovered = true;
        return FileCheck::Damaged;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc, detail);
    if (!foreign.empty()) {
        detail = std::to_string(foreign.size()) +
                 " row(s) the game does not know, left alone and not read (the first under key \"" + foreign.front() +
                 "\")";
    }
    return FileCheck::Valid;
}

// `recovered`: the file is ours but damaged, and `out` holds every row that still reads.
FileCheck CheckFileRecovering(const std::string& path, StoredValues& out, std::string& detail, bool& recovered,
                              bool readOnlyDir, const SqliteStoreBackend::RowSink* sink = nullptr) {
    recovered = false;
    sqlite3* db = nullptr;
    constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(FileUri(path, "mode=ro").c_str(), &db, kFlags, nullptr);
    // Where the directory cannot be written, a WAL store closed cleanly cannot get the shared
    // memory file SQLite reads it through; with no log left beside it, the file alone is the store.
    if (rc == SQLITE_OK && readOnlyDir && !Exists(path + "-wal")) {
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &db, kFlags, nullptr);
    }
    const FileCheck result = rc == SQLITE_OK ? ReadStore(db, out, detail, recovered, sink) : Failure(db, rc, detail);
    sqlite3_close(db);
    return result;
}

FileCheck CheckFile(const std::string& path, StoredValues& out, std::string& detail, bool readOnlyDir = false) {
    bool recovered = false;
    return CheckFileRecovering(path, out, detail, recovered, readOnlyDir);
}

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // Static: the caller's strings outlive the step, and Run clears the bindings after it.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int BindValue(sqlite3_stmt* statement, const std::string& key, const StoredValue& value) {
    int rc = BindText(statement, 1, key);
    if (const std::string* text = value.TextIf()) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, kKindText);
        if (rc == SQLITE_OK) rc = BindText(statement, 3, *text);
        if (rc == SQLITE_OK) rc = sqlite3_bind_null(statement, 4);
    } else if (const int32_t* number = value.IntIf()) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, kKindInt);
        if (rc == SQLITE_OK) rc = sqlite3_bind_null(statement, 3);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 4, *number);
    } else {
        const float real = *value.FloatIf();
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, kKindFloat);
        if (rc == SQLITE_OK) rc = sqlite3_bind_null(statement, 3);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 4, std::bit_cast<uint32_t>(real));
    }
    return rc;
}

bool Bound(sqlite3_stmt* statement, int rc, std::string& error) {
    if (rc == SQLITE_OK) return true;
    error = std::string("cannot bind a value: ") + sqlite3_errstr(rc) + " (SQLite code " + std::to_string(rc) + ")";
    sqlite3_clear_bindings(statement);
    return false;
}

}  // namespace

SqliteStoreBackend::SqliteStoreBackend(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) dataDir_.push_back('.');
    dbPath_ = dataDir_;
    if (dbPath_.back() != '/') dbPath_.push_back('/');
    dbPath_ += kFileName;
}

SqliteStoreBackend::~SqliteStoreBackend() { Close(); }

std::string SqliteStoreBackend::DefaultDataDir() {
    const auto under = [](std::string base, const char* rest) {
        if (base.back() != '/') base += '/';
        return base + rest;
    };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (xdg && xdg[0] == '/') return under(xdg, "pizza-tower/");
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return under(home, ".local/share/pizza-tower/");
    return "pizza-tower/";
}

SqliteStoreBackend::FileState SqliteStoreBackend::ReadFile(const std::string& path, StoredValues& out,
                                                           std::string& detail) {
    return Read(path, out, detail, nullptr);
}

SqliteStoreBackend::FileState SqliteStoreBackend::ForEach(const std::string& path, const RowSink& sink,
                                                          std::string& detail) {
    StoredValues none;
    return Read(path, none, detail, &sink);
}

SqliteStoreBackend::FileState SqliteStoreBackend::Read(const std::string& path, StoredValues& out, std::string& detail,
                                                       const RowSink* sink) {
    out.clear();
    const std::optional<struct stat> file = Look(path);
    if (!file) return FileState::Missing;
    // Opening a FIFO would wait for a writer forever, and a link leads out of the directory.
    if (IsOther(file)) {
        detail = path + " is " + FileKind::Describe(file->st_mode);
        return FileState::Damaged;
    }
    for (const char* sidecar : kSidecars) {
        const std::optional<struct stat> beside = Look(path + sidecar);
        if (IsOther(beside)) {
            detail = path + sidecar + " is " + FileKind::Describe(beside->st_mode);
            return FileState::Unavailable;
        }
    }
    bool recovered = false;
    switch (CheckFileRecovering(path, out, detail, recovered, false, sink)) {
        case FileCheck::Valid:
            return FileState::Valid;
        case FileCheck::Empty:
            out.clear();
            return FileState::Empty;
        case FileCheck::Damaged:
            out.clear();
            return FileState::Damaged;
        case FileCheck::Unavailable:
            break;
    }
    out.clear();
    return FileState::Unavailable;
}

bool SqliteStoreBackend::Load(StoredValues& out, std::string& error) {
    saved_.clear();
    loadNotice_.clear();
    if (!Open(out, error, false)) {
        // A store that is there and could not be read is the caller's to protect; with none
        // there is nothing to lose, and every commit tries to make one.
        if (Exists(dbPath_) || Exists(dbPath_ + "-wal")) return false;
        out.clear();
        Log::Error("store", "no store can be made yet (" + error +
                                "): starting with an empty one and trying again at every save");
        error.clear();
        return true;
    }
    saved_ = out;
    return true;
}

void SqliteStoreBackend::RememberFile() {
    struct stat info;
    if (lstat(dbPath_.c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
}

bool SqliteStoreBackend::FileSwapped() const {
    struct stat info;
    return lstat(dbPath_.c_str(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_;
}

void SqliteStoreBackend::KeepNothing(const std::string& why) {
    keepNothing_ = true;
    Log::Warn("store", why + "; nothing of this game will be kept");
    loadNotice_ = "This game is not being saved: " + why;
}

bool SqliteStoreBackend::TidyFiles(bool writable) {
    // The store itself: only a regular file, never a way out of the data directory.
    if (const std::optional<struct stat> file = Look(dbPath_); IsOther(file)) {
        const std::string what = dbPath_ + " is " + FileKind::Describe(file->st_mode);
        std::string target, error;
        if (!writable || !RenameAside(dbPath_, "not-a-file", kSidecars, target, error)) {
            KeepNothing(what + " and cannot be moved aside" + (error.empty() ? "" : " (" + error + ")") +
                        ": playing from memory");
            return false;
        }
        Log::Warn("store", what + "; moved it to " + target + " and starting with an empty store");
    }
    for (const char* sidecar : kSidecars) {
        const std::string path = dbPath_ + sidecar;
        const std::optional<struct stat> beside = Look(path);
        if (!IsOther(beside)) continue;
        const std::string what = path + " is " + FileKind::Describe(beside->st_mode);
        std::string target, error;
        if (!writable || !RenameAside(path, "not-a-file", {}, target, error)) {
            KeepNothing(what + " and cannot be moved aside" + (error.empty() ? "" : " (" + error + ")") +
                        ": playing from memory");
            return false;
        }
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): one line, once
        Log::Warn("store", what + "; moved it to " + target + " and kept the store");
    }
    // A WAL store never reads a rollback journal, but SQLite would still take one for a
    // transaction to undo: set aside unread, the store is the one the game last saved.
    const std::string journal = dbPath_ + "-journal";
    if (writable && Exists(journal) && HeaderSaysWal(dbPath_)) {
        std::string target, error;
        if (RenameAside(journal, "leftover", {}, target, error))
            Log::Warn("store", "a leftover rollback journal lay beside the WAL store " + dbPath_ + "; moved it to " +
                                   target + " unread");
        else
            Log::Warn("store", "a leftover rollback journal lies beside the WAL store " + dbPath_ + ": " + error);
    }
    return true;
}

void SqliteStoreBackend::SayWhatTheLogLoses(bool writable) {
    std::string walDetail;
    if (!WalCheck::Sound(dbPath_ + "-wal", walDetail)) {
        std::string copy;
        if (writable) {
            copy = dbPath_ + "-wal.damaged-" + Stamp();
            std::error_code ec;
            if (!std::filesystem::copy_file(dbPath_ + "-wal", copy, ec)) copy.clear();
        }
        Log::Warn("store", dbPath_ + "-wal is damaged (" + walDetail + "): the saves it holds from there on are lost" +
                               (copy.empty() ? std::string() : "; a copy of it is kept as " + copy));
    }
}

bool SqliteStoreBackend::Open(StoredValues& out, std::string& error, bool createNow) {
    Close();
    out.clear();
    keepNothing_ = false;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec || !std::filesystem::is_directory(dataDir_, ec)) {
        error = "cannot create the data directory " + dataDir_ + (ec ? ": " + ec.message() : ": not a directory");
        return false;
    }
    // In a read-only directory SQLite fails in ways that look like a damaged file, and
    // nothing there could be renamed or saved anyway.
    const bool writable = access(dataDir_.c_str(), W_OK | X_OK) == 0;
    const int unwritableErrno = errno;
    if (!TidyFiles(writable)) return true;

    if (!writable) {
        std::string detail;
        if (Exists(dbPath_) && CheckFile(dbPath_, out, detail, true) == FileCheck::Valid) {
            // The player's game, played as it was saved: a fresh first run here would later be
            // written over it once the directory can be written again.
            KeepNothing("the data directory " + dataDir_ + " cannot be written (" + std::strerror(unwritableErrno) +
                        "): playing the saved game read-only");
            return true;
        }
        out.clear();
        error = "the data directory " + dataDir_ + " is not writable: " + std::strerror(unwritableErrno);
        return false;
    }

    bool createSchema = true;
    if (const std::optional<struct stat> file = Look(dbPath_)) {
        std::string detail;
        bool recovered = false;
        // A store about to be replaced whole is checked, not read into memory.
        const RowSink skip = [](const std::string&, const StoredValue&) {};
        const RowSink* sink = readValues_ ? nullptr : &skip;
        FileCheck check = CheckFileRecovering(dbPath_, out, detail, recovered, false, sink);
        // An error of the moment (EIO once, a busy disk) is read again before anything is decided.
        for (const int millis : kRereadMillis) {
            if (check != FileCheck::Unavailable) break;
            usleep(static_cast<useconds_t>(millis) * 1000);
            out.clear();
            check = CheckFileRecovering(dbPath_, out, detail, recovered, false, sink);
        }
        switch (check) {
            case FileCheck::Valid:
                if (!detail.empty()) Log::Warn("store", dbPath_ + ": " + detail);
                SayWhatTheLogLoses(true);
                createSchema = false;
                break;
            case FileCheck::Empty:
                if (file->st_size == 0 && !Exists(dbPath_ + "-wal"))
                    Log::Warn("store", dbPath_ + " is empty (0 bytes): no saved game in it, starting a new one");
                break;
            case FileCheck::Unavailable: {
                // Still unreadable: the player's file is kept as it is, under a name of its own,
                // and a fresh game is saved in a new file beside it, never over it.
                out.clear();
                std::string target;
                if (!RenameAside(dbPath_, "unreadable", kSidecars, target, error)) {
                    error = "cannot read " + dbPath_ + ": " + detail + "; nor set it aside: " + error;
                    return false;
                }
                Log::Error("store", "cannot read " + dbPath_ + ": " + detail + "; kept it untouched as " + target +
                                        " and starting a new game in a new file");
                loadNotice_ = "Your saved game could not be read (" + detail + "); it is kept untouched as " +
                              BaseName(target) + " and this game is saved in a new file";
                if (!createNow) return true;
                break;
            }
            case FileCheck::Damaged: {
                if (!recovered) out.clear();
                std::string target;
                if (!MoveAside(detail, target, error)) {
                    out.clear();
                    return false;
                }
                if (!recovered) {
                    loadNotice_ = "Your saved game was damaged (" + detail + "); it is kept as " + BaseName(target) +
                                  " and a new game has started";
                    break;
                }
                loadNotice_ = "Your saved game was damaged; " + std::to_string(out.size()) +
                              " value(s) were recovered from it, and it is kept as " + BaseName(target);
                Log::Warn("store", std::to_string(out.size()) +
                                       " value(s) recovered from the damaged store; saving them in a new one");
                if (!OpenForWriting(true, error) || !WriteEvery(out, error)) {
                    Close();
                    // What was recovered stays in memory and the first commit that works writes all of it.
                    rewritePending_ = true;
                    return true;
                }
                RememberFile();
                return true;
            }
        }
    } else if (Exists(dbPath_ + "-wal") || Exists(dbPath_ + "-journal")) {
        // SQLite would replay a leftover journal into the new file.
        std::string target;
        if (!MoveAside("a journal without its database", target, error)) return false;
    } else if (!createNow) {
        // Nothing to read, and nothing yet to keep: the first commit makes the store. A new
        // game's start then answers without opening SQLite at all (a database, its log, its
        // shared memory and the schema's commit were most of that start).
        return true;
    }

    std::string why;
    if (!createSchema && !Writable(why)) {
        // Never saving while the game plays on would lose every session; the old file is kept
        // as it is and a new one goes on from what it holds.
        std::string target;
        if (!RenameAside(dbPath_, "unwritable", kSidecars, target, error)) {
            KeepNothing(dbPath_ + " cannot be written (" + why + ") nor moved aside: playing it read-only");
            return true;
        }
        Log::Warn("store", dbPath_ + " cannot be written (" + why + "); kept it as " + target +
                               " and going on in a new store with its " + std::to_string(out.size()) + " value(s)");
        if (!OpenForWriting(true, error) || !WriteEvery(out, error)) {
            Close();
            saved_.clear();
            out.clear();
            return false;
        }
        RememberFile();
        return true;
    }

    if (!OpenForWriting(createSchema, error)) {
        out.clear();
        return false;
    }
    RememberFile();
    return true;
}

bool SqliteStoreBackend::Writable(std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    bool writable = true;
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
        why = "SQLite opened it read-only";
        writable = false;
    } else if (rc == SQLITE_OK) {
        const std::string probe =
            std::string("BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv(key, kind, text, num) VALUES('") + kProbeKey +
            "', 0, '', NULL);";
        rc = sqlite3_exec(db, probe.c_str(), nullptr, nullptr, nullptr);
        const int code = rc & 0xff;
        // Only a refusal to write says the file is unwritable: a busy or full moment does not.
        if (code == SQLITE_READONLY || code == SQLITE_PERM || code == SQLITE_CANTOPEN) {
            why = Describe(db, rc);
            writable = false;
        }
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return writable;
}

bool SqliteStoreBackend::WriteEvery(const StoredValues& values, std::string& error) {
    bool ok = Run(begin_, error);
    for (auto it = values.begin(); ok && it != values.end(); ++it)
        ok = Bound(upsert_, BindValue(upsert_, it->first, it->second), error) && Run(upsert_, error);
    if (ok) ok = Run(commit_, error);
    if (!ok && !sqlite3_get_autocommit(db_)) {
        std::string ignored;
        Run(rollback_, ignored);
    }
    return ok;
}

bool SqliteStoreBackend::OpenForWriting(bool createSchema, std::string& error) {
    const bool existed = Exists(dbPath_);
    if (!OpenForWritingOnce(createSchema, error)) {
        // A new game that could not make its store (a full disk) leaves no empty file behind
        // for every later start to take for a store without a game in it.
        struct stat info;
        if (createSchema && (!existed || (lstat(dbPath_.c_str(), &info) == 0 && info.st_size == 0)))
            for (const char* suffix : {"", "-wal", "-shm"}) unlink((dbPath_ + suffix).c_str());
        return false;
    }
    return true;
}

bool SqliteStoreBackend::OpenForWritingOnce(bool createSchema, std::string& error) {
    int rc = sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_extended_result_codes(db_, 1);
    // A new store holds nothing yet that a crash could lose, so it is made without syncs and
    // without a rollback journal on disk: the switch to WAL is one write of the first page,
    // and the schema is then a WAL commit, whole or absent after a kill. Made the usual way,
    // it took ten syncs, a journal made and removed, and most of a new game's start-up time.
    if (rc == SQLITE_OK && createSchema)
        rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc == SQLITE_OK && mode != "wal") {
        error = "cannot switch " + dbPath_ + " to WAL mode (it stays in " + mode + " mode)";
        Close();
        return false;
    }
    if (rc == SQLITE_OK && createSchema) {
        const std::string init = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                                 ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                                 ";PRAGMA user_version=" + std::to_string(kFormatVersion) + ";COMMIT;";
        rc = sqlite3_exec(db_, init.c_str(), nullptr, nullptr, nullptr);
    }
    // NORMAL in WAL mode syncs only at checkpoints: a commit reaches the OS before it
    // returns, which is what surviving a killed process needs, without an fsync per save.
    // The first checkpoint syncs the log, its header and its directory entry with it.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&deleteAll_, "DELETE FROM kv"},
        {&deleteOne_, "DELETE FROM kv WHERE key = ?1"},
        {&upsert_, "INSERT OR REPLACE INTO kv(key, kind, text, num) VALUES(?1, ?2, ?3, ?4)"},
    };
    for (const auto& [slot, sql] : statements) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    }
    if (rc != SQLITE_OK) {
        error = "cannot open " + dbPath_ + " for writing: " + Describe(db_, rc);
        Close();
        return false;
    }
    return true;
}

bool SqliteStoreBackend::MoveAside(const std::string& reason, std::string& target, std::string& error) {
    if (!RenameAside(dbPath_, "damaged", kSidecars, target, error)) {
        error = "settings file " + dbPath_ + " is not a valid store (" + reason + ") and " + error;
        return false;
    }
    Log::Warn("store", "settings file " + dbPath_ + " is not a valid store (" + reason + "); moved it to " + target +
                           " and starting with an empty store");
    return true;
}

bool SqliteStoreBackend::Run(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    const bool done = rc == SQLITE_DONE;
    if (!done) error = Describe(db_, rc);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

bool SqliteStoreBackend::Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll,
                                std::string& error) {
    // Said once when the store was opened.
    if (keepNothing_) return true;
    if (db_ && FileSwapped()) {
        Log::Warn("store", "settings file " + dbPath_ +
                               " was deleted or replaced while the game ran; saving every value into a new one");
        Close();
        rewritePending_ = true;
    }
    const bool rewrite = rewritePending_;
    // `saved_` is what the file holds only while it stays open: a store found by this commit's
    // open is merged under the game's values, so its rows may differ from them.
    const bool known = db_ && !rewrite;
    if (!db_) {
        StoredValues unread;
        if (!Open(unread, error, true)) return false;
        // A valid store found only now is merged under this save, as the class says; after a
        // swap the game's own values replace whatever the new file holds.
        if (!rewrite) saved_.merge(unread);
    }
    // After a swap the transaction writes what the file must hold once it is through.
    const auto apply = [&](StoredValues& values) {
        if (deletedAll) values.clear();
        for (const std::string& key : deleted) {
            const auto it = values.find(key);
            if (it != values.end()) values.erase(it);
        }
        for (const auto& [key, value] : changed) values.insert_or_assign(key, value);
    };
    StoredValues whole;
    if (rewrite) {
        whole = saved_;
        apply(whole);
    }

    // A key set again to the value it had is not written again, and a save that changes no row
    // costs no transaction: its locks and its WAL frame are most of what a commit costs.
    // Deletes always run: a row the game could not read may sit under the key.
    const auto same = [&](const std::string& key, const StoredValue& value) {
        if (!known || deletedAll) return false;
        const auto it = saved_.find(key);
        return it != saved_.end() && it->second == value;
    };
    bool anything = deletedAll || rewrite || !deleted.empty();
    for (auto it = changed.begin(); !anything && it != changed.end(); ++it) anything = !same(it->first, it->second);
    if (!anything) return true;

    bool ok = Run(begin_, error);
    if (ok && (deletedAll || rewrite)) ok = Run(deleteAll_, error);
    for (auto it = deleted.begin(); ok && !rewrite && it != deleted.end(); ++it) {
        ok = Bound(deleteOne_, BindText(deleteOne_, 1, *it), error) && Run(deleteOne_, error);
    }
    const StoredValues& written = rewrite ? whole : changed;
    for (auto it = written.begin(); ok && it != written.end(); ++it) {
        if (same(it->first, it->second)) continue;
        ok = Bound(upsert_, BindValue(upsert_, it->first, it->second), error) && Run(upsert_, error);
    }
    if (ok) ok = Run(commit_, error);
    if (ok) {
        if (rewrite)
            saved_ = std::move(whole);
        else
            apply(saved_);
        rewritePending_ = false;
    }
    // A failed COMMIT (busy, for one) leaves the transaction open; some errors have
    // already rolled it back.
    if (!ok && !sqlite3_get_autocommit(db_)) {
        std::string ignored;
        Run(rollback_, ignored);
    }
    return ok;
}

int SqliteStoreBackend::BindRow(sqlite3_stmt* statement, const std::string& key, const StoredValue& value) {
    return BindValue(statement, key, value);
}

bool SqliteStoreBackend::ReplaceAllFrom(const std::string& stagingPath, std::string& error) {
    readValues_ = false;
    StoredValues none;
    const bool opened = Open(none, error, true);
    readValues_ = true;
    if (!opened) return false;
    if (keepNothing_ || !db_) {
        error = "the store cannot be written";
        return false;
    }
    // One transaction: the store is wholly the old game or wholly the new one.
    const std::string attach = "ATTACH DATABASE " + Quote(stagingPath) + " AS staged";
    int rc = sqlite3_exec(db_, attach.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_,
                          "BEGIN IMMEDIATE; DELETE FROM main.kv; INSERT INTO main.kv(key, kind, text, num) "
                          "SELECT key, kind, text, num FROM staged.kv; COMMIT",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot write the store: " + Describe(db_, rc);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db_, "DETACH DATABASE staged", nullptr, nullptr, nullptr);
    saved_.clear();
    Close();
    return rc == SQLITE_OK;
}

void SqliteStoreBackend::Close() {
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &deleteAll_, &deleteOne_, &upsert_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace pt
