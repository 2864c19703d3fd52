// The seeded generator: repeatable sequences, a committed golden run, and ranges that include both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "platform/Random.h"

namespace pt {
namespace {

// Any change to the generator or its range mappings changes every seeded run of the game;
// if this fails, the change was not meant to be silent.
TEST(Random, Seed42GivesTheCommittedSequence) {
    Random r(42);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 6; ++i) raw.push_back(r.NextU32());
    EXPECT_EQ(raw, (std::vector<uint32_t>{1776835114u, 4165204688u, 17111135u, 2317295270u, 2792088233u, 2554630222u}));
    std::vector<int32_t> dice;
    for (int i = 0; i < 10; ++i) dice.push_back(r.Range(1, 6));
    EXPECT_EQ(dice, (std::vector<int32_t>{5, 4, 5, 5, 5, 2, 5, 4, 1, 3}));
    std::vector<float> unit;
    for (int i = 0; i < 4; ++i) unit.push_back(r.Range(-1.0f, 1.0f));
    EXPECT_EQ(unit, (std::vector<float>{0.0247051716f, -0.33206296f, 0.222600698f, -0.296399593f}));
    std::vector<int32_t> wide;
    for (int i = 0; i < 3; ++i)
        wide.push_back(r.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(wide, (std::vector<int32_t>{-1032570431, -1424121410, -591981718}));
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.Seed(7);
    Random fresh(7);
    EXPECT_EQ(a.Range(0, 1000), fresh.Range(0, 1000));
}

TEST(Random, IntegerRangeIncludesBothEndsAndNothingBeyond) {
    struct Case {
        int32_t a, b, lo, hi;
    };
    const Case cases[] = {{0, 1, 0, 1}, {-3, 3, -3, 3}, {5, 5, 5, 5}, {9, 2, 2, 9}, {0, 16, 0, 16}};
    Random r(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            const int32_t v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1));
    }
}

// A float draw is one integer draw over [0, 2^24]; these seeds give 0 and 2^24 on the first
// draw, so their first float is exactly the lower and the upper end.
TEST(Random, FloatRangeGivesExactlyBothEnds) {
    constexpr uint64_t kLowSeed = 3054910, kHighSeed = 19333426;
    ASSERT_EQ(Random(kLowSeed).Range(0, 1 << 24), 0);
    ASSERT_EQ(Random(kHighSeed).Range(0, 1 << 24), 1 << 24);
    const float pairs[][2] = {{0, 1}, {-0.7f, 0.1f}, {-1.5f, 0.3f}, {1.1f, 3.3f}, {2.5f, -4.25f}, {3, 3}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p[0] << ".." << p[1]);
        EXPECT_EQ(Random(kLowSeed).Range(p[0], p[1]), p[0]);
        EXPECT_EQ(Random(kHighSeed).Range(p[0], p[1]), p[1]);
        Random r(5);
        for (int i = 0; i < 1000; ++i) {
            const float v = r.Range(p[0], p[1]);
            ASSERT_GE(v, std::min(p[0], p[1]));
            ASSERT_LE(v, std::max(p[0], p[1]));
        }
    }
}

}  // namespace
}  // namespace pt
