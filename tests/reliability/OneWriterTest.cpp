// Two writers on one store: whoever comes second is refused at once with one line naming the data directory, and the
// store keeps what the first one holds. Reading beside a running game is fine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"
#include "session/StoreLock.h"

namespace {

// True once some process holds an flock on `path` (read from /proc/locks, which takes no
// lock itself: trying the lock to find out could make the holder's own attempt fail).
bool SomeoneHoldsTheLock(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    const std::string inode = ":" + std::to_string(info.st_ino) + " ";
    std::istringstream locks(ProcessRunner::ReadFile("/proc/locks"));
    for (std::string line; std::getline(locks, line);)
        if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
    return false;
}

class OneWriterTest : public ::testing::Test {
public:
    void SetUp() override {
        data = dir.Path() + "/data";
        // A returning player's store with some gold.
        const ProcessResult setup = ProcessRunner::Run(
            {"--headless", "--data-dir", data, "--seed", "1", "--clock", "2024-03-01T12:00:00"},
            "store set START_FIRST_TIME string 1\nstore set Gold float 4321\nstore save\n", dir.Path());
        ASSERT_EQ(setup.exitCode, 0) << setup.err;
        std::ofstream(dir.Path() + "/save.txt") << "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\n";
    }
    std::string Path(const std::string& name) const { return dir.Path() + "/" + name; }

    void TearDown() override {
        if (keepOpen >= 0) close(keepOpen);
    }

    ScratchDir dir;
    std::string data;
    int keepOpen = -1;  // the first game's standard input, held open so it waits for commands
};

// The first writer, kept running until the second has been refused.
struct FirstWriter {
    const char* name;
    // Starts it; null for the test's own lock standing in for a restore or import in progress.
    std::function<std::unique_ptr<ChildProcess>(OneWriterTest&, const std::string& data)> start;
    bool plays = false;  // saves its own values meanwhile
};

struct SecondWriter {
    const char* name;
    std::vector<std::string> args;  // "DATA" and "SAVE" stand for the data directory and a save file
};

std::vector<std::string> Expand(std::vector<std::string> args, const std::string& data, const std::string& save) {
    for (std::string& a : args) a = a == "DATA" ? data : a == "SAVE" ? save : a;
    return args;
}

TEST_F(OneWriterTest, TheSecondWriterIsRefusedAtOnceAndTheStoreKeepsTheFirstOnesValues) {
    const FirstWriter firsts[] = {
        {"headless game",
         [](OneWriterTest& t, const std::string& d) {
             const std::string fifo = t.Path("in");
             unlink(fifo.c_str());
             mkfifo(fifo.c_str(), 0600);
             // Opened for writing only once the child has it open for reading; the child
             // waits on its standard input from then on, holding the store.
             auto child =
                 std::make_unique<ChildProcess>(std::vector<std::string>{"--headless", "--data-dir", d, "--seed", "2"},
                                                t.Path("first.out"), t.Path("first.err"), fifo);
             t.keepOpen = open(fifo.c_str(), O_WRONLY);
             return child;
         }},
        {"simulation",
         [](OneWriterTest& t, const std::string& d) {
             return std::make_unique<ChildProcess>(
                 std::vector<std::string>{"simulate", "--hours", "1000", "--data-dir", d, "--strategy", "none"},
                 t.Path("first.out"), t.Path("first.err"));
         },
         true},
        {"restore or import in progress", nullptr},
    };
    const SecondWriter seconds[] = {
        {"headless game", {"--headless", "--data-dir", "DATA", "--seed", "3"}},
        {"simulation", {"simulate", "--hours", "0.01", "--data-dir", "DATA"}},
        {"import", {"saves", "--data-dir", "DATA", "import", "SAVE"}},
    };
    const std::string lockPath = data + "/" + StoreLock::kFileName;
    int tried = 0, refusals = 0, exports = 0;
    for (const FirstWriter& first : firsts) {
        SCOPED_TRACE(first.name);
        std::unique_ptr<ChildProcess> running;
        std::optional<StoreLock> ownLock;
        if (first.start) {
            running = first.start(*this, data);
        } else {
            std::string error;
            ownLock.emplace(data);
            ASSERT_EQ(ownLock->TryExclusive(error), StoreLock::Result::Held) << error;
        }
        for (int i = 0; i < 3000 && !SomeoneHoldsTheLock(lockPath); ++i) usleep(10'000);
        ASSERT_TRUE(SomeoneHoldsTheLock(lockPath)) << ProcessRunner::ReadFile(Path("first.err"));
        const float goldBefore = ReadStoreFile(data + "/settings.db").Float("Gold");

        for (const SecondWriter& second : seconds) {
            SCOPED_TRACE(second.name);
            ChildProcess refused(Expand(second.args, data, Path("save.txt")), Path("second.out"), Path("second.err"),
                                 "/dev/null");
            // At once: no waiting for the first writer to finish.
            ASSERT_TRUE(refused.WaitFor(10'000)) << "still running";
            ++tried;
            EXPECT_EQ(refused.Wait(), 2);
            const std::string err = ProcessRunner::ReadFile(Path("second.err"));
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
            EXPECT_NE(err.find("the store in " + data + " is in use by another game, simulation or saves command"),
                      std::string::npos)
                << err;
            EXPECT_EQ(ProcessRunner::ReadFile(Path("second.out")), "");
            if (refused.Wait() == 2 && err.find("is in use by another game") != std::string::npos) ++refusals;
        }
        // The import's 1 never landed; a writer that does not play left the gold as it was.
        const float goldAfter = ReadStoreFile(data + "/settings.db").Float("Gold");
        EXPECT_NE(goldAfter, 1);
        if (!first.plays) {
            EXPECT_EQ(goldAfter, goldBefore);
        }

        // Export only reads, so it may run beside any writer.
        const ProcessResult exported =
            ProcessRunner::Run({"saves", "--data-dir", data, "export", Path("beside.txt")}, "", dir.Path());
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        exports += exported.exitCode == 0 ? 1 : 0;
        if (running) running->Kill();
        if (keepOpen >= 0) close(keepOpen);
        keepOpen = -1;
    }
    std::printf(
        "one writer: %d second writers tried beside 3 kinds of first writer, %d refused at once, %d exports "
        "read beside them\n",
        tried, refusals, exports);
}

}  // namespace
