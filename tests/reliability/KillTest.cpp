// Kills the real game with SIGKILL at seeded random moments while a scripted player plays, and checks the store after
// each kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "core/ElevatorRecord.h"
#include "core/ShaftRecord.h"
#include "core/kTagManager.h"
#include "flow/LastPlayTime.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"
#include "upgrades/UpgradeFormula.h"

namespace {

constexpr uint32_t kSeed = 20240301;
// Every restart comes a day after the previous start, so each run has time away to collect.
constexpr int64_t kFirstStart = 1709294400;  // 2024-03-01T12:00:00 UTC
constexpr int64_t kDay = 86400;

std::string ClockText(int64_t utcSeconds) {
    const time_t t = static_cast<time_t>(utcSeconds);
    tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

std::string Text(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The player of every run: collect the time away, then for over an hour of play upgrade the
// first floor and the elevator and buy floors whenever the wallet allows; long enough that
// no run ends before its kill.
std::string PlayerScript() {
    std::string s =
        "until GameDataManager.GameIsStarted == true max 30\n"
        "get GoldManager.CurrentGold\n"
        "store get MyGame_Earnings\n"
        "get OfflineEarningManager.TotalSecond\n"
        "call OfflineEarningManager.CollectEarnings\n"
        "get OfflineEarningManager.TotalSecond\n";
    for (int i = 0; i < 2000; ++i) {
        s += "seconds 2\n";
        // A pay-in of nothing still saves: a commit at whatever moment of the chain this is.
        s += "call GoldManager.AddGold 0\n";
        s += "call ShaftUi[0].OpenUpgrade\ncall UpgradeManager.Upgrade\n";
        s += "call ElevetorUI.OpenElevatorUpgrade\ncall UpgradeManager.Upgrade\n";
        if (i % 5 == 4) s += "call ShaftUi[0].AddShaft\n";
    }
    return s;
}

// A gold figure as the game reads it back: the exact text beside the float key when it is there
// and the float key is that text rounded, else the float key.
double Exact(const FileState& file, const std::string& key) {
    const float rounded = file.Float(key);
    const auto text = file.Text("Exact" + key);
    if (!text) return rounded;
    char* end = nullptr;
    const double exact = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0' || static_cast<float>(exact) != rounded) return rounded;
    return exact;
}

// Half the spacing of doubles at `v`: the most one addition of gold near `v` may round.
double HalfUlp(double v) {
    int e = 0;
    std::frexp(std::fabs(v), &e);
    return std::ldexp(1.0, e - 54);
}

// The late-game store every run of the test starts from.
std::string LateGameScript() {
    std::string s = "store set START_FIRST_TIME string 1\nstore save\nrestart\nframes 2\n";
    s += "set GoldManager.CurrentGold 1e20\n";
    for (int i = 0; i < 7; ++i) s += "call ShaftUi[" + std::to_string(i) + "].AddShaft\nframes 2\n";
    s += "call ShaftUi[0].OpenUpgrade\n";
    for (int i = 0; i < 29; ++i) s += "call UpgradeManager.Upgrade\n";
    s += "call ElevetorUI.OpenElevatorUpgrade\n";
    for (int i = 0; i < 299; ++i) s += "call UpgradeManager.Upgrade\n";
    return s + "seconds 30\nstore save\n";
}

// What the game's ledger says its commits held (CommitLedger): for each commit, the wallet and
// every counter's stock and loads on their way, read from the live tower just before it, and
// whether the commit returned.
struct Commit {
    struct Held {
        double stock = 0;
        double loads = 0;
    };
    bool known = false;                  // the tower was running
    std::map<std::string, Held> stored;  // what each key must hold: stock + loads
    bool returned = false;
};

std::vector<Commit> ReadLedger(const std::string& text) {
    std::vector<Commit> commits;
    for (const std::string& line : Lines(text)) {
        std::istringstream words(line);
        std::string what;
        size_t n = 0;
        words >> what >> n;
        // A line the kill cut short: its commit never began.
        if (n == 0 || (what == "before" && !line.ends_with(" end"))) continue;
        if (commits.size() < n) commits.resize(n);
        Commit& c = commits[n - 1];
        if (what == "after") {
            std::string result;
            words >> result;
            c.returned = result == "ok";
            continue;
        }
        for (std::string item; words >> item && item != "end";) {
            const size_t colon = item.find(':'), comma = item.find(',', colon);
            const double stock = std::strtod(item.c_str() + colon + 1, nullptr);
            const double loads = comma == std::string::npos ? 0 : std::strtod(item.c_str() + comma + 1, nullptr);
            c.stored[item.substr(0, colon)] = {stock, loads};
            c.known = true;
        }
    }
    return commits;
}

// The keys of `commit` that the file holds otherwise; empty when all match. A figure with nothing
// on its way is one double, stored to the bit; a stock and its loads are summed by the counter
// in its own order, so the sum may differ by the rounding of its two additions.
std::string Mismatch(const Commit& commit, const FileState& file) {
    std::string out;
    for (const auto& [key, value] : commit.stored) {
        const double want = value.stock + value.loads;
        const double held = Exact(file, key);
        const bool exactKey = file.Text("Exact" + key).has_value();
        const double allowed = value.loads == 0 ? 0 : 2 * HalfUlp(std::max(std::fabs(want), std::fabs(value.stock)));
        if (!exactKey || std::fabs(held - want) > allowed || file.Float(key) != static_cast<float>(held)) {
            char text[160];
            std::snprintf(text, sizeof text, " %s %.17g (the tower %.17g)", key.c_str(), held, want);
            out += text;
        }
    }
    return out;
}

struct Progress {
    int64_t floors = 0;
    int64_t boosting = 0;
    int64_t offline = 0;
    int32_t elevatorLevel = 1;
    int32_t deliveryMen = 0;
    std::map<std::string, ShaftRecord> shafts;
};

class KillTest : public ::testing::Test {
protected:
    int Setup(const std::string& data, const std::string& script) {
        std::ofstream(dir.Path() + "/setup.txt") << script;
        ChildProcess setup({"--headless", "--data-dir", data, "--seed", "1", "--clock", ClockText(kFirstStart - kDay),
                            "--script", dir.Path() + "/setup.txt"},
                           dir.Path() + "/out", dir.Path() + "/err");
        return setup.Wait();
    }

    std::string Db() const { return dir.Path() + "/data/settings.db"; }

    // Checks one file left by a killed run against the previous one; adds a line to `faults`
    // for every broken rule.
    Progress Check(const FileState& now, const FileState* before, const Progress& was, int run,
                   std::vector<std::string>& faults) {
        const auto fault = [&](const std::string& what) {
            faults.push_back("after kill " + std::to_string(run) + ": " + what);
        };
        Progress p;
        if (!now.opened || now.integrity != "ok") {
            fault("store damaged: " + now.integrity);
            return was;
        }
        for (const auto& [key, value] : now.values) {
            if (value.kind == 2 && !std::isfinite(value.AsFloat())) fault(key + " is not finite");
            if (key.starts_with("Deposit") && value.kind == 2 && value.AsFloat() < 0) fault(key + " is negative");
            if (key.starts_with("SHAFT") && key != "SHAFTS_COUNT") {
                const auto record = ShaftRecord::Parse(value.text);
                if (value.kind != 0 || !record)
                    fault(key + " does not parse: " + value.text);
                else
                    p.shafts[key] = *record;
            }
        }
        p.floors = now.Int("SHAFTS_COUNT", 1);
        p.boosting = now.Int("TOTAL_BOOSTING");
        p.offline = now.Int("TOTAL_OFFLINE");
        if (const auto text = now.Text("Elevetor")) {
            const auto record = ElevatorRecord::Parse(*text);
            if (!record)
                fault("Elevetor does not parse: " + *text);
            else
                p.elevatorLevel = record->currentLevel, p.deliveryMen = record->deliveryManCount;
        }
        if (!before) return p;

        if (p.floors < was.floors) fault("floor count went back");
        if (p.boosting < was.boosting) fault("TOTAL_BOOSTING went back");
        if (p.offline < was.offline) fault("TOTAL_OFFLINE went back");
        if (p.elevatorLevel < was.elevatorLevel || p.deliveryMen < was.deliveryMen) fault("elevator went back");
        // The most the player can have paid between the two files: every level and floor
        // gained, each at the highest price it could have had.
        // A bought floor's price is its record's price basis; a floor whose record was not yet
        // durable may have cost up to the 64-bit ceiling of floor prices.
        double spent = 0;
        int64_t purchases = p.floors - was.floors;
        int64_t recorded = 0;
        for (const auto& [key, record] : p.shafts)
            if (!was.shafts.count(key) && key != "SHAFT0")
                spent += static_cast<double>(record.oldFloorCost), ++recorded;
        if (p.floors - was.floors > recorded)
            spent += static_cast<double>(p.floors - was.floors - recorded) * 9223372036854775807.0;
        purchases += p.elevatorLevel - was.elevatorLevel;
        for (int32_t l = was.elevatorLevel; l < p.elevatorLevel; ++l)
            spent += std::max<double>(UpgradeFormula::kElevatorStartCost, UpgradeFormula::ElevatorCost(l));
        for (const auto& [key, record] : was.shafts) {
            if (!p.shafts.count(key)) fault(key + " disappeared");
        }
        for (const auto& [key, record] : p.shafts) {
            const auto old = was.shafts.find(key);
            const int32_t from = old == was.shafts.end() ? 1 : old->second.currentLevel;
            if (old != was.shafts.end() && (record.currentLevel < from || record.chefCount < old->second.chefCount))
                fault(key + " went back");
            purchases += std::max(0, record.currentLevel - from);
            for (int32_t l = from; l < record.currentLevel; ++l)
                spent += std::max<double>(UpgradeFormula::FloorStartCost(record.oldFloorCost),
                                          UpgradeFormula::FloorCost(record.oldFloorCost, l));
        }
        const double goldBefore = Exact(*before, "Gold"), goldNow = Exact(now, "Gold");
        // Each payment and each price may round the wallet by half a unit in its last place,
        // and so may each sum of the prices above; nothing else is lost.
        const double slack = static_cast<double>(2 * purchases + 2) * HalfUlp(std::max(goldBefore, goldNow) + spent);
        if (goldNow + slack < goldBefore - spent)
            fault("gold fell from " + Text(goldBefore) + " to " + Text(goldNow) + " with at most " + Text(spent) +
                  " bought");
        return p;
    }

    ScratchDir dir;
};

// 50 kills; PT_KILLS sets another count for the long run (./check --long).
int Kills() {
    const char* text = std::getenv("PT_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 50;
}

TEST_F(KillTest, NothingEarnedIsLostAcrossFiftyKills) {
    const int kills = Kills();
    const std::string data = dir.Path() + "/data";
    const std::string script = dir.Path() + "/player.txt";
    std::ofstream(script) << PlayerScript();

    // A returning player late in the game, made the same way on every machine: a wallet of 1e20,
    // eight floors, the first floor at level 30 and the elevator at 300, so the first run already
    // meets the magnitudes where a float wallet lost prices and loads.
    {
        ASSERT_EQ(Setup(data, LateGameScript()), 0) << ProcessRunner::ReadFile(dir.Path() + "/err");
        const FileState late = ReadStoreFile(Db());
        ASSERT_EQ(late.Int("SHAFTS_COUNT"), 8);
        ASSERT_GT(Exact(late, "Gold"), 1e19);
    }

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayMs(100, 2500);
    std::vector<std::string> faults;
    FileState last = ReadStoreFile(Db());
    Progress progress = Check(last, nullptr, {}, 0, faults);
    int killed = 0, paidRuns = 0, ledgerChecks = 0, exactChecks = 0;
    int64_t lastPaidEndTicks = 0;
    double durableGoldMax = 0;
    for (int run = 1; run <= kills; ++run) {
        const int64_t start = kFirstStart + (run - 1) * kDay;
        const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
        // The game logs what each of its commits held (CommitLedger).
        const std::string ledger = dir.Path() + "/ledger" + std::to_string(run) + ".txt";
        setenv("PT_COMMIT_LEDGER", ledger.c_str(), 1);
        ChildProcess game({"--headless", "--data-dir", data, "--seed", std::to_string(run), "--dt", "0.05", "--clock",
                           ClockText(start), "--script", script},
                          out, err);
        unsetenv("PT_COMMIT_LEDGER");
        ASSERT_TRUE(game.Started());
        const int delay = delayMs(random);
        if (!game.WaitFor(delay)) ++killed;
        const int status = game.Kill();
        EXPECT_TRUE(status == 128 + 9 || status == 0)
            << "run " << run << " ended with " << status << ": " << ProcessRunner::ReadFile(err);

        const std::vector<std::string> lines = Lines(ProcessRunner::ReadFile(out));
        // The wallet this run started with is the gold of the last save before it.
        if (lines.size() >= 2) {
            const double started = std::strtod(lines[1].c_str(), nullptr);
            if (started < Exact(last, "Gold"))
                faults.push_back("run " + std::to_string(run) + " started with " + lines[1] + " gold, the store held " +
                                 Text(Exact(last, "Gold")));
        }
        const FileState now = ReadStoreFile(Db());
        progress = Check(now, &last, progress, run, faults);

        // Every save a whole snapshot: each stored figure is what the tower held at the last
        // commit that reached the file, the loads of the cooks, the elevator and the men
        // included. A commit whose end was not logged may or may not have landed.
        {
            const std::vector<Commit> commits = ReadLedger(ProcessRunner::ReadFile(ledger));
            std::vector<const Commit*> candidates;
            size_t k = commits.size();
            if (k > 0 && !commits[k - 1].returned) candidates.push_back(&commits[--k]);
            while (k > 0 && !commits[k - 1].returned) --k;  // a failed commit left the one before
            if (k > 0) candidates.push_back(&commits[k - 1]);
            bool known = !candidates.empty();
            for (const Commit* c : candidates) known = known && c->known;
            if (known) {
                ++ledgerChecks;
                std::string mismatch;
                for (const Commit* c : candidates) {
                    mismatch = Mismatch(*c, now);
                    if (mismatch.empty()) break;
                }
                if (mismatch.empty())
                    ++exactChecks;
                else
                    faults.push_back(
                        "run " + std::to_string(run) +
                        ": the store is not what the tower held at its last commit:" + mismatch.substr(0, 300));
            }
        }

        // The collect returned (and with it its save) when the line after it was printed.
        if (lines.size() >= 5 && lines[2] != "<absent>" && std::strtof(lines[3].c_str(), nullptr) > 0) {
            const auto then = LastPlayTime::Parse(lines[2]);
            if (!then) {
                faults.push_back("run " + std::to_string(run) + " read a bad last-play time " + lines[2]);
            } else {
                if (then->utcTicks < lastPaidEndTicks)
                    faults.push_back("run " + std::to_string(run) + " paid time away already paid");
                lastPaidEndTicks =
                    *LastPlayTime::Encode(start * 1'000'000) & static_cast<int64_t>(LastPlayTime::kTicksMask);
                ++paidRuns;
                // The collect moves the stored moment on to the collect (or later) and owes nothing, in
                // one commit: no later start pays this time away again.
                if (now.Text(kTagManager::OFFLINE_OWED_KEY))
                    faults.push_back("run " + std::to_string(run) + " collected but the file still owes it");
                const auto stored = now.Text("MyGame_Earnings");
                const auto moment = stored ? LastPlayTime::Parse(*stored) : std::nullopt;
                if (stored && (!moment || moment->utcTicks < lastPaidEndTicks))
                    faults.push_back("run " + std::to_string(run) + " collected but left a last-play time before it");
            }
        }
        durableGoldMax = std::max(durableGoldMax, Exact(now, "Gold"));
        last = now;
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
    // The player really played: gold came in, floors and levels were bought, time away was paid.
    EXPECT_GE(killed, kills * 9 / 10);
    EXPECT_GT(paidRuns, kills / 2);
    EXPECT_GT(progress.elevatorLevel, 1);
    EXPECT_GT(progress.floors, 1);
    // A kill before a run's first commit leaves the file as the run found it (checked above).
    EXPECT_GE(ledgerChecks, kills * 8 / 10) << "kills checked against the last commit";
    std::printf(
        "kill test: %d runs, %d killed mid-play, %zu faults, %d time-away collects, %lld floors, "
        "elevator level %d, first floor level %d, stored gold = the last commit's at %d kills (every key to the bit at "
        "%d)\n",
        kills, killed, faults.size(), paidRuns, static_cast<long long>(progress.floors), progress.elevatorLevel,
        progress.shafts.count("SHAFT0") ? progress.shafts["SHAFT0"].currentLevel : 1, ledgerChecks, exactChecks);
    RecordProperty("kills", killed);
    RecordProperty("faults", static_cast<int>(faults.size()));
}

}  // namespace
