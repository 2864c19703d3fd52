#include <gtest/gtest.h>

#include "render/Letterbox.h"

namespace {

struct FitCase {
    int outW, outH;
    int x, y, w, h;
    int renderW, renderH;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, KeepsNineBySixteenCentred) {
    const FitCase& c = GetParam();
    const pt::Letterbox l = pt::Letterbox::Fit(c.outW, c.outH);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    EXPECT_EQ(l.w, c.w);
    EXPECT_EQ(l.h, c.h);
    EXPECT_EQ(l.renderW, c.renderW);
    EXPECT_EQ(l.renderH, c.renderH);
}

INSTANTIATE_TEST_SUITE_P(Letterbox, Fit,
                         ::testing::Values(FitCase{540, 960, 0, 0, 540, 960, 540, 960},        // as opened
                                           FitCase{1920, 1080, 656, 0, 607, 1080, 607, 1080},  // full screen
                                           FitCase{500, 2000, 0, 556, 500, 888, 500, 888},     // tall and narrow
                                           FitCase{2160, 3840, 0, 0, 2160, 3840, 1080, 1920},  // drawn at most 1920 tall
                                           FitCase{0, 0, 0, 0, 1, 1, 1, 1}));                  // minimised to nothing

TEST(Letterbox, MapsWindowPointsToGamePixelsFromTheBottomLeft) {
    const pt::Letterbox l = pt::Letterbox::Fit(1920, 1080);
    EXPECT_EQ(l.ToScreen(656, 0), (pt::Vec2{0, 1080}));
    EXPECT_EQ(l.ToScreen(656 + 607, 1080), (pt::Vec2{607, 0}));
    // A drag that leaves the game area stays on its edge.
    EXPECT_EQ(l.ToScreen(0, 540), (pt::Vec2{0, 540}));
    EXPECT_FALSE(l.Contains(100, 540));
    EXPECT_TRUE(l.Contains(900, 540));
    // A large window drawn at a lower resolution maps into the drawn pixels.
    const pt::Letterbox big = pt::Letterbox::Fit(2160, 3840);
    EXPECT_EQ(big.ToScreen(1080, 1920), (pt::Vec2{540, 960}));
}

}  // namespace
