/*
 * Checks the two jobs of the glyph atlas: turning UTF-8 bytes into code points, and measuring and
 * painting text with a loaded font. Damaged bytes must become U+FFFD without swallowing the valid
 * character after them, and an atlas without a font must measure 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/GlyphAtlas.h"

namespace {

struct Utf8Case {
    const char* bytes;
    std::vector<uint32_t> codepoints;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesAndSurvivesDamage) {
    const std::string text = GetParam().bytes;
    std::vector<uint32_t> decoded;
    // NextCodepoint moves i forward itself. It has to take at least one byte on damaged input too,
    // or this loop would never end.
    for (size_t i = 0; i < text.size();) decoded.push_back(pt::GlyphAtlas::NextCodepoint(text, i));
    EXPECT_EQ(decoded, GetParam().codepoints);
}

INSTANTIATE_TEST_SUITE_P(GlyphAtlas, Utf8,
                         ::testing::Values(Utf8Case{"Ab", {'A', 'b'}}, Utf8Case{"\xC3\x97", {0xD7}},
                                           Utf8Case{"\xE2\x80\x94!", {0x2014, '!'}},
                                           Utf8Case{"\xF0\x9F\x8D\x95", {0x1F355}},
                                           // Cut short, a stray continuation byte, a bad lead byte.
                                           Utf8Case{"\xE2\x80", {0xFFFD}}, Utf8Case{"\x80z", {0xFFFD, 'z'}},
                                           Utf8Case{"\xC3z", {0xFFFD, 'z'}}, Utf8Case{"\xFFz", {0xFFFD, 'z'}}));

TEST(GlyphAtlas, MeasuresWithTheFontAndDrawsNothingWithoutOne) {
    pt::GlyphAtlas atlas;
    ASSERT_TRUE(atlas.LoadDefaultFonts()) << "fonts-dejavu-core is missing";
    const float one = atlas.Measure(pt::FontFace::Bold, "8", 20);
    EXPECT_GT(one, 5);
    EXPECT_NEAR(atlas.Measure(pt::FontFace::Bold, "888", 20), 3 * one, 1);
    EXPECT_NEAR(atlas.Measure(pt::FontFace::Bold, "888\n8", 20), 3 * one, 1);  // the widest line
    // Twice the size should be about twice as wide; 1.8 leaves room for rounding.
    EXPECT_GT(atlas.Measure(pt::FontFace::Bold, "8", 40), 1.8f * one);
    EXPECT_FALSE(atlas.Get(pt::FontFace::Regular, 'g', 20).coverage.empty());

    pt::GlyphAtlas missing;
    // A failed load returns false and leaves the atlas usable, so measuring afterwards is still
    // allowed.
    EXPECT_FALSE(missing.Load(pt::FontFace::Regular, "/nonexistent/font.ttf"));
    EXPECT_FALSE(missing.HasFont());
    EXPECT_EQ(missing.Measure(pt::FontFace::Regular, "abc", 20), 0);
}

}  // namespace
