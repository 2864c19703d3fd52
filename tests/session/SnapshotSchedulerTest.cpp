// Tests of the hourly snapshot: when it comes due in play time, and that it holds what the game had not saved yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/ProcessRunner.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"
#include "session/SnapshotScheduler.h"

namespace {

class SnapshotSchedulerTest : public ::testing::Test {
protected:
    size_t Count() const { return StoreSnapshots(home.Path()).List().size(); }
    void Play(double seconds, int frames) {
        for (int i = 0; i < frames; ++i) scheduler.OnFrame(pt::RealSeconds(seconds));
    }

    ScratchDir home;
    pt::SettingsStore store{std::make_unique<pt::SqliteStoreBackend>(home.Path())};
    SnapshotScheduler scheduler{store, home.Path()};
};

TEST_F(SnapshotSchedulerTest, TakesOneAtTheFirstFrameAfterEachHourOfPlay) {
    store.SetInt("SHAFTS_COUNT", 2);
    ASSERT_TRUE(store.Save());
    Play(0.5, 7200);
    EXPECT_EQ(Count(), 0u);
    // Set, not saved: the snapshot saves first, so it has it.
    store.SetFloat("Gold", 42.5f);
    Play(0.5, 1);
    ASSERT_EQ(Count(), 1u);
    pt::StoredValues copy;
    std::string detail;
    ASSERT_EQ(pt::SqliteStoreBackend::ReadFile(StoreSnapshots(home.Path()).List()[0].path, copy, detail),
              pt::SqliteStoreBackend::FileState::Valid);
    EXPECT_TRUE(copy.at("Gold") == pt::StoredValue::Float(42.5f));
    EXPECT_TRUE(copy.at("SHAFTS_COUNT") == pt::StoredValue::Int(2));

    Play(0.5, 7199);
    EXPECT_EQ(Count(), 1u);
    Play(0.5, 1);
    EXPECT_EQ(Count(), 2u);
}

// A frame of several hours (a machine that slept mid-frame) is one snapshot, not a burst.
TEST_F(SnapshotSchedulerTest, ALongFrameGivesOneSnapshot) {
    store.SetInt("k", 1);
    Play(5 * 3600.0, 1);
    Play(1, 3);
    EXPECT_EQ(Count(), 1u);
    Play(3600, 2);
    EXPECT_EQ(Count(), 2u);
}

// The hour that ended with the last frame is taken on closing, once; less than an hour is not.
TEST_F(SnapshotSchedulerTest, ClosingTakesTheHourThatJustEnded) {
    store.SetInt("k", 1);
    Play(1, 3600);
    EXPECT_EQ(Count(), 0u);
    scheduler.Finish();
    EXPECT_EQ(Count(), 1u);
    scheduler.Finish();
    Play(1, 3599);
    scheduler.Finish();
    EXPECT_EQ(Count(), 1u);
}

}  // namespace
