// The advisory lock on a data directory's store: running games share it, replacing the store takes it alone.
#pragma once

#include <string>

// A game that is running keeps its values in memory and writes them back at every save (and
// after a swapped file, all of them), so a store replaced under it would come out a mix of
// two games. Games therefore hold <data dir>/settings.lock shared for as long as they run,
// and `saves restore` and `saves import` need it exclusively.
//
// flock(2): the lock goes with the process, however it ends, so a crash never leaves a
// stale lock behind; the file itself stays and is never deleted (deleting a lock file
// races with the next process opening it).
class StoreLock {
public:
    static constexpr const char* kFileName = "settings.lock";

    enum class Result {
        Held,         // this object holds the lock now
        Busy,         // another process holds it in a way that excludes this one
        Unavailable,  // no lock file could be opened, or the file system has no locks; `error` says why
    };

    explicit StoreLock(std::string dataDir);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Neither waits.
    Result TryShared(std::string& error);
    Result TryExclusive(std::string& error);

    // For a game starting: waits up to `waitSeconds` for a restore or import in progress
    // (they take milliseconds) and then refuses, with `error`, rather than hang. Where no
    // lock can be had at all (a read-only data directory, a file system without locks) the
    // game still runs: there a restore cannot take the lock either.
    bool HoldForGame(double waitSeconds, std::string& error);

    const std::string& Path() const { return path_; }

private:
    Result Try(int operation, std::string& error);

    std::string dataDir_;
    std::string path_;
    int fd_ = -1;
};
