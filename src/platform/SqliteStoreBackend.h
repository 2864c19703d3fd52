// The desktop's settings file: one SQLite database, <data dir>/settings.db, in WAL mode.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/StoreBackend.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pt {

// A save that has returned survives the process being killed at any moment after it
// (WAL with synchronous=NORMAL: the commit is in the OS before Commit returns; only a
// power cut can lose the last saves). A kill during a save leaves the previous state.
// The game commits at most once a frame (SettingsStore.h), so a commit is a whole frame.
//
// The file is opened in SQLite's normal locking mode, not locking_mode=EXCLUSIVE: exclusive
// mode saves the lock calls of each commit (about a tenth of a 6-hour simulation on a real
// store), but it shuts out every other connection for as long as the game runs, and the
// hourly backup copies the file through a connection of its own, as `saves export` reads
// it beside a running game.
//
// A file that is not a valid store is never overwritten: it is renamed aside to
// settings.db.damaged-YYYYMMDD-HHMMSS (local time; its -wal, -shm and -journal follow
// under the same name), one log line says where, and the store starts empty. Only real
// damage does that: a row the game does not know is left alone unread, a rollback journal
// left beside a WAL store is moved aside unread, and a damaged -wal (SQLite drops its commits
// from the first bad frame on) keeps the store; each says so in one line.
// A store of ours that fails the full integrity check (run at every start: the store is a
// few pages) is set aside the same way, and what still reads of it (scanned from both ends,
// past a page that cannot be read) goes on in a new store, with a notice for the screen.
//
// A store that is there but cannot be read just now (an I/O error, a full disk) is read twice
// more within a tenth of a second; if it stays unreadable it is never written over: it is
// renamed aside untouched as settings.db.unreadable-STAMP (with its journals), the notice
// names it, and a fresh game is saved in a new settings.db. Where there is no store yet and
// none can be made (data dir not creatable, not writable) Load starts empty, nothing is
// renamed, and every Commit retries opening, so the game's first save after the cause is gone
// succeeds. A new store that cannot be made leaves no empty file behind.
//
// The store stays in the data directory and never blocks: a link, FIFO, directory or device
// at settings.db or one of its sidecars is renamed aside (the link itself, never its target)
// with one line, and SQLite opens nothing through a link. Where it cannot be renamed (a
// read-only directory) the game plays from memory, saying so in one line.
//
// A store that opens but cannot be written (a mode-444 file, a damaged write-version byte)
// is kept aside as settings.db.unwritable-STAMP, and a new store goes on from a copy of its
// values. A read-only data directory with a readable store plays that store read-only: one
// line says nothing will be kept, and no save is written, so a game started there can never
// write its first-run values over the player's once the directory is writable again.
//
// A file deleted or replaced behind the game's back (another program, the player) is
// noticed at the next Commit: one log line, and the commit writes every value the game
// has saved so far into the file now at the path, so nothing earlier is lost with the old one.
class SqliteStoreBackend final : public StoreBackend {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens nothing yet: Load (or the first Commit) does. Where there is no store yet, Load
    // reads no values and makes nothing: the first Commit makes the file, with the same
    // promise as every commit, and a file that cannot be made fails that commit (and each
    // one after it, keeping the save) until it can.
    explicit SqliteStoreBackend(std::string dataDir);
    ~SqliteStoreBackend() override;
    SqliteStoreBackend(const SqliteStoreBackend&) = delete;
    SqliteStoreBackend& operator=(const SqliteStoreBackend&) = delete;

    bool Load(StoredValues& out, std::string& error) override;
    // When the file could not be opened before, opens it first. Should that find a valid
    // store that Load could not read, the commit lands on top of its values: merging
    // keeps the player's data, where starting over would drop it.
    bool Commit(const StoredValues& changed, const StoredKeys& deleted, bool deletedAll, std::string& error) override;

    std::string LoadNotice() const override { return loadNotice_; }

    const std::string& DatabasePath() const { return dbPath_; }

    // What a store file at a path holds, read without changing it or anything beside it:
    // a damaged file stays where it is, with its journals.
    enum class FileState {
        Valid,        // a store; `out` has its values
        Missing,      // no file at the path
        Empty,        // a file SQLite made but no store was ever written into
        Damaged,      // not a store of ours, or one that fails its checks; `detail` says why
        Unavailable,  // could not be read just now (locked, out of memory, I/O); `detail` says why
    };
    // For copies of the store (snapshots) and for reading the store beside a running game:
    // the values all come from one read, so they are one consistent state of the file.
    static FileState ReadFile(const std::string& path, StoredValues& out, std::string& detail);
    // The same checks, but each row goes to `sink` in key order as it is read, so a store of a
    // million keys takes no more memory than one: for export, and for checking a store is whole.
    // Rows the game does not know are left out; a damaged file hands over no row.
    using RowSink = std::function<void(const std::string& key, const StoredValue& value)>;
    static FileState ForEach(const std::string& path, const RowSink& sink, std::string& detail);

    // Binds a row as the store keeps it (key, kind, text, num: ?1 to ?4), for a table of the
    // store's own layout elsewhere (a staged import).
    static int BindRow(sqlite3_stmt* statement, const std::string& key, const StoredValue& value);
    // Replaces every row of the store (made if missing; a damaged one set aside first) with the
    // rows of the table `kv` of the store's layout in the SQLite file at `stagingPath`, in one
    // transaction, without reading either into memory. The backend is closed after it.
    bool ReplaceAllFrom(const std::string& stagingPath, std::string& error);

    // $XDG_DATA_HOME/pizza-tower/ when that is set to an absolute path, else
    // $HOME/.local/share/pizza-tower/, else pizza-tower/ under the working directory.
    static std::string DefaultDataDir();

private:
    static FileState Read(const std::string& path, StoredValues& out, std::string& detail, const RowSink* sink);
    // `createNow` false leaves a missing store unmade until the first commit.
    bool Open(StoredValues& out, std::string& error, bool createNow);
    // Moves aside what SQLite must not open (non-files, leftover journals). False when the
    // game has to play from memory.
    bool TidyFiles(bool writable);
    // For a sound store: one line when its -wal is damaged (SQLite drops its commits from the
    // first bad frame on without a word), with a copy of it kept where the directory allows.
    void SayWhatTheLogLoses(bool writable);
    // From now on Commit accepts and drops every save; `why` is said once.
    void KeepNothing(const std::string& why);
    // Whether the store at the path takes a write (tried in a transaction that is rolled back).
    bool Writable(std::string& why);
    bool WriteEvery(const StoredValues& values, std::string& error);
    bool OpenForWriting(bool createSchema, std::string& error);
    bool OpenForWritingOnce(bool createSchema, std::string& error);
    bool MoveAside(const std::string& reason, std::string& target, std::string& error);
    bool Run(sqlite3_stmt* statement, std::string& error);
    void Close();
    // True when the file at the path is no longer the one open (gone, or another inode).
    bool FileSwapped() const;
    void RememberFile();

    std::string dataDir_;
    std::string dbPath_;
    sqlite3* db_ = nullptr;
    // Prepared once per open; a save only binds and steps them.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Every value the file holds after the last commit, to write again into a new file.
    StoredValues saved_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // Set by a swap until a commit has written every value into the new file.
    bool rewritePending_ = false;
    // Read-only play, or play from memory: nothing reaches a file.
    bool keepNothing_ = false;
    // For the screen: what Load did with a store it could not read, or found damaged.
    std::string loadNotice_;
    // False while a store about to be replaced whole is opened: checked, not read.
    bool readValues_ = true;
};

}  // namespace pt
