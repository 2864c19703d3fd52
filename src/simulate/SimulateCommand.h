// `pizza-tower simulate`: plays the real tower headless for hours of game time with a simulated player, for balancing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulate/SceneValue.h"
#include "simulate/SimulationPlayer.h"
#include "simulate/SimulationReport.h"

class SimulateCommand {
public:
    struct Options {
        double hours = 0;
        uint64_t seed = 1;
        SimulationPlayer::Strategy strategy = SimulationPlayer::Strategy::Payback;
        bool boost = false;         // starts a boost (through its ad) whenever one is allowed
        bool watchAds = false;      // watches the gold reward ad whenever one is allowed
        double awayMinutes = 0;     // closes the game this long ...
        double awayEveryHours = 0;  // ... every so many hours (0: never)
        double frameSeconds = 1.0 / 60.0;
        double miniGameMinutes =
            0;                // visits Pizza Maker or Pizza Catcher after this many minutes in the tower (0: never)
        bool check = false;   // checks the game's invariants every simulated minute
        std::string dataDir;  // empty: a store in memory, so a simulation never touches a real tower
        std::string csv;
        std::string plot;
        // Written into the tower each time its scene is built, before its on-load steps, as if
        // the scene said so: a return from time away or a mini-game keeps them.
        std::vector<SceneValue> sets;
    };

    // `args` follow the word "simulate". 0 on success, 2 for bad arguments (one line on stderr).
    static int Main(std::span<const std::string_view> args);
    static bool Parse(std::span<const std::string_view> args, Options& out, std::string& error);
    static std::string Usage();

    // What the checks found (with Options::check).
    struct CheckOutcome {
        std::string summary;  // one line of key=value pairs
        size_t faultCount = 0;
        std::vector<std::string> faults;  // the first ones, described
    };

    // Plays the whole simulation; `progress` (may be null) gets the bar, `check` (may be null)
    // what the checks found.
    static SimulationReport Run(const Options& options, std::FILE* progress, CheckOutcome* check = nullptr);
    static std::string Heading(const Options& options);
    // Opens a tower in memory with `sets` written into it, as a run would: false with the first
    // one it refuses, in one line.
    static bool TrySets(const std::vector<SceneValue>& sets, std::string& error);
};
