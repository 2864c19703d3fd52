// Draws a DrawList into an RGBA Bitmap on the CPU: the window, screenshots and the browser share its pixels.
#pragma once

#include <span>

#include "render/Bitmap.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/ScaledImageCache.h"
#include "render/TextPlacement.h"

namespace pt {

class SoftwareRasterizer {
public:
    // Draws every command in order over what `target` holds; pictures are looked up in
    // `images` by index, and an index outside it draws nothing.
    void Render(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs, Bitmap& target);

    // Lines of a text as drawn in a box of `width`: shrunk (down to half size) and then
    // wrapped at spaces when too wide. Also used to lay out the inspector.
    struct TextLayout {
        std::vector<std::string> lines;
        float size = 0;
        float lineHeight = 0;
    };
    static TextLayout LayOut(const DrawText& text, GlyphAtlas& glyphs);

    // `src` drawn over `dst` `times` times in a row, without doing it that many times.
    static Pixel OverRepeated(Pixel src, Pixel dst, int times);

private:
    // An unrotated picture placed on whole pixels: two commands with equal blits write the
    // same pixels.
    struct Blit {
        int image = -1;
        const Bitmap* source = nullptr;
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        int tile = 0;     // rows of the picture before it repeats
        int fillEnd = 0;  // columns drawn, from x0
        bool flipX = false, tinted = false;
        Pixel tint = 0;
        bool operator==(const Blit&) const = default;
    };
    // False when `c` draws nothing or needs the sampling path (rotated or too large).
    static bool Prepare(const DrawImage& c, std::span<const Bitmap> images, const Bitmap& target, Blit& out);
    void Draw(const Blit& blit, int times, Bitmap& target);
    void Draw(const DrawImage& c, std::span<const Bitmap> images, Bitmap& target);
    void DrawTransformed(const DrawImage& c, const Bitmap& source, Bitmap& target);
    void Draw(const DrawRect& c, Bitmap& target);
    void Draw(const DrawText& c, GlyphAtlas& glyphs, Bitmap& target);

    ScaledImageCache cache_;
    std::vector<PlacedGlyph> placed_;
};

}  // namespace pt
