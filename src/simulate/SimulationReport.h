// What a balance simulation recorded, minute by minute, and its three outputs: the table, the CSV and the chart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SimulationReport {
public:
    // Gold earned since the start, by where it came from.
    struct Earnings {
        double cooks = 0;  // delivery men's pay-ins, the end of the kitchens' chain
        double offline = 0;
        double ads = 0;
        double miniGames = 0;
        double Total() const { return cooks + offline + ads + miniGames; }
    };
    struct Sample {
        int64_t minute = 0;  // simulated minutes since the start, at the end of that minute
        double gold = 0;     // the wallet
        int floors = 0;
        int floorLevels = 0;  // the sum of every floor's level
        int elevatorLevel = 0;
        bool present = true;  // the game was open during this minute
        bool boosting = false;
        Earnings earned;  // running totals at the end of the minute
    };

    void Add(const Sample& s);
    // The first time the tower had `floors` floors, in simulated seconds.
    void ReachedFloors(int floors, double second);
    const std::vector<Sample>& Samples() const { return samples_; }
    std::optional<double> TimeToFloor(int floors) const;

    // The closing table: gold per hour over time, floors, levels, milestones and earnings by
    // source. Only simulated figures, so the same run prints the same text.
    std::string Table(const std::string& heading) const;
    // The floor counts whose first time the CSV carries, as floor5_seconds and so on.
    static constexpr int kMilestones[] = {5, 10, 16};
    // One line a simulated minute, without line ends, under the header's names.
    static std::string CsvHeader();
    std::vector<std::string> CsvLines() const;
    bool WriteCsv(const std::string& path, std::string& error) const;
    bool WritePlot(const std::string& path, const std::string& title, std::string& error) const;

    // Hours as "3h 07m" (or "-" when never).
    static std::string Duration(std::optional<double> seconds);
    // Large figures stay readable: 1234567 -> "1,234,567", beyond 1e15 in exponent form.
    static std::string Gold(double v);

private:
    std::vector<Sample> samples_;
    std::vector<std::pair<int, double>> reached_;  // floor count and when, in order
};
