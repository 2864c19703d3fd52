// The lock on a data directory's store: whoever writes the store holds it alone.
#pragma once

#include <string>

// A game keeps its values in memory and writes them back at every save (and after a swapped
// file, all of them), so two writers on one store come out a mix of two games: the older
// level of one over the paid levels of the other, or gold written after purchases that then
// cost nothing. A game, a simulation on a real store and every `saves` command that writes
// therefore hold the lock exclusively for as long as they hold the store; a second one is
// refused at once. Reading the store (`saves list`, `saves export`) needs no lock.
//
// flock(2) on the data directory itself: the lock goes with the process, however it ends, so a
// crash never leaves a stale lock behind, and nothing the player or another program deletes
// can take it away (a deleted lock file let a second game start beside the first).
// <data dir>/settings.lock
// is locked as well, as earlier builds lock only that file; it is never deleted (deleting a lock
// file races with the next process opening it), and a FIFO, link or directory there is refused
// rather than waited on.
//
// A writer that cannot be sure it is alone does not write: where the directory cannot be
// locked (a file system without locks, ENOLCK) the game is refused, not played beside another.
class StoreLock {
public:
    static constexpr const char* kFileName = "settings.lock";

    enum class Result {
        Held,         // this object holds the lock now
        Busy,         // another process holds it
        Unavailable,  // the directory could not be opened, or the file system has no locks; `error` says why
        NotAFile,     // something other than a regular file is at the lock file's path; `error` says what
    };

    explicit StoreLock(std::string dataDir);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Never waits. Held only when both the directory and, where it can be opened at all, the
    // lock file are held: a lock file that cannot be opened (another user's, a read-only
    // directory without one) is no second writer, since the directory's lock already keeps
    // out every build that locks it.
    Result TryExclusive(std::string& error);

    // For a game or a simulation starting: true when it may play, false with one line in `error`.
    bool HoldForGame(std::string& error);

    const std::string& Path() const { return path_; }

private:
    Result LockDirectory(std::string& error);
    Result LockFile(std::string& error);

    std::string dataDir_;
    std::string path_;
    int dirFd_ = -1;
    int fd_ = -1;
};
