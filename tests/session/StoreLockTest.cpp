// Tests of the store lock: one holder at a time, refused at once, and never two writers however the lock file fares.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/ProcessRunner.h"
#include "session/StoreLock.h"

namespace {

using Result = StoreLock::Result;

// flock conflicts between open files even in one process, so two objects stand for two programs.
TEST(StoreLock, OneHolderAtATime) {
    ScratchDir dir;
    std::string error;
    std::optional<StoreLock> game(dir.Path());
    EXPECT_TRUE(game->HoldForGame(error)) << error;
    StoreLock second(dir.Path());
    EXPECT_FALSE(second.HoldForGame(error));
    EXPECT_EQ(error,
              "the store in " + dir.Path() + " is in use by another game, simulation or saves command; close it first");
    StoreLock restore(dir.Path());
    EXPECT_EQ(restore.TryExclusive(error), Result::Busy);
    game.reset();
    EXPECT_EQ(restore.TryExclusive(error), Result::Held);
    EXPECT_FALSE(second.HoldForGame(error));
}

// The lock is the directory's: deleting or replacing the lock file under a running game
// leaves it held.
TEST(StoreLock, ADeletedLockFileStillKeepsASecondGameOut) {
    ScratchDir dir;
    std::string error;
    StoreLock game(dir.Path());
    ASSERT_TRUE(game.HoldForGame(error)) << error;
    const std::string lockFile = dir.Path() + "/" + StoreLock::kFileName;
    ASSERT_TRUE(std::filesystem::remove(lockFile));
    StoreLock second(dir.Path());
    EXPECT_FALSE(second.HoldForGame(error));
    EXPECT_NE(error.find("is in use by another game"), std::string::npos) << error;
}

// A lock file that cannot be opened is no other writer once the directory is held; one that
// an earlier build holds is.
TEST(StoreLock, AnUnopenableLockFileIsPassedOverButAHeldOneIsNot) {
    ScratchDir dir;
    std::string error;
    const std::string lockFile = dir.Path() + "/" + StoreLock::kFileName;
    // Stands for a build that locks only the file.
    const int old = open(lockFile.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(old, 0);
    ASSERT_EQ(flock(old, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(StoreLock(dir.Path()).TryExclusive(error), Result::Busy);
    close(old);
    EXPECT_EQ(StoreLock(dir.Path()).TryExclusive(error), Result::Held) << error;
}

TEST(StoreLock, ADirectoryThatCannotBeOpenedIsRefused) {
    ScratchDir dir;
    const std::string missing = dir.Path() + "/no/such/dir";
    std::string error;
    StoreLock game(missing);
    EXPECT_FALSE(game.HoldForGame(error));
    EXPECT_EQ(error, "cannot open the data directory " + missing + " to lock it: No such file or directory");
}

}  // namespace
