#include <gtest/gtest.h>

#include "render/Letterbox.h"

namespace {

struct FitCase {
    int outW, outH;
    int x, y, w, h;
    int renderW, renderH;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, KeepsTheAspectBetweenNineBySixteenAndNineByTwentyOneCentred) {
    const FitCase& c = GetParam();
    const pt::Letterbox l = pt::Letterbox::Fit(c.outW, c.outH);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    EXPECT_EQ(l.w, c.w);
    EXPECT_EQ(l.h, c.h);
    EXPECT_EQ(l.renderW, c.renderW);
    EXPECT_EQ(l.renderH, c.renderH);
}

INSTANTIATE_TEST_SUITE_P(
    Letterbox, Fit,
    ::testing::Values(FitCase{540, 960, 0, 0, 540, 960, 540, 960},        // as opened
                      FitCase{1920, 1080, 656, 0, 607, 1080, 607, 1080},  // full screen
                      FitCase{390, 844, 0, 0, 390, 844, 390, 844},        // a phone: all of it
                      FitCase{1080, 2340, 0, 0, 1080, 2340, 886, 1920},   // a phone, drawn at most 1920 tall
                      FitCase{500, 2000, 0, 417, 500, 1166, 500, 1166},   // taller than 9:21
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

namespace {

TEST(Letterbox, APhoneIsFilledUntilABannerShowsAndThenGivesItsRoom) {
    int bannerH = -1;
    const pt::Letterbox without = pt::Letterbox::FitAboveBanner(390, 844, false, bannerH);
    EXPECT_EQ(bannerH, 0);
    EXPECT_EQ(without.w, 390);
    EXPECT_EQ(without.h, 844) << "no dark band waits for a banner that is not there";
    EXPECT_EQ(without.y, 0);
    const pt::Letterbox with = pt::Letterbox::FitAboveBanner(390, 844, true, bannerH);
    EXPECT_EQ(bannerH, 54);  // 50 of every 360 pixels of width
    EXPECT_EQ(with.w, 390);
    EXPECT_EQ(with.h, 844 - 54);
    EXPECT_EQ(with.y, 0);
}

TEST(Letterbox, ADesktopWindowMakesRoomForTheBannerOnlyWhileItShows) {
    int bannerH = -1;
    const pt::Letterbox without = pt::Letterbox::FitAboveBanner(540, 960, false, bannerH);
    EXPECT_EQ(bannerH, 0);
    EXPECT_EQ(without.h, 960);
    const pt::Letterbox with = pt::Letterbox::FitAboveBanner(540, 960, true, bannerH);
    // Still 9:16, smaller, and centred with the strip under it.
    EXPECT_EQ(with.h * 9 / 16, with.w);
    EXPECT_LT(with.h, 960);
    EXPECT_GT(bannerH, 0);
    EXPECT_LE(with.h + bannerH, 960);
    EXPECT_EQ(with.y, (960 - with.h - bannerH) / 2);
}

}  // namespace
