// Tests of balance sweeps: the plan's options and order, rows against single runs, failed and killed runs, and the
// job list run by GNU parallel, xargs and a Slurm array's arithmetic, merged into the local table.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/ProcessRunner.h"
#include "simulate/SimulationReport.h"
#include "simulate/SweepPlan.h"

namespace {

using Strategy = SimulationPlayer::Strategy;

// A newline at the end of the text adds no empty last line, so a table of one header and eight
// rows gives 9 lines. Empty text gives an empty vector, so a caller needs at least one line before
// it takes back().
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The CSV fields of one line (the test's rows quote nothing but the job line, which is last).
std::vector<std::string> Fields(const std::string& line) {
    // The list starts with one empty field, so the result holds one field more than the line has
    // commas: "a,,b" gives "a", "" and "b", and an empty line gives one empty field. Quotes have
    // no meaning here, so a comma within a quoted field would split it.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

TEST(SweepPlanParse, ReadsEveryOptionAndRunsTheCrossProductInTableOrder) {
    SweepPlan plan;
    std::string error;
    // The list mixes options with a value and the bare --boost, which must not swallow the
    // --minigames after it. The second --set has commas inside parentheses and inside quotes,
    // which belong to a value and do not separate two.
    const std::vector<std::string_view> args = {"--hours",
                                                "0.5",
                                                "--seeds",
                                                "3..4",
                                                "--strategies",
                                                "cheapest,payback",
                                                "--set",
                                                "A.x=1,2",
                                                "--set",
                                                "B.y=(1,2,3),\"a, b\"",
                                                "--boost",
                                                "--minigames",
                                                "10",
                                                "--away",
                                                "5/1",
                                                "--dt",
                                                "1/30",
                                                "--jobs",
                                                "3",
                                                "--csv",
                                                "t.csv",
                                                "--plot",
                                                "t.svg",
                                                "--emit-jobs",
                                                "j.txt",
                                                "--results",
                                                "r"};
    ASSERT_TRUE(SweepPlan::Parse(args, plan, error)) << error;
    EXPECT_EQ(plan.jobs, 3u);
    EXPECT_EQ(plan.csv, "t.csv");
    EXPECT_EQ(plan.plot, "t.svg");
    EXPECT_EQ(plan.emitJobs, "j.txt");
    EXPECT_EQ(plan.results, "r");
    // Options meant for the simulation itself are kept as plain words in the order given, so they
    // can be copied into each run's command. Those the sweep handles itself, such as --seeds and
    // --jobs, must not turn up among them.
    EXPECT_EQ(plan.simulateOptions,
              (std::vector<std::string>{"--boost", "--minigames", "10", "--away", "5/1", "--dt", "1/30"}));
    ASSERT_EQ(plan.sets.size(), 2u);
    // The quotes stay part of the value, since the simulate command needs them again.
    EXPECT_EQ(plan.sets[1].values, (std::vector<std::string>{"(1,2,3)", "\"a, b\""}));

    // 2 seeds x 2 strategies x 2 x 2 values: strategies slowest, seeds fastest.
    const std::vector<SweepPlan::Run> runs = plan.Runs();
    ASSERT_EQ(runs.size(), 16u);
    // Two seeds share a configuration, so i / 2 numbers the configurations from 0 while runs count
    // from 1. For i = 5 that is run 6, configuration 2, seed 4, and still the first strategy,
    // which fills runs 1 to 8.
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].number, i + 1);
        EXPECT_EQ(runs[i].configuration, i / 2);
        EXPECT_EQ(runs[i].seed, 3 + i % 2);
        EXPECT_EQ(runs[i].strategy, i < 8 ? Strategy::Cheapest : Strategy::Payback);
    }
    // Configurations 0 and 1 use up both B.y values under A.x=1, so configuration 2 is the first
    // with A.x=2. That fixes the order among the sets: the last one given varies fastest.
    EXPECT_EQ(runs[5].values, (std::vector<std::string>{"2", "(1,2,3)"}));
    EXPECT_EQ(plan.ConfigurationName(runs[5]), "cheapest, A.x=2, B.y=(1,2,3)");
    // Index 7 is run 8: seed 3 + 7 % 2 = 4, and the last value of both sets. The result file is
    // named after the run number, padded to six digits, and the name alone ties a result to its
    // run when a job list is merged.
    EXPECT_EQ(plan.SimulateArgs(runs[7], "/r"),
              (std::vector<std::string>{"simulate",   "--hours",  "0.5",          "--seed",      "4",
                                        "--strategy", "cheapest", "--boost",      "--minigames", "10",
                                        "--away",     "5/1",      "--dt",         "1/30",        "--set",
                                        "A.x=2",      "--set",    "B.y=\"a, b\"", "--csv",       "/r/run-000008.csv"}));
    // The same arguments as one shell line. Just the words the shell would split or alter are put
    // in single quotes, here the program path with its space and the value with double quotes.
    // Standard error goes to a file beside the result, where a later merge can find the reason for
    // a failure.
    EXPECT_EQ(plan.JobLine("/bin/pizza tower", runs[7], "/r"),
              "'/bin/pizza tower' simulate --hours 0.5 --seed 4 --strategy cheapest --boost --minigames 10 --away 5/1 "
              "--dt 1/30 --set A.x=2 --set 'B.y=\"a, b\"' --csv /r/run-000008.csv 2> /r/run-000008.err");

    // Only --hours has to be given; the rest falls back to a single run with seed 1 and the
    // payback strategy.
    SweepPlan defaults;
    ASSERT_TRUE(SweepPlan::Parse(std::vector<std::string_view>{"--hours", "1"}, defaults, error)) << error;
    EXPECT_EQ(defaults.jobs, 0u);  // every core
    ASSERT_EQ(defaults.Runs().size(), 1u);
    EXPECT_EQ(defaults.Runs()[0].seed, 1u);
    EXPECT_EQ(defaults.Runs()[0].strategy, Strategy::Payback);
}

TEST(SweepPlanParse, RefusesBadArgumentsWithOneLine) {
    // The first two cases lack --hours. Most later ones pair a valid --hours with one bad option,
    // so the refusal can come only from that option. The last two add options to --merge that make
    // sense only when runs are started.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--seeds", "1..2"},
        {"--hours", "0"},
        {"--hours", "0.01"},  // less than a minute: no row to show
        {"--hours", "1", "--seeds", "5..2"},
        {"--hours", "1", "--seeds", "1..x"},
        {"--hours", "1", "--seeds", "0..100000"},
        {"--hours", "1", "--strategies", "payback,greedy"},
        {"--hours", "1", "--strategies", "payback,payback"},
        {"--hours", "1", "--set", "A.x"},
        {"--hours", "1", "--set", "A.x=1,,2"},
        {"--hours", "1", "--set", "A.x=(1,2"},
        {"--hours", "1", "--set", "A.=1"},
        {"--hours", "1", "--set", "A.x=1", "--set", "A.x=2"},
        {"--hours", "1", "--set", "A.x=1\n2"},
        {"--hours", "1", "--jobs", "0"},
        {"--hours", "1", "--away", "90/1"},
        {"--hours", "1", "--dt", "2"},
        {"--hours", "1", "--csv"},
        {"--hours", "1", "--frobnicate"},
        {"--merge", "d", "--hours", "1"},
        {"--merge", "d", "--jobs", "2"},
    };
    for (const auto& args : cases) {
        SweepPlan plan;
        std::string error, joined;
        // The arguments are joined just to name the case when an expectation fails.
        for (auto a : args) joined += std::string(a) + " ";
        EXPECT_FALSE(SweepPlan::Parse(args, plan, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
        // This matters most for the value that itself contains a newline: echoing it raw would
        // spread the message over two lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << joined;
    }
}

// GoogleTest builds a new fixture object for each test, so each one works in a scratch directory
// of its own and file names such as sweep.csv can be reused between tests.
class SweepProgram : public ::testing::Test {
protected:
    // The arguments are taken by value, so putting the subcommand in front leaves the caller's
    // list as it was.
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), "sweep");
        return ProcessRunner::Run(args, "", home.Path());
    }
    // A shell command in the scratch directory; its exit status.
    int Shell(const std::string& command) {
        // std::system returns a wait status, in which exit code 1 reads as 256, so callers compare
        // it only with zero. The cd comes first so that commands can use bare names such as
        // jobs.txt, and the && keeps them from running elsewhere if it fails.
        return std::system(("cd '" + home.Path() + "' && " + command + " >/dev/null 2>&1").c_str());
    }
    std::string Path(const std::string& name) const { return home.Path() + "/" + name; }
    static std::string Read(const std::string& path) { return ProcessRunner::ReadFile(path); }
    ScratchDir home;
};

// Two seeds, both strategies and two floor-price steps, with boosts and gold ads: eight short runs.
const std::vector<std::string> kSweep = {"--hours",      "0.1",
                                         "--seeds",      "1..2",
                                         "--strategies", "payback,cheapest",
                                         "--set",        "ShaftManager.newShaftCostMultiplayer=8,10",
                                         "--boost",      "--watch-ads"};

// Works on a copy of the first list, because the shared kSweep is const and serves several tests.
// The additions go to the end.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs the sweep once, then plays each of its eight runs again through the simulate command and
// compares the text. A sweep must therefore add nothing of its own to a run's figures.
TEST_F(SweepProgram, EachRowIsTheLastLineOfTheSameConfigurationsSimulation) {
    // With three workers the runs may finish in another order than they started, yet the rows
    // below are expected in run order.
    const ProcessResult r = Run(With(kSweep, {"--jobs", "3", "--csv", Path("sweep.csv"), "--plot", Path("sweep.svg")}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Standard error is no terminal here: no progress bar.
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> rows = Lines(Read(Path("sweep.csv")));
    // One header and 2 seeds x 2 strategies x 2 steps = 8 rows.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0],
              "seed,strategy,ShaftManager.newShaftCostMultiplayer," + SimulationReport::CsvHeader() + ",status,line");
    const char* strategies[] = {"payback", "cheapest"};
    const char* steps[] = {"8", "10"};
    // The index is taken apart in table order, seeds fastest and strategies slowest. For i = 5:
    // seed 1 + 1 = 2, step (5 / 2) % 2 = 0, which is "8", and strategy 5 / 4 = 1, which is
    // cheapest.
    for (size_t i = 0; i < 8; ++i) {
        const std::string seed = std::to_string(1 + i % 2), strategy = strategies[i / 4], step = steps[(i / 2) % 2];
        SCOPED_TRACE(rows[i + 1]);
        const std::string single = Path("single.csv");
        const ProcessResult s = ProcessRunner::Run(
            {"simulate", "--hours", "0.1", "--seed", seed, "--strategy", strategy, "--boost", "--watch-ads", "--set",
             "ShaftManager.newShaftCostMultiplayer=" + step, "--csv", single},
            "", home.Path());
        ASSERT_EQ(s.exitCode, 0) << s.err;
        const std::vector<std::string> lines = Lines(Read(single));
        // The sweep puts its own columns before and after the simulation's last line. The comma at
        // the very end opens an empty field: a finished run carries no command line to repeat it.
        EXPECT_EQ(rows[i + 1], seed + "," + strategy + "," + step + "," + lines.back() + ",ok,");
    }

    for (const char* config : {"payback, ShaftManager.newShaftCostMultiplayer=8: 2 of 2 runs finished",
                               "payback, ShaftManager.newShaftCostMultiplayer=10: 2 of 2 runs finished",
                               "cheapest, ShaftManager.newShaftCostMultiplayer=8: 2 of 2 runs finished",
                               "cheapest, ShaftManager.newShaftCostMultiplayer=10: 2 of 2 runs finished"})
        EXPECT_TRUE(ProcessRunner::HasLine(r.out, config)) << r.out;
    // The seeds and hours are echoed as given, and the totals count runs, not configurations.
    EXPECT_TRUE(r.out.starts_with("Sweep of 8 runs, 0.1 h each, seeds 1..2: 8 finished, 0 failed\n")) << r.out;
    // The first configuration's wallet over its two seeds: median, lowest, highest, in that order.
    const double one = std::stod(Fields(rows[1])[4]), two = std::stod(Fields(rows[2])[4]);
    const size_t first = r.out.find("payback, ShaftManager.newShaftCostMultiplayer=8:");
    // The search starts at the configuration's own heading, so it finds the wallet line of that
    // block and not one from an earlier place. The match begins at the newline, which is why the
    // line is cut out from at + 1.
    const size_t at = r.out.find("\n  wallet ", first);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    size_t from = 0;
    for (double v : {(one + two) / 2, std::min(one, two), std::max(one, two)}) {
        // Each search begins just after the start of the previous match, so the three figures must
        // appear in this order, and two equal ones must be printed twice. The leading space keeps
        // a figure from matching in the middle of a longer number. With two seeds the median is
        // their mean.
        from = line.find(" " + SimulationReport::Gold(v), from);
        ASSERT_NE(from, std::string::npos) << line << " lacks " << v;
        ++from;
    }

    // One line and one band per configuration.
    const std::string svg = Read(Path("sweep.svg"));
    size_t lines = 0, bands = 0;
    // Stepping p by one after a match is enough to go on to the next, and the inner assignment
    // ends the loop at npos.
    for (size_t p = 0; (p = svg.find("<polyline", p)) != std::string::npos; ++p) ++lines;
    for (size_t p = 0; (p = svg.find("<polygon", p)) != std::string::npos; ++p) ++bands;
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(bands, 4u);
    EXPECT_NE(svg.find("payback 8"), std::string::npos);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST_F(SweepProgram, AFailedRunIsARowMarkedFailedWithItsLineAndTheStatusSaysSo) {
    // The second run's result file cannot be written: a directory stands in its place.
    std::filesystem::create_directories(Path("results/run-000002.csv"));
    // No --jobs is given, so the sweep picks the number of workers itself; the expected rows do
    // not depend on it.
    const ProcessResult r =
        Run({"--hours", "0.05", "--seeds", "1..3", "--results", Path("results"), "--csv", Path("sweep.csv")});
    // One failed run makes the whole sweep exit with 1, but the summary and the table are still
    // written, and the other runs still finish.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("Sweep of 3 runs, 0.05 h each, seeds 1..3: 2 finished, 1 failed\n")) << r.out;
    EXPECT_TRUE(ProcessRunner::HasLine(r.out, "payback: 2 of 3 runs finished")) << r.out;
    const std::vector<std::string> rows = Lines(Read(Path("sweep.csv")));
    ASSERT_EQ(rows.size(), 4u);
    // The third field is the simulation's first column, the minute: 0.05 hours are 3 minutes.
    EXPECT_TRUE(rows[1].starts_with("1,payback,3,")) << rows[1];
    EXPECT_TRUE(rows[3].starts_with("3,payback,3,")) << rows[3];
    // A failed run has no figures, so its simulation columns stay empty and the status keeps its
    // place. For a header of two columns, "a,b", this makes three commas: one to open each empty
    // field and one to open the status.
    const std::string empty(Fields(SimulationReport::CsvHeader()).size() + 1, ',');
    EXPECT_TRUE(rows[2].starts_with("2,payback" + empty + "failed: exit status 2: pizza-tower simulate: cannot write " +
                                    Path("results/run-000002.csv") + ": no such directory or it is one,"))
        << rows[2];
    // Its line runs the same run again.
    EXPECT_TRUE(rows[2].ends_with(" simulate --hours 0.05 --seed 2 --strategy payback --csv " +
                                  Path("results/run-000002.csv") + " 2> " + Path("results/run-000002.err")))
        << rows[2];
}

// The children of a process, from the kernel's list.
std::vector<pid_t> Children(pid_t parent) {
    // The list belongs to one thread, here the main one, whose thread id equals the process id. If
    // the file cannot be opened, as when the process is gone, the result is empty, the same as for
    // a process without children.
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    std::vector<pid_t> out;
    for (pid_t p; in >> p;) out.push_back(p);
    return out;
}

TEST_F(SweepProgram, AKilledRunIsARowMarkedKilledNeverAMissingOne) {
    // The path is built before the fork, so the child only has to pass the pointer on to execl.
    const std::string csv = Path("sweep.csv");
    const pid_t sweep = fork();
    // The child leaves through execl or _exit, never by returning: a return would carry on with
    // the test program in a second process and run its destructors, including the one of the
    // scratch directory both share.
    if (sweep == 0) {
        const int out = open(Path("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        if (out < 0 || null < 0 || dup2(out, 1) < 0 || dup2(null, 2) < 0) _exit(126);
        // 48 simulated hours keep the runs going long enough to be found and killed. Three seeds
        // on two workers leave one run waiting.
        execl(PT_BINARY, PT_BINARY, "sweep", "--hours", "48", "--seeds", "1..3", "--jobs", "2", "--csv", csv.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(sweep, 0);
    std::vector<pid_t> runs;
    // Polls for up to 600 x 50 ms = 30 s, since the start of both runs can take a while on a busy
    // machine.
    for (int i = 0; i < 600 && runs.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runs = Children(sweep);
    }
    ASSERT_EQ(runs.size(), 2u);
    // Two workers: the third run waits for one of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // An unchanged list after the pause shows that the third run has not been started beyond the
    // limit of two.
    EXPECT_EQ(Children(sweep), runs);
    // Two different signals, so the table can show that each row got the fate of its own run.
    kill(runs[0], SIGKILL);
    kill(runs[1], SIGTERM);
    std::vector<pid_t> third;
    for (int i = 0; i < 600 && (third.empty() || third == runs); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        third = Children(sweep);
    }
    ASSERT_EQ(third.size(), 1u);
    kill(third[0], SIGKILL);
    int status = 0;
    // The sweep must end before its table is read. It has to exit by itself with 1, although all
    // its runs died by signals.
    ASSERT_EQ(waitpid(sweep, &status, 0), sweep);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::vector<std::string> rows = Lines(Read(csv));
    ASSERT_EQ(rows.size(), 4u);
    // The children were started in run order.
    EXPECT_NE(rows[1].find(",failed: killed by signal 9,"), std::string::npos) << rows[1];
    // SIGTERM is signal 15 and went to the second child, so it belongs in the second row.
    EXPECT_NE(rows[2].find(",failed: killed by signal 15,"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find(",failed: killed by signal 9,"), std::string::npos) << rows[3];
    EXPECT_TRUE(Read(Path("out.txt")).starts_with("Sweep of 3 runs, 48 h each, seeds 1..3: 0 finished, 3 failed\n"));
}

// A sweep killed on its own (not through the terminal, whose signal reaches every run) leaves no
// run playing on unseen.
TEST_F(SweepProgram, ASweepKilledAloneTakesItsRunsWithIt) {
    // Forked by hand and not through ProcessRunner, because the test needs the sweep's process id
    // while it is still running.
    const pid_t sweep = fork();
    if (sweep == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
        execl(PT_BINARY, PT_BINARY, "sweep", "--hours", "48", "--seeds", "1..2", "--jobs", "2", "--results",
              Path("r").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(sweep, 0);
    std::vector<pid_t> runs;
    for (int i = 0; i < 600 && runs.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        runs = Children(sweep);
    }
    ASSERT_EQ(runs.size(), 2u);
    // SIGKILL cannot be caught, so the sweep gets no chance to stop its runs at this point.
    // Whatever ends them must have been set up before.
    kill(sweep, SIGKILL);
    // Once the sweep is reaped, its runs can only be followed by the process ids collected
    // earlier.
    ASSERT_EQ(waitpid(sweep, nullptr, 0), sweep);
    for (pid_t run : runs) {
        bool gone = false;
        // An orphan is the init process's to reap; gone means no longer running (or a zombie).
        for (int i = 0; i < 200 && !gone; ++i) {
            // The stat file begins with the process id, the program name in parentheses and the
            // state letter; reading them as words needs a name without spaces. If the file is
            // missing, the read fails and the run counts as gone. The loop allows 200 x 50 ms = 10
            // s.
            std::ifstream stat("/proc/" + std::to_string(run) + "/stat");
            std::string pid, name, state;
            gone = !(stat >> pid >> name >> state) || state == "Z" || state == "X";
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(gone) << "run " << run << " still plays";
        // A run that outlived the sweep is killed here, so a failing test does not leave it
        // playing for 48 simulated hours.
        if (!gone) kill(run, SIGKILL);
    }
}

// One table from a local sweep is the yardstick. Each way of running the list gets a list and a
// results directory of its own, so no merge can pick up results left by another.
TEST_F(SweepProgram, TheJobListRunByParallelXargsOrASlurmArrayMergesIntoTheLocalTable) {
    const ProcessResult local = Run(With(kSweep, {"--csv", Path("local.csv"), "--plot", Path("local.svg")}));
    ASSERT_EQ(local.exitCode, 0) << local.err;
    const std::string table = Read(Path("local.csv"));

    // With --emit-jobs the sweep plays nothing; it writes one shell line per run, and the
    // directory for the results takes its name from the list: jobs.txt goes with jobs.results.
    const ProcessResult emitted = Run(With(kSweep, {"--emit-jobs", Path("jobs.txt")}));
    ASSERT_EQ(emitted.exitCode, 0) << emitted.err;
    EXPECT_NE(emitted.out.find("8 runs in " + Path("jobs.txt")), std::string::npos) << emitted.out;
    const std::vector<std::string> jobs = Lines(Read(Path("jobs.txt")));
    ASSERT_EQ(jobs.size(), 8u);
    for (const std::string& job : jobs) EXPECT_TRUE(job.starts_with(std::string(PT_BINARY) + " simulate --hours 0.1 "));
    EXPECT_TRUE(jobs[0].ends_with("--csv " + Path("jobs.results/run-000001.csv") + " 2> " +
                                  Path("jobs.results/run-000001.err")));

    // GNU parallel, as the list stands.
    ASSERT_EQ(Shell("parallel -j 4 < jobs.txt"), 0);
    // The merge is told only the directory and none of the sweep's options. It learns the plan
    // from sweep-plan.txt in there, and so can restore the table's order and columns.
    const ProcessResult merged =
        Run({"--merge", Path("jobs.results"), "--csv", Path("merged.csv"), "--plot", Path("merged.svg")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(Read(Path("merged.csv")), table);
    // The summary on standard output must match too, so it may not mention how or where the runs
    // were made.
    EXPECT_EQ(merged.out, local.out);
    EXPECT_EQ(Read(Path("merged.svg")), Read(Path("local.svg")));

    // xargs, into results of its own.
    ASSERT_EQ(Run(With(kSweep, {"--emit-jobs", Path("x.txt")})).exitCode, 0);
    // With a newline as the only delimiter, xargs hands over each line whole, quotes included, and
    // sh -c then reads it as a command. By default xargs would split it at blanks and remove the
    // quotes itself. It exits with zero only if each command did.
    ASSERT_EQ(Shell("xargs -P 4 -d '\\n' -n 1 sh -c < x.txt"), 0);
    ASSERT_EQ(Run({"--merge", Path("x.results"), "--csv", Path("x.csv")}).exitCode, 0);
    EXPECT_EQ(Read(Path("x.csv")), table);

    // The Slurm array's arithmetic: each task of the range its script asks for, run as Slurm
    // runs it, makes exactly the local table; a task beyond the list fails with one line.
    ASSERT_EQ(Run(With(kSweep, {"--emit-jobs", Path("s.txt")})).exitCode, 0);
    // The batch script is written beside the list under the same name: s.txt goes with s.sbatch.
    const std::string script = Read(Path("s.sbatch"));
    EXPECT_TRUE(script.starts_with("#!/bin/sh\n"));
    EXPECT_NE(script.find("\n#SBATCH --array=1-8\n"), std::string::npos) << script;
    for (int task = 1; task <= 8; ++task)
        ASSERT_EQ(Shell("SLURM_ARRAY_TASK_ID=" + std::to_string(task) + " sh s.sbatch"), 0) << task;
    // The list has eight lines, so task 9 has nothing to run and must not pass for a success.
    EXPECT_NE(Shell("SLURM_ARRAY_TASK_ID=9 sh s.sbatch"), 0);
    ASSERT_EQ(Run({"--merge", Path("s.results"), "--csv", Path("s.csv")}).exitCode, 0);
    EXPECT_EQ(Read(Path("s.csv")), table);
}

// A Slurm cluster of this one machine, in a directory of its own: a controller and a node daemon
// on free ports, with no authentication (both on loopback, for the test's own user). Both go
// with the object.
class SingleNodeSlurm {
public:
    // The directories and the configuration have to exist before the daemons start, as both read
    // them at once. The constructor does not wait for them to come up; call Ready() before
    // submitting a job.
    explicit SingleNodeSlurm(const std::string& dir) : dir_(dir) {
        // The buffer is zeroed and its last byte is kept out of the call, so the name ends in a
        // null even if it is cut short.
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        const std::string user = getpwuid(getuid()) ? getpwuid(getuid())->pw_name : "root";
        std::filesystem::create_directories(dir + "/state");
        std::filesystem::create_directories(dir + "/spool");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the first daemon opens it.
        std::ofstream(Conf()) << "ClusterName=ptsweep\nSlurmctldHost=" << host << "(127.0.0.1)\n"
                              << "AuthType=auth/none\nCredType=cred/none\nSlurmUser=" << user << "\nSlurmdUser=" << user
                              << "\nSlurmctldPort=" << FreePort() << "\nSlurmdPort=" << FreePort()
                              << "\nStateSaveLocation=" << dir << "/state\nSlurmdSpoolDir=" << dir
                              << "/spool\nSlurmctldPidFile=" << dir << "/slurmctld.pid\nSlurmdPidFile=" << dir
                              << "/slurmd.pid\n"
                              << "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                              << "SchedulerType=sched/builtin\nSelectType=select/cons_tres\n"
                              << "SelectTypeParameters=CR_Core\nReturnToService=2\nMpiDefault=none\n"
                              << "JobCompType=jobcomp/none\nJobAcctGatherType=jobacct_gather/none\n"
                              << "AccountingStorageType=accounting_storage/none\nSlurmctldLogFile=" << dir
                              << "/slurmctld.log\nSlurmdLogFile=" << dir << "/slurmd.log\nNodeName=" << host
                              << " NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN\n"
                              << "PartitionName=sweep Nodes=ALL Default=YES MaxTime=INFINITE State=UP\n";
        controller_ = Start("/usr/sbin/slurmctld");
        node_ = Start("/usr/sbin/slurmd");
    }
    ~SingleNodeSlurm() {
        // The node daemon goes first, then its controller, and each is waited for, so neither
        // outlives the object or stays a zombie. The check for p > 0 is essential: a failed fork
        // leaves -1, and kill(-1) would signal each process this user may signal.
        for (pid_t p : {node_, controller_})
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
    }
    // A copy would stop and wait for the same two processes a second time.
    SingleNodeSlurm(const SingleNodeSlurm&) = delete;
    SingleNodeSlurm& operator=(const SingleNodeSlurm&) = delete;

    std::string Conf() const { return dir_ + "/slurm.conf"; }
    // Whether the node is up and idle within a minute.
    bool Ready() const {
        for (int i = 0; i < 600; ++i) {
            const std::string state = dir_ + "/sinfo.txt";
            // The -h drops the header and %t prints the short state, so the file starts with the
            // state itself. While the controller does not answer yet, sinfo fails and the loop
            // tries again.
            const std::string command = "SLURM_CONF='" + Conf() + "' sinfo -h -o %t > '" + state + "' 2>/dev/null";
            if (std::system(command.c_str()) == 0 && ProcessRunner::ReadFile(state).starts_with("idle")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

private:
    // Binds to port 0, for which the kernel picks an unused port, and reads the choice back with
    // getsockname. The socket is closed again so that the daemon can take the port. Returns 0 if
    // the bind or the query fails.
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads the buffer's size from n and writes the real length back, so it needs
        // a variable.
        socklen_t n = sizeof a;
        int port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
        close(s);
        return port;
    }
    pid_t Start(const char* daemon) const {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
            // With -D the daemon stays in the foreground and does not detach, so the process id
            // returned by fork is the daemon's own and the destructor can stop it.
            execl(daemon, daemon, "-D", "-f", Conf().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    std::string dir_;
    // -1 stands for a daemon that was not started, which the destructor skips.
    pid_t controller_ = -1, node_ = -1;
};

// The emitted script as Slurm runs it: a job array on a real (one-node) Slurm, merged into the
// local sweep's table. It takes a few seconds, most of them the daemons' start.
TEST_F(SweepProgram, TheSlurmScriptRunsAsAJobArrayAndMergesIntoTheLocalTable) {
    const ProcessResult local = Run(With(kSweep, {"--csv", Path("local.csv")}));
    ASSERT_EQ(local.exitCode, 0) << local.err;
    ASSERT_EQ(Run(With(kSweep, {"--emit-jobs", Path("jobs.txt")})).exitCode, 0);
    // The cluster is a local of the test body, so its daemons are stopped before the fixture's
    // scratch directory, which holds their state and logs, is destroyed.
    SingleNodeSlurm slurm(Path("slurm"));
    ASSERT_TRUE(slurm.Ready()) << Read(Path("slurm/slurmctld.log")) << Read(Path("slurm/slurmd.log"));
    // With --wait, sbatch returns only when the whole array has ended, and its exit code is the
    // highest of the tasks'. Zero therefore means that all eight runs succeeded and their results
    // can be merged.
    ASSERT_EQ(Shell("SLURM_CONF='" + slurm.Conf() + "' sbatch --wait jobs.sbatch"), 0)
        << Read(Path("slurm/slurmctld.log"));
    const ProcessResult merged = Run({"--merge", Path("jobs.results"), "--csv", Path("merged.csv")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    EXPECT_EQ(Read(Path("merged.csv")), Read(Path("local.csv")));
    // Each array task wrote its own log beside the results: the task numbers were 1 to 8.
    for (int task = 1; task <= 8; ++task)
        EXPECT_TRUE(std::filesystem::exists(Path("jobs.results/slurm-" + std::to_string(task) + ".out"))) << task;
}

TEST_F(SweepProgram, AMergeMarksARunWithoutItsResultAsFailed) {
    ASSERT_EQ(Run({"--hours", "0.05", "--seeds", "1..2", "--emit-jobs", Path("jobs.txt")}).exitCode, 0);
    // Only the first line ran; the second left its error line and no result.
    ASSERT_EQ(Shell("head -n 1 jobs.txt | sh"), 0);
    // The file has two lines to show which one is reported: the row quotes the last, where a
    // program's final error stands.
    std::ofstream(Path("jobs.results/run-000002.err")) << "some earlier line\nthe node went away\n";
    const ProcessResult r = Run({"--merge", Path("jobs.results"), "--csv", Path("m.csv")});
    // The missing result gives exit code 1, as a failed run does in a local sweep, and the table
    // is still written with a row for it.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<std::string> rows = Lines(Read(Path("m.csv")));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find(",ok,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find(",failed: no result file: the node went away,"), std::string::npos) << rows[2];

    // A directory that is no sweep's: one line, exit 2.
    const ProcessResult none = Run({"--merge", home.Path()});
    // Exit code 2 means that no table could be made at all, in contrast to 1 for a table with
    // failed runs.
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
    EXPECT_TRUE(none.err.starts_with("pizza-tower sweep: cannot read " + home.Path() + "/sweep-plan.txt")) << none.err;
}

TEST_F(SweepProgram, AValueTheTowerRefusesStopsTheSweepBeforeAnyRun) {
    // The first value, 8, is valid. Only the second is not a number, so the sweep must try all the
    // values before it starts a run with the first.
    const ProcessResult r =
        Run({"--hours", "0.05", "--set", "ShaftManager.newShaftCostMultiplayer=8,eight", "--csv", Path("never.csv")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The message names the option and value at fault, then the field with its type, so the user
    // can see why it was refused.
    EXPECT_EQ(r.err,
              "pizza-tower sweep: --set ShaftManager.newShaftCostMultiplayer=eight: cannot write 'eight' into "
              "ShaftManager[0].newShaftCostMultiplayer (int)\n");
    EXPECT_FALSE(std::filesystem::exists(Path("never.csv")));
}

// On a terminal the sweep draws its bar on standard error (util-linux's script gives it one).
TEST_F(SweepProgram, ATerminalGetsAProgressBar) {
    // In script's options, q silences its own messages, e.g. the start notice, e passes on the
    // exit status of the command, and c names the command. A zero status thus speaks for the sweep
    // itself. What the terminal shows is also kept in the typescript file, so it can be checked
    // although Shell discards the output.
    const std::string command = "script -qec \"" + std::string(PT_BINARY) +
                                " sweep --hours 0.05 --seeds 1..3 --jobs 2 --csv " + Path("t.csv") + "\" " +
                                Path("typescript");
    ASSERT_EQ(Shell(command), 0);
    const std::string screen = Read(Path("typescript"));
    EXPECT_NE(screen.find("] 3/3 runs, 0 running, 0 failed"), std::string::npos) << screen;
    // A carriage return without a newline moves back to the start of the line, so each drawing of
    // the bar covers the one before.
    EXPECT_NE(screen.find("\r["), std::string::npos);
    // The bar does not disturb the table: one header and three rows.
    EXPECT_EQ(Lines(Read(Path("t.csv"))).size(), 4u);
}

}  // namespace
