// Tests of the balance simulator: its arguments, the simulated player's strategies, its records and the program's
// outputs.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/Log.h"
#include "simulate/SimulateCommand.h"

namespace {

using Strategy = SimulationPlayer::Strategy;

// Lets a test state only its arguments. A refusal is a non-fatal failure that shows the parser's
// message, so the checks after it still run.
SimulateCommand::Options Parsed(std::vector<std::string_view> args) {
    SimulateCommand::Options o;
    std::string error;
    EXPECT_TRUE(SimulateCommand::Parse(args, o, error)) << error;
    return o;
}

TEST(SimulateCommandParse, ReadsEveryOption) {
    // Bare switches stand between options with values, so a parser that took a value too many or
    // too few would misread what follows. The pair 30/4 means thirty minutes away every four
    // hours, and 1/30 is worked out as a fraction of a second.
    const auto o = Parsed({"--hours", "1.5",        "--seed", "7",           "--strategy",  "cheapest", "--boost",
                           "--away",  "30/4",       "--dt",   "1/30",        "--csv",       "a.csv",    "--plot",
                           "b.svg",   "--data-dir", "d",      "--watch-ads", "--minigames", "12",       "--check"});
    EXPECT_DOUBLE_EQ(o.hours, 1.5);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.strategy, Strategy::Cheapest);
    EXPECT_TRUE(o.boost);
    EXPECT_TRUE(o.watchAds);
    EXPECT_DOUBLE_EQ(o.awayMinutes, 30);
    EXPECT_DOUBLE_EQ(o.awayEveryHours, 4);
    EXPECT_DOUBLE_EQ(o.frameSeconds, 1.0 / 30);
    EXPECT_EQ(o.csv, "a.csv");
    EXPECT_EQ(o.plot, "b.svg");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_DOUBLE_EQ(o.miniGameMinutes, 12);
    EXPECT_TRUE(o.check);

    // Only the hours are required; zero for the away period and for the mini-game minutes means
    // that neither happens.
    const auto defaults = Parsed({"--hours", "2"});
    EXPECT_EQ(defaults.strategy, Strategy::Payback);
    EXPECT_DOUBLE_EQ(defaults.frameSeconds, 1.0 / 60);
    EXPECT_EQ(defaults.awayEveryHours, 0);
    EXPECT_EQ(defaults.miniGameMinutes, 0);
    EXPECT_FALSE(defaults.check);
    // Without the part after the slash, time away comes once an hour.
    const auto everyHour = Parsed({"--hours", "2", "--away", "15"});
    EXPECT_DOUBLE_EQ(everyHour.awayEveryHours, 1);
    // The trips' period is optional: the next option is not taken for it.
    const auto trips = Parsed({"--minigames", "--check", "--hours", "2"});
    EXPECT_DOUBLE_EQ(trips.miniGameMinutes, 40);
    EXPECT_TRUE(trips.check);
}

TEST(SimulateCommandParse, RefusesBadArgumentsWithOneLine) {
    // The first two cases lack the required hours. 60/1 would be away for the whole of each hour,
    // 10/0 has no period at all, and 1/0 would divide by zero.
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--seed", "1"},
        {"--hours"},
        {"--hours", "0"},
        {"--hours", "-1"},
        {"--hours", "nan"},
        {"--hours", "x"},
        {"--hours", "1", "--strategy", "greedy"},
        {"--hours", "1", "--seed", "-3"},
        {"--hours", "1", "--away", "60/1"},
        {"--hours", "1", "--away", "10/0"},
        {"--hours", "1", "--dt", "0"},
        {"--hours", "1", "--dt", "1/0"},
        {"--hours", "1", "--csv"},
        {"--hours", "1", "--frobnicate"},
    };
    for (const auto& args : cases) {
        SimulateCommand::Options o;
        std::string error;
        std::string joined;
        for (auto a : args) joined += std::string(a) + " ";
        EXPECT_FALSE(SimulateCommand::Parse(args, o, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
        // The program prints this message as its single line on standard error, so the parser must
        // not put a line break in it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << joined;
    }
}

TEST(SimulateCommandParse, SetsAreKeptInOrderAndMalformedOnesRefused) {
    // The value stays as typed: the quotes around 12 survive parsing, so the later write can still
    // tell a text from a number.
    const auto o = Parsed({"--hours", "1", "--set", "ShaftManager.newShaftCostMultiplayer=8", "--set",
                           "Shaft.chefPrefab1.CollectCapacity=\"12\"", "--set", "Elevetor.x=(1,2,3)"});
    ASSERT_EQ(o.sets.size(), 3u);
    EXPECT_EQ(o.sets[0].expression, "ShaftManager.newShaftCostMultiplayer");
    EXPECT_EQ(o.sets[0].value, "8");
    EXPECT_EQ(o.sets[1].value, "\"12\"");
    EXPECT_EQ(o.sets[2].value, "(1,2,3)");
    struct Case {
        // Each error repeats the whole argument after --set, so that one of several sets can be
        // told from the others. These are faults of form, found without a tower; whether the class
        // and the field exist is tested further down.
        std::string_view set, error;
    } const cases[] = {
        {"ShaftManager.newShaftCostMultiplayer", "--set wants EXPR=VALUE, not 'ShaftManager.newShaftCostMultiplayer'"},
        {"ShaftManager.=8", "--set ShaftManager.=8: missing field name after '.' in 'ShaftManager.'"},
        {"=8", "--set =8: an expression starts with a class name: ''"},
        {"boost.x=", "--set boost.x=: needs a value after '='"},
        {"boost.x=1 2", "--set boost.x=1 2: '1 2' is more than one value (a text with blanks goes in double quotes)"},
        {"boost.x=\"open", "--set boost.x=\"open: unterminated quote"},
    };
    for (const Case& c : cases) {
        SimulateCommand::Options out;
        std::string error;
        // The hours are valid here, which leaves the set as the only reason to refuse.
        EXPECT_FALSE(SimulateCommand::Parse(std::vector<std::string_view>{"--hours", "1", "--set", c.set}, out, error));
        EXPECT_EQ(error, c.error);
    }
}

// Runs in-process with the game's own log lines kept out of the test output.
class SimulateRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The level belongs to the whole process, so it is saved here and put back in TearDown;
        // otherwise the tests that run later would lose their log lines too.
        level_ = pt::Log::MinimumLevel();
        pt::Log::SetMinimumLevel(pt::LogLevel::Warning);
    }
    void TearDown() override { pt::Log::SetMinimumLevel(level_); }
    static SimulationReport Run(double hours, Strategy strategy, uint64_t seed = 1) {
        // Options not set here keep their defaults: no boost, no ads, no time away.
        SimulateCommand::Options o;
        o.hours = hours;
        o.strategy = strategy;
        o.seed = seed;
        return SimulateCommand::Run(o, nullptr);
    }
    pt::LogLevel level_ = pt::LogLevel::Info;
};

TEST_F(SimulateRun, AWatchingPlayerBuysNothingButTheCooksStillEarn) {
    const SimulationReport r = Run(0.25, Strategy::None);
    // There is one sample for each simulated minute: 0.25 h gives 15, and the last one carries
    // minute 15.
    ASSERT_EQ(r.Samples().size(), 15u);
    const auto& first = r.Samples().front();
    const auto& last = r.Samples().back();
    EXPECT_EQ(last.minute, 15);
    EXPECT_EQ(last.floors, 1);
    EXPECT_EQ(last.floorLevels, first.floorLevels);
    EXPECT_EQ(last.elevatorLevel, first.elevatorLevel);
    EXPECT_GT(last.earned.cooks, 0);
    EXPECT_EQ(last.earned.offline, 0);
    EXPECT_EQ(last.earned.ads, 0);
    // Nothing was spent, so the wallet is exactly the start gold and what came in.
    EXPECT_NEAR(last.gold, 200 + last.earned.Total(), 1);
    // The earnings in a sample are running totals since the start, not the gold of that minute, so
    // they may stand still but never fall.
    for (size_t i = 1; i < r.Samples().size(); ++i)
        EXPECT_GE(r.Samples()[i].earned.cooks, r.Samples()[i - 1].earned.cooks);
}

TEST_F(SimulateRun, BothStrategiesGrowTheTowerAndOutEarnAWatcher) {
    // The watcher's run is the yardstick: same length and same seed, with no purchases.
    const SimulationReport none = Run(0.5, Strategy::None);
    for (Strategy s : {Strategy::Cheapest, Strategy::Payback}) {
        const SimulationReport r = Run(0.5, s);
        const auto& last = r.Samples().back();
        EXPECT_GT(last.floors, 1);
        EXPECT_GT(last.floorLevels, none.Samples().back().floorLevels);
        EXPECT_GT(last.elevatorLevel, 1);
        EXPECT_GT(last.earned.cooks, 10 * none.Samples().back().earned.cooks);
        // The milestone matches the minute record: the 2nd floor came before the first
        // minute that shows two floors.
        const auto second = r.TimeToFloor(2);
        // The milestone is empty when the floor was never reached, so this must stop the test
        // before the value is used below.
        ASSERT_TRUE(second.has_value());
        for (const auto& sample : r.Samples())
            if (sample.floors >= 2) {
                // The milestone is in seconds and the sample in minutes. If minute 7 is the first
                // to show two floors, the purchase came at 420 s or earlier.
                EXPECT_LE(*second, static_cast<double>(sample.minute) * 60);
                // Only the first such sample sets a tight bound; later ones would pass anyway.
                break;
            }
    }
}

TEST_F(SimulateRun, TheSameSeedPlaysTheSameGame) {
    SimulateCommand::Options o;
    o.hours = 0.3;
    o.boost = true;
    o.watchAds = true;
    // Both games run one after the other in this process, so equal tables also show that the first
    // leaves nothing behind that changes the second.
    const std::string a = SimulateCommand::Run(o, nullptr).Table("t");
    const std::string b = SimulateCommand::Run(o, nullptr).Table("t");
    EXPECT_EQ(a, b);
}

TEST_F(SimulateRun, TimeAwayIsPaidOnReturnAndAdsPayWhenWatched) {
    SimulateCommand::Options o;
    o.hours = 1;
    o.strategy = Strategy::None;
    o.awayMinutes = 20;
    // The period runs from one departure to the next: the player leaves at minute 30 and is back
    // at minute 50, and the next departure would fall on the end of the run. That is why twenty
    // samples in all are marked as not present.
    o.awayEveryHours = 0.5;
    o.watchAds = true;
    const SimulationReport r = SimulateCommand::Run(o, nullptr);
    ASSERT_EQ(r.Samples().size(), 60u);
    int closed = 0;
    for (const auto& s : r.Samples()) closed += s.present ? 0 : 1;
    EXPECT_EQ(closed, 20);
    const auto& away = r.Samples()[40];  // the last minute away
    EXPECT_FALSE(away.present);
    // Offline gold is paid on the return and not minute by minute, so in the middle of the absence
    // the total is still zero.
    EXPECT_EQ(away.earned.offline, 0);
    const auto& last = r.Samples().back();
    EXPECT_GT(last.earned.offline, 0);
    // The first gold ad pays 1000 at once; one more every seven minutes of play after it.
    EXPECT_GE(last.earned.ads, 1000);
    // The strategy buys nothing, so the wallet must equal the 200 it began with plus every source,
    // offline pay and ads included. Gold paid but not booked, or booked twice, would show here.
    EXPECT_NEAR(last.gold, 200 + last.earned.Total(), 1);
}

// Starts the real program as a child process, so exit code, standard output and standard error are
// tested as a user sees them. Each test gets a fixture of its own and with it a scratch directory
// of its own.
class SimulateProgram : public ::testing::Test {
protected:
    ProcessResult Run(std::vector<std::string> args) {
        // The subcommand goes in front here, so the tests pass only its options.
        args.insert(args.begin(), "simulate");
        return ProcessRunner::Run(args, "", home.Path());
    }
    ScratchDir home;
};

TEST_F(SimulateProgram, PrintsTheSameTableTwiceAndWritesCsvAndChart) {
    const std::string csv = home.Path() + "/run.csv", svg = home.Path() + "/run.svg";
    const ProcessResult a = Run({"--hours", "0.2", "--seed", "3", "--csv", csv, "--plot", svg});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // This run writes no files, so the comparison also shows that --csv and --plot leave the
    // printed table alone.
    const ProcessResult b = Run({"--hours", "0.2", "--seed", "3"});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("Earnings by source: cooks"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("Time to the 5th floor"), std::string::npos);
    // Standard error is not a terminal here: no progress bar, and the game's lines are muted.
    EXPECT_EQ(a.err, "");

    std::ifstream in(csv);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 13u);  // the header and twelve minutes
    EXPECT_TRUE(lines[0].starts_with("minute,gold,floors,"));
    EXPECT_TRUE(lines[12].starts_with("12,"));

    std::ifstream chart(svg);
    std::stringstream text;
    // The file is read whole, line breaks included, because the last check wants the closing tag
    // and its newline at the very end.
    text << chart.rdbuf();
    EXPECT_TRUE(text.str().starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(text.str().find("<polyline"), std::string::npos);
    EXPECT_TRUE(text.str().ends_with("</svg>\n"));
}

// One key=value field of the check's summary line.
double Field(const std::string& out, const std::string& key) {
    // The blank in front keeps a key from matching the tail of a longer one: "minutes" must not
    // find "away_minutes". It and the equals sign are the two characters skipped before the
    // number, and stod stops at the blank after it. A missing key gives -1, which fails each
    // comparison made below.
    const size_t at = out.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + key.size() + 2));
}

TEST_F(SimulateProgram, TheCheckAddsItsLineToTheSameTableAndTheTripsPayIntoIt) {
    // The run lasts 24 minutes with three minutes away in every twelve. The only absence starts at
    // minute 12; the next would start at minute 24, when the run is over.
    const std::vector<std::string> play = {"--hours",     "0.4",    "--seed", "5",           "--boost",
                                           "--watch-ads", "--away", "3/0.2",  "--minigames", "4"};
    std::vector<std::string> checked = play;
    checked.push_back("--check");
    const ProcessResult a = Run(play);
    const ProcessResult b = Run(checked);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.out << b.err;
    // The checks only watch: the same game, the same table, and one line more.
    ASSERT_TRUE(b.out.starts_with(a.out)) << b.out;
    // Cutting off the first run's whole output leaves just what --check added. The cut relies on
    // the assertion above, which stops the test when the tables differ.
    const std::string line = b.out.substr(a.out.size());
    EXPECT_TRUE(line.starts_with("check: ")) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(Field(line, "faults"), 0) << line;
    EXPECT_EQ(Field(line, "minutes"), 24);
    EXPECT_EQ(Field(line, "away_minutes"), 3);  // the run ends before the second time away
    // One check for each minute played: 24 minutes less the 3 away.
    EXPECT_EQ(Field(line, "checks"), 21);
    EXPECT_GE(Field(line, "trips"), 2);
    EXPECT_GT(Field(line, "minigames"), 0);
    EXPECT_GT(Field(line, "offline"), 0);
    EXPECT_GT(Field(line, "ads"), 0);
    // Both trips paid and the report says so.
    EXPECT_EQ(a.out.find("mini-games 0 "), std::string::npos) << a.out;
}

// A value written with --set is in force for the whole run, the table's heading names it, and a
// return to the tower (from time away) keeps it: a cheaper step buys more floors in the same time.
TEST_F(SimulateProgram, SetValuesAreNamedInTheHeadingAndHoldForTheWholeRun) {
    const std::string tenfold = home.Path() + "/ten.csv", twofold = home.Path() + "/two.csv";
    // Leaving every six minutes for two gives returns at minutes 8, 14, 20 and 26, so the set
    // values have to outlast four of them.
    const std::vector<std::string> play = {"--hours", "0.5", "--away", "2/0.1"};
    std::vector<std::string> cheaper = play;
    cheaper.insert(cheaper.end(), {"--set", "ShaftManager.newShaftCostMultiplayer=2", "--set",
                                   "ShaftManager.ElevetorScaleFactor=4.5", "--csv", twofold});
    std::vector<std::string> plain = play;
    plain.insert(plain.end(), {"--csv", tenfold});
    const ProcessResult a = Run(plain), b = Run(cheaper);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // The heading is the first line of the output. Its dt is the default 1/60 s in six significant
    // digits, and the sets follow at the end in the order they were given.
    EXPECT_EQ(a.out.substr(0, a.out.find('\n')),
              "Simulated 0.5 h, strategy payback, seed 1, dt 0.0166667 s, away 2 min every 0.1 h");
    EXPECT_EQ(b.out.substr(0, b.out.find('\n')),
              "Simulated 0.5 h, strategy payback, seed 1, dt 0.0166667 s, away 2 min every 0.1 h, set "
              "ShaftManager.newShaftCostMultiplayer=2, set ShaftManager.ElevetorScaleFactor=4.5");
    // Reads the floors column, the third, from each minute's line. In "12,350,2,9" the second
    // comma is at index 6, the text after it is "2,9", and stoi stops at the next comma and gives
    // 2. The header is read first and dropped, so index 0 is minute 1.
    auto floorsEachMinute = [](const std::string& path) {
        std::ifstream in(path);
        std::string line;
        std::vector<int> floors;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const size_t comma = line.find(',', line.find(',') + 1);
            floors.push_back(std::stoi(line.substr(comma + 1)));
        }
        return floors;
    };
    const std::vector<int> ten = floorsEachMinute(tenfold), two = floorsEachMinute(twofold);
    // The sizes are asserted because index 26 is read below.
    ASSERT_EQ(ten.size(), 30u);
    ASSERT_EQ(two.size(), 30u);
    // After the last return (minute 26) the cheaper tower still grows faster than the tenfold one.
    EXPECT_GT(two.back(), ten.back());
    // Comparing only the final floors could pass on a lead won early in the run. The gain from
    // index 26, minute 27, on must be larger too, which shows that the set values still hold after
    // the last return.
    EXPECT_GT(two.back() - two[26], ten.back() - ten[26]);
}

// Gold is a double: a starting wallet beyond the float range is played as written.
TEST_F(SimulateProgram, ASetWalletBeyondTheFloatRangeIsPlayedAsWritten) {
    // A float ends near 3.4e38, so 1e39 would not survive a pass through one. Nothing is bought,
    // and doubles of this size lie about 1.5e23 apart, so the cooks' few coins leave no mark on
    // the wallet.
    const ProcessResult r = Run({"--hours", "0.05", "--strategy", "none", "--set", "GoldManager.testGold=1e39"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(", wallet 1e+39\n"), std::string::npos) << r.out;
}

TEST_F(SimulateProgram, ASetTheTowerRefusesExitsTwoWithOneLine) {
    // These sets are well formed, so most of them can be refused only once there is a tower to
    // look in. A class without an index means its first instance, hence Nobody[0] in the message.
    // The range depends on the field: 1e39 is too large for Elevetor.speed, while testGold took it
    // in the test above and refuses 1e309.
    struct Case {
        std::string set, error;
    } const cases[] = {
        {"Nobody.x=1", "pizza-tower simulate: --set Nobody.x=1: no live instance Nobody[0]\n"},
        {"Shaft[3].newFloorCost=1",
         "pizza-tower simulate: --set Shaft[3].newFloorCost=1: no live instance Shaft[3] "
         "(there are 1)\n"},
        {"ShaftManager.nothing=1",
         "pizza-tower simulate: --set ShaftManager.nothing=1: ShaftManager has no field "
         "'nothing'\n"},
        {"ShaftManager.TowerComplete=true",
         "pizza-tower simulate: --set ShaftManager.TowerComplete=true: ShaftManager[0].TowerComplete is read-only\n"},
        {"ShaftManager.Shafts.Count=3",
         "pizza-tower simulate: --set ShaftManager.Shafts.Count=3: ShaftManager[0].Shafts.Count is read-only\n"},
        {"ShaftManager.newShaftCostMultiplayer=eight",
         "pizza-tower simulate: --set ShaftManager.newShaftCostMultiplayer=eight: cannot write 'eight' into "
         "ShaftManager[0].newShaftCostMultiplayer (int)\n"},
        {"ShaftManager.newShaftCostMultiplayer=1.5",
         "pizza-tower simulate: --set ShaftManager.newShaftCostMultiplayer=1.5: cannot write '1.5' into "
         "ShaftManager[0].newShaftCostMultiplayer (int)\n"},
        {"Elevetor.speed=1e39", "pizza-tower simulate: --set Elevetor.speed=1e39: number out of range: 1e39\n"},
        {"GoldManager.testGold=1e309",
         "pizza-tower simulate: --set GoldManager.testGold=1e309: number out of range: 1e309\n"},
    };
    for (const Case& c : cases) {
        // A valid set comes first, so the error must name the one that failed. The empty output
        // shows that no table is printed when any set is refused.
        const ProcessResult r =
            Run({"--hours", "0.1", "--set", "ShaftManager.newShaftCostMultiplayer=8", "--set", c.set});
        EXPECT_EQ(r.exitCode, 2) << c.set;
        EXPECT_EQ(r.out, "") << c.set;
        EXPECT_EQ(r.err, c.error);
    }
}

TEST_F(SimulateProgram, BadArgumentsExitTwoWithOneLine) {
    // The first list spells out its type because bare braces alone would give the loop nothing to
    // deduce it from. The cases are a bad value, the missing hours and a chart path that cannot be
    // written.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--hours", "abc"},
                                                 {"--strategy", "payback"},
                                                 {"--hours", "1", "--plot", "/nonexistent-dir/x.svg"}}) {
        const ProcessResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        // This holds for the chart case as well: a path that cannot be written is reported without
        // any table on standard output.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("pizza-tower simulate: ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
