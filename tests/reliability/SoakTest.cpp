// Hours of simulated play by the real binary, the store checked every simulated minute and the process's memory sampled throughout.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProcessRunner.h"
#include "core/ElevatorRecord.h"
#include "core/ShaftRecord.h"
#include "reliability/ChildProcess.h"

namespace {

// 2 hours; PT_SOAK_HOURS sets another length for the long run.
int Hours() {
    const char* text = std::getenv("PT_SOAK_HOURS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 2;
}

// Resident memory of a process in kB, 0 once it is gone.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return 0;
}

// A payback player: every minute upgrade the first floor and the elevator, buy a floor when
// possible in the first hour (so the tower stops growing and memory can be seen to stay
// flat), boost every 10 minutes, and every hour go away for an hour and collect.
std::string SoakScript(int hours) {
    std::string s = "store set START_FIRST_TIME string 1\nstore set Gold float 2000\nstore save\nrestart\n"
                    "until GameDataManager.GameIsStarted == true max 30\n";
    for (int minute = 0; minute < hours * 60; ++minute) {
        s += "seconds 60\ncall ShaftUi[0].OpenUpgrade\ncall UpgradeManager.Upgrade\n"
             "call ElevetorUI.OpenElevatorUpgrade\ncall UpgradeManager.Upgrade\n";
        if (minute < 60) s += "call ShaftUi[0].AddShaft\n";
        if (minute % 10 == 5) s += "call boost.Boost\n";
        if (minute % 60 == 59) {
            s += "clock advance 3600\nrestart\nuntil GameDataManager.GameIsStarted == true max 30\n"
                 "call OfflineEarningManager.CollectEarnings\n";
        }
        s += "store dump\n";
    }
    return s;
}

TEST(SoakTest, HoursOfPlayKeepEveryFigureSaneAndMemoryFlat) {
    ScratchDir dir;
    const int hours = Hours();
    const std::string script = dir.Path() + "/soak.txt", out = dir.Path() + "/out", err = dir.Path() + "/err";
    std::ofstream(script) << SoakScript(hours);
    // A small quarantine, so ASan's own holding of freed memory does not pass for a leak.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":quarantine_size_mb=8").c_str(), 1);
    ChildProcess game({"--headless", "--data-dir", dir.Path() + "/data", "--seed", "3", "--dt", "0.1", "--clock",
                       "2024-03-01T12:00:00", "--script", script},
                      out, err);
    std::vector<long> rss;
    while (!game.WaitFor(200)) rss.push_back(ResidentKb(game.Pid()));
    ASSERT_EQ(game.Wait(), 0) << ProcessRunner::ReadFile(err).substr(0, 2000);

    std::istringstream lines(ProcessRunner::ReadFile(out));
    int checks = 0;
    int64_t floors = 0, elevatorLevel = 0;
    std::vector<std::string> faults;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("{")) continue;
        const auto dump = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(dump.is_object());
        ++checks;
        const auto fault = [&](const std::string& what) {
            if (faults.size() < 20) faults.push_back("minute " + std::to_string(checks) + ": " + what);
        };
        for (auto it = dump.begin(); it != dump.end(); ++it) {
            const std::string& key = it.key();
            // The dump writes a NaN or an infinity as null.
            if (it->is_null() || (it->is_number_float() && !std::isfinite(it->get<double>())))
                fault(key + " is not a finite number");
            if ((key == "Gold" || key.starts_with("Deposit")) && it->is_number() && it->get<double>() < 0)
                fault(key + " is negative");
            if (it->is_string() && key.starts_with("SHAFT") && key != "SHAFTS_COUNT") {
                const auto r = ShaftRecord::Parse(it->get<std::string>());
                if (!r) fault(key + " does not parse");
                else if (r->currentLevel < 0 || r->currentLevel > 50) fault(key + " level out of bounds");  // a bought floor is written at 0
            }
            if (it->is_string() && key == "Elevetor") {
                const auto r = ElevatorRecord::Parse(it->get<std::string>());
                if (!r || r->currentLevel < 1) fault("Elevetor does not parse or its level is below 1");
                else if (r->currentLevel < elevatorLevel) fault("the elevator level went back");
                else elevatorLevel = r->currentLevel;
            }
        }
        const int64_t count = dump.contains("SHAFTS_COUNT") ? dump["SHAFTS_COUNT"].get<int64_t>() : 1;
        if (count < floors) fault("the floor count went back");
        floors = std::max(floors, count);
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_EQ(checks, hours * 60);
    EXPECT_GT(floors, 1);
    EXPECT_GT(elevatorLevel, 1);
    // Past the first hour the tower no longer grows: from 60 % of the run memory must stay within 16 MB.
    ASSERT_GT(rss.size(), 10u);
    const size_t from = rss.size() * 6 / 10;
    const long early = rss[from];
    const long peak = *std::max_element(rss.begin() + static_cast<long>(from), rss.end());
    EXPECT_LT(peak - early, 16 * 1024) << "resident memory rose from " << early << " kB to " << peak << " kB";
    std::printf("soak: %d simulated hours, %d checks, %zu faults, %lld floors, elevator level %lld, RSS %ld kB -> peak %ld kB\n",
                hours, checks, faults.size(), static_cast<long long>(floors), static_cast<long long>(elevatorLevel),
                early, peak);
}

}  // namespace
