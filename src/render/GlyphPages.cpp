#include "render/GlyphPages.h"

#include <algorithm>

namespace pt {
namespace {

// Four pages hold every size of both faces the game shows several times over.
constexpr size_t kMaxPages = 4;
// Empty texels around each glyph, so no sample strays into a neighbour.
constexpr int kGap = 1;

}  // namespace

bool GlyphPages::Pack(Page& page, const Glyph& glyph, int& x, int& y) {
    const int w = glyph.width + kGap, h = glyph.height + kGap;
    if (w > kPageSize || h > kPageSize) return false;
    if (page.shelfX + w > kPageSize) {
        page.shelfY += page.shelfH;
        page.shelfX = 0;
        page.shelfH = 0;
    }
    if (page.shelfY + h > kPageSize) return false;
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += w;
    page.shelfH = std::max(page.shelfH, h);
    return true;
}

GlyphPages::Place GlyphPages::Find(const Glyph& glyph, int& nextId) {
    if (auto it = places_.find(&glyph); it != places_.end()) return it->second;
    int x = 0, y = 0;
    if (pages_.empty() || !Pack(pages_.back(), glyph, x, y)) {
        Page page;
        page.id = nextId++;
        page.pixels = Bitmap(kPageSize, kPageSize);
        page.dirtyBegin = kPageSize;
        pages_.push_back(std::move(page));
        if (!Pack(pages_.back(), glyph, x, y)) return {};
    }
    Page& page = pages_.back();
    // White with the glyph's coverage as alpha, premultiplied: the text's colour multiplies it.
    for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* cov = glyph.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.width);
        Pixel* dst = page.pixels.Row(y + row) + x;
        for (int col = 0; col < glyph.width; ++col) dst[col] = Bitmap::Rgba(cov[col], cov[col], cov[col], cov[col]);
    }
    page.dirtyBegin = std::min(page.dirtyBegin, y);
    page.dirtyEnd = std::max(page.dirtyEnd, y + glyph.height);
    const float size = static_cast<float>(kPageSize);
    const Place place{page.id, static_cast<float>(x) / size, static_cast<float>(y) / size,
                      static_cast<float>(x + glyph.width) / size, static_cast<float>(y + glyph.height) / size};
    places_.emplace(&glyph, place);
    return place;
}

void GlyphPages::BeginFrame(DrawGeometry& out) {
    if (pages_.size() <= kMaxPages) return;
    for (const Page& page : pages_) out.released.push_back(page.id);
    Forget();
}

void GlyphPages::Flush(DrawGeometry& out) {
    for (Page& page : pages_) {
        if (page.sent && page.dirtyBegin >= page.dirtyEnd) continue;
        TextureChange change;
        change.id = page.id;
        change.pixels = &page.pixels;
        change.create = !page.sent;
        change.rowBegin = page.sent ? page.dirtyBegin : 0;
        change.rowEnd = page.sent ? page.dirtyEnd : kPageSize;
        // A new page holds only what was packed since it was made: from the top, shelf by shelf.
        if (!page.sent) change.blankFrom = page.dirtyEnd;
        out.changes.push_back(change);
        page.sent = true;
        page.dirtyBegin = kPageSize;
        page.dirtyEnd = 0;
    }
}

void GlyphPages::Forget() {
    pages_.clear();
    places_.clear();
}

}  // namespace pt
