/*
 * Turns stacked panels of series over one shared x vector into a single SVG text, and writes that
 * text to a file. Rendering fixes the page size and the x mapping once. Then, for each panel in
 * the order added, it finds the y range, picks ticks, and draws grid, bands, lines and legend from
 * top to bottom of the page. The tick and label helpers serve the x axis and the linear y axes
 * alike, while log panels work out their own decade ticks. Later elements paint over earlier ones,
 * so the order of the appends is the order of the layers.
 */
#include "simulate/SvgPlot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

constexpr double kWidth = 900;
constexpr double kPanelHeight = 220;
constexpr double kLeft = 80, kRight = 160, kTop = 40, kGap = 50, kBottom = 50;

// One decimal is a tenth of a pixel, which is fine enough for the eye and keeps long point lists
// short.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Replaces the characters that would open a tag or an entity. Quotes pass through, so the result
// fits between tags and not inside an attribute value.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::vector<double> SvgPlot::LinearTicks(double lo, double hi, int wanted) {
    std::vector<double> ticks;
    // The negated comparison also catches NaN bounds. One tick comes back rather than none, so a
    // caller may take back() of the result.
    if (!(hi > lo) || wanted < 1) return {lo};
    const double raw = (hi - lo) / wanted;
    // The largest power of ten not above the raw step; the loop then takes the first of 1, 2, 5 or
    // 10 times it that reaches the raw step. For 0 to 24 with 8 wanted, raw is 3 and power is 1,
    // so the step is 5 and the ticks are 0, 5, 10, 15, 20.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    // Starts at the first multiple of the step at or above lo. The sliver added to hi keeps a last
    // tick that repeated addition has pushed just past it.
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) ticks.push_back(t);
    return ticks;
}

std::string SvgPlot::Label(double v) {
    // The size is judged without the sign, so -1500 becomes -1.5k just as 1500 becomes 1.5k.
    const double a = std::fabs(v);
    char buf[32];
    if (a >= 1e15)
        std::snprintf(buf, sizeof buf, "%.0e", v);
    else if (a >= 1e12)
        std::snprintf(buf, sizeof buf, "%gT", v / 1e12);
    else if (a >= 1e9)
        std::snprintf(buf, sizeof buf, "%gB", v / 1e9);
    else if (a >= 1e6)
        std::snprintf(buf, sizeof buf, "%gM", v / 1e6);
    else if (a >= 1e3)
        std::snprintf(buf, sizeof buf, "%gk", v / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string SvgPlot::Render() const {
    // Each panel brings its own gap, and the one after the last panel is taken off again: two
    // panels give 40 + 2 * 270 + 50 - 50 = 580.
    const double height = kTop + static_cast<double>(panels_.size()) * (kPanelHeight + kGap) + kBottom - kGap;
    const double plotW = kWidth - kLeft - kRight;
    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    s += "<text x=\"" + Num(kWidth / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"16\">" + Escape(title_) +
         "</text>\n";
    // The x values must be in ascending order, as the range is read from the two ends alone. The
    // 1e-9 gives a lone sample at, say, 0.5 a span that px can divide by.
    const double x0 = x_.empty() ? 0 : x_.front();
    const double x1 = x_.empty() ? 1 : std::max(x_.back(), x0 + 1e-9);
    // The plot is 900 - 80 - 160 = 660 wide, so an x halfway along lands at 80 + 330 = 410.
    auto px = [&](double x) { return kLeft + (x - x0) / (x1 - x0) * plotW; };
    const std::vector<double> xTicks = LinearTicks(x0, x1, 8);

    for (size_t p = 0; p < panels_.size(); ++p) {
        const Panel& panel = panels_[p];
        const double top = kTop + static_cast<double>(p) * (kPanelHeight + kGap);
        const double bottom = top + kPanelHeight;
        double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
        // The band's bounds count towards the range as well as the line, so a wide band is not cut
        // off at the frame.
        for (const Series& se : panel.series)
            for (const std::vector<double>* ys : {&se.y, &se.low, &se.high})
                for (double v : *ys) {
                    if (!std::isfinite(v) || (panel.logScale && v <= 0)) continue;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
        if (!std::isfinite(lo)) lo = 0, hi = 1;
        std::vector<double> yTicks;
        if (panel.logScale) {
            // A log axis is widened to whole decades: values from 30 to 4500 get 10 to 10000. If
            // every value is the same power of ten, both ends coincide and the next line adds a
            // decade above.
            lo = std::pow(10.0, std::floor(std::log10(lo)));
            hi = std::pow(10.0, std::ceil(std::log10(hi)));
            if (hi <= lo) hi = lo * 10;
            const int decades = static_cast<int>(std::lround(std::log10(hi / lo)));
            // Thins the labels on a tall axis: 5 decades are ticked one by one, 13 decades every
            // second one.
            const int every = std::max(1, decades / 6);
            for (int d = 0; d <= decades; d += every) yTicks.push_back(lo * std::pow(10.0, d));
        } else {
            // Linear axes take in zero, so heights can be compared by eye. Data that is all zero
            // would leave no height to divide by, hence the range of one.
            lo = std::min(lo, 0.0);
            if (hi <= lo) hi = lo + 1;
            yTicks = LinearTicks(lo, hi, 5);
            // The tolerance in LinearTicks can put the last tick a hair above hi; raising hi keeps
            // it inside the frame.
            hi = std::max(hi, yTicks.back());
        }
        // SVG's y grows downwards, so the fraction is taken off the bottom edge. On a log axis
        // from 10 to 10000, the value 100 is a third of the way up.
        auto py = [&](double v) {
            const double f = panel.logScale ? std::log10(v / lo) / std::log10(hi / lo) : (v - lo) / (hi - lo);
            return bottom - f * kPanelHeight;
        };
        s += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(top - 8) + "\" font-size=\"13\">" + Escape(panel.title) +
             (panel.logScale ? " (log scale)" : "") + "</text>\n";
        s += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(top) + "\" width=\"" + Num(plotW) + "\" height=\"" +
             Num(kPanelHeight) + "\" fill=\"none\" stroke=\"#888\"/>\n";
        for (double t : yTicks) {
            const double y = py(t);
            s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kLeft + plotW) + "\" y2=\"" +
                 Num(y) + "\" stroke=\"#e4e4e4\"/>\n";
            s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y + 4) + "\" text-anchor=\"end\">" + Label(t) +
                 "</text>\n";
        }
        for (double t : xTicks) {
            const double x = px(t);
            s += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x) + "\" y2=\"" + Num(bottom) +
                 "\" stroke=\"#f0f0f0\"/>\n";
            s += "<text x=\"" + Num(x) + "\" y=\"" + Num(bottom + 15) + "\" text-anchor=\"middle\">" + Label(t) +
                 "</text>\n";
        }
        for (size_t k = 0; k < panel.series.size(); ++k) {
            const Series& se = panel.series[k];
            // Series and x may differ in length; only the points that have both are drawn.
            const size_t n = std::min(se.y.size(), x_.size());
            if (se.low.size() >= n && se.high.size() >= n && n > 0) {
                // Up along the highs and back along the lows; points a log panel cannot show are left out.
                std::string band;
                // Both bounds must be drawable for a point to count, and both passes ask the same
                // question, so the way back visits the same x values as the way out.
                auto shows = [&](double v) { return std::isfinite(v) && !(panel.logScale && v <= 0); };
                for (size_t i = 0; i < n; ++i)
                    if (shows(se.low[i]) && shows(se.high[i]))
                        band += Num(px(x_[i])) + "," + Num(py(std::clamp(se.high[i], lo, hi))) + " ";
                // Counts down from n - 1 to 0; the test comes before the decrement, so the
                // unsigned index is never used after wrapping.
                for (size_t i = n; i-- > 0;)
                    if (shows(se.low[i]) && shows(se.high[i]))
                        band += Num(px(x_[i])) + "," + Num(py(std::clamp(se.low[i], lo, hi))) + " ";
                if (!band.empty())
                    s += "<polygon fill=\"" + se.color + "\" fill-opacity=\"0.18\" stroke=\"none\" points=\"" + band +
                         "\"/>\n";
            }
            std::string points;
            // Ends the current stretch of line. An empty stretch writes nothing, so gaps in a row
            // or at the start leave no empty polyline.
            auto flush = [&] {
                if (!points.empty())
                    s += "<polyline fill=\"none\" stroke=\"" + se.color + "\" stroke-width=\"1.6\" points=\"" + points +
                         "\"/>\n";
                points.clear();
            };
            for (size_t i = 0; i < n; ++i) {
                const double v = se.y[i];
                if (!std::isfinite(v) || (panel.logScale && v <= 0)) {
                    flush();  // a gap, not a drop to the axis
                    continue;
                }
                // Drawable values were all scanned for the range above, so the clamp evens out
                // rounding rather than hiding data.
                points += Num(px(x_[i])) + "," + Num(py(std::clamp(v, lo, hi))) + " ";
            }
            flush();
            // Legend entries stand in the right margin, 18 apart in series order; the twelfth, at
            // 214, is the last within the panel's 220.
            const double ly = top + 16 + static_cast<double>(k) * 18;
            s += "<line x1=\"" + Num(kLeft + plotW + 12) + "\" y1=\"" + Num(ly - 4) + "\" x2=\"" +
                 Num(kLeft + plotW + 32) + "\" y2=\"" + Num(ly - 4) + "\" stroke=\"" + se.color +
                 "\" stroke-width=\"2\"/>\n";
            s += "<text x=\"" + Num(kLeft + plotW + 38) + "\" y=\"" + Num(ly) + "\">" + Escape(se.name) + "</text>\n";
        }
    }
    s += "<text x=\"" + Num(kLeft + plotW / 2) + "\" y=\"" + Num(height - 12) + "\" text-anchor=\"middle\">" +
         Escape(xLabel_) + "</text>\n";
    s += "</svg>\n";
    return s;
}

bool SvgPlot::Write(const std::string& path, std::string& error) const {
    // Opening truncates, so an earlier chart at this path is gone even if writing then fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    out << Render();
    // Closing flushes the buffer, so an error such as a full disk shows in the check that follows.
    out.close();
    if (!out) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
