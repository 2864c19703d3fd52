// What a balance sweep runs: the cross product of seeds, strategies and `--set` lists, each run a `simulate` command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulate/SimulationPlayer.h"

class SweepPlan {
public:
    struct SetList {
        std::string expression;
        std::vector<std::string> values;
    };
    struct Run {
        size_t number = 0;         // from 1: its line in the job list and its result file
        size_t configuration = 0;  // from 0: runs that differ only in their seed share one
        uint64_t seed = 0;
        SimulationPlayer::Strategy strategy = SimulationPlayer::Strategy::Payback;
        std::vector<std::string> values;  // one per set list
    };

    double hours = 0;
    uint64_t firstSeed = 1, lastSeed = 1;
    std::vector<SimulationPlayer::Strategy> strategies{SimulationPlayer::Strategy::Payback};
    std::vector<SetList> sets;
    std::vector<std::string> simulateOptions;  // --boost, --away 30/4, ... passed to every run as given
    size_t jobs = 0;                           // 0: one worker per core
    std::string csv, plot, emitJobs, results, merge;
    // The arguments that decide the runs (not where outputs go), as given: what a result
    // directory keeps so that a merge rebuilds the same plan.
    std::vector<std::string> planArgs;

    // `args` follow the word "sweep". False with one line for anything malformed.
    static bool Parse(std::span<const std::string_view> args, SweepPlan& out, std::string& error);
    static std::string Usage();

    // Every run in table order: strategies slowest, then each set list in turn, seeds fastest.
    std::vector<Run> Runs() const;
    size_t RunCount() const;
    size_t SeedCount() const { return static_cast<size_t>(lastSeed - firstSeed + 1); }
    // The run's arguments after the program's name: `simulate --hours ... --csv RESULT`.
    std::vector<std::string> SimulateArgs(const Run& run, const std::string& resultDir) const;
    // The run as one line of a shell, runnable alone: the program, its arguments, and its
    // standard error into the run's own file beside its result.
    std::string JobLine(const std::string& binary, const Run& run, const std::string& resultDir) const;
    // One configuration in words, for the summary and the chart: "payback, X=8".
    std::string ConfigurationName(const Run& run) const;

    static std::string ResultFile(const std::string& dir, size_t number);
    static std::string ErrorFile(const std::string& dir, size_t number);
    // Where a result directory names its plan.
    static std::string PlanFile(const std::string& dir);
    bool WritePlanFile(const std::string& dir, std::string& error) const;
    // The plan a result directory keeps, to which the caller's outputs are then given.
    static bool ReadPlanFile(const std::string& dir, SweepPlan& out, std::string& error);

    static const char* StrategyName(SimulationPlayer::Strategy s);
};
