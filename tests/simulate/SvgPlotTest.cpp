// Tests of the chart writer: axis ticks, labels, and what a log panel does with values it cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulate/SvgPlot.h"

namespace {

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(SvgPlot, LinearTicksAreRoundStepsInsideTheRange) {
    struct Case {
        double lo, hi;
        int most;
        std::vector<double> ticks;
    } cases[] = {{0, 24, 8, {0, 5, 10, 15, 20}},
                 {0, 1, 5, {0, 0.2, 0.4, 0.6, 0.8, 1}},
                 {-3, 7, 5, {-2, 0, 2, 4, 6}},
                 {1200, 9800, 5, {2000, 4000, 6000, 8000}},
                 {3, 3, 5, {3}}};
    for (const Case& c : cases) {
        const std::vector<double> ticks = SvgPlot::LinearTicks(c.lo, c.hi, c.most);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.lo << ".." << c.hi;
        // Equal to the round values up to the last bits of a double, and labelled as them.
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9 * std::max(1.0, std::fabs(c.ticks[i]))) << c.lo << ".." << c.hi;
            EXPECT_EQ(SvgPlot::Label(ticks[i]), SvgPlot::Label(c.ticks[i]));
        }
    }
}

TEST(SvgPlot, LabelsAreShort) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, "0"}, {950, "950"}, {1500, "1.5k"}, {2e6, "2M"}, {3e9, "3B"}, {4e12, "4T"}, {1e18, "1e+18"}};
    for (const Case& c : cases) EXPECT_EQ(SvgPlot::Label(c.v), c.text) << c.v;
}

TEST(SvgPlot, ALogPanelBreaksItsLineAtZeroAndNaN) {
    SvgPlot plot("t", "x", {0, 1, 2, 3, 4, 5});
    plot.Add({"gold", true, {{"gold", "red", {10, 100, 0, 1000, NAN, 1e4}}}});
    plot.Add({"floors", false, {{"floors", "green", {1, 1, 2, 2, 3, 3}}}});
    const std::string svg = plot.Render();
    // Three runs in the log panel (10..100, 1000, 1e4) and one in the linear panel.
    EXPECT_EQ(Count(svg, "<polyline"), 4u);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_NE(svg.find("(log scale)"), std::string::npos);
}

TEST(SvgPlot, EscapesTitles) {
    SvgPlot plot("a < b & c", "x", {0, 1});
    EXPECT_NE(plot.Render().find("a &lt; b &amp; c"), std::string::npos);
}

}  // namespace
