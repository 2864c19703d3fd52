#include "session/StoreSnapshots.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/ShownText.h"
#include "platform/SqliteStoreBackend.h"
#include "session/StoreSnapshotJob.h"

namespace {

constexpr std::string_view kPrefix = "snapshot-";
constexpr std::string_view kSuffix = ".db";
// The leading dot keeps a copy in progress from matching kPrefix, so List never shows it and
// Publish never counts or prunes it.
constexpr std::string_view kTempPrefix = ".snapshot-";
// YYYYMMDDTHHMMSSZ
constexpr size_t kStampSize = 16;
// ParseName accepts only the reasons in this list. A new Reason has to be added here too, or its
// files would be neither listed nor pruned.
constexpr StoreSnapshots::Reason kReasons[] = {StoreSnapshots::Reason::Hourly, StoreSnapshots::Reason::BeforeRestore,
                                               StoreSnapshots::Reason::BeforeImport};

std::string Joined(const std::string& dir, std::string_view name) {
    std::string path = dir.empty() ? std::string(".") : dir;
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

// Writes UTC in the 16-character form that ParseStamp reads back, such as 20250102T140311Z.
std::string Stamp(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// True only when the whole text is a number that fits an int; "12x" and empty text fail.
bool Number(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseStamp(std::string_view text, int64_t& utcSeconds) {
    if (text.size() != kStampSize || text[8] != 'T' || text[15] != 'Z') return false;
    // Checked by hand because from_chars would take a minus sign in a field, such as "-1" for the
    // hour.
    for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u, 13u, 14u})
        if (text[i] < '0' || text[i] > '9') return false;
    std::tm utc{};
    int year = 0, month = 0;
    if (!Number(text.substr(0, 4), year) || !Number(text.substr(4, 2), month) ||
        !Number(text.substr(6, 2), utc.tm_mday) || !Number(text.substr(9, 2), utc.tm_hour) ||
        !Number(text.substr(11, 2), utc.tm_min) || !Number(text.substr(13, 2), utc.tm_sec))
        return false;
    if (month < 1 || month > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59 ||
        utc.tm_sec > 60)
        return false;
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    // timegm reads the fields as UTC; mktime would shift the time by the local zone.
    utcSeconds = static_cast<int64_t>(timegm(&utc));
    return true;
}

// snapshot-<sequence>-<stamp>-<reason>.db; anything else is not one of ours.
bool ParseName(std::string_view name, StoreSnapshots::Entry& out) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    const size_t dash = name.find('-');
    // Exactly the six digits the game writes: a longer number (a forged name, or a file from
    // elsewhere) would be numbered after for ever, with numbers no command can name.
    if (dash != StoreSnapshots::kSequenceDigits) return false;
    for (size_t i = 0; i < dash; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    std::from_chars(name.data(), name.data() + dash, out.sequence);
    if (out.sequence == 0) return false;
    name.remove_prefix(dash + 1);
    if (name.size() < kStampSize + 2 || name[kStampSize] != '-') return false;
    if (!ParseStamp(name.substr(0, kStampSize), out.takenUtcSeconds)) return false;
    const std::string_view reason = name.substr(kStampSize + 1);
    for (const StoreSnapshots::Reason r : kReasons) {
        if (reason == StoreSnapshots::ReasonName(r)) {
            out.reason = r;
            return true;
        }
    }
    return false;
}

std::string Name(uint64_t sequence, int64_t utcSeconds, StoreSnapshots::Reason reason) {
    char number[32];
    // Six digits is a minimum width, so 42 becomes 000042 and 1234567 keeps all seven. List
    // compares the numbers, not the names, so longer ones still sort correctly.
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>(sequence));
    return std::string(kPrefix) + number + "-" + Stamp(utcSeconds) + "-" +
           std::string(StoreSnapshots::ReasonName(reason)) + std::string(kSuffix);
}

// The new name and the removed temporary name are only durable once the directory is.
void SyncDirectory(const std::string& dir) {
    // Best effort: the snapshot already has its name by now, so a failure here is not reported.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// An SQLite file's first 100 bytes are its header: the magic text at 0, the user version (the
// store's format version) at 60 and the application id at 68.
constexpr size_t kHeaderSize = 100;

std::string Header(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char bytes[kHeaderSize];
    const ssize_t got = pread(fd, bytes, sizeof bytes, 0);
    close(fd);
    return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string();
}

bool SameStore(const std::string& header, const std::string& ours) {
    if (header.size() < kHeaderSize || ours.size() < kHeaderSize) return false;
    return header.compare(0, 16, ours, 0, 16) == 0 && header.compare(60, 4, ours, 60, 4) == 0 &&
           header.compare(68, 4, ours, 68, 4) == 0;
}

// The entries whose file has the header `ours` has; the paths of the others go to `strangers`.
std::vector<StoreSnapshots::Entry> OfOurStore(std::vector<StoreSnapshots::Entry> entries, const std::string& ours,
                                              std::vector<std::string>* strangers) {
    std::vector<StoreSnapshots::Entry> kept;
    for (StoreSnapshots::Entry& entry : entries) {
        if (SameStore(Header(entry.path), ours))
            kept.push_back(std::move(entry));
        else if (strangers)
            strangers->push_back(std::move(entry.path));
    }
    return kept;
}

}  // namespace

StoreSnapshots::StoreSnapshots(const std::string& dataDir)
    : dir_(Joined(dataDir, kDirName)), storePath_(Joined(dataDir, pt::SqliteStoreBackend::kFileName)) {}

// These words are stored in file names. Changing one would make existing snapshots of that kind
// unknown to ParseName.
std::string_view StoreSnapshots::ReasonName(Reason reason) {
    switch (reason) {
        case Reason::Hourly:
            return "hourly";
        case Reason::BeforeRestore:
            return "before-restore";
        case Reason::BeforeImport:
            return "before-import";
    }
    return "hourly";
}

std::vector<StoreSnapshots::Entry> StoreSnapshots::List(std::vector<std::string>* ignored) const {
    std::vector<Entry> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        Entry entry;
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || !ParseName(name, entry)) {
            if (ignored && name.starts_with(kPrefix) && name.ends_with(kSuffix))
                ignored->push_back(it->path().string());
            continue;
        }
        entry.path = it->path().string();
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.path > b.path;
    });
    return found;
}

// Temporary names look like .snapshot-4121-3.tmp, where 4121 is the process that made the copy.
// SQLite's companion files share that beginning and are removed the same way.
void StoreSnapshots::RemoveAbandoned() const {
    std::error_code ec;
    std::vector<std::filesystem::path> gone;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kTempPrefix)) continue;
        int pid = 0;
        const size_t dash = name.find('-', kTempPrefix.size());
        // Zero must not reach kill, where it would mean the caller's whole process group instead
        // of one process.
        if (dash == std::string::npos ||
            !Number(std::string_view(name).substr(kTempPrefix.size(), dash - kTempPrefix.size()), pid) || pid <= 0)
            continue;
        // Another live game may be copying into its own temporary file right now.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        gone.push_back(it->path());
    }
    // Deleted after the walk, since removing entries during it leaves open what the iterator still
    // sees.
    for (const auto& path : gone) std::filesystem::remove(path, ec);
}

std::unique_ptr<StoreSnapshotJob> StoreSnapshots::Begin(Reason reason, std::string& error) const {
    std::error_code ec;
    if (!std::filesystem::exists(storePath_, ec)) {
        error = "there is no saved game at " + storePath_;
        return nullptr;
    }
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_, ec)) {
        error = "cannot create the snapshot directory " + dir_ + (ec ? ": " + ec.message() : ": not a directory");
        return nullptr;
    }
    RemoveAbandoned();
    // One process takes one snapshot at a time, but a game may start many in its life.
    static unsigned taken = 0;
    const std::string temp =
        Joined(dir_, std::string(kTempPrefix) + std::to_string(getpid()) + "-" + std::to_string(++taken) + ".tmp");
    // An earlier process with the same pid may have left this very name. RemoveAbandoned passes
    // over it, because that pid is alive again: it is ours.
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(temp + companion, ec);
    // Plain new, because the job's constructor is private and open to this class as a friend, not
    // to make_unique.
    std::unique_ptr<StoreSnapshotJob> job(new StoreSnapshotJob(*this, reason, temp));
    // Dropping the job here also removes its temporary file, as it never reached Done.
    if (!job->Open(error)) return nullptr;
    return job;
}

bool StoreSnapshots::Take(Reason reason, Entry& made, std::string& error) const {
    std::unique_ptr<StoreSnapshotJob> job = Begin(reason, error);
    if (!job) return false;
    StoreSnapshotJob::State state = StoreSnapshotJob::State::Copying;
    // A locked store is reported as Copying too; the job's own limit on busy steps in a row ends
    // this loop if the lock never clears.
    while ((state = job->Step(error)) == StoreSnapshotJob::State::Copying) {
    }
    if (state != StoreSnapshotJob::State::Done) return false;
    made = job->Made();
    return true;
}

// The numbers run out after a million snapshots (a century of hourly ones): the kept ones are
// numbered again from 1, oldest first, so the order stays and every number keeps six digits.
void StoreSnapshots::Renumber(std::vector<Entry>& entries) const {
    uint64_t next = 1;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++next) {
        const std::string target = Joined(dir_, Name(next, it->takenUtcSeconds, it->reason));
        if (target != it->path && link(it->path.c_str(), target.c_str()) == 0) {
            unlink(it->path.c_str());
            it->path = target;
        }
        it->sequence = next;
    }
    SyncDirectory(dir_);
}

StoreSnapshots::Found StoreSnapshots::Examine(
    const std::string& path, const std::function<void(const std::string&, const pt::StoredValue&)>& sink,
    std::string& why) {
    why.clear();
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        why = "an empty file";
        return Found::NotASnapshot;
    }
    std::string detail;
    // The store's own reading: its file kind, header, layout and full integrity check.
    switch (pt::SqliteStoreBackend::ForEach(path, sink, detail)) {
        case pt::SqliteStoreBackend::FileState::Valid:
            return Found::Snapshot;
        case pt::SqliteStoreBackend::FileState::Unavailable:
            why = "cannot be read" + (detail.empty() ? std::string() : ": " + detail);
            return Found::Unreadable;
        case pt::SqliteStoreBackend::FileState::Missing:
            why = "the file is gone";
            break;
        case pt::SqliteStoreBackend::FileState::Empty:
            why = "an SQLite file with nothing in it";
            break;
        case pt::SqliteStoreBackend::FileState::Damaged:
            why = detail.empty() ? "not a store of this game" : detail;
            break;
    }
    return Found::NotASnapshot;
}

std::string StoreSnapshots::WhyNotASnapshot(const std::string& path) {
    std::string why;
    if (Examine(
            path, [](const std::string&, const pt::StoredValue&) {}, why) != Found::NotASnapshot)
        return {};
    return why;
}

std::vector<std::string> StoreSnapshots::Ignored() const {
    std::vector<std::string> ignored;
    List(&ignored);
    return ignored;
}

bool StoreSnapshots::Publish(const std::string& tempPath, Reason reason, Entry& made, std::string& error) const {
    std::vector<std::string> ignored;
    List(&ignored);
    for (const std::string& path : ignored)
        pt::Log::Warn("snapshots", ShownText::Of(path) + " is not a name this game gives its snapshots; left alone");
    // Only snapshots set the next number and count among the kept: a file merely named like
    // one would otherwise push the oldest real ones out at every snapshot. Told by the header
    // the copy just made has (see the class comment).
    const std::string ours = Header(tempPath);
    std::vector<std::string> strangers;
    std::vector<Entry> before = OfOurStore(List(), ours, &strangers);
    for (const std::string& path : strangers)
        pt::Log::Warn("snapshots", ShownText::Of(path) +
                                       " is not a snapshot of this game (its header is not our "
                                       "store's); left alone");
    // Only whole older snapshots are renumbered; the list is complete, the lock held by the caller.
    if (!before.empty() && before.front().sequence >= kMaxSequence) {
        const size_t keep = std::min(before.size(), kKept);
        before.resize(keep);
        Renumber(before);
    }
    uint64_t sequence = before.empty() ? 1 : before.front().sequence + 1;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::string target;
    // link() never replaces a file: two games on one store (or a snapshot made while this
    // one was listing) cannot take the same number and overwrite each other.
    for (int attempt = 0;; ++attempt, ++sequence) {
        if (attempt == 1000 || sequence > kMaxSequence) {
            error = "no free snapshot name in " + dir_;
            return false;
        }
        target = Joined(dir_, Name(sequence, now, reason));
        if (link(tempPath.c_str(), target.c_str()) == 0) break;
        if (errno == EEXIST) continue;
        // A file system without hard links: check, then rename.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            std::error_code ec;
            if (std::filesystem::exists(target, ec)) continue;
            if (std::rename(tempPath.c_str(), target.c_str()) == 0) break;
        }
        error = "cannot name the snapshot " + target + ": " + std::strerror(errno);
        return false;
    }
    unlink(tempPath.c_str());
    SyncDirectory(dir_);
    made = Entry{sequence, now, reason, target};

    // Listed again: another game may have published meanwhile.
    const std::vector<Entry> after = OfOurStore(List(), ours, nullptr);
    for (size_t i = kKept; i < after.size(); ++i) unlink(after[i].path.c_str());
    if (after.size() > kKept) SyncDirectory(dir_);
    return true;
}
