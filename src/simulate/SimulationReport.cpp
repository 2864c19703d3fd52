/*
 * Collects one sample per simulated minute and the moments at which floor counts were reached,
 * then renders them as a text table, CSV lines or an SVG plot. Samples carry running earnings
 * totals, so each output gets its rates by subtracting an earlier total from a later one, which
 * needs samples added in minute order. The outputs only read the collected data and can be
 * produced in any order once the run is recorded. File writers return false and report through
 * their error argument.
 */
#include "simulate/SimulationReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "simulate/SvgPlot.h"

namespace {

// The format must consume exactly one double; text beyond 63 characters is cut.
std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Right-aligns by padding on the left. Longer text is returned uncut, so it widens its column
// rather than losing digits.
std::string Pad(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

void SimulationReport::Add(const Sample& s) { samples_.push_back(s); }

// Keeps the list strictly rising in floor count: a repeated or lower count is ignored, so the
// first time stands.
void SimulationReport::ReachedFloors(int floors, double second) {
    if (!reached_.empty() && reached_.back().first >= floors) return;
    reached_.emplace_back(floors, second);
}

// Takes the first entry at or above the count, so a jump still answers: with only 4 and 6
// recorded, asking for 5 gives the time of 6.
std::optional<double> SimulationReport::TimeToFloor(int floors) const {
    for (const auto& [count, when] : reached_)
        if (count >= floors) return when;
    return std::nullopt;
}

// Cuts to whole minutes rather than rounding: 3725 seconds is 62 minutes, shown as "1h 02m".
std::string SimulationReport::Duration(std::optional<double> seconds) {
    if (!seconds) return "-";
    const auto minutes = static_cast<int64_t>(*seconds / 60);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lldh %02lldm", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
    return buf;
}

std::string SimulationReport::Gold(double v) {
    // Infinite, NaN and very large values leave here, because llround below needs a result that
    // fits a long long.
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return Format("%.4g", v);
    const auto whole = static_cast<long long>(std::llround(v));
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gets
        // one before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return whole < 0 ? "-" + out : out;
}

std::string SimulationReport::Table(const std::string& heading) const {
    std::string s = heading + "\n\n";
    if (samples_.empty()) return s + "(nothing simulated)\n";
    // Minutes must run from 1 without a gap, since minute m is read at index m - 1 below.
    const int64_t minutes = samples_.back().minute;
    // At most 24 rows whatever the length: one per hour, or per so many hours.
    const int64_t hours = std::max<int64_t>(1, (minutes + 59) / 60);
    // Rounds up to whole hours per row: 100 hours give (100 + 23) / 24 = 5, so 20 rows of 300
    // minutes.
    const int64_t step = std::max<int64_t>(1, (hours + 23) / 24) * 60;
    s += " hours | gold earned per hour |            wallet | floors | floor levels | lift level | open\n";
    s += "-------+----------------------+-------------------+--------+--------------+------------+-----\n";
    double earnedBefore = 0;
    int64_t from = 0;
    for (int64_t end = step; from < minutes; end += step) {
        const int64_t last = std::min(end, minutes);
        const Sample& at = samples_[static_cast<size_t>(last - 1)];
        int open = 0;
        for (int64_t m = from; m < last; ++m) open += samples_[static_cast<size_t>(m)].present ? 1 : 0;
        // Divides by the row's real length, as the last row may be short: 500 gold in a closing 30
        // minutes is 1000 per hour.
        const double perHour = (at.earned.Total() - earnedBefore) * 60.0 / static_cast<double>(last - from);
        s += Pad(Format("%.0f", static_cast<double>(last) / 60.0), 6) + " | " + Pad(Gold(perHour), 20) + " | " +
             Pad(Gold(at.gold), 17) + " | " + Pad(std::to_string(at.floors), 6) + " | " +
             Pad(std::to_string(at.floorLevels), 12) + " | " + Pad(std::to_string(at.elevatorLevel), 10) + " | " +
             Pad(Format("%.0f%%", 100.0 * open / static_cast<double>(last - from)), 4) + "\n";
        earnedBefore = at.earned.Total();
        from = last;
    }
    const Sample& end = samples_.back();
    s += "\nTime to the 5th floor: " + Duration(TimeToFloor(5)) + ", 10th: " + Duration(TimeToFloor(10)) +
         ", 16th: " + Duration(TimeToFloor(16)) + "\n";
    const double total = end.earned.Total();
    // With nothing earned the share is left out, which avoids dividing by zero.
    auto share = [&](double v) { return total > 0 ? Format(" (%.1f%%)", 100.0 * v / total) : std::string(); };
    s += "Earnings by source: cooks " + Gold(end.earned.cooks) + share(end.earned.cooks) + ", offline " +
         Gold(end.earned.offline) + share(end.earned.offline) + ", ads " + Gold(end.earned.ads) +
         share(end.earned.ads) + ", mini-games " + Gold(end.earned.miniGames) + share(end.earned.miniGames) + "\n";
    s += "Total earned " + Gold(total) + "; at the end: " + std::to_string(end.floors) + " floors, floor levels " +
         std::to_string(end.floorLevels) + ", lift level " + std::to_string(end.elevatorLevel) + ", wallet " +
         Gold(end.gold) + "\n";
    return s;
}

// The names must keep the order of the values in CsvLines, with the milestone columns last.
std::string SimulationReport::CsvHeader() {
    return "minute,gold,floors,floor_levels,elevator_level,income_per_hour,open,boosting,cooks,offline,ads,"
           "mini_games,floor5_seconds,floor10_seconds,floor16_seconds";
}

std::vector<std::string> SimulationReport::CsvLines() const {
    std::vector<std::string> lines;
    lines.reserve(samples_.size());
    double before = 0;
    char line[512];
    for (const Sample& s : samples_) {
        // One minute's earnings scaled to an hour, without the smoothing the plot applies.
        const double income = (s.earned.Total() - before) * 60.0;
        before = s.earned.Total();
        std::snprintf(line, sizeof line, "%lld,%.9g,%d,%d,%d,%.9g,%d,%d,%.9g,%.9g,%.9g,%.9g",
                      static_cast<long long>(s.minute), s.gold, s.floors, s.floorLevels, s.elevatorLevel, income,
                      s.present ? 1 : 0, s.boosting ? 1 : 0, s.earned.cooks, s.earned.offline, s.earned.ads,
                      s.earned.miniGames);
        std::string text = line;
        // A milestone shows from the minute it was reached on; empty before.
        for (int floors : kMilestones) {
            text += ',';
            const auto when = TimeToFloor(floors);
            // A floor reached at second 130 is blank in minute 2 (120 s) and reads 130 from minute
            // 3 (180 s) on.
            if (when && *when <= static_cast<double>(s.minute) * 60) text += Format("%.0f", *when);
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

bool SimulationReport::WriteCsv(const std::string& path, std::string& error) const {
    // Written aside and renamed into place: a run killed while writing leaves no file rather
    // than a cut one that a sweep's merge would take for a finished run.
    const std::string aside = path + ".part";
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    out << CsvHeader() << '\n';
    for (const std::string& line : CsvLines()) out << line << '\n';
    // Closing first flushes the buffer, so a late write error shows in the stream's state before
    // the rename.
    out.close();
    if (!out || std::rename(aside.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(aside.c_str());
        return false;
    }
    return true;
}

bool SimulationReport::WritePlot(const std::string& path, const std::string& title, std::string& error) const {
    std::vector<double> x, gold, floors, income, perMinute;
    double before = 0;
    for (const Sample& s : samples_) {
        x.push_back(static_cast<double>(s.minute) / 60.0);
        gold.push_back(s.gold);
        floors.push_back(s.floors);
        perMinute.push_back(s.earned.Total() - before);
        before = s.earned.Total();
    }
    // Income over the trailing hour, so single deliveries and offline pay-outs do not spike it.
    double window = 0;
    // A running sum: from index 60 on, the minute that falls out of the hour is subtracted. Before
    // that the span is the minutes so far, so 300 gold in the first 10 minutes plots as 1800 per
    // hour.
    for (size_t i = 0; i < perMinute.size(); ++i) {
        window += perMinute[i];
        if (i >= 60) window -= perMinute[i - 60];
        const double span = static_cast<double>(std::min<size_t>(i + 1, 60));
        income.push_back(window * 60.0 / span);
    }
    // The three charts share this x axis, so each series holds one value per sample.
    SvgPlot plot(title, "simulated hours", x);
    plot.Add({"Wallet", true, {{"gold", "#d4761c", gold}}});
    plot.Add({"Income per hour (trailing hour)", true, {{"gold / hour", "#2a7ab8", income}}});
    plot.Add({"Floors", false, {{"floors", "#3c9a3c", floors}}});
    return plot.Write(path, error);
}
