// Tests of the chart writer: axis ticks, labels, and what a log panel does with values it cannot show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simulate/SvgPlot.h"

namespace {

size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(SvgPlot, LinearTicksAreRoundSteps) {
    EXPECT_EQ(SvgPlot::LinearTicks(0, 24, 8), (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(SvgPlot::LinearTicks(0, 1, 5), (std::vector<double>{0, 0.2, 0.4, 0.6000000000000001, 0.8, 1}));
    EXPECT_EQ(SvgPlot::LinearTicks(3, 3, 5), (std::vector<double>{3}));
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
