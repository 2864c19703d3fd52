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

StoreLock::StoreLock(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) dataDir_ = ".";
    path_ = dataDir_;
    if (path_.back() != '/') path_ += '/';
    path_ += kFileName;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);
    if (dirFd_ >= 0) close(dirFd_);
}

namespace {

StoreLock::Result NotALockFile(const std::string& path, mode_t mode, std::string& error) {
    error = ShownText::Of(path) + " is " + pt::FileKind::Describe(mode) + ", not a lock file; remove it";
    return StoreLock::Result::NotAFile;
}

std::string Busy(const std::string& dataDir) {
    return "the store in " + ShownText::Of(dataDir) +
           " is in use by another game, simulation or saves command; close it first";
}

}  // namespace

StoreLock::Result StoreLock::LockDirectory(std::string& error) {
    if (dirFd_ < 0) {
        const int fd = open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            error =
                "cannot open the data directory " + ShownText::Of(dataDir_) + " to lock it: " + std::strerror(errno);
            return Result::Unavailable;
        }
        dirFd_ = fd;
    }
    if (flock(dirFd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    if (errno == EWOULDBLOCK) {
        error = Busy(dataDir_);
        return Result::Busy;
    }
    error = "cannot lock the data directory " + ShownText::Of(dataDir_) + ": " + std::strerror(errno) +
            "; without a lock no game can be sure it is the only one writing there";
    return Result::Unavailable;
}

StoreLock::Result StoreLock::LockFile(std::string& error) {
    if (fd_ < 0) {
        // O_RDONLY is enough for flock; O_CREAT makes it the first time. O_NONBLOCK: a FIFO
        // opens at once (and is then refused) instead of waiting for a writer.
        const int fd = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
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
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Held;
    if (errno == EWOULDBLOCK) {
        error = Busy(dataDir_);
        return Result::Busy;
    }
    error = "cannot lock " + ShownText::Of(path_) + ": " + std::strerror(errno);
    return Result::Unavailable;
}

StoreLock::Result StoreLock::TryExclusive(std::string& error) {
    const Result directory = LockDirectory(error);
    if (directory != Result::Held) return directory;
    std::string detail;
    const Result file = LockFile(detail);
    // Only a file that cannot be opened is passed over; a lock on it that fails is a file
    // system without locks after all, and a holder is another writer.
    if (file == Result::Held || (file == Result::Unavailable && fd_ < 0)) return Result::Held;
    flock(dirFd_, LOCK_UN);
    error = std::move(detail);
    return file;
}

bool StoreLock::HoldForGame(std::string& error) { return TryExclusive(error) == Result::Held; }
