#include <gtest/gtest.h>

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

Bitmap Backdrop() {
    Bitmap b(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            b.Set(x, y, Bitmap::Rgba(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 15), 90));
    return b;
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
    pt::GlyphAtlas glyphs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int copies : {2, 3, 300}) {
            pt::DrawList crowd;
            for (int i = 0; i < copies; ++i) crowd.Add(c.d);
            pt::DrawImage other = c.d;
            other.x += 1;  // one step aside: a run of its own
            crowd.Add(other);
            crowd.Add(c.d);
            Bitmap together = Backdrop(), inTurn = Backdrop();
            pt::SoftwareRasterizer a, b;
            a.Render(crowd, images, glyphs, together);
            for (const pt::DrawCommand& command : crowd.Commands()) {
                pt::DrawList one;
                one.Add(std::get<pt::DrawImage>(command));
                b.Render(one, images, glyphs, inTurn);
            }
            ASSERT_NE(inTurn.Pixels(), Backdrop().Pixels());
            EXPECT_EQ(together.Pixels(), inTurn.Pixels()) << copies << " copies";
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
