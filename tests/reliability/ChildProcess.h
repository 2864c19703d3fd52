// Starts the real pizza-tower binary in the background so a test can kill it whenever it likes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

class ChildProcess {
public:
    struct Limits {
        // Bytes a file may grow to (RLIMIT_FSIZE, the soft limit only, so the test can lift it
        // again with prlimit); SIGXFSZ is ignored so writes fail with EFBIG.
        std::optional<rlim_t> fileSize;
        // Runs as this user (and group), for permission cases a root test run would not see.
        std::optional<uid_t> user;
    };

    // Standard input from `inPath` (or /dev/null), standard output and error to the files
    // given, `extraEnv` added to the environment; TZ=UTC so clock texts are the same on every machine.
    ChildProcess(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath,
                 const std::string& inPath = "/dev/null", Limits limits = {},
                 const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("TZ=")) env.emplace_back(entry);
        }
        env.push_back("TZ=UTC");
        // NAME=VALUE entries of the test's own (the fault shim's, for one).
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<std::string> argv = {PT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvPtrs, envPtrs;
        for (auto& a : argv) argvPtrs.push_back(a.data());
        argvPtrs.push_back(nullptr);
        for (auto& e : env) envPtrs.push_back(e.data());
        envPtrs.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int fin = open(inPath.c_str(), O_RDONLY);
            const int fout = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int ferr = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fin < 0 || fout < 0 || ferr < 0 || dup2(fin, 0) < 0 || dup2(fout, 1) < 0 || dup2(ferr, 2) < 0)
                _exit(126);
            if (limits.user && (setgid(*limits.user) != 0 || setuid(*limits.user) != 0)) _exit(124);
            if (limits.fileSize) {
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
                limit.rlim_cur = *limits.fileSize;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
            }
            execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Waits up to `millis` for the child to end by itself; true when it has.
    bool WaitFor(int millis) {
        for (int waited = 0; waited < millis; waited += 5) {
            if (Poll()) return true;
            const timespec pause{0, 5'000'000};
            nanosleep(&pause, nullptr);
        }
        return Poll();
    }

    // SIGKILL, then the exit status as 128 + 9; the child's own status when it had already ended.
    int Kill() {
        if (!Poll()) kill(pid_, SIGKILL);
        return Wait();
    }

    // Blocks until the child ends: its exit code, or 128 + the signal that ended it.
    int Wait() {
        if (!status_) {
            int raw = 0;
            if (waitpid(pid_, &raw, 0) == pid_)
                status_ = Decode(raw);
            else
                status_ = -1;
        }
        return *status_;
    }

private:
    static int Decode(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }
    bool Poll() {
        if (status_) return true;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = Decode(raw);
        return status_.has_value();
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};
