// The real game at the far ends of its ranges: 200 floors at saturated prices, an elevator at level 5000, a wallet near
// the float limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"

namespace {

// Every interface text in a dump: what the player would read on screen.
void CollectTexts(const nlohmann::json& node, std::vector<std::string>& out) {
    // Parents come before children, in document order. A node that is neither object nor array
    // ends the recursion and adds nothing, so handing the "text" string itself to the nested call
    // does not collect it twice.
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "text" && it->is_string()) out.push_back(it->get<std::string>());
            CollectTexts(*it, out);
        }
    } else if (node.is_array()) {
        for (const auto& item : node) CollectTexts(item, out);
    }
}

struct Extreme {
    const char* name;
    std::string setup;  // store lines before the restart
};

class ExtremesTest : public ::testing::TestWithParam<Extreme> {
protected:
    // GoogleTest builds a new fixture for each case, so no case starts from a store an earlier one
    // left behind.
    ScratchDir home;
};

TEST_P(ExtremesTest, RunsAndShowsEveryFigure) {
    // The setup has to come before the save and restart, so that the game loads the extreme values
    // from its store as it starts instead of meeting them halfway through play.
    const std::string script = "store set START_FIRST_TIME string 1\n" + GetParam().setup +
                               "store save\nrestart\n"
                               "until GameDataManager.GameIsStarted == true max 120\n"
                               "seconds 3\n"
                               "call ShaftUi[0].OpenUpgrade\ncall UpgradeManager.Upgrade\n"
                               "call ElevetorUI.OpenElevatorUpgrade\ncall UpgradeManager.Upgrade\n"
                               "call ShaftUi[0].AddShaft\nseconds 3\n"
                               "get GoldManager.CurrentGold\ndump\n";
    const ProcessResult r = ProcessRunner::Run({"--headless", "--data-dir", home.Path() + "/data", "--seed", "9",
                                                "--clock", "2024-03-01T12:00:00", "--dt", "0.05"},
                                               script, home.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    // The frames `until` ran, the wallet, the dump.
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The checks below pick the wallet and the dump by position. Another printing command in the
    // script would shift them, so this count has to change with it.
    ASSERT_EQ(lines.size(), 3u) << r.out.substr(0, 500);
    // strtof turns a printed "inf" or "nan" into that very value, and also gives infinity for a
    // number too large for a float, so each of them fails here.
    EXPECT_TRUE(std::isfinite(std::strtof(lines[1].c_str(), nullptr))) << lines[1];
    // With exceptions off, malformed JSON comes back as a discarded value, which the next line
    // turns into a test failure.
    const auto dump = nlohmann::json::parse(lines[2], nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    std::vector<std::string> texts;
    CollectTexts(dump, texts);
    // Without a minimum, a dump with no texts would pass the loop below unchecked.
    EXPECT_GT(texts.size(), 10u);
    for (const std::string& t : texts) {
        // The search is by substring and case-sensitive, so an interface text with a word such as
        // "info" would fail too.
        for (const char* bad : {"nan", "NaN", "inf"}) {
            EXPECT_EQ(t.find(bad), std::string::npos) << GetParam().name << ": \"" << t << "\"";
        }
    }
}

// Gives every floor the same record: a count of 200 writes SHAFTS_COUNT 200 and the keys SHAFT0 to
// SHAFT199.
std::string Floors(int count, const std::string& record) {
    std::string s = "store set SHAFTS_COUNT int " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) s += "store set SHAFT" + std::to_string(i) + " string " + record + "\n";
    return s;
}

// The cases are called Case0 to Case3 because GoogleTest allows no spaces in a parameter name; the
// readable name appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremesTest,
    ::testing::Values(Extreme{"two hundred floors at saturated prices",
                              Floors(200, "10_5_1_12_0_2_50_9223372036854775807_3.4e+38") +
                                  "store set Gold float 1e30\n"},
                      Extreme{"elevator at level 5000",
                              "store set Elevetor string 0.5_1_1_304_3_1_0_5000_627\n"
                              "store set Gold float 1e30\n"},
                      Extreme{"wallet near the float limit",
                              "store set Gold float 3.4e38\nstore set TOTAL_OFFLINE int 2147483647\n"
                              "store set TOTAL_BOOSTING int 2147483647\n"},
                      Extreme{"everything at once",
                              Floors(200, "3.4e+38_3.4e+38_1_3.4e+38_3.4e+38_2_50_9223372036854775807_3.4e+38") +
                                  "store set Elevetor string 3.4e+38_3.4e+38_1_3.4e+38_3_1_3.4e+38_5000_627\n"
                                  "store set Gold float 3.4e38\n"}),
    [](const ::testing::TestParamInfo<Extreme>& param) { return "Case" + std::to_string(param.index); });

}  // namespace
