// Glyph bitmaps packed into a few large textures, so a device draws every letter as a quad of one texture.
#pragma once

#include <unordered_map>
#include <vector>

#include "render/DrawGeometry.h"
#include "render/GlyphAtlas.h"

namespace pt {

class GlyphPages {
public:
    static constexpr int kPageSize = 1024;

    struct Place {
        int texture = -1;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    // Where `glyph` lies, packing it the first time; texture ids come from `nextId`.
    Place Find(const Glyph& glyph, int& nextId);
    // Between frames: the rows packed since the last call as texture changes, and, once the
    // pages outgrow their budget (sizes seen once, a resized window), all of them released so
    // packing starts over with what the next frame draws.
    void Flush(DrawGeometry& out);
    void BeginFrame(DrawGeometry& out);
    void Forget();
    size_t Bytes() const { return pages_.size() * kPageSize * kPageSize * sizeof(Pixel); }

private:
    struct Page {
        int id = -1;
        Bitmap pixels;
        int shelfX = 0, shelfY = 0, shelfH = 0;
        int dirtyBegin = 0, dirtyEnd = 0;
        bool sent = false;
    };
    bool Pack(Page& page, const Glyph& glyph, int& x, int& y);

    std::vector<Page> pages_;
    std::unordered_map<const Glyph*, Place> places_;
};

}  // namespace pt
