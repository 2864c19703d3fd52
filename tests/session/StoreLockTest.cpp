// Tests of the store lock: one holder at a time, refused at once, and a game still plays where no lock can be had.
#include <gtest/gtest.h>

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

// Where no lock file can be made the game still runs; a replacement cannot lock it either.
TEST(StoreLock, WithoutALockFileTheGameRunsAndNothingReplacesTheStore) {
    ScratchDir dir;
    const std::string missing = dir.Path() + "/no/such/dir";
    std::string error;
    StoreLock game(missing);
    EXPECT_TRUE(game.HoldForGame(error));
    EXPECT_EQ(StoreLock(missing).TryExclusive(error), Result::Unavailable);
    EXPECT_EQ(error, "cannot open the lock file " + missing + "/settings.lock: No such file or directory");
}

}  // namespace
