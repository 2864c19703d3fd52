#include "session/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

StoreLock::StoreLock(std::string dataDir) : dataDir_(std::move(dataDir)) {
    path_ = dataDir_.empty() ? std::string(".") : dataDir_;
    if (path_.back() != '/') path_ += '/';
    path_ += kFileName;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);
}

StoreLock::Result StoreLock::Try(int operation, std::string& error) {
    if (fd_ < 0) {
        // O_RDONLY is enough for flock; O_CREAT makes it the first time.
        fd_ = open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error = "cannot open the lock file " + path_ + ": " + std::strerror(errno);
            return Result::Unavailable;
        }
    }
    if (flock(fd_, operation | LOCK_NB) == 0) return Result::Held;
    if (errno == EWOULDBLOCK) return Result::Busy;
    error = "cannot lock " + path_ + ": " + std::strerror(errno);
    return Result::Unavailable;
}

StoreLock::Result StoreLock::TryShared(std::string& error) { return Try(LOCK_SH, error); }
StoreLock::Result StoreLock::TryExclusive(std::string& error) { return Try(LOCK_EX, error); }

bool StoreLock::HoldForGame(double waitSeconds, std::string& error) {
    constexpr long kPollNanos = 20'000'000;
    for (double waited = 0;; waited += static_cast<double>(kPollNanos) * 1e-9) {
        std::string ignored;
        const Result result = TryShared(ignored);
        if (result != Result::Busy) return true;
        if (waited >= waitSeconds) break;
        const timespec pause{0, kPollNanos};
        nanosleep(&pause, nullptr);
    }
    error = "saves are being restored or imported into " + dataDir_ + "; start the game again once that is done";
    return false;
}
