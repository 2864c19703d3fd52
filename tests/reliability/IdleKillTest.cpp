// A kill while the driver waits for its next command loses nothing it answered: every key of the
// last `store dump`, the cooks' loads on the counters and new floors' records included, is in the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProcessRunner.h"
#include "reliability/ChildProcess.h"
#include "reliability/StoreReader.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ProcessRunner::ReadFile(path));
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
}

// Each run plays a returning player's tower (floors bought along the way) for a different
// stretch, answers a dump, and is killed while it waits for the next command.
TEST(IdleKillTest, TheFileHoldsEveryKeyOfTheLastAnswer) {
    ScratchDir dir;
    const std::string data = dir.Path() + "/data", out = dir.Path() + "/out", err = dir.Path() + "/err";
    const std::string fifo = dir.Path() + "/in", db = data + "/settings.db";
    {
        std::ofstream(dir.Path() + "/setup") << "store set START_FIRST_TIME string 1\nstore set Gold float 1e9\n"
                                                "store save\n";
        ChildProcess setup({"--headless", "--data-dir", data, "--seed", "1"}, out, err, dir.Path() + "/setup");
        ASSERT_EQ(setup.Wait(), 0) << ProcessRunner::ReadFile(err);
    }
    int shortfalls = 0, keysCompared = 0;
    const std::vector<const char*> stretches = {"4.1", "2.3", "0.7", "5.5", "3.05", "1.9"};
    for (size_t run = 0; run < stretches.size(); ++run) {
        SCOPED_TRACE(stretches[run]);
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ChildProcess game({"--headless", "--data-dir", data, "--seed", std::to_string(run + 1)}, out, err, fifo);
        std::ofstream commands(fifo);
        // A floor bought now and then: its record and the totals change with no wallet save of their own.
        commands << "until GameDataManager.GameIsStarted == true max 30\n"
                 << (run % 2 == 0 ? "call ShaftUi[0].AddShaft\n" : "") << "seconds " << stretches[run]
                 << "\nstore dump\n"
                 << std::flush;
        std::vector<std::string> lines;
        for (int i = 0; i < 3000 && (lines = Lines(out)).size() < 2; ++i) usleep(10'000);
        ASSERT_EQ(lines.size(), 2u) << ProcessRunner::ReadFile(err);
        // The game now waits for its next command.
        usleep(50'000);
        EXPECT_EQ(game.Kill(), 128 + 9);
        const nlohmann::json answered = nlohmann::json::parse(lines[1]);
        const FileState file = ReadStoreFile(db);
        ASSERT_EQ(file.integrity, "ok");
        bool short_ = false;
        for (const auto& [key, value] : answered.items()) {
            ++keysCompared;
            const FileValue* stored = file.Find(key);
            if (!stored) {
                ADD_FAILURE() << key << " answered but not in the file";
                short_ = true;
                continue;
            }
            if (value.is_string()) {
                EXPECT_EQ(stored->kind, 0) << key;
                EXPECT_EQ(stored->text, value.get<std::string>()) << key;
                short_ = short_ || stored->text != value.get<std::string>();
            } else if (stored->kind == 1) {
                EXPECT_EQ(stored->num, value.get<int64_t>()) << key;
                short_ = short_ || stored->num != value.get<int64_t>();
            } else {
                EXPECT_EQ(stored->kind, 2) << key;
                EXPECT_EQ(stored->AsFloat(), static_cast<float>(value.get<double>())) << key;
                short_ = short_ || stored->AsFloat() != static_cast<float>(value.get<double>());
            }
        }
        EXPECT_EQ(file.values.size(), answered.size());
        shortfalls += short_ ? 1 : 0;
    }
    std::printf("idle kills: %zu kills while the driver waited, %d keys compared, %d answers short in the file\n",
                stretches.size(), keysCompared, shortfalls);
}

}  // namespace
