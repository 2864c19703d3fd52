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
    // The same over a target cleared to `clear` first (left as it was where the list paints
    // every pixel opaquely anyway).
    void Render(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs, Bitmap& target, Pixel clear);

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
    // Pixels [x0, x1) × [y0, y1) of the target.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
        int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * (y1 - y0); }
        bool Contains(const Box& b) const {
            return b.Empty() || (x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1);
        }
    };
    // A command that paints every pixel of `box` opaquely: what comes before it there is
    // overwritten, so a command wholly inside the box is not drawn at all.
    struct Occluder {
        Box box;
        size_t index = 0;
    };

    void RenderList(const DrawList& list, std::span<const Bitmap> images, GlyphAtlas& glyphs, Bitmap& target,
                    const Pixel* clear);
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
    const ScaledImage& Scaled(const Blit& blit);
    // The row of the scaled picture that target row `y` shows.
    static int SourceRow(const Blit& blit, int y);
    // The pixels a command may change.
    static Box Footprint(const Blit& blit, const Bitmap& target);
    static Box Footprint(const DrawRect& c, const Bitmap& target);
    void FindOccluders(const std::vector<DrawCommand>& commands, std::span<const Bitmap> images, const Bitmap& target);
    // Whether an occluder after command `index` (or, with `anyOccluder`, any) covers `box`.
    bool Hidden(const Box& box, size_t index, bool anyOccluder) const;
    void Draw(const DrawImage& c, std::span<const Bitmap> images, Bitmap& target);
    void DrawTransformed(const DrawImage& c, const Bitmap& source, Bitmap& target);
    void Draw(const DrawRect& c, Bitmap& target);
    void Draw(const DrawText& c, GlyphAtlas& glyphs, Bitmap& target);

    ScaledImageCache cache_;
    std::vector<Occluder> occluders_;
    std::vector<PlacedGlyph> placed_;
};

}  // namespace pt
