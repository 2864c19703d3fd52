// Malformed command lines and scripts given to the real binary: one clear line on standard error and exit 2, never a
// crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"

namespace {

// One command line and the error it must give. The text is compared whole, so an extra line or a
// missing final newline fails the case.
struct BadArgs {
    std::vector<std::string> args;
    std::string err;  // the whole of standard error
};

class BadInputTest : public ::testing::Test {
protected:
    // Every run within a test shares the same home directory, while the next test gets a new
    // fixture and with it a new one.
    ProcessResult Run(std::vector<std::string> args, const std::string& input = "scene\n") {
        return ProcessRunner::Run(args, input, home.Path());
    }
    ScratchDir home;
};

TEST_F(BadInputTest, MalformedOptionsGiveOneLineAndExitTwo) {
    const std::string p = "pizza-tower: ";
    // Many values sit just past a limit or fail for one reason only. 18446744073709551616 is 2^64,
    // one more than 64 bits hold. 1e-60 and 1e40 are ordinary doubles but too small and too large
    // for a float. 2024-02-30 has the right shape but is no real day. `-1` after --seed is read as
    // its value, not as another option. /dev/null exists but is no directory, and its message has
    // neither the colon nor the quotes of the empty path's.
    const BadArgs cases[] = {
        {{"--headless", "-x"}, p + "unknown option '-x' (see --help)\n"},
        {{"--headless", "--seed=1"}, p + "unknown option '--seed=1' (see --help)\n"},
        {{"--headless", ""}, p + "unknown option '' (see --help)\n"},
        {{"--headless", "--seed", "-1"}, p + "--seed: '-1' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--seed", "18446744073709551616"},
         p + "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--seed", "1e3"}, p + "--seed: '1e3' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--seed", " 7"}, p + "--seed: ' 7' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--dt", "nan"}, p + "--dt: 'nan' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "inf"}, p + "--dt: 'inf' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "1e-60"}, p + "--dt: '1e-60' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "1e40"}, p + "--dt: '1e40' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "-0.1"}, p + "--dt: '-0.1' is not a number of seconds above 0 and at most 1\n"},
        // Past a second: the clock wrapped to the year -290252, the drawer's frame count overflowed.
        {{"--headless", "--dt", "1e30"}, p + "--dt: '1e30' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "1e9"}, p + "--dt: '1e9' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "1.001"}, p + "--dt: '1.001' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--dt", "0.1s"}, p + "--dt: '0.1s' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--clock", "2024-13-01T00:00:00"},
         p + "--clock: '2024-13-01T00:00:00' is not a local time YYYY-MM-DDTHH:MM:SS\n"},
        {{"--headless", "--clock", "2024-02-30T00:00:00"},
         p + "--clock: '2024-02-30T00:00:00' is not a local time YYYY-MM-DDTHH:MM:SS\n"},
        {{"--headless", "--clock", "yesterday"}, p + "--clock: 'yesterday' is not a local time YYYY-MM-DDTHH:MM:SS\n"},
        {{"--headless", "--screen", "0x10"},
         p + "--screen: '0x10' is not a screen size WxH in pixels, such as 1080x1920\n"},
        {{"--headless", "--screen", "10x"},
         p + "--screen: '10x' is not a screen size WxH in pixels, such as 1080x1920\n"},
        {{"--headless", "--screen", "100001x10"}, p + "--screen: '100001x10' is larger than 16384 pixels a side\n"},
        {{"--headless", "--safe-area", "1,2,3"}, p + "--safe-area: '1,2,3' is not a rectangle X,Y,W,H in pixels\n"},
        {{"--headless", "--safe-area", "0,0,nan,10"},
         p + "--safe-area: '0,0,nan,10' is not a rectangle X,Y,W,H in pixels\n"},
        {{"--headless", "--ads", "FILL"}, p + "--ads: 'FILL' is not fill or empty\n"},
        {{"--headless", "--data-dir", ""}, p + "--data-dir: '' is not a directory\n"},
        {{"--headless", "--script", ""}, p + "--script: '' is not a file\n"},
        {{"--headless", "--script"}, p + "--script needs a value\n"},
        {{"--headless", "--data-dir", "/dev/null"}, p + "--data-dir /dev/null is not a directory\n"},
        // Control bytes in an argument are shown escaped, so the message stays one line.
        {{"--headless", "--x\ny"}, p + "unknown option '--x\\x0ay' (see --help)\n"},
        {{"--headless", "--seed", "1\n2\x7f"},
         p + "--seed: '1\\x0a2\\x7f' is not a whole number from 0 to 18446744073709551615\n"},
    };
    for (const BadArgs& c : cases) {
        const ProcessResult r = Run(c.args);
        // The expected message labels a failure, since it names the option and value at fault.
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        // The default input holds a `scene` command, so an empty standard output also shows that
        // no script output came before the refusal.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(BadInputTest, UnreadableScriptIsRefusedBeforeAnythingStarts) {
    const std::string script = home.Path() + "/locked.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mode changes.
    std::ofstream(script) << "scene\n";
    // Mode 0 takes read permission even from the owner. Root ignores it, hence the skip below.
    chmod(script.c_str(), 0);
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which reads any file";
    // The data directory does not exist yet and comes before the script on the command line. Its
    // absence afterwards shows that the script was tried before the directory was made.
    const ProcessResult r = Run({"--headless", "--data-dir", home.Path() + "/d", "--script", script});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "pizza-tower: cannot read the script " + script + ": Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/d"));
}

// Scripts a fuzzer would write: binary bytes, a NUL, a line of a megabyte, an unclosed quote,
// huge counts. Each stops at its line with one error line, after a clean shutdown.
TEST_F(BadInputTest, BrokenScriptLinesStopAtTheirLine) {
    // All the cases use one data directory, so each run after the first opens what the earlier
    // ones left there.
    const std::string data = home.Path() + "/data";
    const std::string cases[] = {
        std::string("\x01\xff\xfe garbage\n", 12),
        std::string("scene\nget\0Gold\n", 16),
        std::string(1 << 20, 'a') + "\n",
        "get \"GoldManager.CurrentGold\n",
        "frames 99999999999999999999\n",
        "seconds -1\n",
        "until GoldManager.CurrentGold < 0 max 1e30\n",
        "call GoldManager.AddGold nan\n",
        "store set Gold float 1e999\n",
        "clock advance 1e300\n",
        "get ShaftManager.Shafts[4294967296]\n",
    };
    for (const std::string& input : cases) {
        // The script arrives on standard input, as no --script is given. Seed and clock are fixed
        // so that a failing case can be repeated.
        const ProcessResult r =
            Run({"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-01T12:00:00"}, input);
        // Failure messages quote at most 40 bytes, or the megabyte line would be printed whole.
        const std::string shown = input.substr(0, 40);
        EXPECT_EQ(r.exitCode, 2) << shown << "\n" << r.err;
        // Exactly one line, and it names the line of the script.
        ASSERT_FALSE(r.err.empty()) << shown;
        // The first newline must be the last character, which means exactly one line. The check
        // for empty text has to come first: with nothing in it, find gives npos and size() - 1
        // wraps to the same value, so this comparison would pass.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown << "\n" << r.err;
        // Only the prefix is compared, so the line number itself and the wording after it are free
        // to vary.
        EXPECT_TRUE(r.err.starts_with("error: line ")) << shown << "\n" << r.err;
    }
}

}  // namespace
