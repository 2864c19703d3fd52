/*
 * Turns command-line words into a checked plan, expands the plan into numbered runs, and writes
 * each run as simulate arguments or as a shell line. Parsing also keeps the words that define the
 * runs, and the plan file is just those words. Reading it back goes through the same parser, so a
 * merge arrives at the same runs in the same order. That order matters because a run's number
 * names its result and error files.
 */
#include "simulate/SweepPlan.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/ShownText.h"
#include "session/WordParser.h"
#include "simulate/SceneValue.h"
#include "simulate/SimulateCommand.h"

namespace {

// Bounds the seed range by itself and also the product of seeds, strategies and set values.
constexpr size_t kMaxRuns = 100000;
// The plan file's first line, compared exactly on reading: changing it makes plans already written
// unreadable.
constexpr const char* kPlanHeader = "pizza-tower-sweep 1";

std::string Text(std::string_view s) { return std::string(s); }

// Always false, so a parser can set the error and leave in one statement. The message is taken by
// value, so it may be built from the old text of the same error.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Accepts 3..5 as three seeds and 7 as the single seed 7. Without dots, find gives npos, the first
// substr takes the whole word, and both ends are the same.
bool ParseSeeds(std::string_view v, SweepPlan& out, std::string& error) {
    const size_t dots = v.find("..");
    const auto a = WordParser::Unsigned(v.substr(0, dots));
    const auto b = dots == std::string_view::npos ? a : WordParser::Unsigned(v.substr(dots + 2));
    // The order of the ends is tested before the subtraction, so the unsigned difference cannot
    // wrap. The difference is one less than the count: 0..99999 is 100000 seeds and passes,
    // 0..100000 does not.
    if (!a || !b || *b < *a || *b - *a >= kMaxRuns)
        return Fail(error, "--seeds wants A..B (whole numbers, A at most B, at most " + std::to_string(kMaxRuns) +
                               " seeds) or one seed, not '" + ShownText::Of(v) + "'");
    out.firstSeed = *a;
    out.lastSeed = *b;
    return true;
}

bool ParseStrategies(std::string_view v, SweepPlan& out, std::string& error) {
    // The list replaces the default rather than adding to it, and a second --strategies replaces
    // the first.
    out.strategies.clear();
    std::vector<std::string> names;
    if (!SceneValue::SplitList(v, names, error)) return Fail(error, "--strategies: " + error);
    for (const std::string& name : names) {
        const auto s = SimulationPlayer::StrategyNamed(name);
        if (!s) return Fail(error, "--strategies are cheapest, payback or none, not '" + ShownText::Of(name) + "'");
        // A repeated strategy would run the same simulations again under new numbers.
        for (auto known : out.strategies)
            if (known == *s) return Fail(error, "--strategies names " + name + " twice");
        out.strategies.push_back(*s);
    }
    return true;
}

bool ParseSetList(std::string_view v, SweepPlan& out, std::string& error) {
    // Splits at the first equals sign; any later one belongs to the values.
    const size_t eq = v.find('=');
    if (eq == std::string_view::npos) return Fail(error, "--set wants EXPR=V1,V2,..., not '" + ShownText::Of(v) + "'");
    SweepPlan::SetList list;
    list.expression = Text(v.substr(0, eq));
    std::string why;
    if (!SceneValue::SplitList(v.substr(eq + 1), list.values, why))
        return Fail(error, "--set " + ShownText::Of(v) + ": " + why);
    // Each value is parsed as the single EXPR=VALUE that a run will later be given, so a malformed
    // one is refused here and not in the middle of a sweep.
    for (const std::string& value : list.values) {
        SceneValue one;
        if (!SceneValue::Parse(list.expression + "=" + value, one, error)) return false;
    }
    // Separate --set options add up, each as a further dimension. The same expression twice would
    // give one run two values for it.
    for (const SweepPlan::SetList& known : out.sets)
        if (known.expression == list.expression)
            return Fail(error, "--set names " + ShownText::Of(list.expression) + " twice");
    out.sets.push_back(std::move(list));
    return true;
}

// Plain words stay as they are; anything else goes in single quotes.
std::string Quoted(const std::string& word) {
    // An empty word needs its quotes, or the shell would drop the argument.
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::strchr("_./=:,+-[]", c));
    if (plain) return word;
    // Nothing is special inside single quotes, and the quote itself cannot stand there. It is
    // written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
    std::string s = "'";
    for (char c : word) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

}  // namespace

std::string SweepPlan::Usage() {
    return "usage: pizza-tower sweep --hours H [--seeds A..B] [--strategies S1,S2] [--set EXPR=V1,V2,...]... "
           "[--boost] [--watch-ads] [--away MINUTES[/EVERY_HOURS]] [--minigames [MINUTES]] [--dt SECONDS] "
           "[--jobs N] [--results DIR] [--csv FILE] [--plot FILE.svg] [--emit-jobs FILE]\n"
           "       pizza-tower sweep --merge DIR [--csv FILE] [--plot FILE.svg]\n";
}

// These words go into the simulate arguments as well as the configuration names, so a change here
// must match what the simulate command accepts.
const char* SweepPlan::StrategyName(SimulationPlayer::Strategy s) {
    return s == SimulationPlayer::Strategy::Cheapest  ? "cheapest"
           : s == SimulationPlayer::Strategy::Payback ? "payback"
                                                      : "none";
}

// Reads the words one by one and then checks the plan as a whole. When it returns false, out may
// be partly filled and must not be used.
bool SweepPlan::Parse(std::span<const std::string_view> args, SweepPlan& out, std::string& error) {
    out = SweepPlan{};
    bool haveHours = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        std::string_view v;
        // Moves i on to the option's value and leaves it in v, so it must be called before v is
        // read or kept.
        auto value = [&] {
            if (i + 1 >= args.size()) return Fail(error, Text(a) + " needs a value");
            v = args[++i];
            // The plan is kept one argument a line.
            if (v.find('\n') != std::string_view::npos) return Fail(error, Text(a) + ": a value has no line break");
            return true;
        };
        // Records an option and its value for the plan file. Only options that define the runs are
        // kept; worker counts and paths are not.
        auto keep = [&] {
            out.planArgs.emplace_back(a);
            out.planArgs.emplace_back(v);
        };
        if (a == "--hours") {
            if (!value()) return false;
            // The lower bound is written as a negated comparison, so a NaN would be refused too.
            // The upper bound is 8760 hours.
            const auto h = WordParser::Double(v);
            // A run records whole minutes: one shorter than a minute would have no row to show.
            if (!h || !(*h >= 1.0 / 60) || *h > 24.0 * 365)
                return Fail(error, "--hours wants a number of hours from one minute (0.0167) to a year, not '" +
                                       ShownText::Of(v) + "'");
            out.hours = *h;
            haveHours = true;
            keep();
        } else if (a == "--seeds") {
            if (!value() || !ParseSeeds(v, out, error)) return false;
            keep();
        } else if (a == "--strategies") {
            if (!value() || !ParseStrategies(v, out, error)) return false;
            keep();
        } else if (a == "--set") {
            if (!value() || !ParseSetList(v, out, error)) return false;
            keep();
        } else if (a == "--boost" || a == "--watch-ads") {
            out.simulateOptions.emplace_back(a);
            out.planArgs.emplace_back(a);
        } else if (a == "--minigames") {
            // The minutes are optional: the next word is taken only if it reads as a number, so in
            // "--minigames --csv out.csv" the --csv is still seen as an option.
            out.simulateOptions.emplace_back(a);
            out.planArgs.emplace_back(a);
            if (i + 1 < args.size() && WordParser::Double(args[i + 1])) {
                // This line moves i on, and the next one reads the same word again without moving.
                out.simulateOptions.emplace_back(args[++i]);
                out.planArgs.emplace_back(args[i]);
            }
        } else if (a == "--away" || a == "--dt") {
            // The value is not examined here; the trial parse at the end puts it before the
            // simulate command's own rules.
            if (!value()) return false;
            out.simulateOptions.emplace_back(a);
            out.simulateOptions.emplace_back(v);
            keep();
        } else if (a == "--jobs") {
            if (!value()) return false;
            const auto n = WordParser::Unsigned(v);
            if (!n || *n == 0 || *n > 4096)
                return Fail(error, "--jobs wants a number of workers from 1 to 4096, not '" + ShownText::Of(v) + "'");
            out.jobs = *n;
        } else if (a == "--csv" || a == "--plot" || a == "--emit-jobs" || a == "--results" || a == "--merge") {
            if (!value()) return false;
            // An empty path stands for "not given" everywhere else, so it cannot be accepted as a
            // value.
            if (v.empty()) return Fail(error, Text(a) + " needs a path");
            (a == "--csv"         ? out.csv
             : a == "--plot"      ? out.plot
             : a == "--emit-jobs" ? out.emitJobs
             : a == "--results"   ? out.results
                                  : out.merge) = Text(v);
        } else {
            return Fail(error, "unknown option '" + ShownText::Of(a) + "'");
        }
    }
    // Anything that describes runs would compete with the plan in the directory. A jobs count
    // other than 0 means --jobs was given. Returning here also spares a merge the need for
    // --hours.
    if (!out.merge.empty()) {
        if (!out.planArgs.empty() || !out.emitJobs.empty() || !out.results.empty() || out.jobs != 0)
            return Fail(error, "--merge takes the plan from its directory: give only --csv and --plot with it");
        return true;
    }
    if (!haveHours) return Fail(error, "--hours is required");
    if (out.RunCount() > kMaxRuns)
        return Fail(error,
                    "the sweep has " + std::to_string(out.RunCount()) + " runs; at most " + std::to_string(kMaxRuns));
    // Every run is a simulate command: what it would refuse is refused here, once.
    SweepPlan::Run first;
    // Builds one representative run from the first seed, the first strategy and the first value of
    // each list. One is enough, as the shared options are the same in every run and the set values
    // were parsed one by one above.
    first.seed = out.firstSeed;
    first.strategy = out.strategies.front();
    for (const SetList& list : out.sets) first.values.push_back(list.values.front());
    const std::vector<std::string> sample = out.SimulateArgs(first, "");
    // Leaves out the leading word "simulate", which the command's parser does not expect. The
    // words are views into sample, which has to outlive them.
    std::vector<std::string_view> words(sample.begin() + 1, sample.end());
    // Relies on SimulateArgs putting --csv and its file last.
    words.resize(words.size() - 2);  // not the result file
    SimulateCommand::Options options;
    if (!SimulateCommand::Parse(words, options, error)) return false;
    return true;
}

size_t SweepPlan::RunCount() const {
    // Each factor is at most kMaxRuns, so the product is checked a factor at a time.
    size_t n = SeedCount() * strategies.size();
    for (const SetList& list : sets) {
        // Before each multiplication n is at most 100000, so a long row of --set lists cannot wrap
        // round to a small count.
        if (n > kMaxRuns) return n;
        n *= list.values.size();
    }
    return n;
}

// Strategies change slowest, then combinations of set values, then seeds. Numbers start at 1
// without gaps, and changing this order would match old result files with the wrong runs.
std::vector<SweepPlan::Run> SweepPlan::Runs() const {
    std::vector<Run> runs;
    // A plan over the limit expands to no runs at all, before anything is allocated for it.
    if (RunCount() > kMaxRuns) return runs;
    size_t configurations = 1;
    // Without set lists the product stays 1, so each strategy still gets one pass with no values.
    for (const SetList& list : sets) configurations *= list.values.size();
    // Counts on across strategies, and all seeds of one configuration share its index: 2
    // strategies with 6 combinations give 0 to 11.
    size_t configuration = 0;
    for (SimulationPlayer::Strategy strategy : strategies)
        for (size_t combo = 0; combo < configurations; ++combo, ++configuration) {
            // The first set list changes slowest, as the digits of a number.
            std::vector<std::string> values(sets.size());
            // Reads combo as a number with one digit per list, the last list being the lowest
            // digit. With lists of 2 and 3 values, combo 4 gives 4 % 3 = 1 for the second list,
            // leaves 4 / 3 = 1, and so gives index 1 for the first.
            size_t rest = combo;
            for (size_t k = sets.size(); k-- > 0;) {
                values[k] = sets[k].values[rest % sets[k].values.size()];
                rest /= sets[k].values.size();
            }
            // Stops on equality after the push and not with a <= test, which would never end if
            // lastSeed were the largest 64-bit value.
            for (uint64_t seed = firstSeed;; ++seed) {
                runs.push_back({runs.size() + 1, configuration, seed, strategy, values});
                if (seed == lastSeed) break;
            }
        }
    return runs;
}

// The word "simulate" comes first and the --csv pair last, and Parse counts on both when it strips
// them for its trial.
std::vector<std::string> SweepPlan::SimulateArgs(const Run& run, const std::string& resultDir) const {
    // The shortest text that reads back to the same hours.
    char hoursText[32];
    // to_chars writes no terminator; the last byte of the buffer is held back for it.
    const auto written = std::to_chars(hoursText, hoursText + sizeof hoursText - 1, hours);
    *written.ptr = '\0';
    std::vector<std::string> args = {
        "simulate", "--hours", hoursText, "--seed", std::to_string(run.seed), "--strategy", StrategyName(run.strategy)};
    args.insert(args.end(), simulateOptions.begin(), simulateOptions.end());
    for (size_t k = 0; k < sets.size(); ++k) {
        args.emplace_back("--set");
        args.push_back(sets[k].expression + "=" + run.values[k]);
    }
    args.emplace_back("--csv");
    args.push_back(ResultFile(resultDir, run.number));
    return args;
}

// Each word is quoted on its own, as a shell will read the line. The redirection stays outside the
// quotes, so a run's stderr lands in the file named for its number.
std::string SweepPlan::JobLine(const std::string& binary, const Run& run, const std::string& resultDir) const {
    std::string line = Quoted(binary);
    for (const std::string& a : SimulateArgs(run, resultDir)) line += " " + Quoted(a);
    return line + " 2> " + Quoted(ErrorFile(resultDir, run.number));
}

// Leaves the seed out, so runs that differ only in their seed share one name.
std::string SweepPlan::ConfigurationName(const Run& run) const {
    std::string s = StrategyName(run.strategy);
    for (size_t k = 0; k < sets.size(); ++k) s += ", " + sets[k].expression + "=" + run.values[k];
    return s;
}

// Six digits hold the largest run number, 100000, so the names sort in run order: run 42 is
// run-000042.csv. An empty directory gives the bare name.
std::string SweepPlan::ResultFile(const std::string& dir, size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "run-%06zu.csv", number);
    return dir.empty() ? name : dir + "/" + name;
}

std::string SweepPlan::ErrorFile(const std::string& dir, size_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "run-%06zu.err", number);
    return dir.empty() ? name : dir + "/" + name;
}

std::string SweepPlan::PlanFile(const std::string& dir) { return dir + "/sweep-plan.txt"; }

// One word a line without any quoting, which works because Parse refuses values that contain a
// line break.
bool SweepPlan::WritePlanFile(const std::string& dir, std::string& error) const {
    const std::string path = PlanFile(dir);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kPlanHeader << '\n';
    for (const std::string& a : planArgs) out << a << '\n';
    out.close();
    if (!out) return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
    return true;
}

bool SweepPlan::ReadPlanFile(const std::string& dir, SweepPlan& out, std::string& error) {
    const std::string path = PlanFile(dir);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot read " + path + ": " + std::strerror(errno) + " (not a sweep's results?)");
    std::string line;
    std::vector<std::string> words;
    if (!std::getline(in, line) || line != kPlanHeader)
        return Fail(error, path + " is not a sweep's plan (its first line is not \"" + kPlanHeader + "\")");
    while (std::getline(in, line)) words.push_back(line);
    // Made only after the last word is read, since growing the vector could move the strings the
    // views point to.
    const std::vector<std::string_view> views(words.begin(), words.end());
    std::string why;
    // The kept words pass the same checks as a command line, so a rule made stricter in Parse also
    // applies to plans already on disk.
    if (!Parse(views, out, why)) return Fail(error, path + ": " + why);
    return true;
}
