// A FIFO, a link or a directory where the store or its lock should be: every command that opens the store ends in
// seconds, with one line, instead of waiting forever on a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

struct Command {
    // Also the key by which the test picks the expected outcome, so a renamed command would be
    // held to the import's.
    const char* name;
    std::vector<std::string> args;  // "DATA" and "FILE" stand for the data directory and a save file
};

struct Outcome {
    int exitCode;
    // An empty string means no particular line is expected: the search for it succeeds at once and
    // the count of mentions is skipped.
    const char* line;  // found in standard error
};

struct NotAFile {
    const char* name;
    const char* path;  // under the data directory
    // Runs after the seeded store exists and whatever stood at the path was removed, since mkfifo,
    // for one, fails on an existing name.
    std::function<void(const std::string& path)> make;
    Outcome game, simulation, exported, imported;
};

TEST(NotAFileTest, EveryCommandEndsWithOneLine) {
    // The assertion returns from this lambda only: a failed mkfifo marks the test as failed, but
    // the loop goes on.
    const auto fifo = [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); };
    const auto link = [](const std::string& p) { fs::create_symlink("/dev/null", p); };
    const auto directory = [](const std::string& p) { fs::create_directory(p); };
    // Each case ends with four outcomes in the order game, simulation, export, import. With a FIFO
    // at the store, the game is expected to move it aside and exit with 0, while the export
    // reports it and exits with 2.
    const NotAFile cases[] = {
        {"FIFO at the store",
         "settings.db",
         fifo,
         {0, "settings.db is a FIFO; moved it to"},
         {0, "settings.db is a FIFO; moved it to"},
         {2, "settings.db is a FIFO"},
         {0, "settings.db is a FIFO; moved it to"}},
        {"FIFO at the log",
         "settings.db-wal",
         fifo,
         {0, "settings.db-wal is a FIFO; moved it to"},
         {0, "settings.db-wal is a FIFO; moved it to"},
         {2, "settings.db-wal is a FIFO"},
         {2, "cannot read the current game: "}},
        {"FIFO at the lock",
         "settings.lock",
         fifo,
         {2, "settings.lock is a FIFO, not a lock file; remove it"},
         {2, "settings.lock is a FIFO, not a lock file; remove it"},
         {0, ""},
         {2, "settings.lock is a FIFO, not a lock file; remove it"}},
        {"link at the lock",
         "settings.lock",
         link,
         {2, "settings.lock is a symbolic link, not a lock file"},
         {2, "settings.lock is a symbolic link, not a lock file"},
         {0, ""},
         {2, "settings.lock is a symbolic link, not a lock file"}},
        {"directory at the lock",
         "settings.lock",
         directory,
         {2, "settings.lock is a directory, not a lock file"},
         {2, "settings.lock is a directory, not a lock file"},
         {0, ""},
         {2, "settings.lock is a directory, not a lock file"}},
    };
    const Command commands[] = {
        {"game", {"--headless", "--data-dir", "DATA", "--seed", "1"}},
        {"simulation", {"simulate", "--hours", "0.01", "--data-dir", "DATA"}},
        {"export", {"saves", "--data-dir", "DATA", "export", "FILE.out"}},
        {"import", {"saves", "--data-dir", "DATA", "import", "FILE"}},
    };
    int tried = 0, ended = 0;
    for (const NotAFile& c : cases) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + command.name);
            ScratchDir dir;
            const std::string data = dir.Path() + "/data";
            // A normal run first creates a real store, so the odd file is the one thing out of
            // place when the command starts.
            const ProcessResult seeded = ProcessRunner::Run(
                {"--headless", "--data-dir", data, "--seed", "1"},
                "store set START_FIRST_TIME string 1\nstore set Gold float 4321\nstore save\n", dir.Path());
            ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
            const std::string save = dir.Path() + "/save.txt";
            std::ofstream(save) << "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\n";
            // Removing a path that does not exist is no error here, so it does not matter whether
            // the seeding run left a log behind.
            fs::remove(data + "/" + c.path);
            c.make(data + "/" + c.path);

            std::vector<std::string> args = command.args;
            // Only whole arguments are replaced, which is why "FILE.out" needs a branch of its
            // own.
            for (std::string& a : args)
                a = a == "DATA" ? data : a == "FILE" ? save : a == "FILE.out" ? save + ".out" : a;
            const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
            // Started in the background so that the wait can have a limit. Standard input is
            // /dev/null, so the game gets an empty script; if the assertion below leaves the test,
            // the destructor kills the child.
            ChildProcess run(args, out, err);
            ++tried;
            ASSERT_TRUE(run.WaitFor(20'000)) << "still running: it hangs";
            ++ended;
            // Matched by name, with the import's outcome as the fallback, so a fifth command needs
            // its own branch and its own field in NotAFile.
            const Outcome& want = command.name == std::string("game")         ? c.game
                                  : command.name == std::string("simulation") ? c.simulation
                                  : command.name == std::string("export")     ? c.exported
                                                                              : c.imported;
            const std::string errText = ProcessRunner::ReadFile(err);
            // WaitFor has already collected the child, so this returns the stored status without
            // blocking.
            EXPECT_EQ(run.Wait(), want.exitCode) << errText;
            EXPECT_NE(errText.find(want.line), std::string::npos) << errText;
            // The one line the case is about, whatever else the game logs.
            size_t mentions = 0;
            // Counts lines, not occurrences: after a hit the search resumes at the next line
            // break, so a line naming settings.lock twice counts once. If the last line has no
            // line break, the search starts at npos, finds nothing and ends the loop.
            for (size_t at = errText.find(c.path); *want.line && at != std::string::npos;
                 at = errText.find(c.path, errText.find('\n', at)))
                ++mentions;
            // The path must be on exactly one line even where the expected text leaves it out, as
            // for the import with a FIFO at the log.
            if (*want.line) {
                EXPECT_EQ(mentions, 1u) << errText;
            }
        }
    }
    // Reached only when no assertion in the loop body has failed, so both counts are then 20: five
    // cases times four commands.
    std::printf(
        "not a file: %d commands tried on %zu kinds of non-file, %d ended by themselves within 20 s, none hung\n",
        tried, std::size(cases), ended);
}

}  // namespace
