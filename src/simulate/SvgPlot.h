// A small SVG line-chart writer: stacked panels over one time axis, each linear or logarithmic.
#pragma once

#include <string>
#include <vector>

class SvgPlot {
public:
    struct Series {
        std::string name;
        std::string color;  // any SVG colour
        std::vector<double> y;
        // A band drawn under the line, from `low` to `high` at each x (both empty: none).
        std::vector<double> low = {};
        std::vector<double> high = {};
    };
    struct Panel {
        std::string title;
        bool logScale = false;  // values at or below 0 are left out of a log panel
        std::vector<Series> series;
    };

    SvgPlot(std::string title, std::string xLabel, std::vector<double> x)
        : title_(std::move(title)), xLabel_(std::move(xLabel)), x_(std::move(x)) {}
    void Add(Panel panel) { panels_.push_back(std::move(panel)); }

    std::string Render() const;
    bool Write(const std::string& path, std::string& error) const;

    // Tick values for a linear axis from lo to hi: 1, 2 or 5 times a power of ten apart.
    static std::vector<double> LinearTicks(double lo, double hi, int wanted);
    // A short label for an axis value: 1.5k, 2M, 3e12.
    static std::string Label(double v);

private:
    std::string title_;
    std::string xLabel_;
    std::vector<double> x_;
    std::vector<Panel> panels_;
};
