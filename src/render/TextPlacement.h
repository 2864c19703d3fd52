// Where each glyph of a DrawText lands, in whole pixels: one answer for every way a frame is drawn.
#pragma once

#include <vector>

#include "render/Bitmap.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"

namespace pt {

struct PlacedGlyph {
    const Glyph* glyph = nullptr;  // owned by the atlas, stable while its fonts stay loaded
    int x = 0, y = 0;              // target pixel of the glyph bitmap's top-left
    bool shadow = false;           // drawn in the shadow's colour
};

class TextPlacement {
public:
    // Fills `out` in drawing order (each line's shadow before the line) with the glyphs that
    // have pixels; sets the two colours, premultiplied as the software rasterizer blends them.
    // Nothing for an empty or fully transparent text.
    static void Place(const DrawText& text, GlyphAtlas& glyphs, std::vector<PlacedGlyph>& out);
    static Color ShadowColor(const DrawText& text) { return {0, 0, 0, 0.45f * text.color.a}; }
};

}  // namespace pt
