// Stored values that parse but that no play can produce, given to the real binary: each is refused with one line naming
// its key, and the economy starts from what an absent value gives.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "platform/SqliteStoreBackend.h"
#include "platform/StoredValue.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

// Splits text at its newlines and drops them. A final newline adds no empty last entry and empty
// text gives an empty vector, but a blank line in the middle is kept and so shows up as a
// difference.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class AbsurdValuesTest : public ::testing::Test {
protected:
    std::string Data() const { return home.Path() + "/data"; }

    // Writes the store file as a game would have left it.
    void Plant(const StoredValues& values) {
        // The backend is local to this call, so it is destroyed before the test starts the game's
        // process on the same directory. The values loaded into `old` are not used; what is
        // committed comes from `values` alone.
        pt::SqliteStoreBackend backend(Data());
        StoredValues old;
        std::string error;
        ASSERT_TRUE(backend.Load(old, error)) << error;
        ASSERT_TRUE(backend.Commit(values, {}, true, error)) << error;
    }
    // Opens a new backend on the directory each time, so the result is what the finished process
    // left on disk and nothing remembered from Plant.
    StoredValues Stored() {
        pt::SqliteStoreBackend backend(Data());
        StoredValues values;
        std::string error;
        EXPECT_TRUE(backend.Load(values, error)) << error;
        return values;
    }
    // Starts the game on the planted store and runs `script` once the loading screen closed.
    ProcessResult Play(const std::string& script) {
        // The fixed seed, clock and step keep the expected figures the same from run to run. With
        // a step of 0.05, one second of play is 20 steps.
        return ProcessRunner::Run(
            {"--headless", "--data-dir", Data(), "--seed", "3", "--clock", "2024-03-01T12:00:00", "--dt", "0.05"},
            "until GameDataManager.GameIsStarted == true max 30\n" + script, home.Path());
    }

    ScratchDir home;
};

struct StartCase {
    const char* name;
    StoredValues planted;  // beside a returning player's "START_FIRST_TIME"
    std::string script;
    std::vector<std::string> out;  // what the script prints, after the line of `until`
    std::vector<std::string> err;  // standard error, line by line
};

TEST_F(AbsurdValuesTest, AbsurdStoredValuesNeverReachTheEconomy) {
    // emplace leaves a key that is already present, so a case's own SHAFT0, such as the one with
    // NaN, wins over the sound record added here. Cases without their own get the sound one, which
    // keeps the game's line about a first floor without a record out of their expected errors.
    const auto returning = [](StoredValues v) {
        v.emplace("START_FIRST_TIME", StoredValue::Text("1"));
        v.emplace("SHAFT0", StoredValue::Text("10_5_1_12_0_2_1_12_12"));
        return v;
    };
    // Shared by the five elevator cases. The line names the key and not the field, so it is the
    // same whether the speed or the level is at fault.
    const std::vector<std::string> damagedElevator = {
        "game: record under Elevetor is damaged; the elevator starts from level 1"};
    const std::string elevatorState = "get ElevatorUpgrade.CurrentLevel\nget Elevetor.speed\nget Elevetor.chefs\n";
    // Level 1, speed 3 and a single delivery man: the record is dropped whole, not mended field by
    // field. A planted level of 100001 beside a usable speed of 3 still gives all the starting
    // values.
    const std::vector<std::string> freshElevator = {"1", "3", "[Delivery_Man[0]]"};
    // A refusal touches only its own key: in the first case the floor falls back to a capacity of
    // 12 while the stored 5000 gold is kept and grows to 5024. Where a value has the wrong kind,
    // numbers are converted and texts are not: an int Gold of 5000 reads as 5000, while the text
    // "5000" gives the default 200. The negative spend runs three commands but prints two lines,
    // because only the first call prints a result; both refusals appear on standard error.
    const StartCase cases[] = {
        {"a floor record whose capacity is NaN",
         returning({{"Gold", StoredValue::Float(5000)}, {"SHAFT0", StoredValue::Text("10_5_1_NaN_0_2_1_12_12")}}),
         "seconds 20\nget Shaft[0].chefPrefab1.CollectCapacity\nget GoldManager.CurrentGold\n",
         {"12", "5024"},
         // The first line is the game's own for a first floor without a record.
         {">>>>>>>>>>>", "game: record under SHAFT0 is damaged; the floor starts as if it had none"}},
        {"an elevator speed of NaN", returning({{"Elevetor", StoredValue::Text("0.5_1_1_304_NaN_1_0_2_627")}}),
         elevatorState, freshElevator, damagedElevator},
        {"an elevator speed of -3", returning({{"Elevetor", StoredValue::Text("0.5_1_1_304_-3_1_0_2_627")}}),
         elevatorState, freshElevator, damagedElevator},
        {"an elevator speed of 0", returning({{"Elevetor", StoredValue::Text("0.5_1_1_304_0_1_0_2_627")}}),
         elevatorState, freshElevator, damagedElevator},
        {"an elevator level that would start 71 million men",
         returning({{"Elevetor", StoredValue::Text("0.5_1_2147483647_304_3_1_0_2147483647_627")}}), elevatorState,
         freshElevator, damagedElevator},
        {"an elevator level just beyond play",
         returning({{"Elevetor", StoredValue::Text("0.5_1_1_304_3_1_0_100001_627")}}), elevatorState, freshElevator,
         damagedElevator},
        {"a negative price basis on a bought floor",
         returning({{"SHAFTS_COUNT", StoredValue::Int(2)}, {"SHAFT1", StoredValue::Text("10_5_1_12_0_2_1_-12_12")}}),
         "get Shaft[1].OldFloorCost\nget ShaftUpgrade[1].UpgradeCost\n",
         {"1000", "1166"},
         {"game: record under SHAFT1 is damaged; the floor starts as if it had none"}},
        {"the lowest 64-bit price basis",
         returning({{"SHAFTS_COUNT", StoredValue::Int(2)},
                    {"SHAFT1", StoredValue::Text("10_5_1_12_0_2_1_-9223372036854775808_12")}}),
         "get Shaft[1].OldFloorCost\n",
         {"1000"},
         {"game: record under SHAFT1 is damaged; the floor starts as if it had none"}},
        {"a NaN wallet",
         returning({{"Gold", StoredValue::Float(std::nanf(""))}}),
         "get GoldManager.CurrentGold\n",
         {"200"},
         {"game: the stored Gold NaN is not a usable amount; starting from 200"}},
        {"an infinite wallet",
         returning({{"Gold", StoredValue::Float(INFINITY)}}),
         "get GoldManager.CurrentGold\n",
         {"200"},
         {"game: the stored Gold Infinity is not a usable amount; starting from 200"}},
        {"a wallet of minus infinity",
         returning({{"Gold", StoredValue::Float(-INFINITY)}}),
         "get GoldManager.CurrentGold\n",
         {"200"},
         {"game: the stored Gold -Infinity is not a usable amount; starting from 200"}},
        {"a wallet in debt",
         returning({{"Gold", StoredValue::Float(-5)}}),
         "get GoldManager.CurrentGold\n",
         {"200"},
         {"game: the stored Gold -5 is not a usable amount; starting from 200"}},
        {"a negative spend",
         returning({{"Gold", StoredValue::Float(1000)}}),
         "call GoldManager.RemoveGold -5000\ncall GoldManager.RemoveGoldWithoutSave -1\nget GoldManager.CurrentGold\n",
         {"false", "1000"},
         {"game: RemoveGold of -5000 refused: not a price", "game: RemoveGold of -1 refused: not a price"}},
        {"START_FIRST_TIME kept as an int on a three-floor save",
         {{"START_FIRST_TIME", StoredValue::Int(1)},
          {"SHAFTS_COUNT", StoredValue::Int(3)},
          {"TOTAL_BOOSTING", StoredValue::Int(40)},
          {"TOTAL_OFFLINE", StoredValue::Int(100)}},
         "get GameDataManager.GameFirstTime\nget ShaftManager.shafts\nstore get TOTAL_BOOSTING\nstore get "
         "TOTAL_OFFLINE\n",
         {"false", "[Shaft[0], Shaft[1], Shaft[2]]", "40", "100"},
         {"store: \"START_FIRST_TIME\" is kept as int but read as text; reading the default", ">>>>>>>>>>>"}},
        {"Gold kept as an int",
         returning({{"Gold", StoredValue::Int(5000)}}),
         "get GoldManager.CurrentGold\n",
         {"5000"},
         {"store: \"Gold\" is kept as int but read as float; reading it as 5000"}},
        {"Gold kept as a text",
         returning({{"Gold", StoredValue::Text("5000")}}),
         "get GoldManager.CurrentGold\n",
         {"200"},
         {"store: \"Gold\" is kept as text but read as float; reading the default"}},
        // The main display reads it every frame; the line comes once.
        {"TOTAL_OFFLINE kept as a float",
         returning({{"TOTAL_OFFLINE", StoredValue::Float(120)}}),
         "seconds 2\nget UIManager.TotalOffline.text\n",
         {"60/min"},  // 120 pays 1 gold a second
         {"store: \"TOTAL_OFFLINE\" is kept as float but read as int; reading it as 120"}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one data directory, and the game may have saved into it during the run
        // before, so the store is written anew for each case.
        Plant(c.planted);
        const ProcessResult r = Play(c.script);
        // A refused value is not a failed run: the game must still play the script to its end and
        // exit with 0.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> out = Lines(r.out);
        ASSERT_FALSE(out.empty());
        // Removes the line printed by the `until` that Play puts before the script. The check
        // above must come first, since erasing from an empty vector is undefined.
        out.erase(out.begin());
        EXPECT_EQ(out, c.out);
        // Compares all of standard error, in order, so a warning that is repeated or one that is
        // not expected fails the case too.
        EXPECT_EQ(Lines(r.err), c.err);
    }
}

// One file that must be refused. `error` holds only the part that varies; the test adds the
// program's name and the file's path before it and "; nothing was imported" after it.
struct ImportCase {
    const char* name;
    std::string file;
    std::string error;  // after "import: FILE: "
};

TEST_F(AbsurdValuesTest, ImportRefusesAFileThatIsNoGameOrHoldsAbsurdGold) {
    // The store starts with known contents, among them 777 gold, so even a partly applied import
    // would show in the comparison after each case.
    const StoredValues before = {{"START_FIRST_TIME", StoredValue::Text("1")}, {"Gold", StoredValue::Float(777)}};
    const std::string head = "pizza-tower-save 1\n";
    const ImportCase cases[] = {
        {"a key the game never reads", head + "int \"a\" 1\nend 1\n",
         "line 3: the file holds no key the game reads (such as \"Gold\" or \"SHAFTS_COUNT\"): not a saved game"},
        {"no key at all", head + "end 0\n",
         "line 2: the file holds no key the game reads (such as \"Gold\" or \"SHAFTS_COUNT\"): not a saved game"},
        {"a key like the game's", head + "float \"Deposit01\" 5\nfloat \"SHAFT+1\" 5\nend 2\n",
         "line 4: the file holds no key the game reads (such as \"Gold\" or \"SHAFTS_COUNT\"): not a saved game"},
        {"a NaN wallet", head + "float \"Gold\" nan(0x7fc00000)\nstring \"START_FIRST_TIME\" \"1\"\nend 2\n",
         "line 2: the amount of gold under \"Gold\" must be finite and not negative"},
        {"an infinite wallet", head + "float \"Gold\" inf\nend 1\n",
         "line 2: the amount of gold under \"Gold\" must be finite and not negative"},
        {"a wallet in debt", head + "float \"Gold\" -1\nend 1\n",
         "line 2: the amount of gold under \"Gold\" must be finite and not negative"},
        {"an int wallet in debt", head + "int \"Gold\" -1\nend 1\n",
         "line 2: the amount of gold under \"Gold\" must be finite and not negative"},
        {"a counter in debt", head + "float \"Gold\" 5\nfloat \"Deposit3\" -5\nend 2\n",
         "line 3: the amount of gold under \"Deposit3\" must be finite and not negative"},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plant(before);
        const std::string file = home.Path() + "/save.txt";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the import process opens it.
        std::ofstream(file) << c.file;
        const ProcessResult r = ProcessRunner::Run({"saves", "--data-dir", Data(), "import", file}, "", home.Path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "pizza-tower saves: import: " + file + ": " + c.error + "; nothing was imported\n");
        EXPECT_EQ(Stored(), before);
    }
    // A file with the game's keys still comes in whole.
    const std::string file = home.Path() + "/good.txt";
    // The minus sign in "Deposit-1" belongs to the key; its amount is 0, which is allowed because
    // only negative or non-finite amounts are refused. Without this case, an import that refused
    // everything would pass the loop above.
    std::ofstream(file) << head + "float \"Gold\" 5000\nfloat \"Deposit-1\" 0\nend 2\n";
    const ProcessResult r = ProcessRunner::Run({"saves", "--data-dir", Data(), "import", file}, "", home.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Stored().at("Gold"), StoredValue::Float(5000));
}

}  // namespace
