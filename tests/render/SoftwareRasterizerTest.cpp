#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/Bitmap.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/SoftwareRasterizer.h"

namespace {

using pt::Bitmap;

const pt::Pixel kWhite = Bitmap::Rgba(255, 255, 255);
const pt::Pixel kRed = Bitmap::Rgba(255, 0, 0);
const pt::Pixel kBlue = Bitmap::Rgba(0, 0, 255);

class Rasterizer : public ::testing::Test {
protected:
    Rasterizer() : target(20, 10, kWhite) {
        // A 2 × 1 picture: red on the left, blue on the right.
        Bitmap picture(2, 1);
        picture.Set(0, 0, kRed);
        picture.Set(1, 0, kBlue);
        images.push_back(picture);
    }
    void Draw(pt::DrawCommand c) {
        pt::DrawList list;
        std::visit([&list](auto& command) { list.Add(command); }, c);
        raster.Render(list, images, glyphs, target);
    }
    int CountNot(pt::Pixel p) const {
        int n = 0;
        for (pt::Pixel q : target.Pixels()) n += q != p;
        return n;
    }
    Bitmap target;
    std::vector<Bitmap> images;
    pt::GlyphAtlas glyphs;
    pt::SoftwareRasterizer raster;
};

TEST_F(Rasterizer, BlendsHalfTransparentRectanglesAndClipsAtTheEdges) {
    // Half past each edge: only the part inside the target is drawn, nothing outside is touched.
    Draw(pt::DrawRect{-5, -5, 10, 10, {1, 0, 0, 0.5f}});
    EXPECT_EQ(CountNot(kWhite), 25);
    const pt::Pixel p = target.At(2, 2);
    EXPECT_EQ(Bitmap::R(p), 255);
    EXPECT_NEAR(Bitmap::G(p), 128, 1);
    EXPECT_NEAR(Bitmap::B(p), 128, 1);
    EXPECT_EQ(target.At(5, 5), kWhite);
    // Far outside, and with huge or empty sizes: nothing drawn, nothing read out of bounds.
    Draw(pt::DrawRect{1e9f, 3, 5, 5, {0, 0, 0, 1}});
    Draw(pt::DrawRect{3, 3, 0, 0, {0, 0, 0, 1}});
    Draw(pt::DrawImage{0, -1e12f, -1e12f, 2e12f, 5, {1, 1, 1, 1}});
    EXPECT_EQ(CountNot(kWhite), 25);
}

struct ImageCase {
    const char* what;
    bool flipX;
    float fill;
    pt::Pixel left, right;  // colours at the destination's first and last columns
    int painted;            // pixels that changed
};

class ImageCases : public Rasterizer, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageCases, CoverTheirRectangle) {
    const ImageCase& c = GetParam();
    pt::DrawImage d;
    d.image = 0;
    d.x = 4, d.y = 2, d.w = 10, d.h = 4;
    d.flipX = c.flipX;
    d.fill = c.fill;
    Draw(d);
    EXPECT_EQ(CountNot(kWhite), c.painted);
    EXPECT_EQ(target.At(4, 3), c.left);
    EXPECT_EQ(target.At(13, 3), c.right);
    EXPECT_EQ(target.At(3, 3), kWhite);
    EXPECT_EQ(target.At(4, 1), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Rasterizer, ImageCases,
                         ::testing::Values(ImageCase{"stretched", false, 1, kRed, kBlue, 40},
                                           ImageCase{"mirrored", true, 1, kBlue, kRed, 40},
                                           ImageCase{"half filled", false, 0.5f, kRed, kWhite, 20}),
                         [](const ::testing::TestParamInfo<ImageCase>& p) {
                             return std::string(p.param.flipX ? "Flipped" : "") +
                                    (p.param.fill < 1 ? "HalfFilled" : "Whole");
                         });

TEST_F(Rasterizer, TilesRepeatUpwardsFromTheBottom) {
    // A picture red above blue, drawn 2 pixels tall per tile over 5 rows: the bottom row is
    // blue, and the pattern repeats up, cut at the top.
    Bitmap stripes(1, 2);
    stripes.Set(0, 0, kRed);
    stripes.Set(0, 1, kBlue);
    images[0] = stripes;
    pt::DrawImage d;
    d.image = 0;
    d.x = 0, d.y = 0, d.w = 1, d.h = 5, d.tileHeight = 2;
    Draw(d);
    const pt::Pixel expected[5] = {kBlue, kRed, kBlue, kRed, kBlue};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(target.At(0, y), expected[y]) << "row " << y;
}

TEST_F(Rasterizer, RotatedPicturesTurnAboutTheirPivot) {
    // A wide bar turned a quarter turn about its centre becomes a tall one.
    pt::DrawImage d;
    d.image = 0;
    d.x = 5, d.y = 4, d.w = 10, d.h = 2;
    d.rotation = 90;
    Draw(d);
    EXPECT_NE(target.At(10, 1), kWhite);
    EXPECT_NE(target.At(10, 8), kWhite);
    EXPECT_EQ(target.At(5, 5), kWhite);
    EXPECT_EQ(target.At(14, 5), kWhite);
}

TEST_F(Rasterizer, WritesTextInsideItsBox) {
    ASSERT_TRUE(glyphs.LoadDefaultFonts()) << "fonts-dejavu-core is missing";
    target = Bitmap(120, 40, kWhite);
    pt::DrawText t;
    t.text = "Gold 12";
    t.x = 10, t.y = 5, t.w = 100, t.h = 30, t.size = 20;
    t.color = {0, 0, 0, 1};
    Draw(t);
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            if (target.At(x, y) == kWhite) continue;
            (x >= 10 && x < 110 && y >= 5 && y < 35 ? inside : outside)++;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}

TEST_F(Rasterizer, ShrinksThenWrapsTextTooWideForItsBox) {
    ASSERT_TRUE(glyphs.LoadDefaultFonts());
    pt::DrawText t;
    t.text = "Offline earnings are paid when you return";
    t.w = 80, t.h = 200, t.size = 20;
    const auto layout = pt::SoftwareRasterizer::LayOut(t, glyphs);
    EXPECT_EQ(layout.size, 10);  // no smaller than half
    ASSERT_GT(layout.lines.size(), 1u);
    for (const auto& line : layout.lines)
        EXPECT_LE(glyphs.Measure(pt::FontFace::Bold, line, layout.size), 80.5f) << line;
}

}  // namespace

namespace {

// A picture with every kind of pixel a sprite has: an opaque top row, soft edges down to the
// faintest alpha, clear pixels, premultiplied as the art paints them.
Bitmap SoftPicture() {
    Bitmap p(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int a = y == 0 ? 255 : (x * 37 + y * 11 + (x == 7 ? 200 : 0)) % 256;
            p.Set(x, y,
                  Bitmap::Rgba(static_cast<uint8_t>(a * 3 / 4), static_cast<uint8_t>(a / 3), static_cast<uint8_t>(a),
                               static_cast<uint8_t>(a)));
        }
    p.Set(3, 3, Bitmap::Rgba(1, 0, 1, 1));
    p.Set(4, 3, 0);
    return p;
}

Bitmap Backdrop(int w = 24, int h = 16) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Set(x, y, Bitmap::Rgba(static_cast<uint8_t>(x * 10 % 256), static_cast<uint8_t>(y * 15 % 256), 90));
    return b;
}

// The list drawn by one rasterizer, one command a call: nothing it leaves out or folds together
// across commands can show here, so this is the picture every shortcut must give.
Bitmap InTurn(const pt::DrawList& list, const std::vector<Bitmap>& images, Bitmap target) {
    pt::SoftwareRasterizer raster;
    pt::GlyphAtlas glyphs;
    for (const pt::DrawCommand& command : list.Commands()) {
        pt::DrawList one;
        std::visit([&one](auto& c) { one.Add(c); }, command);
        raster.Render(one, images, glyphs, target);
    }
    return target;
}

Bitmap Together(const pt::DrawList& list, const std::vector<Bitmap>& images, Bitmap target) {
    pt::SoftwareRasterizer raster;
    pt::GlyphAtlas glyphs;
    raster.Render(list, images, glyphs, target);
    return target;
}

}  // namespace

TEST(RasterizerCrowd, ManyCopiesInOneListMatchDrawingEachInTurn) {
    // A crowd standing in step is drawn once with its repeats folded in; the pixels must be
    // those of drawing every copy, one after the other. 300 copies: past the 256 steps in
    // which a part-covered pixel settles.
    struct Case {
        const char* what;
        pt::DrawImage d;
    };
    pt::DrawImage base;
    base.image = 0;
    base.x = 3.4f, base.y = -2.2f, base.w = 13, base.h = 11;
    pt::DrawImage tinted = base, mirrored = base, part = base, tiled = base, clipped = base;
    tinted.tint = {1, 0.5f, 0.8f, 0.7f};
    mirrored.flipX = true;
    part.fill = 0.6f;
    tiled.tileHeight = 4;
    clipped.x = 18;
    const Case cases[] = {{"plain", base},       {"tinted", tinted}, {"mirrored", mirrored},
                          {"part filled", part}, {"tiled", tiled},   {"past the edge", clipped}};
    const std::vector<Bitmap> images{SoftPicture()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int copies : {2, 3, 300}) {
            pt::DrawList crowd;
            for (int i = 0; i < copies; ++i) crowd.Add(c.d);
            pt::DrawImage other = c.d;
            other.x += 1;  // one step aside: a run of its own
            crowd.Add(other);
            crowd.Add(c.d);
            const Bitmap inTurn = InTurn(crowd, images, Backdrop());
            ASSERT_NE(inTurn.Pixels(), Backdrop().Pixels());
            EXPECT_EQ(Together(crowd, images, Backdrop()).Pixels(), inTurn.Pixels()) << copies << " copies";
        }
    }
}

TEST(RasterizerCrowd, RepeatedOverEqualsOverInALoop) {
    const pt::Pixel destinations[] = {0, Bitmap::Rgba(255, 255, 255), Bitmap::Rgba(7, 200, 33),
                                      Bitmap::Rgba(0, 0, 0, 128), Bitmap::Rgba(40, 10, 90, 90)};
    for (uint32_t a = 0; a < 256; ++a)
        for (pt::Pixel dst : destinations) {
            const pt::Pixel src = Bitmap::Rgba(static_cast<uint8_t>(a), static_cast<uint8_t>(a / 2),
                                               static_cast<uint8_t>(a / 7), static_cast<uint8_t>(a));
            pt::Pixel looped = dst;
            for (int times = 1; times <= 300; ++times) {
                looped = Bitmap::Over(src, looped);
                if (times <= 4 || times % 37 == 0 || times == 300) {
                    ASSERT_EQ(pt::SoftwareRasterizer::OverRepeated(src, dst, times), looped)
                        << "alpha " << a << ", " << times << " times over " << std::hex << dst;
                }
            }
        }
}

TEST(RasterizerCover, WhatALaterOpaquePictureHidesIsLeftOutUnseen) {
    // Large enough for a picture to be worth looking at as a cover.
    const Bitmap backdrop = Backdrop(96, 80);
    // Pictures: 0 opaque, 1 soft, 2 opaque but for one clear row.
    Bitmap solid(96, 80, Bitmap::Rgba(10, 120, 30)), holed = solid;
    for (int x = 0; x < holed.Width(); ++x) holed.Set(x, 40, 0);
    const std::vector<Bitmap> images{solid, SoftPicture(), holed};
    const auto picture = [](int image, float x, float y, float w, float h) {
        pt::DrawImage d;
        d.image = image;
        d.x = x, d.y = y, d.w = w, d.h = h;
        return d;
    };
    struct Case {
        const char* what;
        pt::DrawImage over;  // drawn after a sky, a soft picture and a rectangle
    };
    pt::DrawImage seeThrough = picture(0, -2, -2, 120, 90);
    seeThrough.tint = {1, 1, 1, 0.99f};
    pt::DrawImage tintedSolid = picture(0, -2, -2, 120, 90);
    tintedSolid.tint = {0.5f, 1, 1, 1};
    pt::DrawImage mirrored = picture(0, -2, -2, 120, 90);
    mirrored.flipX = true;
    const Case cases[] = {
        {"covering the target", picture(0, -2, -2, 120, 90)},
        {"tinted but opaque", tintedSolid},
        {"mirrored", mirrored},
        {"one pixel short", picture(0, 1, 0, 119, 90)},
        {"a clear row", picture(2, -2, -2, 120, 90)},
        {"a tint that lets through", seeThrough},
        {"soft", picture(1, -2, -2, 120, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pt::DrawList list;
        list.Add(pt::DrawRect{0, 0, 90, 80, {0.2f, 0.4f, 0.9f, 1}, 0, {0.1f, 0.1f, 0.3f, 1}, true});
        list.Add(picture(1, 10, 10, 30, 30));
        list.Add(pt::DrawRect{50, 20, 30, 20, {1, 1, 0, 0.5f}, 6});
        list.Add(c.over);
        list.Add(picture(1, 20, 5, 40, 40));  // over the cover: drawn
        const Bitmap inTurn = InTurn(list, images, backdrop);
        EXPECT_EQ(Together(list, images, backdrop).Pixels(), inTurn.Pixels());

        // Cleared first, unless the list paints every pixel anyway.
        pt::SoftwareRasterizer raster;
        pt::GlyphAtlas glyphs;
        Bitmap cleared = backdrop;
        raster.Render(list, images, glyphs, cleared, Bitmap::Rgba(0, 0, 0));
        const Bitmap black(backdrop.Width(), backdrop.Height(), Bitmap::Rgba(0, 0, 0));
        EXPECT_EQ(cleared.Pixels(), InTurn(list, images, black).Pixels());
    }
}

// Rounded rectangles, pixel by pixel as defined: a corner pixel covered by its distance to the
// corner's circle, every other one blended whole, shaded from top to bottom when asked.
Bitmap RoundedByDefinition(const pt::DrawRect& c, Bitmap target) {
    const float r = std::clamp(c.radius, 0.0f, std::min(c.w, c.h) / 2);
    for (int y = std::max(0, pt::ToPixel(c.y)); y < std::min(target.Height(), pt::ToPixel(c.y + c.h)); ++y)
        for (int x = std::max(0, pt::ToPixel(c.x)); x < std::min(target.Width(), pt::ToPixel(c.x + c.w)); ++x) {
            pt::Color color = c.color;
            if (c.gradient) {
                const float t = (static_cast<float>(y) + 0.5f - c.y) / c.h;
                color = {c.color.r + (c.bottom.r - c.color.r) * t, c.color.g + (c.bottom.g - c.color.g) * t,
                         c.color.b + (c.bottom.b - c.color.b) * t, c.color.a + (c.bottom.a - c.color.a) * t};
            }
            const pt::Pixel p = Bitmap::Pack(color);
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            const bool cornerRow = r > 0 && (cy < c.y + r || cy > c.y + c.h - r);
            if (cornerRow && (cx < c.x + r || cx > c.x + c.w - r)) {
                const float ox = cx < c.x + r ? c.x + r - cx : cx - (c.x + c.w - r);
                const float oy = cy < c.y + r ? c.y + r - cy : cy - (c.y + c.h - r);
                const float cover = std::clamp(0.5f - (std::sqrt(ox * ox + oy * oy) - r), 0.0f, 1.0f);
                if (cover > 0)
                    target.Set(x, y,
                               Bitmap::Over(Bitmap::Scale(p, static_cast<uint32_t>(cover * 255)), target.At(x, y)));
            } else {
                target.Set(x, y, Bitmap::Over(p, target.At(x, y)));
            }
        }
    return target;
}

TEST(RasterizerRounded, CornersAndTheRowsBetweenThemAreDrawnAsDefined) {
    // Rectangles of every shape at fractional places: wide and tall, radii from none to past
    // half the box, opaque, see-through and shaded, inside and across the target's edges.
    std::mt19937 random(3);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const Bitmap start = Backdrop(100, 70);
    for (int i = 0; i < 400; ++i) {
        pt::DrawRect c;
        c.x = uniform(-20, 90), c.y = uniform(-20, 60), c.w = uniform(1, 90), c.h = uniform(1, 70);
        c.radius = i % 7 == 0 ? 100 : uniform(0, 45);
        c.color = {uniform(0, 1), uniform(0, 1), uniform(0, 1), i % 2 ? 1 : uniform(0.05f, 1)};
        if (i % 5 == 0) c.gradient = true, c.bottom = {uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0.5f, 1)};
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " r " << c.radius);
        pt::DrawList list;
        list.Add(c);
        ASSERT_EQ(Together(list, {}, start).Pixels(), RoundedByDefinition(c, start).Pixels());
    }
}

TEST(RasterizerCover, ALargePictureLeavesOutOnlyWhatLaterOpaqueOnesPaintOver) {
    // A backdrop, then pictures over parts of it: opaque ones (whose columns it may leave out),
    // a soft one and one with a clear row (which must let it show). Narrow bars split its rows
    // into more pieces than are kept apart, so some hidden pixels are drawn anyway.
    Bitmap solid(8, 8, Bitmap::Rgba(200, 40, 40)), holed = solid, soft = SoftPicture();
    for (int x = 0; x < 8; ++x) holed.Set(x, 3, Bitmap::Rgba(0, 0, 0, 100));
    Bitmap backdrop(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            backdrop.Set(x, y, Bitmap::Rgba(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 60));
    const std::vector<Bitmap> images{backdrop, solid, holed, soft};
    const auto picture = [](int image, float x, float y, float w, float h) {
        pt::DrawImage d;
        d.image = image;
        d.x = x, d.y = y, d.w = w, d.h = h;
        return d;
    };
    pt::DrawList list;
    list.Add(picture(0, -3.5f, -2, 130, 904));
    list.Add(picture(3, 10, 10, 100, 100));  // soft, over the backdrop and under what follows
    list.Add(picture(1, 30, 40, 70, 300));   // opaque: a hole in the middle of rows
    list.Add(picture(2, 0, 400, 120, 100));  // opaque but for a band
    list.Add(picture(3, 20, 600, 90, 90));   // soft: hides nothing
    for (int bar = 0; bar < 10; ++bar) list.Add(picture(1, 5.0f + 11.0f * static_cast<float>(bar), 0, 5, 900));
    list.Add(picture(1, 60, 120, 50, 100));  // over an earlier opaque one
    const Bitmap start = Backdrop(120, 900);
    const Bitmap inTurn = InTurn(list, images, start);
    EXPECT_EQ(Together(list, images, start).Pixels(), inTurn.Pixels());
}
