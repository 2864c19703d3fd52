// Runs the real pizza-tower binary in a child process with a scratch home, for scenario and program tests.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// A fresh directory under /tmp, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/pt-app-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

struct ProcessResult {
    int exitCode = -1;  // 128 + the signal when the child was killed by one
    std::string out;
    std::string err;
};

class ProcessRunner {
public:
    // Runs PT_BINARY with `args` and `input` on its standard input, in an environment with
    // TZ=UTC and HOME and XDG_DATA_HOME inside `home`, so a run without --data-dir never
    // touches a real player's store.
    static ProcessResult Run(const std::vector<std::string>& args, const std::string& input, const std::string& home) {
        const std::string in = home + "/.stdin", out = home + "/.stdout", err = home + "/.stderr";
        std::ofstream(in) << input;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (entry.starts_with("TZ=") || entry.starts_with("HOME=") || entry.starts_with("XDG_DATA_HOME=")) continue;
            env.emplace_back(entry);
        }
        env.push_back("TZ=UTC");
        env.push_back("HOME=" + home);
        env.push_back("XDG_DATA_HOME=" + home + "/xdg");
        std::vector<std::string> argv = {PT_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argvPtrs, envPtrs;
        for (auto& a : argv) argvPtrs.push_back(a.data());
        argvPtrs.push_back(nullptr);
        for (auto& e : env) envPtrs.push_back(e.data());
        envPtrs.push_back(nullptr);

        ProcessResult result;
        const pid_t pid = fork();
        if (pid == 0) {
            const int fin = open(in.c_str(), O_RDONLY);
            const int fout = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fin < 0 || fout < 0 || ferr < 0 || dup2(fin, 0) < 0 || dup2(fout, 1) < 0 || dup2(ferr, 2) < 0)
                _exit(126);
            execve(argvPtrs[0], argvPtrs.data(), envPtrs.data());
            _exit(127);
        }
        if (pid < 0) return result;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Whether `line` is one whole line of `text`.
    static bool HasLine(const std::string& text, const std::string& line) {
        std::istringstream lines(text);
        for (std::string l; std::getline(lines, l);)
            if (l == line) return true;
        return false;
    }
};
