#include <gtest/gtest.h>

#include <algorithm>

#include "render/GlyphAtlas.h"
#include "render/GlyphPages.h"

namespace pt {
namespace {

// A new page is sent by its painted rows only (the browser makes the texture transparent and
// sends the rows above blankFrom), so every row from blankFrom down must be transparent and
// every glyph above it; later glyphs go out as row updates.
TEST(GlyphPages, ANewPageIsBlankFromWhereItsGlyphsEnd) {
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.LoadDefaultFonts());
    GlyphPages pages;
    int nextId = 0;
    for (char c : std::string("Pizza Tower 0%"))
        pages.Find(atlas.Get(FontFace::Bold, static_cast<uint32_t>(c), 40), nextId);
    DrawGeometry first;
    pages.Flush(first);
    ASSERT_EQ(first.changes.size(), 1u);
    const TextureChange& made = first.changes[0];
    ASSERT_TRUE(made.create);
    ASSERT_GT(made.blankFrom, 0);
    ASSERT_LT(made.blankFrom, GlyphPages::kPageSize);
    const Bitmap& page = *made.pixels;
    const auto rowInked = [&](int y) {
        return std::any_of(page.Row(y), page.Row(y) + page.Width(), [](Pixel p) { return p != 0; });
    };
    EXPECT_TRUE(rowInked(made.blankFrom - 1));
    for (int y = made.blankFrom; y < page.Height(); ++y) ASSERT_FALSE(rowInked(y)) << "row " << y;

    // Many more glyphs than one shelf holds: an update of the rows they took, no new blank rows.
    for (uint32_t c = 'A'; c <= 'z'; ++c) pages.Find(atlas.Get(FontFace::Regular, c, 60), nextId);
    DrawGeometry second;
    pages.Flush(second);
    ASSERT_EQ(second.changes.size(), 1u);
    EXPECT_FALSE(second.changes[0].create);
    EXPECT_EQ(second.changes[0].blankFrom, -1);
    EXPECT_GT(second.changes[0].rowEnd, made.blankFrom);
}

}  // namespace
}  // namespace pt
