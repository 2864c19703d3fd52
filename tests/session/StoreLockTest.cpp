// Tests of the store lock: games share it, replacing the store needs it alone, and a game never hangs on it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/ProcessRunner.h"
#include "session/StoreLock.h"

namespace {

using Result = StoreLock::Result;

// flock conflicts between open files even in one process, so two objects stand for two programs.
TEST(StoreLock, GamesShareItAndAReplacementNeedsItAlone) {
    ScratchDir dir;
    std::string error;
    std::optional<StoreLock> game1(dir.Path()), game2(dir.Path());
    EXPECT_EQ(game1->TryShared(error), Result::Held);
    EXPECT_EQ(game2->TryShared(error), Result::Held);
    StoreLock restore(dir.Path());
    EXPECT_EQ(restore.TryExclusive(error), Result::Busy);
    game1.reset();
    EXPECT_EQ(restore.TryExclusive(error), Result::Busy);
    game2.reset();
    EXPECT_EQ(restore.TryExclusive(error), Result::Held);
    StoreLock game3(dir.Path());
    EXPECT_EQ(game3.TryShared(error), Result::Busy);
}

TEST(StoreLock, AGameWaitsForAReplacementThenRefusesRatherThanHang) {
    ScratchDir dir;
    std::string error;
    std::optional<StoreLock> import(dir.Path());
    ASSERT_EQ(import->TryExclusive(error), Result::Held);
    StoreLock game(dir.Path());
    EXPECT_FALSE(game.HoldForGame(0.1, error));
    EXPECT_EQ(error,
              "saves are being restored or imported into " + dir.Path() + "; start the game again once that is done");
    import.reset();
    EXPECT_TRUE(game.HoldForGame(0.1, error));
    EXPECT_EQ(StoreLock(dir.Path()).TryExclusive(error), Result::Busy);
}

// Where no lock file can be made the game still runs; a replacement cannot lock it either.
TEST(StoreLock, WithoutALockFileTheGameRunsAndNothingReplacesTheStore) {
    ScratchDir dir;
    const std::string missing = dir.Path() + "/no/such/dir";
    std::string error;
    StoreLock game(missing);
    EXPECT_TRUE(game.HoldForGame(0.1, error));
    EXPECT_EQ(StoreLock(missing).TryExclusive(error), Result::Unavailable);
    EXPECT_EQ(error, "cannot open the lock file " + missing + "/settings.lock: No such file or directory");
}

}  // namespace
