// Tests of an import's staging file: a repeated key named with its first line, and nothing left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/ProcessRunner.h"
#include "session/ImportStaging.h"

namespace {

TEST(ImportStaging, FindsARepeatedKeyAndLeavesNoWorkingFileBehind) {
    ScratchDir dir;
    // What an import killed on the way left: its process is gone.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string abandoned = dir.Path() + "/.import-" + std::to_string(child) + ".db";
    std::ofstream(abandoned) << "half made";
    std::string path;
    {
        ImportStaging staging(dir.Path());
        std::string error;
        ASSERT_TRUE(staging.Open(error)) << error;
        path = staging.Path();
        EXPECT_FALSE(std::filesystem::exists(abandoned));
        size_t first = 0;
        EXPECT_EQ(staging.Add("Gold", pt::StoredValue::Float(5), 2, first, error), ImportStaging::Added::Yes);
        EXPECT_EQ(staging.Add("SHAFT0", pt::StoredValue::Text("x"), 3, first, error), ImportStaging::Added::Yes);
        EXPECT_EQ(staging.Add("Gold", pt::StoredValue::Int(7), 9, first, error), ImportStaging::Added::Again);
        EXPECT_EQ(first, 2u);
        EXPECT_TRUE(staging.Finish(error)) << error;
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
