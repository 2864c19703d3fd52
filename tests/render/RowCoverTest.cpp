#include <gtest/gtest.h>

#include <vector>

#include "render/RowCover.h"

namespace {

using Cols = pt::RowCover::Run;

// Every column of [0, 40) checked against a plain set of covered columns.
TEST(RowCover, UncoveredIsTheSpanOfColumnsNoAddedRunHolds) {
    const std::vector<std::vector<Cols>> cases = {
        {},
        {{5, 10}},
        {{5, 10}, {10, 12}},                  // touching runs merge
        {{20, 30}, {0, 4}, {8, 12}},          // out of order
        {{0, 10}, {3, 5}},                    // inside an earlier one
        {{2, 4}, {6, 8}, {10, 12}, {3, 11}},  // one run swallowing three
        {{0, 40}},
        {{7, 7}, {9, 8}},  // empty runs add nothing
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        pt::RowCover cover;
        cover.Reset(3);
        bool covered[40] = {};
        for (const Cols r : cases[c]) {
            cover.Add(1, r);
            for (int x = r.first; x < r.end; ++x) covered[x] = true;
        }
        for (int a = 0; a < 40; ++a)
            for (int b = a + 1; b <= 40; ++b) {
                int first = a, end = b;
                while (first < end && covered[first]) ++first;
                while (end > first && covered[end - 1]) --end;
                const Cols got = cover.Uncovered(1, {a, b});
                const bool none = first >= end;
                ASSERT_EQ(got.first >= got.end, none) << "case " << c << " [" << a << ", " << b << ")";
                if (!none) {
                    EXPECT_EQ(got.first, first) << "case " << c << " [" << a << ", " << b << ")";
                    EXPECT_EQ(got.end, end) << "case " << c << " [" << a << ", " << b << ")";
                }
                // Other rows see nothing of it.
                const Cols other = cover.Uncovered(0, {a, b});
                EXPECT_EQ(other.first, a);
                EXPECT_EQ(other.end, b);
            }
    }
}

TEST(RowCover, AResetForgetsEveryRow) {
    pt::RowCover cover;
    cover.Reset(4);
    cover.Add(2, {0, 10});
    cover.Reset(4);
    const Cols got = cover.Uncovered(2, {0, 10});
    EXPECT_EQ(got.first, 0);
    EXPECT_EQ(got.end, 10);
}

}  // namespace
