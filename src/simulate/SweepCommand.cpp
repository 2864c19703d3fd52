/*
 * Carries out a sweep from its arguments to its exit status. The plan is parsed and its outputs
 * are checked first, and then one of three routes is taken: merging a directory of finished runs,
 * writing a job list for other machines, or running the jobs here with a pool of workers. Merging
 * and running here both end in the same report. The results directory ties the routes together: it
 * holds the plan file beside the runs' outputs, so a later merge can rebuild the plan from the
 * directory alone.
 */
#include "simulate/SweepCommand.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/ShownText.h"
#include "simulate/SceneValue.h"
#include "simulate/SimulateCommand.h"
#include "simulate/SweepPlan.h"
#include "simulate/SweepResults.h"
#include "simulate/SweepWorkers.h"

namespace {

// Gives back the exit status for a refusal, so that callers can print and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "pizza-tower sweep: %s\n", message.c_str());
    return 2;
}

// Said before the runs rather than after them: an output that cannot be written.
bool Writable(const std::string& path, std::string& error) {
    // An empty path means the option was not given.
    if (path.empty()) return true;
    std::error_code ec;
    // A bare file name has an empty parent, which stands for the current directory and passes.
    // Nothing is opened here, so an existing output keeps its contents until there are results to
    // replace them.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if ((!parent.empty() && !std::filesystem::is_directory(parent, ec)) || std::filesystem::is_directory(path, ec)) {
        error = "cannot write " + ShownText::Of(path) + ": no such directory or it is one";
        return false;
    }
    return true;
}

// Every value of every list is written into a tower once here, so a typo is one line now
// rather than a failed row for every run.
bool TryValues(const SweepPlan& plan, std::string& error) {
    // Values are tried one at a time and not in combination: lists of 3 and 4 values cost 7 tries,
    // where their combinations would cost 12.
    for (const SweepPlan::SetList& list : plan.sets)
        for (const std::string& value : list.values) {
            SceneValue set{list.expression, value};
            if (!SimulateCommand::TrySets({set}, error)) return false;
        }
    return true;
}

// The summary goes out before the files are written, so the figures are on screen even when a file
// fails. A file that cannot be written gives 2, ahead of the 1 for failed runs.
int Report(const SweepResults& results, const SweepPlan& plan) {
    std::fputs(results.Summary().c_str(), stdout);
    std::string error;
    if (!plan.csv.empty() && !results.WriteCsv(plan.csv, error)) return Fail(error);
    if (!plan.plot.empty() && !results.WritePlot(plan.plot, error)) return Fail(error);
    return results.Failed() > 0 ? 1 : 0;
}

// A directory that already exists is accepted, and missing parents are made along the way.
bool MakeDirectory(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        error = "cannot make the directory " + ShownText::Of(dir) + ": " + ec.message();
        return false;
    }
    return true;
}

// Writes the sweep down for others to run instead of running it. The directory and its plan file
// come first, because the job lines send their output there and a later --merge reads the plan
// from it.
int EmitJobs(const SweepPlan& plan, const std::string& program) {
    std::string error;
    // Without --results the directory is named after the list: jobs.txt gives jobs.results.
    std::filesystem::path dir = plan.results.empty()
                                    ? std::filesystem::path(plan.emitJobs).replace_extension(".results")
                                    : std::filesystem::path(plan.results);
    // Paths are made absolute because the jobs may be started from another working directory.
    dir = std::filesystem::absolute(dir).lexically_normal();
    if (!MakeDirectory(dir.string(), error) || !plan.WritePlanFile(dir.string(), error)) return Fail(error);
    const std::filesystem::path list = std::filesystem::absolute(plan.emitJobs).lexically_normal();
    const std::vector<SweepPlan::Run> runs = plan.Runs();
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        // Runs are numbered from 1 in this order, so line N of the list is run N.
        for (const SweepPlan::Run& run : runs) out << plan.JobLine(program, run, dir.string()) << '\n';
        // Closed before the test, so that a failed flush is noticed too.
        out.close();
        if (!out) return Fail("cannot write " + ShownText::Of(list.string()) + ": " + std::strerror(errno));
    }
    // A Slurm job array: task N runs line N of the list.
    const std::filesystem::path script = std::filesystem::path(list).replace_extension(".sbatch");
    {
        // Sits beside the list under the same stem: jobs.txt gives jobs.sbatch.
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        // The array counts from 1 as sed counts lines, so the task's ID picks its line directly.
        // Slurm replaces %a with that ID, which gives each task its own log. The line goes through
        // sh -c because it carries shell quoting and a redirection of its own.
        out << "#!/bin/sh\n"
               "# A Slurm job array over the sweep's job list: array task N runs line N.\n"
               "#SBATCH --job-name=pizza-tower-sweep\n"
               "#SBATCH --array=1-"
            << runs.size()
            << "\n"
               "#SBATCH --ntasks=1\n"
               "#SBATCH --cpus-per-task=1\n"
               "#SBATCH --output="
            << (dir / "slurm-%a.out").string() << "\n"
            << "line=$(sed -n \"${SLURM_ARRAY_TASK_ID}p\" '" << list.string() << "')\n"
            << "[ -n \"$line\" ] || { echo \"no line ${SLURM_ARRAY_TASK_ID} in " << list.string()
            << "\" >&2; exit 2; }\n"
               "exec sh -c \"$line\"\n";
        out.close();
        if (!out) return Fail("cannot write " + ShownText::Of(script.string()) + ": " + std::strerror(errno));
    }
    std::printf("%zu runs in %s, one command a line, each writing into %s\n", runs.size(), list.string().c_str(),
                dir.string().c_str());
    std::printf("run them with:  parallel < %s\n", list.string().c_str());
    // The -d option makes xargs take a line whole; by default it would split at blanks and strip
    // the quotes that the job line needs.
    std::printf("           or:  xargs -P %zu -d '\\n' -n 1 sh -c < %s\n", SweepWorkers::Cores(),
                list.string().c_str());
    std::printf("           or:  sbatch %s\n", script.string().c_str());
    std::printf("then:  pizza-tower sweep --merge %s --csv sweep.csv\n", dir.string().c_str());
    return 0;
}

}  // namespace

// The order of the checks matters: cheap refusals come before any directory is made or any run is
// started, and merging branches off before the scene values are tried, since it starts no runs.
int SweepCommand::Main(std::span<const std::string_view> args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(SweepPlan::Usage().c_str(), stdout);
        return 0;
    }
    SweepPlan plan;
    std::string error;
    if (!SweepPlan::Parse(args, plan, error)) return Fail(error);
    for (const std::string* path : {&plan.csv, &plan.plot, &plan.emitJobs})
        if (!Writable(*path, error)) return Fail(error);
    const std::string program = SweepWorkers::Program();
    if (program.empty()) return Fail("cannot find this program's own file to start the runs with");
    // The towers opened to try the values would bury the summary in their lines.
    pt::Log::SetMinimumLevel(pt::LogLevel::Warning);

    // The kept plan decides what was run. Its file does not hold the output paths, so those are
    // carried over from this command line. The failure list is empty because no process was
    // started here.
    if (!plan.merge.empty()) {
        SweepPlan kept;
        if (!SweepPlan::ReadPlanFile(plan.merge, kept, error)) return Fail(error);
        kept.csv = plan.csv;
        kept.plot = plan.plot;
        return Report(SweepResults::Read(kept, plan.merge, {}, program), kept);
    }
    // Comes before both remaining routes, so a job list is not written with a value the tower
    // refuses.
    if (!TryValues(plan, error)) return Fail(error);
    if (!plan.emitJobs.empty()) return EmitJobs(plan, program);

    std::string dir = plan.results;
    bool scratch = false;
    if (dir.empty()) {
        // A TMPDIR that is set but empty counts as unset.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pizza-tower-sweep-XXXXXX";
        // mkdtemp replaces the X's inside the string itself, so the directory's real name can be
        // read from pattern only after the call.
        if (!mkdtemp(pattern.data()))
            return Fail("cannot make a directory for the runs: " + std::string(std::strerror(errno)));
        dir = pattern;
        scratch = true;
    } else if (!MakeDirectory(dir, error)) {
        return Fail(error);
    }
    // Written for runs made here as well, so that a directory kept with --results can be merged
    // again later.
    if (!plan.WritePlanFile(dir, error)) return Fail(error);
    std::vector<SweepWorkers::Job> jobs;
    // Jobs are queued in run order, with run N at index N - 1, and each has its own file for
    // errors.
    for (const SweepPlan::Run& run : plan.Runs())
        jobs.push_back({plan.SimulateArgs(run, dir), SweepPlan::ErrorFile(dir, run.number)});
    // Zero means --jobs was not given, as the parser refuses an explicit 0.
    const size_t workers = plan.jobs > 0 ? plan.jobs : SweepWorkers::Cores();
    // The stream handed over is stderr on a terminal and null when stderr is redirected.
    const std::vector<SweepWorkers::Outcome> outcomes =
        SweepWorkers::RunAll(program, jobs, workers, isatty(STDERR_FILENO) ? stderr : nullptr);
    std::vector<std::string> failures;
    failures.reserve(outcomes.size());
    for (const SweepWorkers::Outcome& o : outcomes) failures.push_back(o.Failure());
    const int status = Report(SweepResults::Read(plan, dir, failures, program), plan);
    // Only a directory made here is removed, and not before the report is done with it. An error
    // in removing it is dropped and leaves the status as it was.
    if (scratch) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
