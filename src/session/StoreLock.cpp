/*
 * Takes an exclusive flock on a file in the data directory and keeps the descriptor open for as
 * long as the object lives. The constructor only works out the path; TryExclusive opens the file,
 * refuses whatever is not a regular file, and then asks for the lock. HoldForGame turns that
 * result into a yes or no for starting play.
 */
#include "session/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/FileKind.h"
#include "platform/ShownText.h"

// An empty directory means the current one: "" gives "./settings.lock", and "data" and "data/"
// both give "data/settings.lock".
StoreLock::StoreLock(std::string dataDir) : dataDir_(std::move(dataDir)) {
    path_ = dataDir_.empty() ? std::string(".") : dataDir_;
    if (path_.back() != '/') path_ += '/';
    path_ += kFileName;
}

StoreLock::~StoreLock() {
    // Closing the descriptor is what gives the lock up, so it must not be closed earlier.
    if (fd_ >= 0) close(fd_);
}

namespace {

StoreLock::Result NotALockFile(const std::string& path, mode_t mode, std::string& error) {
    error = ShownText::Of(path) + " is " + pt::FileKind::Describe(mode) + ", not a lock file; remove it";
    return StoreLock::Result::NotAFile;
}

}  // namespace

StoreLock::Result StoreLock::TryExclusive(std::string& error) {
    // The descriptor outlives a Busy answer, so a later call skips the open and only tries the
    // lock again.
    if (fd_ < 0) {
        // O_RDONLY is enough for flock; O_CREAT makes it the first time. O_NONBLOCK: a FIFO
        // opens at once (and is then refused) instead of waiting for a writer.
        const int fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            // Saved first, because lstat may overwrite errno. lstat looks at a link itself, which
            // O_NOFOLLOW has just refused to open.
            const int cause = errno;
            struct stat info;
            // A link, a directory, or a device that refuses to open: not a lock file.
            if (lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
                return NotALockFile(path_, info.st_mode, error);
            error = "cannot open the lock file " + ShownText::Of(path_) + ": " + std::strerror(cause);
            return Result::Unavailable;
        }
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return NotALockFile(path_, info.st_mode, error);
        }
        fd_ = fd;
    }
    // flock ties the lock to this open of the file, so a second StoreLock on the same directory
    // gets Busy even within one process.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    if (errno == EWOULDBLOCK) {
        error = "the store in " + ShownText::Of(dataDir_) +
                " is in use by another game, simulation or saves command; close it first";
        return Result::Busy;
    }
    error = "cannot lock " + ShownText::Of(path_) + ": " + std::strerror(errno);
    return Result::Unavailable;
}

// On Unavailable the reason in `detail` is dropped and `error` stays as the caller passed it; only
// a refusal fills it.
bool StoreLock::HoldForGame(std::string& error) {
    std::string detail;
    switch (TryExclusive(detail)) {
        case Result::Held:
        case Result::Unavailable:
            return true;
        case Result::Busy:
        case Result::NotAFile:
            break;
    }
    error = std::move(detail);
    return false;
}
