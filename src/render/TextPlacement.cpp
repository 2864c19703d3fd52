/*
 * Turns a text box into a flat list of glyphs at whole-pixel positions. Place takes the wrapped
 * lines and final size from the rasterizer's LayOut, centres the block vertically, aligns each
 * line, and has PlaceLine walk the line's code points with a moving pen, first for the shadow if
 * there is one.
 */
#include "render/TextPlacement.h"

#include <algorithm>
#include <cmath>

#include "render/SoftwareRasterizer.h"

namespace pt {
namespace {

void PlaceLine(const std::string& line, float penX, float baseline, float size, FontFace face, bool shadow,
               GlyphAtlas& glyphs, std::vector<PlacedGlyph>& out) {
    uint32_t previous = 0;
    const int base = ToPixel(baseline);
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = GlyphAtlas::NextCodepoint(line, i);
        if (previous) penX += glyphs.Kerning(face, previous, cp, size);
        previous = cp;
        const Glyph& g = glyphs.Get(face, cp, size);
        // The pen stays fractional and only the glyph's own position is rounded, so rounding
        // errors do not add up along the line.
        const int gx = ToPixel(penX) + g.offsetX, gy = base + g.offsetY;
        penX += g.advance;
        if (g.width > 0 && g.height > 0) out.push_back({&g, gx, gy, shadow});
    }
}

}  // namespace

void TextPlacement::Place(const DrawText& c, GlyphAtlas& glyphs, std::vector<PlacedGlyph>& out) {
    out.clear();
    if (c.text.empty() || c.color.a <= 0) return;
    const SoftwareRasterizer::TextLayout layout = SoftwareRasterizer::LayOut(c, glyphs);
    const float total = layout.lineHeight * static_cast<float>(layout.lines.size());
    const float ascent = glyphs.Ascent(c.face, layout.size);
    float baseline = c.y + (c.h - total) / 2 + ascent;
    // A fourteenth of the size, but at least one pixel: size 14 gives 1, size 40 gives 3.
    const float offset = std::max(1.0f, std::round(layout.size / 14));
    for (const std::string& line : layout.lines) {
        const float width = glyphs.Measure(c.face, line, layout.size);
        float pen = c.x;
        if (c.align == TextAlign::Center)
            pen = c.x + (c.w - width) / 2;
        else if (c.align == TextAlign::Right)
            pen = c.x + c.w - width;
        if (c.shadow) PlaceLine(line, pen + offset, baseline + offset, layout.size, c.face, true, glyphs, out);
        PlaceLine(line, pen, baseline, layout.size, c.face, false, glyphs, out);
        baseline += layout.lineHeight;
    }
}

}  // namespace pt
