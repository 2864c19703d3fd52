/*
 * Reads back what each run of a sweep left on disk and turns it into three outputs: a CSV table, a
 * text summary and a chart. Read must come first: it walks the plan's runs in table order and
 * makes one row for each, finished or failed, and the outputs only look at those rows. A non-empty
 * failure text is what marks a row as failed. The summary and the chart fold seeds together by
 * taking neighbouring rows with the same configuration number, so they depend on the rows staying
 * in plan order.
 */
#include "simulate/SweepResults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/ShownText.h"
#include "session/WordParser.h"
#include "simulate/SimulationReport.h"
#include "simulate/SvgPlot.h"

namespace {

// Starts with one empty field, so the result is never empty: "" gives one field and "5,,7," gives
// four. Empty fields keep their place, which lets a position in a line stand for a column. Quotes
// have no meaning here.
std::vector<std::string> SplitCommas(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string Field(const std::string& text) {
    // Plain text passes unchanged; otherwise inner quotes are doubled, so a,"b" becomes "a,""b""".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string s = "\"";
    for (char c : text) s += c == '"' ? std::string("\"\"") : std::string(1, c);
    return s + "\"";
}

// Blank lines are skipped, so a trailing empty line doesn't hide the message. A file that can't be
// opened gives an empty string, which the caller treats as nothing to add.
std::string LastErrorLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Reads one run's result file into `row`; false with the reason when it is missing or not whole.
bool ReadResult(const std::string& path, const std::vector<std::string>& columns, SweepResults::Row& row,
                std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no result file";
        return false;
    }
    std::string line;
    // The header must match exactly, because the figures are later found by column position.
    if (!std::getline(in, line) || line != SimulationReport::CsvHeader()) {
        why = "the result file's columns are not this program's";
        return false;
    }
    const size_t gold = 1;  // the column after the minute
    std::string last;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitCommas(line);
        if (fields.size() != columns.size()) {
            why = "a line of the result file is cut short";
            return false;
        }
        // A wallet that isn't a number becomes NaN rather than being dropped, so that wallet[m]
        // stays minute m + 1.
        row.wallet.push_back(WordParser::Double(fields[gold]).value_or(std::nan("")));
        last = line;
    }
    // A header with no line after it counts as a failed run.
    if (last.empty()) {
        why = "the result file has no minute";
        return false;
    }
    row.figures = last;
    for (const std::string& f : SplitCommas(last)) {
        const auto v = WordParser::Double(f);
        // Something is pushed for every field, so end[c] belongs to columns_[c]; an empty or
        // unreadable field is absent, not zero.
        row.end.push_back(f.empty() || !v ? std::nullopt : v);
    }
    return true;
}

}  // namespace

SweepResults SweepResults::Read(const SweepPlan& plan, const std::string& dir, const std::vector<std::string>& failures,
                                const std::string& program) {
    SweepResults r;
    r.plan_ = plan;
    r.columns_ = SplitCommas(SimulationReport::CsvHeader());
    for (const SweepPlan::Run& run : plan.Runs()) {
        Row row;
        row.run = run;
        // Run numbers start at 1, the failures at 0. A list that is empty or too short means no
        // failure is known for the run, and its result file alone decides.
        const size_t i = run.number - 1;
        const std::string failure = i < failures.size() ? failures[i] : std::string();
        std::string why;
        // A run already known to have failed doesn't have its result file read, even if there is
        // one.
        if (failure.empty() && ReadResult(SweepPlan::ResultFile(dir, run.number), r.columns_, row, why)) {
            r.rows_.push_back(std::move(row));
            continue;
        }
        // ReadResult may have stored some minutes before it gave up, so the row starts afresh;
        // otherwise a failed run would carry part of a wallet.
        row = Row{};
        row.run = run;
        // Builds, for example, "failed: exit status 2: " and then the last line of the run's error
        // file.
        row.failure = "failed: " + (failure.empty() ? why : failure);
        const std::string err = LastErrorLine(SweepPlan::ErrorFile(dir, run.number));
        if (!err.empty()) row.failure += ": " + ShownText::Of(err);
        row.line = plan.JobLine(program, run, dir);
        r.rows_.push_back(std::move(row));
    }
    return r;
}

size_t SweepResults::Failed() const {
    return static_cast<size_t>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.failure.empty(); }));
}

std::string SweepResults::Csv() const {
    std::string s = "seed,strategy";
    for (const SweepPlan::SetList& list : plan_.sets) s += "," + Field(list.expression);
    s += "," + SimulationReport::CsvHeader() + ",status,line\n";
    // One comma fewer than there are columns: three columns need ",," for three empty fields. This
    // keeps status and line under their headings in failed rows.
    const std::string empty(columns_.size() - 1, ',');
    for (const Row& row : rows_) {
        s += std::to_string(row.run.seed) + "," + SweepPlan::StrategyName(row.run.strategy);
        for (const std::string& v : row.run.values) s += "," + Field(v);
        // The figures are already CSV text with their own commas, so they go in without Field,
        // which would quote them into a single column.
        s += "," + (row.failure.empty() ? row.figures : empty);
        s += "," + (row.failure.empty() ? std::string("ok") : Field(row.failure)) + "," + Field(row.line) + "\n";
    }
    return s;
}

bool SweepResults::WriteCsv(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Csv();
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // check below.
    out.close();
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

namespace {

struct Spread {
    std::optional<double> median, lowest, highest;  // absent: not reached by that share of the runs
};

// Values absent (a floor never reached) count as later than any time, so a median absent says
// that half the runs or more never got there.
Spread SpreadOf(const std::vector<std::optional<double>>& values) {
    Spread s;
    if (values.empty()) return s;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<double> v;
    v.reserve(values.size());
    // Infinity sorts absent values last. For 10, 20 and absent the median is 20 and the highest
    // absent; for 10 and absent the median is (10 + infinity) / 2, so it is absent too.
    for (const auto& x : values) v.push_back(x.value_or(kNever));
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    auto known = [&](double x) { return std::isinf(x) ? std::nullopt : std::optional<double>(x); };
    s.median = known(median);
    s.lowest = known(v.front());
    s.highest = known(v.back());
    return s;
}

// Wide enough for the largest figure written out in full (999,999,999,999,999) and a gap.
constexpr size_t kColumn = 22;

// Aligns to the right; text wider than the column is kept whole, not cut.
std::string Pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::string SweepResults::Summary() const {
    const size_t failed = Failed();
    char head[256];
    std::snprintf(head, sizeof head, "Sweep of %zu runs, %g h each, seeds %llu..%llu: %zu finished, %zu failed\n",
                  rows_.size(), plan_.hours, static_cast<unsigned long long>(plan_.firstSeed),
                  static_cast<unsigned long long>(plan_.lastSeed), rows_.size() - failed, failed);
    std::string s = head;
    auto column = [&](const char* name) {
        // An unknown name gives the number of columns, an index past the end, which the range
        // check in the sum below turns into an absent figure.
        return static_cast<size_t>(std::find(columns_.begin(), columns_.end(), name) - columns_.begin());
    };
    struct Figure {
        const char* label;
        std::vector<size_t> columns;  // summed
        bool time;
    };
    const Figure figures[] = {
        {"wallet", {column("gold")}, false},
        {"earned", {column("cooks"), column("offline"), column("ads"), column("mini_games")}, false},
        {"floors", {column("floors")}, false},
        {"floor levels", {column("floor_levels")}, false},
        {"lift level", {column("elevator_level")}, false},
        {"5th floor at", {column("floor5_seconds")}, true},
        {"10th floor at", {column("floor10_seconds")}, true},
        {"16th floor at", {column("floor16_seconds")}, true},
    };
    // Each pass takes the rows from begin up to end, which share one configuration; seeds vary
    // fastest in the plan, so those rows are adjacent.
    for (size_t begin = 0; begin < rows_.size();) {
        size_t end = begin;
        while (end < rows_.size() && rows_[end].run.configuration == rows_[begin].run.configuration) ++end;
        size_t finished = 0;
        for (size_t i = begin; i < end; ++i) finished += rows_[i].failure.empty() ? 1 : 0;
        s += "\n" + plan_.ConfigurationName(rows_[begin].run) + ": " + std::to_string(finished) + " of " +
             std::to_string(end - begin) + " runs finished\n";
        s += Pad("", 16) + Pad("median", kColumn) + Pad("lowest", kColumn) + Pad("highest", kColumn) + "\n";
        for (const Figure& f : figures) {
            std::vector<std::optional<double>> values;
            for (size_t i = begin; i < end; ++i) {
                const Row& row = rows_[i];
                if (!row.failure.empty()) continue;
                // One absent part makes the whole sum absent, and it stays so: 5, absent and 3
                // give absent, not 8.
                std::optional<double> sum = 0.0;
                for (size_t c : f.columns)
                    sum = c < row.end.size() && row.end[c] && sum ? std::optional<double>(*sum + *row.end[c])
                                                                  : std::nullopt;
                values.push_back(sum);
            }
            // When every run of the configuration failed, only its heading lines are printed.
            if (values.empty()) continue;
            const Spread sp = SpreadOf(values);
            auto shown = [&](const std::optional<double>& v) {
                if (f.time) return SimulationReport::Duration(v);
                return v ? SimulationReport::Gold(*v) : std::string("-");
            };
            // Two spaces and 14 for the label match the 16 blanks above the labels. A label longer
            // than 14 characters would make the unsigned subtraction wrap.
            s += "  " + std::string(f.label) + std::string(14 - std::strlen(f.label), ' ') +
                 Pad(shown(sp.median), kColumn) + Pad(shown(sp.lowest), kColumn) + Pad(shown(sp.highest), kColumn) +
                 "\n";
        }
        begin = end;
    }
    return s;
}

bool SweepResults::WritePlot(const std::string& path, std::string& error) const {
    static constexpr const char* kColors[] = {"#d4761c", "#2a7ab8", "#3c9a3c", "#b8332a", "#7a4ab8",
                                              "#8c6d31", "#c2418f", "#4a4a4a", "#17a3a3", "#a3a317"};
    size_t minutes = 0;
    // The longest wallet sets the time axis; failed rows have empty wallets and add nothing.
    for (const Row& row : rows_) minutes = std::max(minutes, row.wallet.size());
    std::vector<double> x;
    // Index 0 is the end of minute 1, so index 59 falls at 1.0 hours.
    for (size_t m = 1; m <= minutes; ++m) x.push_back(static_cast<double>(m) / 60.0);
    std::string names;
    for (const SweepPlan::SetList& list : plan_.sets) names += (names.empty() ? "" : ", ") + list.expression;
    char title[512];
    std::snprintf(title, sizeof title, "Wallet over %g h, seeds %llu..%llu: median and spread%s%s", plan_.hours,
                  static_cast<unsigned long long>(plan_.firstSeed), static_cast<unsigned long long>(plan_.lastSeed),
                  names.empty() ? "" : " by ", names.c_str());
    SvgPlot plot(title, "simulated hours", x);
    SvgPlot::Panel panel{"Wallet (gold)", true, {}};
    for (size_t begin = 0; begin < rows_.size();) {
        size_t end = begin;
        while (end < rows_.size() && rows_[end].run.configuration == rows_[begin].run.configuration) ++end;
        SvgPlot::Series series;
        // The legend is narrow: the strategy and the values, the expressions are in the title.
        series.name = SweepPlan::StrategyName(rows_[begin].run.strategy);
        for (const std::string& v : rows_[begin].run.values) series.name += " " + v;
        // Ten colours are reused in turn: configuration 10 gets the colour of configuration 0.
        series.color = kColors[rows_[begin].run.configuration % std::size(kColors)];
        for (size_t m = 0; m < minutes; ++m) {
            std::vector<double> at;
            for (size_t i = begin; i < end; ++i)
                if (rows_[i].failure.empty() && m < rows_[i].wallet.size()) at.push_back(rows_[i].wallet[m]);
            std::sort(at.begin(), at.end());
            const double nan = std::nan("");
            const size_t n = at.size();
            // A minute that no run reached still gets a NaN, here and in the band, so each series
            // stays as long as the time axis.
            series.y.push_back(n == 0 ? nan : n % 2 ? at[n / 2] : (at[n / 2 - 1] + at[n / 2]) / 2);
            series.low.push_back(n == 0 ? nan : at.front());
            series.high.push_back(n == 0 ? nan : at.back());
        }
        panel.series.push_back(std::move(series));
        begin = end;
    }
    plot.Add(std::move(panel));
    return plot.Write(path, error);
}
