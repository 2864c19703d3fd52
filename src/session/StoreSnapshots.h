// The store's rolling snapshots: whole copies of settings.db in <data dir>/snapshots/, the newest ten kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
