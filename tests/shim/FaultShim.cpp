// An LD_PRELOAD library that makes reads, writes, syncs and flock fail on demand, for tests of the store.
//
// The rules come from the file named by PT_FAULTS_FILE (re-read whenever it changes, so a test
// can start and stop a fault while the game runs) or else from PT_FAULTS, one rule a line or
// separated by ';':
//
//     OP ERRNO [TIMES [PATH_PART]]
//
// OP is read, write, fsync or flock (read covers read/pread/pread64, write covers
// write/pwrite/pwrite64, fsync covers fsync/fdatasync); ERRNO is EIO, ENOSPC, ENOLCK, EACCES
// or EROFS; TIMES is how many matching calls fail (-1, the default: every one) and PATH_PART a
// text the file's path must contain (default: any file but the standard streams). The test
// process itself never loads it: only the child it starts does.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

enum Op { kRead, kWrite, kSync, kLock, kOps };

struct Rule {
    Op op;
    int error;
    long times;  // -1: every call
    char path[256];
};

constexpr int kMaxRules = 16;
Rule rules[kMaxRules];
int ruleCount = 0;
bool loaded = false;
timespec loadedTime{};
ino_t loadedInode = 0;
off_t loadedSize = -1;
// A rule's own calls (reading the rules file, resolving a path) must not be faulted.
thread_local bool inside = false;

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int ErrnoOf(const char* name) {
    static const struct {
        const char* name;
        int value;
    } kErrnos[] = {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"ENOLCK", ENOLCK}, {"EACCES", EACCES}, {"EROFS", EROFS}};
    for (const auto& e : kErrnos)
        if (std::strcmp(e.name, name) == 0) return e.value;
    return 0;
}

void Parse(const char* text) {
    ruleCount = 0;
    char line[512];
    while (*text && ruleCount < kMaxRules) {
        size_t n = std::strcspn(text, ";\n");
        const size_t copied = n < sizeof line - 1 ? n : sizeof line - 1;
        std::memcpy(line, text, copied);
        line[copied] = '\0';
        text += n;
        if (*text) ++text;
        char op[16] = {}, err[16] = {}, path[256] = {};
        long times = -1;
        const int fields = std::sscanf(line, "%15s %15s %ld %255s", op, err, &times, path);
        if (fields < 2) continue;
        Rule& rule = rules[ruleCount];
        if (std::strcmp(op, "read") == 0)
            rule.op = kRead;
        else if (std::strcmp(op, "write") == 0)
            rule.op = kWrite;
        else if (std::strcmp(op, "fsync") == 0)
            rule.op = kSync;
        else if (std::strcmp(op, "flock") == 0)
            rule.op = kLock;
        else
            continue;
        rule.error = ErrnoOf(err);
        if (rule.error == 0) continue;
        rule.times = fields >= 3 ? times : -1;
        std::snprintf(rule.path, sizeof rule.path, "%s", fields >= 4 ? path : "");
        ++ruleCount;
    }
}

void Load() {
    const char* file = std::getenv("PT_FAULTS_FILE");
    if (file && *file) {
        struct stat info {};
        if (stat(file, &info) != 0) {
            ruleCount = 0;
            loaded = true;
            return;
        }
        // A file renamed into place is a new inode, however close in time the two writes came.
        if (loaded && info.st_mtim.tv_sec == loadedTime.tv_sec && info.st_mtim.tv_nsec == loadedTime.tv_nsec &&
            info.st_ino == loadedInode && info.st_size == loadedSize)
            return;
        loadedTime = info.st_mtim;
        loadedInode = info.st_ino;
        loadedSize = info.st_size;
        char text[4096] = {};
        const int fd = open(file, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            const ssize_t got = Next<ssize_t (*)(int, void*, size_t)>("read")(fd, text, sizeof text - 1);
            if (got > 0) text[got] = '\0';
            close(fd);
        }
        Parse(text);
        loaded = true;
        return;
    }
    if (loaded) return;
    const char* fromEnv = std::getenv("PT_FAULTS");
    Parse(fromEnv ? fromEnv : "");
    loaded = true;
}

// True (with errno set) when this call on `fd` is to fail.
bool Fails(Op op, int fd) {
    if (inside || fd <= 2) return false;
    inside = true;
    Load();
    bool fail = false;
    char path[512] = {};
    bool resolved = false;
    for (int i = 0; i < ruleCount && !fail; ++i) {
        Rule& rule = rules[i];
        if (rule.op != op || rule.times == 0) continue;
        if (rule.path[0]) {
            if (!resolved) {
                char link[64];
                std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
                const ssize_t n = readlink(link, path, sizeof path - 1);
                if (n > 0) path[n] = '\0';
                resolved = true;
            }
            if (!std::strstr(path, rule.path)) continue;
        }
        if (rule.times > 0) --rule.times;
        errno = rule.error;
        fail = true;
    }
    inside = false;
    return fail;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t count) {
    if (Fails(kRead, fd)) return -1;
    return Next<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, count);
}
ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
    if (Fails(kRead, fd)) return -1;
    return Next<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, count, offset);
}
ssize_t pread64(int fd, void* buf, size_t count, off64_t offset) {
    if (Fails(kRead, fd)) return -1;
    return Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, buf, count, offset);
}
ssize_t write(int fd, const void* buf, size_t count) {
    if (Fails(kWrite, fd)) return -1;
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count);
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    if (Fails(kWrite, fd)) return -1;
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, count, offset);
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
    if (Fails(kWrite, fd)) return -1;
    return Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, buf, count, offset);
}
int fsync(int fd) {
    if (Fails(kSync, fd)) return -1;
    return Next<int (*)(int)>("fsync")(fd);
}
int fdatasync(int fd) {
    if (Fails(kSync, fd)) return -1;
    return Next<int (*)(int)>("fdatasync")(fd);
}
int flock(int fd, int operation) {
    if (Fails(kLock, fd)) return -1;
    return Next<int (*)(int, int)>("flock")(fd, operation);
}

}  // extern "C"
