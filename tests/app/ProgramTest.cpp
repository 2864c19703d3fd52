// Tests of the program as a player or a script starts it: exits, messages, and the store across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"

namespace {

// Runs the program as a child process, feeds it command lines on standard input or from a script
// file, and checks its exit code, both output streams and the files it leaves. Headless adds the
// headless flag and a data directory to the arguments and hands them to Run, which passes the
// scratch directory on to the process runner. Successive Headless calls within one test share that
// data directory, so a later run reads what an earlier one saved. Exit code 2 is expected both for
// a refused start and for a script that fails midway.
class ProgramTest : public ::testing::Test {
protected:
    ProcessResult Run(std::vector<std::string> args, const std::string& input = "") {
        return ProcessRunner::Run(args, input, home.Path());
    }
    ProcessResult Headless(const std::string& input, std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--headless", "--data-dir", Data()};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args, input);
    }
    std::string Data() const { return home.Path() + "/data"; }

    // GoogleTest builds a new fixture for each test, so no store carries over from one test to the
    // next.
    ScratchDir home;
};

TEST_F(ProgramTest, HelpPrintsUsageAndNothingElse) {
    const ProcessResult r = Run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("usage: pizza-tower [--headless]")) << r.out;
    EXPECT_NE(r.out.find("--safe-area X,Y,W,H"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(ProgramTest, RefusesToStartWithOneLineOnStandardError) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // A plain file where a directory is needed, and below it a directory where a script is needed.
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // child starts.
    std::ofstream(home.Path() + "/file") << "x";
    std::filesystem::create_directory(home.Path() + "/dir");
    // Without a display the window cannot open: the player is told, rather than left with an
    // invisible game. The child inherits this process's environment.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const Case cases[] = {
        {{}, "pizza-tower: no display to open the window on; run with --headless\n"},
        {{"--seed", "1"}, "pizza-tower: no display to open the window on; run with --headless\n"},
        {{"--headless", "--speed", "2"}, "pizza-tower: unknown option '--speed' (see --help)\n"},
        {{"--headless", "--dt"}, "pizza-tower: --dt needs a value\n"},
        {{"--headless", "--dt", "0"}, "pizza-tower: --dt: '0' is not a number of seconds above 0 and at most 1\n"},
        {{"--headless", "--data-dir", home.Path() + "/file"},
         "pizza-tower: --data-dir " + home.Path() + "/file is not a directory\n"},
        {{"--headless", "--data-dir", home.Path() + "/file/below"},
         "pizza-tower: cannot create the data directory " + home.Path() + "/file/below: Not a directory\n"},
        {{"--headless", "--data-dir", home.Path() + "/d", "--script", home.Path() + "/missing.txt"},
         "pizza-tower: cannot read the script " + home.Path() + "/missing.txt: No such file or directory\n"},
        {{"--headless", "--data-dir", home.Path() + "/d", "--script", home.Path() + "/dir"},
         "pizza-tower: the script " + home.Path() + "/dir is a directory\n"},
    };
    for (const Case& c : cases) {
        // Had the game started, this command would have printed the scene number, so empty output
        // shows that it never ran.
        const ProcessResult r = Run(c.args, "scene\n");
        EXPECT_EQ(r.exitCode, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "") << c.err;
    }
    // Nothing was started, so no store was made either.
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/d"));
}

TEST_F(ProgramTest, ReadsStandardInputAndStopsAtQuit) {
    // The bogus line would end the run with exit code 2 if it were carried out; exit code 0 shows
    // that nothing after quit is.
    const ProcessResult r = Headless("scene\nquit\nbogus\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0\n");
    EXPECT_TRUE(std::filesystem::exists(Data() + "/settings.db"));
}

TEST_F(ProgramTest, ACommandErrorShutsDownSavesAndExitsTwo) {
    const ProcessResult first =
        Headless("store set kept string \"still here\"\n\n# two lines on\nscene\nbogus 1\nscene\n");
    EXPECT_EQ(first.exitCode, 2);
    EXPECT_EQ(first.out, "0\n");
    EXPECT_TRUE(ProcessRunner::HasLine(first.err, "error: line 5: unknown command 'bogus'")) << first.err;

    // A new process on the same data directory, so the value can only come from what the failed
    // run saved.
    const ProcessResult second = Headless("store get kept\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "still here\n");
}

// A script line has a stated limit: an endless one (/dev/zero) is an error naming its line, not
// all the memory there is, and the game shuts down as after any other error.
TEST_F(ProgramTest, AScriptLineBeyondTheLimitIsAnErrorNamingItsLine) {
    const ProcessResult zero = Headless("", {"--script", "/dev/zero"});
    EXPECT_EQ(zero.exitCode, 2);
    EXPECT_TRUE(ProcessRunner::HasLine(zero.err, "error: line 1: the line is longer than 1048576 bytes")) << zero.err;

    const std::string script = home.Path() + "/long.txt";
    std::ofstream(script) << "store set kept int 7\n"
                          << std::string(1 << 20, '#') << "\n"
                          << std::string((1 << 20) + 1, '#') << "\nscene\n";
    const ProcessResult longLine = Headless("", {"--script", script});
    EXPECT_EQ(longLine.exitCode, 2);
    EXPECT_EQ(longLine.out, "");
    EXPECT_TRUE(ProcessRunner::HasLine(longLine.err, "error: line 3: the line is longer than 1048576 bytes"))
        << longLine.err;
    EXPECT_EQ(Headless("store get kept\n").out, "7\n");
}

TEST_F(ProgramTest, TheEndOfTheScriptSavesTheStoreForTheNextRun) {
    std::ofstream(home.Path() + "/first.txt") << "store set n int 41\nstore set f float 0.25\n";
    ASSERT_EQ(Headless("", {"--script", home.Path() + "/first.txt"}).exitCode, 0);
    const ProcessResult second = Headless("store get n\nstore get f\n");
    EXPECT_EQ(second.out, "41\n0.25\n") << second.err;
}

TEST_F(ProgramTest, UsesThePlayersDataDirectoryByDefault) {
    // Calls Run directly, because Headless would add a --data-dir and hide the default.
    const ProcessResult r = Run({"--headless"}, "store set k string v\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/xdg/pizza-tower/settings.db"));
}

TEST_F(ProgramTest, SameSeedAndClockGiveTheSameRun) {
    const std::string script = "seconds 30\ndump\nclock get\n";
    const ProcessResult a = Headless(script, {"--seed", "5", "--clock", "2024-05-01T10:00:00"});
    // The second run needs its own directory: in the first one it would load the store saved by
    // run a and no longer start from the same state.
    ScratchDir other;
    const ProcessResult b = ProcessRunner::Run(
        {"--headless", "--data-dir", other.Path() + "/data", "--seed", "5", "--clock", "2024-05-01T10:00:00"}, script,
        other.Path());
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // The simulated clock moves with game time: 10:00:00 plus 30 seconds. The leading newline
    // requires the time to stand on a line of its own.
    EXPECT_TRUE(a.out.ends_with("\n2024-05-01T10:00:30\n")) << a.out;
}

}  // namespace
