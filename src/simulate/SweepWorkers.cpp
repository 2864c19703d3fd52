#include "simulate/SweepWorkers.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>

namespace {

void DrawProgress(std::FILE* out, size_t done, size_t total, size_t running, size_t failed, double seconds) {
    constexpr size_t kWidth = 30;
    const size_t filled = total ? done * kWidth / total : kWidth;
    std::string bar(filled, '#');
    bar.resize(kWidth, '-');
    std::fprintf(out, "\r[%s] %zu/%zu runs, %zu running, %zu failed, %.0f s ", bar.c_str(), done, total, running,
                 failed, seconds);
    std::fflush(out);
}

// In the child, between fork and exec: only calls safe there.
[[noreturn]] void Exec(const std::string& program, const std::vector<char*>& argv, const std::string& errorFile,
                       pid_t sweep) {
    // A sweep stopped by a signal of its own (not the terminal's, which reaches every run) takes
    // its runs with it rather than leaving them to play on unseen.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != sweep) _exit(128 + SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
    }
    if (err >= 0) dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
}

}  // namespace

std::string SweepWorkers::Outcome::Failure() const {
    if (Ok()) return {};
    if (!exited) return "killed by signal " + std::to_string(signal);
    return "exit status " + std::to_string(status);
}

size_t SweepWorkers::Cores() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<size_t>(n) : 1;
}

std::string SweepWorkers::Program() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::string(path, static_cast<size_t>(n));
}

std::vector<SweepWorkers::Outcome> SweepWorkers::RunAll(const std::string& program, const std::vector<Job>& jobs,
                                                        size_t workers, std::FILE* progress) {
    std::vector<Outcome> outcomes(jobs.size());
    std::map<pid_t, size_t> running;
    size_t next = 0, done = 0, failed = 0;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::fflush(nullptr);  // nothing buffered is written twice by a child
    const pid_t self = getpid();
    while (done < jobs.size()) {
        while (next < jobs.size() && running.size() < workers) {
            const Job& job = jobs[next];
            std::vector<std::string> words = job.args;
            words.insert(words.begin(), program);
            std::vector<char*> argv;
            argv.reserve(words.size() + 1);
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            const pid_t pid = fork();
            if (pid == 0) Exec(program, argv, job.errorFile, self);
            if (pid < 0) {
                // No process to be had now: wait for one to end, or fail the run if none runs.
                if (!running.empty()) break;
                outcomes[next] = {true, 126, 0};
                ++failed;
                ++done;
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        if (progress) DrawProgress(progress, done, jobs.size(), running.size(), failed, elapsed());
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;  // no child left to wait for: cannot happen while `running` is not empty
        }
        const auto it = running.find(pid);
        if (it == running.end()) continue;
        Outcome& o = outcomes[it->second];
        o.exited = WIFEXITED(status);
        o.status = o.exited ? WEXITSTATUS(status) : 0;
        o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        if (!o.Ok()) ++failed;
        ++done;
        running.erase(it);
    }
    if (progress) {
        DrawProgress(progress, done, jobs.size(), 0, failed, elapsed());
        std::fputc('\n', progress);
    }
    return outcomes;
}
