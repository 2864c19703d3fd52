// Runs every driver script in tests/scenarios through the real binary and compares what it prints.
//
// A scenario is NAME.txt, a driver script, and NAME.expected, the transcript it prints with
// --transcript: each command after "> ", then exactly what it printed, so a difference shows
// beside the command that printed it.
// Comment lines at the top of the script may set how it runs:
//   # args: --clock 2024-03-01T12:00:00 --seed 1   options added to the command line
//   # exit: 2                                       the expected exit code (default 0)
//   # stderr: error: line 5: ...                    a line standard error must contain
// Each run gets --headless, --transcript, a fresh empty --data-dir and TZ=UTC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "session/Tokenizer.h"
#include "session/WordParser.h"

namespace {

struct Scenario {
    std::string name;
    std::filesystem::path script;
};

std::vector<Scenario> AllScenarios() {
    std::vector<Scenario> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(PT_SCENARIO_DIR, ec))
        if (entry.path().extension() == ".txt") out.push_back({entry.path().stem().string(), entry.path()});
    std::sort(out.begin(), out.end(), [](const Scenario& a, const Scenario& b) { return a.name < b.name; });
    return out;
}

struct Header {
    std::vector<std::string> args;
    int exitCode = 0;
    std::vector<std::string> stderrLines;
};

// Reads the directives of the comment block at the top of the script.
bool ReadHeader(const std::string& script, Header& header, std::string& error) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line) && line.starts_with("#");) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("# args:")) {
            std::vector<Tokenizer::Word> words;
            if (!Tokenizer::Split(line.substr(7), words, error)) return false;
            for (auto& w : words) header.args.push_back(w.text);
        } else if (line.starts_with("# exit:")) {
            std::string code = line.substr(7);
            code.erase(0, code.find_first_not_of(' '));
            const auto parsed = WordParser::Int32(code);
            if (!parsed) {
                error = "bad '# exit:' line: " + line;
                return false;
            }
            header.exitCode = *parsed;
        } else if (line.starts_with("# stderr: ")) {
            header.stderrLines.push_back(line.substr(10));
        }
    }
    return true;
}

// gtest names a failing case by its parameter: the script's name, not its bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

class ScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ScenarioTest, PrintsWhatIsExpected) {
    const Scenario& scenario = GetParam();
    const std::string script = ProcessRunner::ReadFile(scenario.script.string());
    Header header;
    std::string error;
    ASSERT_TRUE(ReadHeader(script, header, error)) << error;

    ScratchDir home;
    ASSERT_FALSE(home.Path().empty());
    std::vector<std::string> args = {"--headless", "--transcript", "--data-dir", home.Path() + "/data"};
    args.insert(args.end(), header.args.begin(), header.args.end());
    args.insert(args.end(), {"--script", scenario.script.string()});
    const ProcessResult run = ProcessRunner::Run(args, "", home.Path());

    std::filesystem::path expectedPath = scenario.script;
    expectedPath.replace_extension(".expected");
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath << " is missing; the script printed:\n"
                                                       << run.out << "\nand on stderr:\n"
                                                       << run.err;
    EXPECT_EQ(run.out, ProcessRunner::ReadFile(expectedPath.string())) << "stderr:\n" << run.err;
    EXPECT_EQ(run.exitCode, header.exitCode) << "stderr:\n" << run.err;
    for (const std::string& line : header.stderrLines)
        EXPECT_TRUE(ProcessRunner::HasLine(run.err, line)) << "missing on stderr: " << line << "\nstderr:\n" << run.err;
}

std::string NameOf(const ::testing::TestParamInfo<Scenario>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioTest, ::testing::ValuesIn(AllScenarios()), NameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioTest);

}  // namespace
