// Hours of simulated play by the real binary's balance simulator with its invariant checks: gold conserved, every
// figure sane, routines, tweens and memory flat.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"

namespace {

// 2 hours; PT_SOAK_HOURS sets another length for the long run.
int Hours() {
    const char* text = std::getenv("PT_SOAK_HOURS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 2;
}

// One key=value field of the check's summary line; -1 when it is missing.
double Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + key.size() + 2, nullptr);
}

std::string SummaryLine(const std::string& out) {
    const size_t at = out.find("\ncheck: ");
    if (at == std::string::npos) return "";
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST(SoakTest, HoursOfPaybackPlayKeepEveryInvariant) {
    ScratchDir dir;
    const int hours = Hours();
    const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
    // A small quarantine, so ASan's own holding of freed memory does not pass for a leak.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":quarantine_size_mb=8").c_str(), 1);
    // A boost and the gold ad whenever allowed, a mini-game every 20 minutes in the tower, a
    // quarter of an hour away every hour; the checks run every simulated minute and the
    // process samples its own memory at each.
    ChildProcess game({"simulate", "--hours", std::to_string(hours), "--seed", "3", "--strategy", "payback", "--boost",
                       "--watch-ads", "--minigames", "20", "--away", "15/1", "--check"},
                      out, err);
    const int status = game.Wait();
    const std::string text = ProcessRunner::ReadFile(out);
    const std::string line = SummaryLine(text);
    ASSERT_FALSE(line.empty()) << text.substr(0, 3000) << ProcessRunner::ReadFile(err).substr(0, 2000);
    EXPECT_EQ(status, 0) << text.substr(text.find("\ncheck: "), 4000);
    EXPECT_EQ(Field(line, "faults"), 0) << line;

    const double minutes = Field(line, "minutes"), away = Field(line, "away_minutes");
    EXPECT_EQ(minutes, hours * 60.0);
    // Away from the first hour on, every hour but the last one's end.
    EXPECT_EQ(away, 15.0 * (hours - 1));
    EXPECT_EQ(Field(line, "checks"), minutes - away) << "a check every minute the game was open";
    EXPECT_EQ(Field(line, "closes"), hours);  // every time away, and the end
    EXPECT_GE(Field(line, "trips"), hours);   // one or two in each stretch of play
    // Every source of gold was used, and every use.
    for (const char* source : {"cooked", "offline", "ads", "minigames", "spent"})
        EXPECT_GT(Field(line, source), 0) << source << " in " << line;

    // No leak of routines or tweens: the process holds them to its workers every simulated
    // second (a fault otherwise); here, the largest counts against the largest tower.
    const double size = Field(line, "tower_size_end");
    EXPECT_LE(Field(line, "routines_max"), 2 * size + 16) << line;
    EXPECT_LE(Field(line, "tweens_max"), size + 4) << line;
    // Memory: flat over the second half of the run, by when the tower grows only a little (its
    // size, floors plus workers, is shown beside the figures).
    const double half = Field(line, "rss_half_kb"), latePeak = Field(line, "rss_late_peak_kb");
    EXPECT_GT(half, 0);
    EXPECT_LT(latePeak - half, 16 * 1024)
        << "resident memory rose from " << half << " kB to " << latePeak << " kB in the second half: " << line;

    std::printf(
        "soak: %d simulated hours, %.0f checks, %.0f faults, %.0f mini-game trips, %.0f closes; gold held "
        "%.4g, cooked %.4g, spent %.4g; ledger off by at most %.4g (rounding allowed %.4g; exact for the first "
        "%.0f checks, the tower's transfers until minute %.0f); routines max %.0f (bound %.0f), tweens max %.0f "
        "(bound %.0f); RSS %.0f kB at the start, %.0f kB at half time, peak %.0f kB after (tower size %.0f, "
        "%.0f, %.0f)\n",
        hours, Field(line, "checks"), Field(line, "faults"), Field(line, "trips"), Field(line, "closes"),
        Field(line, "held"), Field(line, "cooked"), Field(line, "spent"), Field(line, "max_drift"),
        Field(line, "tolerance"), Field(line, "exact_checks"), Field(line, "tower_rounding_from_minute"),
        Field(line, "routines_max"), Field(line, "routines_bound"), Field(line, "tweens_max"),
        Field(line, "tweens_bound"), Field(line, "rss_first_kb"), half, latePeak, Field(line, "tower_size_first"),
        Field(line, "tower_size_half"), Field(line, "tower_size_end"));
}

}  // namespace
