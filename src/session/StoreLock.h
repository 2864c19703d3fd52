// The advisory lock on a data directory's store: whoever writes the store holds it alone.
#pragma once

#include <string>

// A game keeps its values in memory and writes them back at every save (and after a swapped
// file, all of them), so two writers on one store come out a mix of two games: the older
// level of one over the paid levels of the other, or gold written after purchases that then
// cost nothing. A game, a simulation on a real store and every `saves` command that writes
// therefore hold <data dir>/settings.lock exclusively for as long as they hold the store; a
// second one is refused at once. Reading the store (`saves list`, `saves export`) needs no lock.
//
// flock(2): the lock goes with the process, however it ends, so a crash never leaves a
// stale lock behind; the file itself stays and is never deleted (deleting a lock file
// races with the next process opening it). It is opened without following a link and
// without blocking, and only a regular file is used: a FIFO there would otherwise hold the
// game forever at its first open.
class StoreLock {
public:
    static constexpr const char* kFileName = "settings.lock";

    enum class Result {
        Held,         // this object holds the lock now
        Busy,         // another process holds it
        Unavailable,  // no lock file could be opened, or the file system has no locks; `error` says why
        NotAFile,     // something other than a regular file is at the lock's path; `error` says what
    };

    explicit StoreLock(std::string dataDir);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Never waits.
    Result TryExclusive(std::string& error);

    // For a game or a simulation starting: true when it may play, false with one line in
    // `error` (another process holds the store, or the lock's path is not a file). Where no
    // lock can be had at all (a read-only data directory, a file system without locks) the
    // game still plays: nothing can write that store, so nothing else could take the lock.
    bool HoldForGame(std::string& error);

    const std::string& Path() const { return path_; }

private:
    std::string dataDir_;
    std::string path_;
    int fd_ = -1;
};
