// Runs a sweep's simulate commands on this machine, a few worker processes at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class SweepWorkers {
public:
    struct Job {
        std::vector<std::string> args;  // after the program's name
        std::string errorFile;          // the run's standard error goes here
    };
    // How each job ended, in the jobs' order.
    struct Outcome {
        bool exited = false;  // else killed by `signal`
        int status = 0;
        int signal = 0;
        bool Ok() const { return exited && status == 0; }
        // "exit status 2", "killed by signal 9"; empty when it went well.
        std::string Failure() const;
    };

    // Every core this process may run on.
    static size_t Cores();
    // The program itself, as a path another process can start.
    static std::string Program();

    // Runs every job with `program`, at most `workers` at once, each a process of its own (so a
    // crash or a kill ends that run only). `progress` (may be null) gets a bar.
    static std::vector<Outcome> RunAll(const std::string& program, const std::vector<Job>& jobs, size_t workers,
                                       std::FILE* progress);
};
