// Draws a DrawList into an RGBA Bitmap on the CPU: the window, screenshots and the browser share its pixels.
#pragma once

#include <cstdint>
#include <span>

#include "render/Bitmap.h"
#include "render/DrawList.h"
#include "render/GlyphAtlas.h"
#include "render/OcclusionMap.h"
#include "render/RowCover.h"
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
    using Box = OcclusionMap::Box;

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
    // `times` copies of it in a row, the last at `index` in the list.
    void Draw(const Blit& blit, int times, size_t index, Bitmap& target);
    const ScaledImage& Scaled(const Blit& blit);
    // The row of the scaled picture that target row `y` shows.
    static int SourceRow(const Blit& blit, int y);
    // Past the last of the commands from `first` on that draw the same blit.
    static size_t EndOfRun(const std::vector<DrawCommand>& commands, size_t first, const Blit& blit,
                           std::span<const Bitmap> images, const Bitmap& target);
    // The pixels a command may change.
    static Box Footprint(const Blit& blit, const Bitmap& target);
    static Box Footprint(const DrawRect& c, const Bitmap& target);
    void FindOccluders(const std::vector<DrawCommand>& commands, std::span<const Bitmap> images, const Bitmap& target);
    // From the list's end back: for each small picture, the run of each of its rows that no
    // later opaque picture or rectangle paints over.
    void FindCrowdCover(const Bitmap& target);

    void DrawUnprepared(const DrawImage& c, std::span<const Bitmap> images, Bitmap& target);
    void DrawTransformed(const DrawImage& c, const Bitmap& source, Bitmap& target);
    void Draw(const DrawRect& c, Bitmap& target);
    void Draw(const DrawText& c, GlyphAtlas& glyphs, Bitmap& target);

    ScaledImageCache cache_;
    OcclusionMap cover_;
    std::vector<size_t> runEnds_;  // by the first command of a run of equal blits: past its last
    // What FindOccluders met, in list order: the last command of each run of equal blits, and
    // the opaque rectangles (a blit that is left empty).
    struct Drawn {
        size_t index = 0;
        Blit blit;
        Box solid;
    };
    std::vector<Drawn> drawn_;
    RowCover crowd_;
    // What the crowd's cover found for a blit's run, by its last command.
    static constexpr uint32_t kAllRows = 0xFFFFFFFFu, kHidden = 0xFFFFFFFEu;
    struct Shown {
        uint32_t start = kAllRows;            // its first row in crowdRuns_, or one of the two above
        int first = 0, end = 0;               // its rows from the first to the last with anything left to draw
        const ScaledImage* scaled = nullptr;  // its resampled copy, valid until the frame's end
    };
    std::vector<Shown> shown_;
    std::vector<OcclusionMap::Run> crowdRuns_;
    std::vector<PlacedGlyph> placed_;
};

}  // namespace pt
