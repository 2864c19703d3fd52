// The store's rolling snapshots: whole copies of settings.db in <data dir>/snapshots/, the newest ten kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StoredValue.h"

class StoreSnapshotJob;

// A snapshot is a complete SQLite file in the store's own format, so restoring one reads it
// exactly as the game reads its store. Names put the order first:
//   snapshot-000042-20250102T140311Z-hourly.db
// a sequence number (the order: clocks can be changed, numbers only grow), the UTC time it
// was taken and why. Files of any other name are not snapshots: never listed, never deleted,
// never numbered after (a "snapshot-….db" of another form is named in one line where it is met).
// Numbers have exactly six digits, 1 to 999999; after that the kept ones are numbered again
// from 1, so the newest one the game made is always number 1 in the list.
//
// A name alone proves nothing: anyone can put a file called snapshot-000042-....db in the
// folder. A snapshot is a file of that name that opens as the game's own store and passes
// its integrity check (the checks the game makes of its store at every start), and listing
// and restoring read each one through to see. Any other file of that name is not numbered,
// never restored, never counted among the kept ten (so it cannot push a real one out) and
// never deleted: each one is named in one line. Publishing a new snapshot, which the game does
// inside a frame, tells them apart by their SQLite header alone (the magic text, our format
// version and application id, as the copy just made has them): reading ten snapshots of a
// 64 MB store through would stall that frame for seconds. So a damaged snapshot of ours still
// ages out among the ten, while random bytes, another program's SQLite file or an empty file
// never count.
//
// Lives in app/, not platform/: the browser build compiles every platform file and has
// neither SQLite nor file locks.
class StoreSnapshots {
public:
    static constexpr size_t kKept = 10;
    static constexpr const char* kDirName = "snapshots";
    static constexpr size_t kSequenceDigits = 6;
    static constexpr uint64_t kMaxSequence = 999999;

    enum class Reason { Hourly, BeforeRestore, BeforeImport };

    struct Entry {
        uint64_t sequence = 0;
        int64_t takenUtcSeconds = 0;
        Reason reason = Reason::Hourly;
        std::string path;
    };

    explicit StoreSnapshots(const std::string& dataDir);

    const std::string& Directory() const { return dir_; }
    const std::string& StorePath() const { return storePath_; }

    // Newest first. A missing directory has none. `ignored` gets the paths of files that look
    // like snapshots but are not named as the game names its own.
    std::vector<Entry> List(std::vector<std::string>* ignored = nullptr) const;
    std::vector<std::string> Ignored() const;
    // Why the file at `path` is not a snapshot of this game; empty when it is one (also when
    // it cannot be read just now: an I/O error or a lock says nothing about what it is).
    static std::string WhyNotASnapshot(const std::string& path);

    enum class Found { Snapshot, Unreadable, NotASnapshot };
    // The same check, handing each row of a snapshot to `sink` in key order as it is read (a
    // snapshot that fails its checks hands over none, but one that stops being readable half
    // way may have handed over some). `why` says what is wrong unless it is a Snapshot.
    static Found Examine(const std::string& path,
                         const std::function<void(const std::string&, const pt::StoredValue&)>& sink, std::string& why);

    // Starts copying the store as it is at this moment; the job then copies a few pages per
    // step. Null, with `error`, when there is no store file or it cannot be opened.
    std::unique_ptr<StoreSnapshotJob> Begin(Reason reason, std::string& error) const;
    // The whole copy in one go, for the commands that replace the store.
    bool Take(Reason reason, Entry& made, std::string& error) const;

    // Gives a finished and checked copy at `tempPath` (inside Directory()) its place as the
    // newest snapshot, then deletes all but the newest kKept: an older snapshot goes only
    // once the new one is complete under its final name.
    bool Publish(const std::string& tempPath, Reason reason, Entry& made, std::string& error) const;

    // "hourly", "before-restore", "before-import": the word in the file name.
    static std::string_view ReasonName(Reason reason);

private:
    // Copies that a process which is gone left half made.
    void RemoveAbandoned() const;
    void Renumber(std::vector<Entry>& newestFirst) const;

    std::string dir_;
    std::string storePath_;
};
